#pragma once

// The service and PID filter settings of a filtering twin transmodulator as a file (*.mtp):
// ASCII section tags between CR LF pairs, each followed by one list of the card record
// (16-bit values, low byte first).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "project/UnitRecords.h"

namespace koprana {

class Window;

// The path of the last file saved or loaded in this run ("" at start).
extern std::string LastMtpFilePath;

// The file of a card record's lists and CAT values, every list within its limit.
std::vector<uint8_t> BuildMtpFile(const CardRecord& record);
// Whether every list of the record fits its section of the file (a card may report more CA
// system IDs than the file keeps).
bool MtpFileKeepsAll(const CardRecord& record);

// Takes a file's lists (and, with `withCat`, its CAT values) into the record. The whole
// file is read into a copy first: a file without the header tag, a count above a list's
// limit or a section cut short leaves the record untouched and gives false. A missing
// section keeps its list.
bool ApplyMtpFile(std::span<const uint8_t> file, CardRecord& record, bool withCat);

// The page's buttons: the file dialog, the file, the message. The current card's record is
// saved as it stands; a load returns whether the record took the file.
void SaveMtpConfiguration(Window* owner);
bool LoadMtpConfiguration(Window* owner);

}  // namespace koprana
