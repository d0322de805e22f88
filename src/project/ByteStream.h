#pragma once

// Bounds-checked reading and writing of byte streams that come from or go to the outside
// (device answers, files, tables). Every read and write checks the room left; the first one
// that doesn't fit sets a sticky error flag, reads give 0 from then on and writes are
// dropped, so a parser can run to its end and look at Ok() once.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "project/BcdText.h"

namespace koprana {

// Copies n byte pairs with the two bytes of each pair exchanged; the ranges don't overlap.
// Four pairs at a time: the lists of a full project hold hundreds of thousands of words.
inline void SwapBytePairs(uint8_t* __restrict out, const uint8_t* __restrict in, size_t n) {
    constexpr uint64_t kLow = 0x00FF00FF00FF00FFull;
    size_t i = 0;
    for (; i + 8 <= 2 * n; i += 8) {
        uint64_t four;
        std::memcpy(&four, in + i, 8);
        four = ((four & kLow) << 8) | ((four >> 8) & kLow);
        std::memcpy(out + i, &four, 8);
    }
    for (; i < 2 * n; i += 2) {
        out[i] = in[i + 1];
        out[i + 1] = in[i];
    }
}

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    size_t Position() const { return pos_; }
    size_t Remaining() const { return ok_ ? size_ - pos_ : 0; }
    bool AtEnd() const { return Remaining() == 0; }
    const uint8_t* Here() const { return data_ + pos_; }

    uint8_t U8() { return Take(1) ? data_[pos_ - 1] : 0; }
    uint16_t U16Be() {
        if (!Take(2)) return 0;
        return static_cast<uint16_t>((data_[pos_ - 2] << 8) | data_[pos_ - 1]);
    }
    uint32_t U24Be() { return Number(3); }
    uint32_t U32Be() { return Number(4); }
    void Skip(size_t n) { Take(n); }
    void Bytes(uint8_t* out, size_t n) {
        if (Take(n) && n != 0) std::memcpy(out, data_ + pos_ - n, n);
    }
    // n 16-bit words, most significant byte first, stored least significant byte first as
    // the records keep them. Nothing is stored when the n words are not all there.
    void WordsToLittleEndian(uint8_t* out, size_t n) {
        if (n > SIZE_MAX / 2 || !Take(2 * n)) {
            ok_ = false;
            return;
        }
        SwapBytePairs(out, data_ + pos_ - 2 * n, n);
    }

    // A reader over the next n bytes; this reader moves past them. Fails both when the n
    // bytes are not there.
    ByteReader Sub(size_t n) {
        if (!Take(n)) {
            ByteReader failed;
            failed.ok_ = false;
            return failed;
        }
        return ByteReader(data_ + pos_ - n, n);
    }

    // An ASN.1 BER definite length with any number of length bytes after 0x80 + n. A value
    // that doesn't fit 32 bits fails.
    uint32_t BerLength() {
        const uint8_t first = U8();
        if (first < 0x80) return first;
        uint32_t value = 0;
        for (int i = 0; i < (first & 0x7F); ++i) {
            if (value > 0x00FFFFFF) {
                Fail();
                return 0;
            }
            value = (value << 8) | U8();
        }
        return ok_ ? value : 0;
    }

private:
    bool Take(size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return false;
        }
        pos_ += n;
        return true;
    }
    uint32_t Number(int n) {
        if (!Take(static_cast<size_t>(n))) return 0;
        uint32_t v = 0;
        for (int i = n; i > 0; --i) v = (v << 8) | data_[pos_ - i];
        return v;
    }

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    ByteWriter(uint8_t* data, size_t capacity, size_t position = 0)
        : data_(data), capacity_(capacity), pos_(position), ok_(position <= capacity) {}

    bool Ok() const { return ok_; }
    void Fail() { ok_ = false; }
    size_t Position() const { return pos_; }

    void U8(uint8_t v) {
        if (Room(1)) data_[pos_++] = v;
    }
    void U16Be(uint16_t v) {
        if (!Room(2)) return;
        data_[pos_++] = static_cast<uint8_t>(v >> 8);
        data_[pos_++] = static_cast<uint8_t>(v);
    }
    void U32Be(uint32_t v) {
        if (!Room(4)) return;
        for (int shift = 24; shift >= 0; shift -= 8)
            data_[pos_++] = static_cast<uint8_t>(v >> shift);
    }
    void Bytes(const uint8_t* p, size_t n) {
        if (!Room(n)) return;
        std::memcpy(data_ + pos_, p, n);
        pos_ += n;
    }
    // n 16-bit words kept least significant byte first, written most significant byte first.
    void WordsFromLittleEndian(const uint8_t* in, size_t n) {
        if (n > SIZE_MAX / 2 || !Room(2 * n)) {
            ok_ = false;
            return;
        }
        SwapBytePairs(data_ + pos_, in, n);
        pos_ += 2 * n;
    }
    // The BER length form that the tables use (WriteBerLength).
    void BerLength(uint32_t length) {
        uint8_t form[4];
        const int n = WriteBerLength(length, form);
        if (n == 0) ok_ = false;
        Bytes(form, static_cast<size_t>(n));
    }
    // Overwrites a byte already written (a count or length patched in afterwards).
    void PatchU8(size_t at, uint8_t v) {
        if (ok_ && at < pos_) data_[at] = v;
    }

private:
    bool Room(size_t n) {
        if (!ok_ || n > capacity_ - pos_) {
            ok_ = false;
            return false;
        }
        return true;
    }

    uint8_t* data_;
    size_t capacity_;
    size_t pos_;
    bool ok_;
};

}  // namespace koprana
