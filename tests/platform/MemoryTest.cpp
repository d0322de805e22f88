#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Memory.h"

namespace koprana {
namespace {

// Fresh anonymous private pages, none of them in memory yet.
struct FreshPages {
    explicit FreshPages(size_t count)
        : size(count * page),
          map(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
    ~FreshPages() {
        if (map != MAP_FAILED) munmap(map, size);
    }
    uint8_t* bytes() const { return static_cast<uint8_t*>(map); }

    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t size;
    void* const map;
};

}  // namespace

// A block cleared over and over: pages in use are written and stay in memory, pages out of
// memory stay out, every byte reads zero afterwards, the bytes beside the block are kept.
TEST(Memory, ZeroingABlockInUseWritesOnlyThePagesInMemory) {
    const size_t pages = 16;
    const FreshPages fresh(pages);
    ASSERT_NE(MAP_FAILED, fresh.map);
    const size_t page = fresh.page;
    void* map = fresh.map;
    uint8_t* bytes = fresh.bytes();
    for (size_t p : {0, 3, 4, 9, 15}) bytes[p * page + 100] = 0x5A;
    bytes[page + 7] = 1;            // before the block
    bytes[15 * page + 300] = 0x33;  // after it

    // The block starts and ends inside a page.
    const size_t begin = page + 8, end = 15 * page + 200;
    ZeroBlockInUse(bytes + begin, end - begin);

    std::vector<unsigned char> resident(pages);
    ASSERT_EQ(0, mincore(map, pages * page, resident.data()));
    for (size_t p = 1; p < pages; ++p) {
        const bool used = p == 1 || p == 3 || p == 4 || p == 9 || p == 15;
        EXPECT_EQ(used, (resident[p] & 1) != 0) << "page " << p;
    }
    EXPECT_EQ(1, bytes[page + 7]);
    EXPECT_EQ(0x5A, bytes[100]);
    for (size_t i = begin; i < end; ++i) ASSERT_EQ(0, bytes[i]) << i;
    EXPECT_EQ(0x33, bytes[15 * page + 300]);
}

// Parts of one block cleared one after another from a single look at its pages, the way a
// project load clears each card's data area right before storing it: parts that begin and end
// inside pages and share pages with their neighbours, a part written between two clears.
TEST(Memory, PartsOfABlockAreClearedOneAtATimeFromOneLookAtItsPages) {
    const FreshPages fresh(24);
    ASSERT_NE(MAP_FAILED, fresh.map);
    const size_t page = fresh.page;
    uint8_t* bytes = fresh.bytes();
    for (size_t p : {1, 2, 7, 8, 12, 20, 21}) std::memset(bytes + p * page, 0x5A, page);
    bytes[page - 1] = 0x11;  // before the block

    const size_t part = 5 * page + 123;  // not a whole number of pages
    const size_t begin = page;
    const PagesInUse pagesInUse(bytes + begin, 4 * part);
    for (size_t k = 0; k < 4; ++k) {
        uint8_t* at = bytes + begin + k * part;
        pagesInUse.Zero(at, part);
        for (size_t i = 0; i < part; ++i) ASSERT_EQ(0, at[i]) << "part " << k << " byte " << i;
        // What the part's user writes now stays when the next part is cleared.
        std::memset(at + part - 40, 0x77, 40);
    }
    for (size_t k = 0; k < 4; ++k)
        for (size_t i = 0; i < 40; ++i)
            ASSERT_EQ(0x77, bytes[begin + k * part + part - 40 + i]) << k;
    EXPECT_EQ(0x11, bytes[page - 1]);
    EXPECT_EQ(0x5A, bytes[begin + 4 * part]);  // after the block, in a page the block shares
}

// Which pages of a block read zero without being brought in: only whole pages of the block
// that nothing wrote, and none at all where swap space could hold a written page.
TEST(Memory, OnlyPagesOfTheBlockThatNothingWroteReadZero) {
    const FreshPages fresh(8);
    ASSERT_NE(MAP_FAILED, fresh.map);
    const size_t page = fresh.page;
    uint8_t* bytes = fresh.bytes();
    bytes[2 * page + 5] = 0x5A;
    bytes[5 * page + page - 1] = 0;  // a zero written still brings the page in

    struct sysinfo info {};
    ASSERT_EQ(0, sysinfo(&info));
    const bool noSwap = info.totalswap == 0;
    // The block begins inside page 1 and ends inside page 7: those two are not whole.
    const PagesInUse pages(bytes + page + 16, 6 * page);
    const struct {
        size_t offset;
        bool readsZero;
    } cases[] = {
        {0, false},                     // before the block
        {page + 100, false},            // the block's partial first page
        {2 * page, false},              // written
        {2 * page + page - 8, false},   // the written page's last word
        {3 * page, noSwap},             // never written
        {4 * page + page - 8, noSwap},  // never written, its last word
        {5 * page + 40, false},         // written with a zero
        {6 * page + page - 1, noSwap},  // the last whole page
        {7 * page + 8, false},          // the partial last page
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.readsZero, pages.ReadsZero(bytes + c.offset)) << "offset " << c.offset;
}

}  // namespace koprana
