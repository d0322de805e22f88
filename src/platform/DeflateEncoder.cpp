/*
 * Turns the tokenizer's batches into a DEFLATE bit stream and hands the finished bytes to the
 * caller's writer. For each batch the block writer counts symbols, builds Huffman codes from the
 * counts, prices the stored, fixed and dynamic forms and writes the cheapest. Whole bytes are
 * drained after each block, while the bits of an unfinished byte wait in the accumulator for the
 * next one, so blocks must be written in stream order. Compress resets that state before each run.
 */
#include "platform/DeflateEncoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/HuffmanCode.h"

namespace koprana {

namespace {

constexpr int kLitLenCodes = 286;
constexpr int kDistCodes = 30;
constexpr int kCodeLengthCodes = 19;
constexpr int kEndOfBlock = 256;
constexpr size_t kStoredMax = 65535;

// Length code c covers its base and the values its extra bits add: code 8, with one extra bit,
// stands for lengths 11 and 12.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The lengths of the code-length code are sent in this order, which puts seldom used ones last so
// that trailing zeros can be cut.
constexpr std::array<uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

struct Tables {
    std::array<uint8_t, 259> lengthCode{};  // by match length
    std::array<uint8_t, 512> distCode{};    // by distance - 1: below 256 directly, else >> 7
    std::array<uint8_t, 288> fixedLitLen{};
    std::array<uint16_t, 288> fixedLitCode{};
    std::array<uint8_t, kDistCodes> fixedDistLen{};
    std::array<uint16_t, kDistCodes> fixedDistCode{};

    Tables() {
        for (int c = 0; c < 29; ++c) {
            const int span = 1 << kLengthExtra[c];
            for (int k = 0; k < span && kLengthBase[c] + k <= 258; ++k)
                lengthCode[kLengthBase[c] + k] = static_cast<uint8_t>(c);
        }
        // Code 27 reaches 258 as well (227 + 31), but that length has to end up with code 28,
        // which needs no extra bits.
        lengthCode[258] = 28;
        for (int c = 0; c < kDistCodes; ++c) {
            const int first = kDistBase[c] - 1;
            const int span = 1 << kDistExtra[c];
            for (int d = first; d < first + span; ++d) {
                // From d = 256 on, each code spans a multiple of 128 distances, so d >> 7 is
                // enough to tell them apart: distance 300 gives d = 299, slot 256 + 2, code 16.
                if (d < 256)
                    distCode[d] = static_cast<uint8_t>(c);
                else
                    distCode[256 + (d >> 7)] = static_cast<uint8_t>(c);
            }
        }
        // Symbols 286 and 287 never occur in a block, yet they must be counted here: without them
        // the 9-bit codes would start at a lower value.
        for (int i = 0; i < 288; ++i) fixedLitLen[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        BuildCanonicalCodes(fixedLitLen, fixedLitCode);
        fixedDistLen.fill(5);
        BuildCanonicalCodes(fixedDistLen, fixedDistCode);
    }

    int DistCode(unsigned d) const { return d < 256 ? distCode[d] : distCode[256 + (d >> 7)]; }
};

const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

}  // namespace

// Writes blocks into an output buffer, least significant bit first, a word at a time.
class DeflateEncoder::BlockWriter {
public:
    // Also drops bits left over from a run that was broken off; the buffer keeps its size for
    // reuse.
    void Start() {
        used_ = 0;
        acc_ = 0;
        bits_ = 0;
    }

