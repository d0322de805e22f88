#pragma once

// How the status monitor reads the live status tables: the error value of a base unit, the
// combined code of a transport-stream card's channel and the texts of the unit detail, and
// the colours of the status and temperature fields. The poll fills the tables; these
// routines only read them.

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/WinTypes.h"

namespace koprana {

class CLabel;

// The status byte each SAT IF splitter reported at the last poll; read by the splitter
// detail.
extern std::array<uint8_t, 20> SplitterStatus;

// Base-unit kinds (byte 0 of the unit record) the monitor tells apart.
namespace unitkind {
inline constexpr uint8_t kR3 = 0, kM24 = 1, kR6 = 2, kN8 = 3, kR1Twin = 4, kExternal = 16;
}

namespace statuscolour {
inline constexpr COLORREF kError = RGB(255, 0, 0);
inline constexpr COLORREF kWarning = RGB(224, 240, 0);
inline constexpr COLORREF kGood = RGB(0, 224, 0);
inline constexpr COLORREF kNeutral = RGB(192, 192, 192);
inline constexpr COLORREF kErrorText = RGB(255, 255, 255);
inline constexpr COLORREF kText = RGB(0, 0, 0);
}  // namespace statuscolour

// The cards that keep a status block (table item 2) besides their status bytes.
bool HasStatusBlock(int cardType);
// The cards with a second channel: (type AND 0x50) = 0x50, or above 0x6F.
bool HasSecondChannel(int cardType);

// Channel k's code of a transport-stream card: its status byte with bit 0 taken from bit 4
// of the output byte and bit 7 set when the status byte, the input byte or the output byte
// has its fault bit (7, 0, 0).
uint8_t CombinedChannelCode(int unit, int slot, int k);
// What a transport-stream card adds to its unit's error value, by its active inputs and
// outputs.
uint8_t TransportStreamCardError(int unit, int slot);
// The error value of a base unit from the tables the last poll filled: every counted card's
// status bytes, the transport-stream terms and the unit's own status bits.
uint8_t UnitErrorValue(int unit);

// A field of the status windows in one of its looks: a red "Error!" style field with white
// bold text, or a text on a background in black.
void ShowErrorField(CLabel& field, const std::string& text);
void ShowPlainField(CLabel& field, const std::string& text, COLORREF background);
// A temperature in degrees Celsius: above 55 red with white text, from 51 yellow-green, else
// green.
void ShowTemperatureField(CLabel& field, int celsius);

// The detail text of one channel (0 = A, 1 = B) of the card in `slot`; `error` says whether
// it is shown as a fault. A channel that reports nothing reads "OK!".
struct ChannelDetail {
    bool error = false;
    std::string text;
};
ChannelDetail ChannelDetailOf(int unit, int slot, int channel);

}  // namespace koprana
