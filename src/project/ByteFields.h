#pragma once

// Reading and writing fields of fixed byte records. The project records are stored raw in
// the project file and carried raw on the bus, so every field is read and written at its
// byte offset with an explicit byte order, never through a cast of an unaligned pointer.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace koprana {

// Little-endian (host order of the records).
inline uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline int32_t GetI32(const uint8_t* p) {
    return static_cast<int32_t>(GetU32(p));
}
inline void PutI32(uint8_t* p, int32_t v) {
    PutU32(p, static_cast<uint32_t>(v));
}
inline int16_t GetI16(const uint8_t* p) {
    return static_cast<int16_t>(GetU16(p));
}
inline void PutI16(uint8_t* p, int16_t v) {
    PutU16(p, static_cast<uint16_t>(v));
}

// Big-endian (the bus, the configuration tables, the channel table's BCD words).
inline uint16_t GetU16Be(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline void PutU16Be(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// A NUL-terminated text inside a field of `width` bytes (Windows-1252 bytes). A field
// without a terminator yields all its bytes.
inline std::string GetText(const uint8_t* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(p), n);
}
// The same text as a view into the field.
inline std::string_view GetTextView(const uint8_t* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n] != 0) ++n;
    return std::string_view(reinterpret_cast<const char*>(p), n);
}
// Stores at most width - 1 bytes of the text and clears the rest of the field.
inline void PutText(uint8_t* p, size_t width, std::string_view text) {
    if (width == 0) return;
    size_t n = text.size() < width - 1 ? text.size() : width - 1;
    std::memcpy(p, text.data(), n);
    std::memset(p + n, 0, width - n);
}

// The raw bytes of a fixed record with typed access by offset. Every record of the
// project is a struct of byte arrays, so its size is exactly its format's size and the
// bytes that no routine interprets are kept as they were.
template <size_t N>
struct RawBytes {
    static constexpr size_t kSize = N;
    uint8_t bytes[N];

    uint8_t* Bytes() { return bytes; }
    const uint8_t* Bytes() const { return bytes; }
    void Clear() { std::memset(bytes, 0, N); }

    uint8_t& U8(size_t off) { return bytes[off]; }
    uint8_t U8(size_t off) const { return bytes[off]; }
    uint16_t U16(size_t off) const { return GetU16(bytes + off); }
    void SetU16(size_t off, uint16_t v) { PutU16(bytes + off, v); }
    int16_t I16(size_t off) const { return GetI16(bytes + off); }
    void SetI16(size_t off, int16_t v) { PutI16(bytes + off, v); }
    int32_t I32(size_t off) const { return GetI32(bytes + off); }
    void SetI32(size_t off, int32_t v) { PutI32(bytes + off, v); }
    std::string Text(size_t off, size_t width) const { return GetText(bytes + off, width); }
    // The text without a copy, valid while the record is.
    std::string_view TextView(size_t off, size_t width) const {
        return GetTextView(bytes + off, width);
    }
    void SetText(size_t off, size_t width, std::string_view text) {
        PutText(bytes + off, width, text);
    }
    bool TextEmpty(size_t off) const { return bytes[off] == 0; }
};

}  // namespace koprana
