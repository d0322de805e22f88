/*
 * Splits a byte stream into literals and back-references by searching a sliding window of earlier
 * bytes. Run refills the window through Fill, links positions into hash chains with Insert and
 * lets LongestMatch search them. A match found at one position is held until the next has been
 * tried, and the longer one wins. State keeps the window, chains, pending match and collected
 * tokens between steps, so Run resets it before each stream.
 */
#include "platform/DeflateTokenizer.h"

#include <bit>
#include <cstring>
#include <vector>

namespace koprana {

namespace {

constexpr unsigned kW = DeflateTokenizer::kWindowSize;
constexpr unsigned kWMask = kW - 1;
// 258 + 3 + 1 = 262, which makes kMaxDist 32768 - 262 = 32506.
constexpr unsigned kMinLookahead = DeflateTokenizer::kMaxMatch + DeflateTokenizer::kMinMatch + 1;
// Matches stay this close so that a full match and the next strings' look-ahead are always
// in the window.
constexpr unsigned kMaxDist = kW - kMinLookahead;
constexpr int kHashBits = 15;
constexpr unsigned kHashSize = 1u << kHashBits;
// Room behind the window for the word-wise compares that run past the data.
constexpr unsigned kPadding = DeflateTokenizer::kMaxMatch + 16;

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint16_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline unsigned Hash3(const uint8_t* p) {
    const uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
    return (v * 0x9E3779B1u) >> (32 - kHashBits);
}

// Length of the common prefix of two strings, at most the longest match.
inline unsigned CommonLength(const uint8_t* scan, const uint8_t* match) {
    unsigned len = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (len < 256) {
            // The XOR's lowest set bit lies in the first differing byte: if bytes 0 to 2 agree and
            // byte 3 differs, 24 to 31 trailing zeros divided by 8 give 3.
            const uint64_t diff = Load64(scan + len) ^ Load64(match + len);
            if (diff != 0) return len + static_cast<unsigned>(std::countr_zero(diff)) / 8;
            len += 8;
        }
    }
    while (len < DeflateTokenizer::kMaxMatch && scan[len] == match[len]) ++len;
    return len;
}

}  // namespace

struct DeflateTokenizer::State {
    std::vector<uint8_t> window = std::vector<uint8_t>(2 * kW + kPadding, 0);
    // Positions fit 16 bits, as the data ends at 65536. Zero ends a chain, so the string at
    // position 0 is never offered as a match.
    std::vector<uint16_t> head = std::vector<uint16_t>(kHashSize, 0);
    std::vector<uint16_t> prev = std::vector<uint16_t>(kW, 0);
    std::vector<DeflateToken> tokens;

    unsigned strstart = 0;
    unsigned lookahead = 0;
    // Negative once Slide has moved the block's start out of the window; Flush then passes no raw
    // bytes.
    long blockStart = 0;
    unsigned matchStart = 0;
    unsigned matchLength = kMinMatch - 1;
    unsigned prevLength = kMinMatch - 1;
    unsigned prevMatch = 0;
    bool matchAvailable = false;
    bool eof = false;

    void Reset() {
        std::fill(head.begin(), head.end(), uint16_t{0});
        std::fill(prev.begin(), prev.end(), uint16_t{0});
        tokens.clear();
        tokens.reserve(kBlockTokens);
        strstart = lookahead = matchStart = prevMatch = 0;
        blockStart = 0;
        matchLength = prevLength = kMinMatch - 1;
        matchAvailable = eof = false;
    }

    // The head of the string at `pos`'s chain before `pos` joins it.
    unsigned Insert(unsigned pos) {
        const unsigned h = Hash3(window.data() + pos);
        const unsigned chainHead = head[h];
        // The slot reused here belonged to the position 32768 earlier, which is already beyond
        // kMaxDist.
        prev[pos & kWMask] = static_cast<uint16_t>(chainHead);
        head[h] = static_cast<uint16_t>(pos);
        return chainHead;
    }

    // Chain entries pointing into the dropped half become 0 and so end their chain; 40000 becomes
    // 7232. prevMatch needs no shift, since Run sets it from matchStart after Fill.
    void Slide() {
        std::memcpy(window.data(), window.data() + kW, kW);
        matchStart -= kW;
        strstart -= kW;
        blockStart -= kW;
        for (uint16_t& m : head) m = static_cast<uint16_t>(m >= kW ? m - kW : 0);
        for (uint16_t& m : prev) m = static_cast<uint16_t>(m >= kW ? m - kW : 0);
    }

    // Reads until the look-ahead holds a longest match plus the next string, or the input
    // ends. False on a read error.
    bool Fill(const Reader& read) {
        do {
            // At the read this is at least 2: lookahead is under 262 and strstart under 65274, or
            // a slide has freed 32768 more. A size of 0 would pass for the end of the input.
            size_t more = 2 * kW - lookahead - strstart;
            if (strstart >= kW + kMaxDist) {
                Slide();
                more += kW;
            }
            if (eof) break;
            const long n = read(window.data() + strstart + lookahead, more);
            if (n < 0 || static_cast<size_t>(n) > more) return false;
            if (n == 0) eof = true;
            lookahead += static_cast<unsigned>(n);
        } while (lookahead < kMinLookahead && !eof);
        return true;
    }

