#pragma once

// The one reader of the satellite database text format. A file is
//   "SAT-Datei TIRVO" (or "SAT-Datei ZEDI1")
//   "***Analoge Programme***"      then one 'A' line per analog program
//   "***Digitale Programme***"     then one 'D' line per DVB-S packet
//   "***DVB-S2 Transponder***"     (optional) then one '2' line per DVB-S2 packet
// with CR LF after every line and '#' between the fields of a line. Frequencies, sound
// carriers and symbol rates are exactly five bytes, padded with NULs. Every field is read
// inside its own line: a line with missing or surplus fields, or a file that ends inside a
// line, makes the whole file invalid, so nothing of a damaged file is ever taken.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace koprana {

inline constexpr std::string_view kSatFileHeader = "SAT-Datei TIRVO";
inline constexpr std::string_view kSatFileOldHeader = "SAT-Datei ZEDI1";
inline constexpr std::string_view kSatAnalogSection = "***Analoge Programme***";
inline constexpr std::string_view kSatDigitalSection = "***Digitale Programme***";
inline constexpr std::string_view kSatDvbS2Section = "***DVB-S2 Transponder***";

// One program line; the texts point into the file's bytes. Five-byte fields end at their
// first NUL.
struct SatFileLine {
    enum Kind : uint8_t { kAnalog = 0, kDvbS = 1, kDvbS2 = 2 };
    Kind kind = kAnalog;
    uint8_t letter = 0;  // polarisation/band letter
    std::string_view name;
    std::string_view frequency;
    // Analog programs.
    std::string_view soundCarrier1, soundCarrier2;
    uint8_t audioMode = 0, audioBandwidth = 0, deemphasis = 0;
    // Packets.
    std::string_view transportStreamId, originalNetworkId, symbolRate, viterbi;
    std::array<std::string_view, 9> programs;
};

enum SatParseResult {
    kSatParseOk = 0,
    kSatParseBadHeader = 1,   // the first line is not a database header
    kSatParseBadSection = 2,  // a section line is missing or wrong
    kSatParseBadLine = 3,     // a program line is malformed or cut off
};

// Parses a whole file into its program lines, in file order (analog, DVB-S, DVB-S2).
// On any result but kSatParseOk `lines` is left empty. `linesLeft` tells whether lines with
// content follow where reading ended (a blank line or a line out of its section): they are
// not among `lines`, so the file must not be written back from them.
int ParseSatFile(std::span<const uint8_t> bytes, std::vector<SatFileLine>& lines,
                 bool* linesLeft = nullptr);

// The value of the leading decimal digits of a text (after leading blanks), as the C
// library reads a number; 0 when there are none. Values are held below 10^9.
int LeadingNumber(std::string_view text);

}  // namespace koprana