    // `raw` must be the input that the tokens stand for, since either may be written. An empty
    // `raw` rules out the stored form.
    void Write(std::span<const DeflateToken> tokens, std::span<const uint8_t> raw, bool last) {
        const Tables& t = TheTables();
        CountFrequencies(tokens, t);
        BuildDynamicCodes();

        const uint64_t extraBits = ExtraBits();
        uint64_t dynamicBits = headerBits_ + extraBits;
        uint64_t fixedBits = extraBits;
        for (int i = 0; i < kLitLenCodes; ++i) {
            dynamicBits += uint64_t{litFreq_[i]} * litLen_[i];
            fixedBits += uint64_t{litFreq_[i]} * t.fixedLitLen[i];
        }
        for (int i = 0; i < kDistCodes; ++i) {
            dynamicBits += uint64_t{distFreq_[i]} * distLen_[i];
            fixedBits += uint64_t{distFreq_[i]} * 5;
        }
        // Adds the 3 bits of block header and rounds up to bytes: 100 bits of content make (100 +
        // 3 + 7) >> 3 = 13.
        uint64_t bestBytes = (dynamicBits + 3 + 7) >> 3;
        const uint64_t fixedBytes = (fixedBits + 3 + 7) >> 3;
        // A tie goes to the fixed form, and equality with bestBytes then tells below which of the
        // two won.
        if (fixedBytes <= bestBytes) bestBytes = fixedBytes;

        // Room is made once here because Put and Flush do not check for it. A match takes at most
        // 15 + 5 + 15 + 13 = 48 bits, so 7 bytes cover any token; the constant covers the dynamic
        // header.
        Reserve(raw.size() + tokens.size() * 7 + 1024);
        if (!raw.empty() && raw.size() + 4 <= bestBytes) {
            WriteStored(raw, last);
        } else if (fixedBytes == bestBytes) {
            // The lowest bit marks the last block and the two above it hold the type: 1 for fixed,
            // giving 2 or 3, and 2 for dynamic, giving 4 or 5.
            Put(last ? 3 : 2, 3);
            WriteTokens(tokens, t, t.fixedLitCode.data(), t.fixedLitLen.data(),
                        t.fixedDistCode.data(), t.fixedDistLen.data());
        } else {
            Put(last ? 5 : 4, 3);
            WriteDynamicHeader();
            WriteTokens(tokens, t, litCode_.data(), litLen_.data(), distCode_.data(),
                        distLen_.data());
        }
        if (last) AlignToByte();
    }

    // The whole bytes written so far, handed out and dropped; the bits of an unfinished
    // byte stay in the accumulator.
    std::span<const uint8_t> TakeBytes() {
        // The span points into out_, so it must be used up before the next Write, which overwrites
        // the buffer and may move it.
        const size_t whole = used_;
        used_ = 0;
        return std::span<const uint8_t>(out_.data(), whole);
    }

private:
    // The spare bytes are for Flush, which stores eight bytes however few of them count.
    void Reserve(size_t more) {
        if (out_.size() < used_ + more + 16) out_.resize(used_ + more + 16);
    }

    // `value` must have no bits set above `count`. Flush leaves at most 7 bits, so up to 57 more
    // fit before the next Flush; the longest match needs 48.
    void Put(uint64_t value, unsigned count) {
        acc_ |= value << bits_;
        bits_ += count;
    }

    // Stores the accumulator and keeps only the bits of an unfinished byte.
    void Flush() {
        uint8_t* p = out_.data() + used_;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(p, &acc_, 8);
        } else {
            for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(acc_ >> (8 * i));
        }
        used_ += bits_ >> 3;
        // Shifting a 64-bit value by 64 is undefined, so a full accumulator is cleared instead.
        // With 19 bits pending, two bytes go out and 3 bits stay.
        acc_ = (bits_ & ~7u) == 64 ? 0 : acc_ >> (bits_ & ~7u);
        bits_ &= 7;
    }

    void AlignToByte() {
        Flush();
        if (bits_ > 0) {
            out_[used_++] = static_cast<uint8_t>(acc_);
            acc_ = 0;
            bits_ = 0;
        }
    }

    void CountFrequencies(std::span<const DeflateToken> tokens, const Tables& t) {
        litFreq_.fill(0);
        distFreq_.fill(0);
        for (const DeflateToken& tok : tokens) {
            // Distance 0 marks a literal with its byte in `value`; otherwise `value` is the match
            // length.
            if (tok.distance == 0) {
                ++litFreq_[tok.value];
            } else {
                ++litFreq_[257 + t.lengthCode[tok.value]];
                ++distFreq_[t.DistCode(tok.distance - 1u)];
            }
        }
        // Each block ends with this symbol once, so it needs a code and a share in the price even
        // when no token uses it.
        litFreq_[kEndOfBlock] = 1;
    }

