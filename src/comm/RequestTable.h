#pragma once

#include <cstdint>

#include "comm/DeviceRequest.h"

namespace koprana {

class Window;

// The request table: what each BusRequest sends and what its answer carries back.

// Fills telegram bytes 2.. (LEN, address, command, payload) for `request`; byte 5 and the
// checksum are left to the caller. Returns 0, or 243 when the request names a table entry
// that does not exist (nothing may go out then).
int BuildRequest(int unit, const uint8_t* data, Window* window, BusRequest request, int slot,
                 uint8_t busAddress, uint8_t* telegram);

// Makes `telegram` the one to send again when its answer was lost or could not be read, so
// the device may have acted on it already: a request for the card's next XML answer block
// becomes a request for its last block again, which the card answers the same however often
// it comes. Every other telegram stays as it is.
void PrepareRepeat(BusRequest request, uint8_t* telegram);

// What a good answer (status 0) of `request` does.
enum class AnswerOutcome { kStored, kCardNotPresent, kInvalid, kUnsupported };
AnswerOutcome StoreAnswer(int unit, uint8_t* data, BusRequest request, int slot,
                          const uint8_t* telegram, const uint8_t* answer);

}  // namespace koprana
