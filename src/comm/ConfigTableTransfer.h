#pragma once

// Moving configuration tables between the PC and a table-configured card: one table in
// blocks of at most 128 bytes with a chained CRC-16 and block acknowledgements, and the
// sequences that read or program every table of a card.

#include <cstdint>
#include <span>
#include <vector>

#include "project/TableRecords.h"

namespace koprana {

class Window;
class ProgressBar;

// The table buffer of a window: each window's transfers use their own, which lives as long
// as the program.
XmlTableBuffer& TableBufferOf(Window* window);

// Modes: 0 read the table and decode it; 1 encode and append only; 2 start the buffer with
// the kind byte and encode, no transfer; 3 encode, append and write the whole buffer; 4
// start, encode and write. A table id of 0 sends an empty table. Returns 0 done, 1 failure
// (its message already shown).
int TransferConfigTable(int unit, Window* window, int slot, int mode, int kind, int tableId,
                        int index, int subIndex, std::span<uint8_t> outRecord, int flag);

// The message for a card's answer that cannot be taken as it came (garbled blocks, a list
// that stops short of the count it gives).
void ShowInvalidAnswer(Window* window);

// Reads every table of a card by its type and input kinds. Returns 0, or 255 on failure.
int ReadAllConfigTables(Window* window, ProgressBar* progress, int progressLimit, int unit,
                        int slot);

// Programs every table of a card (programFlag 1), or only builds them into the window's
// buffer for the project file (0), whose address then goes to `built`. Returns 0 done, 1 or
// 255 on failure.
int TransferCardConfig(Window* window, ProgressBar* progress, int progressLimit, int unit, int slot,
                       int programFlag, XmlTableBuffer** built);

// Builds every table of a card, as TransferCardConfig(..., 0, ...) does, into `table` for
// the project file. Returns 0, -1 when they could not be built.
int BuildCardConfigTables(int unit, int slot, std::vector<uint8_t>& table);
// Lets the project file build card tables through BuildCardConfigTables.
void InstallCardTableBuilder();

// Gathers the services that the other service-filter cards of the head-end filter into
// CollectedServiceFilters. Returns 1, or 0 when they don't fit: the list then holds the first
// ones, and a warning was shown unless `quiet`.
int CollectServiceFilters(Window* window, int unit, int slot, bool quiet = false);

}  // namespace koprana