    void BuildDynamicCodes() {
        BuildCodeLengths(litFreq_, 15, litLen_);
        BuildCodeLengths(distFreq_, 15, distLen_);
        BuildCanonicalCodes(litLen_, litCode_);
        BuildCanonicalCodes(distLen_, distCode_);
        // Trailing unused symbols are not sent. The count stops at 257 because the end-of-block
        // symbol, 256, must stay included.
        hlit_ = kLitLenCodes;
        while (hlit_ > 257 && litLen_[hlit_ - 1] == 0) --hlit_;
        hdist_ = kDistCodes;
        while (hdist_ > 1 && distLen_[hdist_ - 1] == 0) --hdist_;

        // Run-length coded code lengths, each code set on its own.
        lengthSymbols_.clear();
        AddLengthRuns(std::span<const uint8_t>(litLen_.data(), hlit_));
        AddLengthRuns(std::span<const uint8_t>(distLen_.data(), hdist_));
        std::array<uint32_t, kCodeLengthCodes> blFreq{};
        for (const auto& [sym, extra] : lengthSymbols_) ++blFreq[sym];
        // Limited to 7 bits because the header sends each of these lengths in a 3-bit field.
        BuildCodeLengths(blFreq, 7, blLen_);
        BuildCanonicalCodes(blLen_, blCode_);
        hclen_ = kCodeLengthCodes;
        while (hclen_ > 4 && blLen_[kCodeLengthOrder[hclen_ - 1]] == 0) --hclen_;

        // Must match what WriteDynamicHeader puts out, or Write compares wrong sizes: the three
        // counts, 3 bits per code-length length, the coded symbols, and the 2, 3 or 7 repeat bits
        // of symbols 16, 17 and 18.
        headerBits_ = 5 + 5 + 4 + 3 * uint64_t{static_cast<unsigned>(hclen_)};
        for (int i = 0; i < kCodeLengthCodes; ++i) headerBits_ += uint64_t{blFreq[i]} * blLen_[i];
        headerBits_ +=
            2 * uint64_t{blFreq[16]} + 3 * uint64_t{blFreq[17]} + 7 * uint64_t{blFreq[18]};
    }

    // Symbol 18 stands for 11 to 138 zeros, 17 for 3 to 10 zeros, and 16 repeats the previous
    // length 3 to 6 times. A nonzero length is therefore sent once before it can be repeated:
    // eight 5s become 5, then 16 with extra value 3 for six more, then a plain 5.
    void AddLengthRuns(std::span<const uint8_t> lengths) {
        int prev = -1;
        size_t i = 0;
        while (i < lengths.size()) {
            const uint8_t len = lengths[i];
            size_t run = 1;
            while (i + run < lengths.size() && lengths[i + run] == len) ++run;
            i += run;
            if (len == 0) {
                while (run >= 11) {
                    const size_t take = std::min<size_t>(run, 138);
                    lengthSymbols_.push_back({18, static_cast<uint8_t>(take - 11)});
                    run -= take;
                }
                if (run >= 3) {
                    lengthSymbols_.push_back({17, static_cast<uint8_t>(run - 3)});
                    run = 0;
                }
            } else {
                if (len != prev || run < 3) {
                    lengthSymbols_.push_back({len, 0});
                    --run;
                }
                while (run >= 3) {
                    const size_t take = std::min<size_t>(run, 6);
                    lengthSymbols_.push_back({16, static_cast<uint8_t>(take - 3)});
                    run -= take;
                }
            }
            // Leftovers too short for a repeat symbol go out singly: of 140 zeros, 138 fit one
            // symbol 18 and two remain.
            for (; run > 0; --run) lengthSymbols_.push_back({len, 0});
            prev = len;
        }
    }

    // These bits cost the same under fixed and dynamic codes, so both sums in Write start from
    // them.
    uint64_t ExtraBits() const {
        uint64_t bits = 0;
        for (int c = 0; c < 29; ++c) bits += uint64_t{litFreq_[257 + c]} * kLengthExtra[c];
        for (int c = 0; c < kDistCodes; ++c) bits += uint64_t{distFreq_[c]} * kDistExtra[c];
        return bits;
    }

    void WriteDynamicHeader() {
        // Each field holds the count less its smallest possible value, so hlit_ = 257 is sent as
        // 0.
        Put(static_cast<unsigned>(hlit_ - 257), 5);
        Put(static_cast<unsigned>(hdist_ - 1), 5);
        Put(static_cast<unsigned>(hclen_ - 4), 4);
        Flush();
        for (int i = 0; i < hclen_; ++i) {
            Put(blLen_[kCodeLengthOrder[i]], 3);
            Flush();
        }
        static constexpr uint8_t kRepeatBits[3] = {2, 3, 7};
        for (const auto& [sym, extra] : lengthSymbols_) {
            Put(blCode_[sym], blLen_[sym]);
            if (sym >= 16) Put(extra, kRepeatBits[sym - 16]);
            Flush();
        }
    }

