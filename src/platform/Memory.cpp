#include "platform/Memory.h"

#include <sys/mman.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

// Without swap space the system never writes a page of private memory out: a page that is
// not in memory was never written since it was last handed back, so it reads zero. Asked
// before and after the pages are, so that swap space switched on in between counts.
bool NoSwapSpace() {
    struct sysinfo info {};
    return sysinfo(&info) == 0 && info.totalswap == 0;
}

}  // namespace

PagesInUse::PagesInUse(const void* block, size_t size)
    : page_(static_cast<uintptr_t>(sysconf(_SC_PAGESIZE))) {
    const auto begin = reinterpret_cast<uintptr_t>(block);
    if (page_ == 0) return;
    first_ = (begin + page_ - 1) / page_ * page_;
    const uintptr_t last = (begin + size) / page_ * page_;
    if (first_ >= last) return;
    resident_.resize((last - first_) / page_);
    const bool noSwapBefore = NoSwapSpace();
    known_ = mincore(reinterpret_cast<void*>(first_), last - first_, resident_.data()) == 0;
    neverWrittenWhenOut_ = noSwapBefore && NoSwapSpace();
}

void PagesInUse::Zero(void* part, size_t size) const {
    const auto begin = reinterpret_cast<uintptr_t>(part);
    const uintptr_t end = begin + size;
    const uintptr_t lastKnown = first_ + resident_.size() * page_;
    // Whole pages of the part that the residency covers; the rest is written.
    const uintptr_t from = known_ ? std::max(first_, (begin + page_ - 1) / page_ * page_) : end;
    const uintptr_t to = known_ ? std::min(lastKnown, end / page_ * page_) : end;
    if (from >= to) {
        std::memset(part, 0, size);
        return;
    }
    std::memset(part, 0, from - begin);
    std::memset(reinterpret_cast<void*>(to), 0, end - to);
    // Pages in memory are written, so they stay where the next user will write them. Runs of
    // pages out of memory are handed back, which drops what a swapped-out page held; without
    // swap space they read zero already and are left alone (a call per run costs more than
    // all the writing on a virtual machine).
    size_t i = (from - first_) / page_;
    const size_t stop = (to - first_) / page_;
    while (i < stop) {
        const bool inMemory = (resident_[i] & 1) != 0;
        size_t j = i;
        while (j < stop && ((resident_[j] & 1) != 0) == inMemory) ++j;
        void* run = reinterpret_cast<void*>(first_ + i * page_);
        const size_t bytes = (j - i) * page_;
        if (inMemory || (!neverWrittenWhenOut_ && madvise(run, bytes, MADV_DONTNEED) != 0))
            std::memset(run, 0, bytes);
        i = j;
    }
}

bool PagesInUse::ReadsZero(const void* at) const {
    const auto address = reinterpret_cast<uintptr_t>(at);
    if (!known_ || !neverWrittenWhenOut_ || address < first_) return false;
    const size_t i = (address - first_) / page_;
    return i < resident_.size() && (resident_[i] & 1) == 0;
}

void ZeroBlockInUse(void* block, size_t size) {
    PagesInUse(block, size).Zero(block, size);
}

}  // namespace koprana
