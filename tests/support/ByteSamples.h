#pragma once

// Inputs that exercise every DEFLATE block kind and the corners of a match finder: empty
// and tiny inputs, the stored-block size limit, long runs, random bytes, a skewed symbol
// distribution that forces length-limited codes, text, and repeats at the window's and the
// short-match distance limits.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace koprana {

inline std::vector<std::pair<std::string, std::vector<uint8_t>>> DeflateSamples() {
    using Bytes = std::vector<uint8_t>;
    std::vector<std::pair<std::string, Bytes>> samples;
    samples.push_back({"empty", {}});
    samples.push_back({"one byte", {0x42}});
    std::mt19937 rng(7);
    auto random = [&](size_t n) {
        Bytes b(n);
        for (auto& c : b) c = static_cast<uint8_t>(rng());
        return b;
    };
    samples.push_back({"65535 random", random(65535)});
    samples.push_back({"65536 random", random(65536)});
    samples.push_back({"1 MB zeros", Bytes(1 << 20, 0)});
    samples.push_back({"1 MB random", random(1 << 20)});
    {
        // Symbol counts growing like the Fibonacci numbers force codes past 15 bits.
        Bytes b;
        uint32_t f0 = 1, f1 = 1;
        for (int sym = 0; sym < 25; ++sym) {
            for (uint32_t k = 0; k < f0; ++k) b.push_back(static_cast<uint8_t>(sym * 7));
            const uint32_t f2 = f0 + f1;
            f0 = f1;
            f1 = f2;
        }
        std::shuffle(b.begin(), b.end(), rng);
        samples.push_back({"fibonacci", b});
    }
    {
        std::string text;
        for (int i = 0; i < 4000; ++i)
            text += "Program " + std::to_string(i % 97) + "#" + std::to_string(i * 31 % 1000) +
                    "#Das Erste HD#11494#h#22000#\r\n";
        samples.push_back({"text", Bytes(text.begin(), text.end())});
    }
    {
        Bytes b = random(100);
        b.insert(b.end(), 5000, 'x');
        Bytes tail = random(100);
        b.insert(b.end(), tail.begin(), tail.end());
        samples.push_back({"long run", b});
    }
    for (size_t distance : {size_t{32768}, size_t{4096}, size_t{4097}}) {
        Bytes block = random(distance);
        Bytes b = block;
        b.insert(b.end(), block.begin(), block.begin() + 3000);
        samples.push_back({"repeat at " + std::to_string(distance), b});
    }
    return samples;
}

}  // namespace koprana
