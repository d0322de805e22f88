#pragma once

#include <cstdint>

namespace koprana {

class Window;

// A card record on the bus (requests 0x03 write, 0x00 and 0xA0 read). Which record bytes
// travel, and where, depends on the card type.

// Prepares the card record of `unit`/`slot` for writing (LNC powering bit, the unit's LNC
// rule for five equipped slots) and fills telegram bytes 6.. ; returns LEN (19 or 32).
uint8_t EncodeCardRecord(int unit, int slot, Window* window, uint8_t* telegram);

// The answer LEN needed to read the installed type of a card record answer.
uint8_t CardRecordAnswerLen(uint8_t installedType, bool intoProject);

// Stores a read answer: request 0x00 into the project's card record, 0xA0 into `data`
// (laid out as a card record from its byte +26). Returns 0, 144 for an empty slot, or 243
// for an answer too short for the installed type.
int DecodeCardRecord(int unit, int slot, uint8_t request, const uint8_t* answer, uint8_t* data);

}  // namespace koprana
