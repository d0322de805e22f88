#include "platform/HuffmanCode.h"

#include <algorithm>
#include <array>
#include <vector>

namespace koprana {

namespace {

// Optimal code lengths in place (Moffat and Katajainen): `a` holds the frequencies in
// ascending order and receives the lengths, longest first.
void MinimumRedundancy(std::vector<uint32_t>& a) {
    const int n = static_cast<int>(a.size());
    if (n == 1) {
        a[0] = 1;
        return;
    }
    a[0] += a[1];
    int root = 0, leaf = 2;
    for (int next = 1; next < n - 1; ++next) {
        if (leaf >= n || a[root] < a[leaf]) {
            a[next] = a[root];
            a[root++] = static_cast<uint32_t>(next);
        } else {
            a[next] = a[leaf++];
        }
        if (leaf >= n || (root < next && a[root] < a[leaf])) {
            a[next] += a[root];
            a[root++] = static_cast<uint32_t>(next);
        } else {
            a[next] += a[leaf++];
        }
    }
    a[n - 2] = 0;
    for (int next = n - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
    int avail = 1, used = 0;
    uint32_t depth = 0;
    root = n - 2;
    int next = n - 1;
    while (avail > 0) {
        while (root >= 0 && a[root] == depth) {
            ++used;
            --root;
        }
        while (avail > used) {
            a[next--] = depth;
            --avail;
        }
        avail = 2 * used;
        ++depth;
        used = 0;
    }
}

}  // namespace

void BuildCodeLengths(std::span<const uint32_t> freq, int maxBits, std::span<uint8_t> lengths) {
    std::fill(lengths.begin(), lengths.end(), uint8_t{0});
    // Symbols ordered by frequency, ties by symbol, as (frequency << 16 | symbol).
    std::vector<uint64_t> order;
    order.reserve(freq.size());
    for (size_t i = 0; i < freq.size(); ++i)
        if (freq[i] != 0) order.push_back(uint64_t{freq[i]} << 16 | i);
    if (order.size() < 2) {
        // One code alone would be a zero-bit code, which inflaters refuse: the symbol in use
        // (0 when none is) and a second one (1 for symbol 0, else 0) take one bit each, as far
        // as the alphabet has them.
        const size_t first = order.empty() ? 0 : order[0] & 0xFFFF;
        for (const size_t symbol : {first, size_t{first == 0 ? 1u : 0u}})
            if (symbol < lengths.size()) lengths[symbol] = 1;
        return;
    }
    std::sort(order.begin(), order.end());
    std::vector<uint32_t> work(order.size());
    for (size_t i = 0; i < order.size(); ++i) work[i] = static_cast<uint32_t>(order[i] >> 16);
    MinimumRedundancy(work);

    // Lengths per count, the too-long ones folded to maxBits, then the Kraft sum brought
    // back to one by lengthening the deepest codes that still may grow.
    std::array<uint32_t, 64> count{};
    for (uint32_t len : work) ++count[std::min<uint32_t>(len, 63)];
    for (int i = maxBits + 1; i < 64; ++i) {
        count[maxBits] += count[i];
        count[i] = 0;
    }
    uint64_t total = 0;
    for (int i = maxBits; i > 0; --i) total += uint64_t{count[i]} << (maxBits - i);
    while (total > (uint64_t{1} << maxBits)) {
        --count[maxBits];
        for (int i = maxBits - 1; i > 0; --i) {
            if (count[i] != 0) {
                --count[i];
                count[i + 1] += 2;
                break;
            }
        }
        --total;
    }
    // The rarest symbols take the longest codes.
    size_t k = 0;
    for (int len = maxBits; len > 0; --len)
        for (uint32_t c = 0; c < count[len]; ++c)
            lengths[order[k++] & 0xFFFF] = static_cast<uint8_t>(len);
}

void BuildCanonicalCodes(std::span<const uint8_t> lengths, std::span<uint16_t> codes) {
    std::array<uint16_t, 17> count{};
    for (uint8_t len : lengths) ++count[len];
    count[0] = 0;
    std::array<uint16_t, 17> next{};
    uint16_t code = 0;
    for (int bits = 1; bits <= 16; ++bits) {
        code = static_cast<uint16_t>((code + count[bits - 1]) << 1);
        next[bits] = code;
    }
    for (size_t i = 0; i < lengths.size(); ++i) {
        const int len = lengths[i];
        if (len == 0) {
            codes[i] = 0;
            continue;
        }
        uint32_t c = next[len]++;
        uint32_t reversed = 0;
        for (int b = 0; b < len; ++b) {
            reversed = reversed << 1 | (c & 1);
            c >>= 1;
        }
        codes[i] = static_cast<uint16_t>(reversed);
    }
}

}  // namespace koprana
