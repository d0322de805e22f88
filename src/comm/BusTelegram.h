#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace koprana {

// The frame every device on the head-end bus speaks, sent and answered alike:
//   0, 1   start bytes (0x55 0xAA sent, 0xAA 0x55 answered)
//   2      LEN: the bytes from 3 up to and including the checksum
//   3, 4   bus address and command byte
//   5      sent: header check; answered: device status (0 done)
//   6 ..   payload
//   LEN+2  checksum over bytes 2 .. LEN+1, present only when LEN > 3
namespace telegram {

inline constexpr size_t kBufferSize = 200;  // telegram and answer buffers
inline constexpr uint8_t kSendStart0 = 0x55, kSendStart1 = 0xAA;
inline constexpr uint8_t kAnswerStart0 = 0xAA, kAnswerStart1 = 0x55;
inline constexpr size_t kLen = 2, kAddress = 3, kCommand = 4, kStatus = 5, kPayload = 6;
inline constexpr uint8_t kMinLen = 3;
// The largest LEN whose whole frame fits the 200-byte buffer.
inline constexpr uint8_t kMaxFittingLen = kBufferSize - 3;

// Two's complement of the 8-bit sum of bytes [from, to].
uint8_t Complement(const uint8_t* bytes, size_t from, size_t to);

// Sets the start bytes, LEN, address and command of a telegram to be sent.
void BeginTelegram(uint8_t* t, uint8_t len, uint8_t address, uint8_t command);
// Computes the header check (byte 5) and, when LEN > 3, the checksum.
void SealTelegram(uint8_t* t);

// Whole frame length, LEN + 3.
inline size_t FrameSize(const uint8_t* t) {
    return static_cast<size_t>(t[kLen]) + 3;
}

// Whether the checksum at LEN+2 matches; a frame of LEN 3 carries none and passes.
bool ChecksumValid(const uint8_t* t);

// "%X-%X-%.2X" over bytes 0-2 (or "%2X-%2X-%.2X" when `padded`), then "-%.2X" for each
// byte from 3 to LEN+2 (a single blank when LEN is 0). Never reads past the buffer.
std::string FormatFrame(const uint8_t* t, bool padded);

}  // namespace telegram
}  // namespace koprana
