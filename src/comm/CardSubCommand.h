#pragma once

// The second, card-level command set carried by request 0xE7: a one-byte sub-command with its
// own length-prefixed data block, addressed to one card slot. The same code can mean different
// things on different card families; the card's type decides.

#include <cstddef>
#include <cstdint>

namespace koprana {

class Window;

// The code of a card-level command; what it means depends on the card family.
using CardSubCommand = uint8_t;

// The staging buffer of request 0xE7, shared by everyone who sends a sub-command: the caller
// fills it, sends it and reads the answer from it before the next request.
//   0       length: the bytes that follow it (the sub-command byte and the data bytes)
//   1       sub-command
//   2 ..    data bytes 0 .. length - 2
// A good answer comes back in the same form.
inline constexpr size_t kCardRequestBufferSize = 152;
extern uint8_t CardRequestBuffer[kCardRequestBufferSize];

// The card clock as item 0xA2 reads it; a status other than 0 means no valid time.
struct CardClockRecord {
    uint8_t status;
    uint16_t date;  // Modified Julian Date
    uint8_t extra;
    uint8_t hour;
    uint8_t minute;
};
extern CardClockRecord CardClockReading;

// The composite items of ExtendedCardCommand; every other item is the sub-command itself.
inline constexpr int kItemChannelBlockWrite = 0xFF11;  // 8-byte block of a channel
inline constexpr int kItemChannelBlockRead = 0xFF12;
inline constexpr int kItemParameterBlockRead = 0xFF22;  // the 24-byte block at +1082

// Builds one sub-command request for `item` from the card's record, sends it to the card in
// `slot` of base unit `unit` and stores the answer. Returns 1 when the exchange succeeded or
// the item does not apply to the card's type (nothing is sent then); 0 for an unknown item, a
// failed exchange (the record keeps its values) or a refused PI code.
int ExtendedCardCommand(int slot, int unit, Window* window, int item, uint8_t argument);

// 1 when PID 0x0010 stands in the card's channel-B PID filter list or is the target of one of
// its channel-B PID remappings, else 0.
int CardPassesNitPid(int slot, int unit);

// The block builder and answer reader over CardRequestBuffer that every sub-command routine
// uses. Multi-byte values travel high byte first.
namespace subcmd {

// Whether unit and slot name a card slot of the project.
bool ValidCard(int unit, int slot);

// Clears the buffer and starts a request for `subCommand` with no data.
void Begin(CardSubCommand subCommand);
// Appends data bytes and grows the length; bytes beyond the buffer are dropped.
void Put(uint8_t b);
void PutWord(uint16_t w);
// Sends the staged block to the card (request 0xE7) and returns the DeviceResult. A good
// write answer marks device data as written when `writes` is set.
int Send(int unit, int slot, Window* window, bool writes = false);

// The answer's length byte, and the number of data bytes it says follow the sub-command.
uint8_t AnswerLength();
size_t AnswerDataCount();
// Answer data byte i, or 0 beyond what the answer carried.
uint8_t Data(size_t i);
// The 16-bit value at data bytes i, i + 1, or 0 when the answer did not carry both.
uint16_t Word(size_t i);
// Whether the answer carried data bytes i .. i + n - 1.
bool Holds(size_t i, size_t n);
// Copies up to `room` answer data bytes from data byte `from` to `to`, at most `count` and
// never beyond what the answer carried; returns the number copied.
size_t CopyData(size_t from, size_t count, uint8_t* to, size_t room);

}  // namespace subcmd

}  // namespace koprana
