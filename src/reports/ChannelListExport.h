#pragma once

// The channel-list exports that other programs read: "*.fms", one line per use of a TV
// channel (free channels included), and "*.bes", two lines per card slot with the inputs,
// outputs and programs of both channels. Both only read the project.

#include <cstdint>
#include <string>

namespace koprana {

class Window;

// Appends one ".fms" line ({"K21", 474.00, D}) to `file`, after a CR LF unless it is the
// first. The label is the channel name without its second character, at most three
// characters; the frequency is a BCD pair in tenths of MHz; the letter is 'A', 'D' or '0'.
void WriteFmsLine(const std::string& channelName, std::string& file, uint8_t high, uint8_t low,
                  char letter);

// Appends the ".fms" lines of every channel-table row for the first `unitCount` units.
void AppendFmsLines(std::string& file, int unitCount);

// Appends one ".bes" line. The card code is the slot (0-7) for channel A and slot + 128 for
// channel B; input 0 means none.
void WriteBesLine(std::string& file, int unit, int cardCode, int input, const std::string& sat,
                  char polarisation, const std::string& output, const std::string& program);

// The whole ".bes" text: both lines of every slot of the first `unitCount` units.
std::string BuildBesText(int unitCount);

enum class ChannelListKind { kFms, kBes };

// The export command: offers `exportPath` (ProgramDir + "/*.fms" or "*.bes" when empty) in a
// save dialog, remembers the chosen path and writes the list there. Cancel writes nothing; a
// failed write says so and leaves the old file as it was.
void ExportChannelList(Window* owner, ChannelListKind kind, std::string& exportPath);

}  // namespace koprana
