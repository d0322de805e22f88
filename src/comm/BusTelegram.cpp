/*
 * Builds, checks and prints bus frames in the caller's buffer. BeginTelegram comes first, then the
 * payload, and SealTelegram last, because its checks cover the bytes already set.
 */
#include "comm/BusTelegram.h"

#include <cstdio>

namespace koprana::telegram {

// Both ends are included. Bytes 03 F2 D6 sum to 0x1CB, so the result is 0x100 - 0xCB = 0x35.
uint8_t Complement(const uint8_t* bytes, size_t from, size_t to) {
    unsigned sum = 0;
    for (size_t i = from; i <= to; ++i) sum += bytes[i];
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

void BeginTelegram(uint8_t* t, uint8_t len, uint8_t address, uint8_t command) {
    t[0] = kSendStart0;
    t[1] = kSendStart1;
    t[kLen] = len;
    t[kAddress] = address;
    t[kCommand] = command;
}

void SealTelegram(uint8_t* t) {
    // The header check must be written first, as byte 5 lies inside the checksum's range.
    t[kStatus] = Complement(t, kLen, kCommand);
    size_t len = t[kLen];
    if (len > kMinLen && len + 2 < kBufferSize) t[len + 2] = Complement(t, kLen, len + 1);
}

bool ChecksumValid(const uint8_t* t) {
    size_t len = t[kLen];
    if (len <= kMinLen) return true;
    if (len + 2 >= kBufferSize) return false;
    return Complement(t, kLen, len + 1) == t[len + 2];
}

std::string FormatFrame(const uint8_t* t, bool padded) {
    char part[16];
    std::snprintf(part, sizeof part, padded ? "%2X-%2X-%.2X" : "%X-%X-%.2X", t[0], t[1], t[2]);
    std::string out = part;
    size_t len = t[kLen];
    if (len == 0) return out + " ";
    // A LEN of 198 or more would run past the buffer, so printing stops at byte 199.
    size_t last = len + 2 < kBufferSize ? len + 2 : kBufferSize - 1;
    for (size_t i = 3; i <= last; ++i) {
        std::snprintf(part, sizeof part, "-%.2X", t[i]);
        out += part;
    }
    return out;
}

}  // namespace koprana::telegram
