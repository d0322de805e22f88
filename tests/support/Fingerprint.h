#pragma once

#include <cstdint>
#include <cstring>

namespace koprana {

// A quick hash of memory regions, for tests that prove a failed operation changed nothing.
class Fingerprint {
public:
    Fingerprint& Mix(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t word;
            std::memcpy(&word, b + i, 8);
            h_ = (h_ ^ word) * 1099511628211ull;
        }
        for (; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
        return *this;
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

}  // namespace koprana
