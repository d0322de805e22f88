#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "platform/Memory.h"

namespace koprana {

// A block cleared over and over: pages in use are written and stay in memory, pages out of
// memory stay out, every byte reads zero afterwards, the bytes beside the block are kept.
TEST(Memory, ZeroingABlockInUseWritesOnlyThePagesInMemory) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = 16;
    void* map =
        mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, map);
    auto* bytes = static_cast<uint8_t*>(map);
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
    munmap(map, pages * page);
}

}  // namespace koprana
