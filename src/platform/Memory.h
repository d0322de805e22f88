#pragma once

#include <cstddef>

namespace koprana {

// Sets a large block of private memory to zero. Whole pages are handed back to the system,
// which maps fresh zero pages on the next use, so clearing costs only for the pages that
// were in use; the partial pages at either end are written.
void ZeroLargeBlock(void* block, size_t size);

}  // namespace koprana