    unsigned LongestMatch(unsigned cur, const DeflateEffort& e) {
        unsigned chain = static_cast<unsigned>(e.maxChain);
        // Only a match longer than the previous one moves matchStart; otherwise the result is at
        // most prevLength and Run keeps the earlier match.
        unsigned bestLen = prevLength;
        unsigned nice = static_cast<unsigned>(e.niceLength);
        const uint8_t* w = window.data();
        const uint8_t* scan = w + strstart;
        const unsigned limit = strstart > kMaxDist ? strstart - kMaxDist : 0;
        if (prevLength >= static_cast<unsigned>(e.goodLength)) chain >>= 2;
        if (nice > lookahead) nice = lookahead;
        const uint16_t scanStart = Load16(scan);
        uint16_t scanEnd = Load16(scan + bestLen - 1);
        do {
            const uint8_t* match = w + cur;
            // A longer match must agree at bestLen, so the two bytes ending there are tested
            // before the full compare. The continue still evaluates the loop condition and so
            // steps along the chain.
            if (Load16(match + bestLen - 1) != scanEnd || Load16(match) != scanStart) continue;
            const unsigned len = CommonLength(scan, match);
            if (len > bestLen) {
                matchStart = cur;
                bestLen = len;
                if (len >= nice) break;
                scanEnd = Load16(scan + bestLen - 1);
            }
        } while ((cur = prev[cur & kWMask]) > limit && --chain != 0);
        // The compare can run past the input's end, so the length is cut to the look-ahead.
        return bestLen <= lookahead ? bestLen : lookahead;
    }

    bool Flush(const BlockSink& sink, bool last) {
        std::span<const uint8_t> raw;
        if (blockStart >= 0)
            raw = std::span<const uint8_t>(window.data() + blockStart,
                                           strstart - static_cast<unsigned long>(blockStart));
        // The sink must use or copy both spans during the call: the tokens are cleared right after
        // it, and the window is reused.
        const bool ok = sink(tokens, raw, last);
        tokens.clear();
        blockStart = strstart;
        return ok;
    }
};

DeflateTokenizer::DeflateTokenizer(DeflateEffort effort)
    : s_(std::make_unique<State>()), effort_(effort) {}

DeflateTokenizer::~DeflateTokenizer() = default;

int DeflateTokenizer::Run(const Reader& read, const BlockSink& sink) {
    State& s = *s_;
    s.Reset();
    const unsigned lazy = static_cast<unsigned>(effort_.lazyLength);
    const unsigned tooFar = static_cast<unsigned>(effort_.tooFar);
    for (;;) {
        if (s.lookahead < kMinLookahead) {
            if (!s.Fill(read)) return kReadError;
            if (s.lookahead == 0) break;
        }
        unsigned chainHead = 0;
        if (s.lookahead >= kMinMatch) chainHead = s.Insert(s.strstart);

        s.prevLength = s.matchLength;
        s.prevMatch = s.matchStart;
        s.matchLength = kMinMatch - 1;
        if (chainHead != 0 && s.prevLength < lazy && s.strstart - chainHead <= kMaxDist) {
            s.matchLength = s.LongestMatch(chainHead, effort_);
            // A short match far back costs more bits than its literals.
            if (s.matchLength == kMinMatch && s.strstart - s.matchStart > tooFar)
                s.matchLength = kMinMatch - 1;
        }

        if (s.prevLength >= kMinMatch && s.matchLength <= s.prevLength) {
            // The previous match wins over the one found here: emit it.
            const unsigned maxInsert = s.strstart + s.lookahead - kMinMatch;
            s.tokens.push_back({static_cast<uint16_t>(s.strstart - 1 - s.prevMatch),
                                static_cast<uint16_t>(s.prevLength)});
            // One byte of the match is already consumed and two of its positions are already
            // chained. A match of 5 begun at 100 is handled at strstart 101: lookahead falls by 4,
            // the loop covers 102 to 104, and strstart ends at 105.
            s.lookahead -= s.prevLength - 1;
            s.prevLength -= 2;
            do {
                if (++s.strstart <= maxInsert) s.Insert(s.strstart);
            } while (--s.prevLength != 0);
            s.matchAvailable = false;
            s.matchLength = kMinMatch - 1;
            ++s.strstart;
            if (s.tokens.size() == kBlockTokens && !s.Flush(sink, false)) return kSinkStopped;
        } else if (s.matchAvailable) {
            // The previous byte stays a literal; this position may still start a match.
            s.tokens.push_back({0, s.window[s.strstart - 1]});
            // Flushed before strstart advances, because the block ends with the byte before it;
            // the byte at strstart is still undecided.
            if (s.tokens.size() == kBlockTokens && !s.Flush(sink, false)) return kSinkStopped;
            ++s.strstart;
            --s.lookahead;
        } else {
            s.matchAvailable = true;
            ++s.strstart;
            --s.lookahead;
        }
    }
    if (s.matchAvailable) s.tokens.push_back({0, s.window[s.strstart - 1]});
    return s.Flush(sink, true) ? kOk : kSinkStopped;
}

}  // namespace koprana