    void WriteTokens(std::span<const DeflateToken> tokens, const Tables& t, const uint16_t* litCode,
                     const uint8_t* litLen, const uint16_t* distCode, const uint8_t* distLen) {
        // Code and extra bits of every match length, joined once per block.
        std::array<uint32_t, 259> lenBits;
        std::array<uint8_t, 259> lenCount;
        for (int len = 3; len <= 258; ++len) {
            const int c = t.lengthCode[len];
            const int sym = 257 + c;
            // The extra bits sit above the code because the low bits leave first: length 12 is
            // symbol 265 with extra value 12 - 11 = 1. Entries for lengths absent from the block
            // may lack a code, but no token looks them up.
            lenBits[len] = litCode[sym] | uint32_t(len - kLengthBase[c]) << litLen[sym];
            lenCount[len] = static_cast<uint8_t>(litLen[sym] + kLengthExtra[c]);
        }
        for (const DeflateToken& tok : tokens) {
            if (tok.distance == 0) {
                Put(litCode[tok.value], litLen[tok.value]);
            } else {
                Put(lenBits[tok.value], lenCount[tok.value]);
                const unsigned d = tok.distance - 1u;
                const int c = t.DistCode(d);
                // Distance 300 has d = 299 and code 16, whose first d is 256, so 43 follows the
                // code in 7 bits.
                Put(distCode[c] | uint64_t(d - (kDistBase[c] - 1u)) << distLen[c],
                    distLen[c] + kDistExtra[c]);
            }
            Flush();
        }
        Put(litCode[kEndOfBlock], litLen[kEndOfBlock]);
        Flush();
    }

    // The length field has 16 bits, so larger input is split: 100000 bytes become blocks of 65535
    // and 34465. Only the last piece of the last batch carries the final flag.
    void WriteStored(std::span<const uint8_t> raw, bool last) {
        size_t offset = 0;
        do {
            const size_t piece = std::min(raw.size() - offset, kStoredMax);
            const bool final = last && offset + piece == raw.size();
            Put(final ? 1 : 0, 3);
            // Stored data starts on a byte boundary; this also empties the accumulator, so the
            // bytes can be copied straight into the buffer.
            AlignToByte();
            uint8_t* p = out_.data() + used_;
            p[0] = static_cast<uint8_t>(piece);
            p[1] = static_cast<uint8_t>(piece >> 8);
            p[2] = static_cast<uint8_t>(~piece);
            p[3] = static_cast<uint8_t>(~piece >> 8);
            std::memcpy(p + 4, raw.data() + offset, piece);
            used_ += 4 + piece;
            offset += piece;
        } while (offset < raw.size());
    }

    std::vector<uint8_t> out_;
    size_t used_ = 0;
    // Pending bits, the next one to send lowest; bits_ counts them.
    uint64_t acc_ = 0;
    unsigned bits_ = 0;

    std::array<uint32_t, kLitLenCodes> litFreq_{};
    std::array<uint32_t, kDistCodes> distFreq_{};
    std::array<uint8_t, kLitLenCodes> litLen_{};
    std::array<uint16_t, kLitLenCodes> litCode_{};
    std::array<uint8_t, kDistCodes> distLen_{};
    std::array<uint16_t, kDistCodes> distCode_{};
    std::array<uint8_t, kCodeLengthCodes> blLen_{};
    std::array<uint16_t, kCodeLengthCodes> blCode_{};
    // Code-length symbols with the value of their repeat bits, 0 for plain lengths.
    std::vector<std::pair<uint8_t, uint8_t>> lengthSymbols_;
    int hlit_ = 257, hdist_ = 1, hclen_ = 4;
    uint64_t headerBits_ = 0;
};

DeflateEncoder::DeflateEncoder(DeflateEffort effort)
    : tokenizer_(effort), blocks_(std::make_unique<BlockWriter>()) {}

DeflateEncoder::~DeflateEncoder() = default;

int DeflateEncoder::Compress(const DeflateTokenizer::Reader& read, const Writer& write) {
    blocks_->Start();
    bool writeFailed = false;
    const int r = tokenizer_.Run(
        read, [&](std::span<const DeflateToken> tokens, std::span<const uint8_t> raw, bool last) {
            blocks_->Write(tokens, raw, last);
            const std::span<const uint8_t> bytes = blocks_->TakeBytes();
            if (!bytes.empty() && !write(bytes.data(), bytes.size())) {
                // Remembered separately because any other unsuccessful end of the run is reported
                // as a read error; returning false asks the tokenizer to stop.
                writeFailed = true;
                return false;
            }
            return true;
        });
    if (writeFailed) return kWriteError;
    return r == DeflateTokenizer::kOk ? kOk : kReadError;
}

}  // namespace koprana
