#pragma once

#include <cstdint>

#include "platform/SerialPort.h"

namespace koprana {

// Collecting one answer from a byte line: hunt for 0xAA 0x55, take LEN and then LEN bytes
// into answer[3..]. Every phase has `waitMs`, the last `waitMs + extraCollectMs`; the wait of
// the first phase counts from the write.
struct LineReceiveSpec {
    uint32_t waitMs = 3000;
    uint32_t extraCollectMs = 0;
    bool quitKeyAborts = false;  // the Q key held ends the hunt with 241
    // The COM port cuts LEN to 147 (also in the answer). Without the cut the whole answer is
    // taken off the line and what lies beyond the 200-byte answer buffer is dropped.
    bool cutLen = true;
};

// The longest answer the COM port delivers, in LEN.
inline constexpr uint8_t kMaxLineAnswerLen = 147;

// 0 with a whole frame, 241 without a start or LEN in time (or while Q is held), 244
// when fewer than LEN bytes came, 242 for an echo of the telegram, 243 without the start
// bytes.
int ReceiveLineAnswer(SerialLine& line, const uint8_t* telegram, uint8_t* answer,
                      const LineReceiveSpec& spec);

// Takes every byte already queued off the line. Called before a telegram goes out: bytes
// still queued belong to an earlier exchange (a late answer, its trailing bytes), never to
// this telegram's answer.
void DiscardQueued(SerialLine& line);

}  // namespace koprana
