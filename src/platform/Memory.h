#pragma once

#include <cstddef>

namespace koprana {

// Sets a large block of private memory to zero. Whole pages are handed back to the system,
// which maps fresh zero pages on the next use, so clearing costs only for the pages that
// were in use; the partial pages at either end are written.
void ZeroLargeBlock(void* block, size_t size);

// Sets a block of anonymous private memory (the heap; not a global with initial values, whose
// pages would go back to those) to zero for a caller that writes parts of it again right
// away: pages in memory are written, so the caller's writes find them in place; pages out of
// memory are handed back without being brought in. A block cleared this way over and over
// costs only for the pages that were in use.
void ZeroBlockInUse(void* block, size_t size);

}  // namespace koprana
