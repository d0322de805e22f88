#include "platform/Memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace koprana {

void ZeroLargeBlock(void* block, size_t size) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(block);
    const uintptr_t end = begin + size;
    const uintptr_t first = (begin + page - 1) / page * page;
    const uintptr_t last = end / page * page;
    if (page == 0 || first >= last ||
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) != 0) {
        std::memset(block, 0, size);
        return;
    }
    std::memset(block, 0, first - begin);
    std::memset(reinterpret_cast<void*>(last), 0, end - last);
}

void ZeroBlockInUse(void* block, size_t size) {
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(block);
    const uintptr_t end = begin + size;
    const uintptr_t first = page == 0 ? end : (begin + page - 1) / page * page;
    const uintptr_t last = page == 0 ? end : end / page * page;
    std::vector<unsigned char> resident(first < last ? (last - first) / page : 0);
    if (first >= last ||
        mincore(reinterpret_cast<void*>(first), last - first, resident.data()) != 0) {
        std::memset(block, 0, size);
        return;
    }
    std::memset(block, 0, first - begin);
    std::memset(reinterpret_cast<void*>(last), 0, end - last);
    // Runs of pages out of memory are handed back (which also drops what a swapped-out page
    // held); pages in memory are written, so they stay where the next user will write them.
    size_t i = 0;
    while (i < resident.size()) {
        const bool inMemory = (resident[i] & 1) != 0;
        size_t j = i;
        while (j < resident.size() && ((resident[j] & 1) != 0) == inMemory) ++j;
        void* run = reinterpret_cast<void*>(first + i * page);
        const size_t bytes = (j - i) * page;
        if (inMemory || madvise(run, bytes, MADV_DONTNEED) != 0) std::memset(run, 0, bytes);
        i = j;
    }
}

}  // namespace koprana
