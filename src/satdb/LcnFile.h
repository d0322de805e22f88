#pragma once

// The two LCN text files: the project's planned LCN table ("<project>.lcn", beside the
// project file) and the LCN database ("lcn_database.dat" in the satellite folder), with the
// reading rules all their readers share and the two writers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace koprana {

// LCN files are a few hundred kilobytes at most; anything far beyond is not one.
inline constexpr size_t kMaxLcnFileBytes = 64u << 20;

// One row of either file. Texts are the file's Windows-1252 bytes.
struct LcnFileRow {
    int16_t first = 0;  // the LCN, or the database's running number
    uint16_t transportStreamId = 0;
    uint16_t originalNetworkId = 0;
    uint16_t serviceId = 0;
    int type = 0;  // 1 SD-TV, 2 HD-TV, 10 radio; 0 when the row has none
    std::string name;
};

// How one reader takes the rows: the field widths it has and which lines it passes over.
struct LcnRowRules {
    size_t restChars = 0;     // the text behind the IDs is cut to this (0: uncut)
    size_t typeChars = 0;     // the type text before the ';' is cut to this
    size_t minLineChars = 0;  // shorter lines are passed over (0: even empty lines count)
    size_t maxRows = 0;       // 0: no limit
};
inline constexpr size_t kLcnNameChars = 30;
// The readers of the planned table for the NIT, the LCN editor's two grids.
inline constexpr LcnRowRules kLcnTableRules{0, 4, 0, 1000};
inline constexpr LcnRowRules kLcnDatabaseRules{49, 9, 1, 0};
inline constexpr LcnRowRules kPlannedLcnRules{34, 9, 10, 0};

struct LcnFileContent {
    int mode = 0;         // "[LCN-Mode]": 0 NorDig, 1 IEC 62216-1
    bool hexIds = false;  // "[ID-Format]" begins with 'h'
    std::vector<LcnFileRow> rows;
};

// Reads an LCN file; false when it cannot be opened (or is unreasonably large).
bool ReadLcnFile(const std::string& path, const LcnRowRules& rules, LcnFileContent& out);
// The same over bytes in memory.
LcnFileContent ParseLcnFile(std::string_view bytes, const LcnRowRules& rules);

// The two files as they are written (CR LF line ends). IDs in hexadecimal or as signed
// decimal 16-bit numbers; the planned table's first field is the LCN, the database's a
// running number from 1 written in place of each row's own.
std::string PlannedLcnFileText(int mode, bool hexIds, const std::vector<LcnFileRow>& rows);
std::string LcnDatabaseFileText(bool hexIds, const std::vector<LcnFileRow>& rows);

// Where the files are. An existing file is found ignoring case and keeps its spelling; a
// missing one gets the spelling given here. The planned table's path is empty for an
// untitled project.
std::string PlannedLcnPath();
std::string LcnDatabasePath();  // by ImportedDatabaseActive

// Writes the planned table (through a temporary file). False when it cannot be written.
bool WritePlannedLcnFile(const std::string& path, const std::string& text);
// Copies an existing database to its ".old" name first, then writes it anew.
bool WriteLcnDatabaseFile(const std::string& path, const std::string& text);

// A 16-bit identifier in a grid cell, read the way the files' readers read it: the leading
// number in hexadecimal or signed decimal, wrapped to 16 bits; 0 when there is none.
uint16_t ParseIdCell(std::string_view text, bool hex);
// The same, but nothing when the text holds no number (the stored value then stays).
std::optional<uint16_t> ScanIdCell(std::string_view text, bool hex);
// The same text, but only when all of it is one number that fits 16 bits (hexadecimal up to
// FFFF, decimal 0-65535): what an installer may type.
std::optional<uint16_t> ParseIdInput(std::string_view text, bool hex);
// An identifier as the grids show it: "%.4X", or unsigned decimal.
std::string IdCellText(uint16_t id, bool hex);
// The type's text in the grids ("SD-TV", "HD-TV", "Radio", "?") and back (0 for others).
std::string LcnTypeText(int type);
int LcnTypeOfText(std::string_view text);

// The project's planned LCN table into LcnTable (cleared first). Returns the number of
// entries, 0 when the file cannot be opened or holds no rows.
int LoadLcnTable();

}  // namespace koprana
