#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace koprana {

// Sets a large block of private memory to zero. Whole pages are handed back to the system,
// which maps fresh zero pages on the next use, so clearing costs only for the pages that
// were in use; the partial pages at either end are written.
void ZeroLargeBlock(void* block, size_t size);

// Sets a block of anonymous private memory (the heap; not a global with initial values, whose
// pages would go back to those) to zero for a caller that writes parts of it again right
// away: pages in memory are written, so the caller's writes find them in place; pages out of
// memory are handed back without being brought in (without swap space they read zero already
// and are left alone). A block cleared this way over and over costs only for the pages that
// were in use.
void ZeroBlockInUse(void* block, size_t size);

// Which pages of a large block of anonymous private memory are in memory, asked once, so that
// its parts can be cleared one at a time right before each is written again (the parts then
// are still in the cache) without asking the system for every part. A part is cleared as
// ZeroBlockInUse clears a block, by the pages' state when they were asked: clear each part
// before anything else writes into it.
class PagesInUse {
public:
    PagesInUse(const void* block, size_t size);
    void Zero(void* part, size_t size) const;
    // True when the page holding `at` (a whole page of the block) was out of memory when
    // asked and, without swap space, so never written since it was handed out or back: it
    // reads zero, and a caller that would only clear it can leave it out of memory.
    bool ReadsZero(const void* at) const;

private:
    uintptr_t page_ = 0;
    uintptr_t first_ = 0;
    std::vector<unsigned char> resident_;
    bool known_ = false;
    bool neverWrittenWhenOut_ = false;
};

}  // namespace koprana
