/*
 * Translates between the text of LCN files, rows of numbers and names, and the project's binary
 * LCN table. Reading goes from ReadLcnFile through ParseLcnFile, which finds the sections, to
 * ParseRow, which takes a line apart; the caller's LcnRowRules set the limits. Writing is split in
 * two: one function builds the whole text, another puts it on disk. The ID functions at the end
 * convert single grid cells and typed input, leniently for cells and strictly for input.
 */
#include "satdb/LcnFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/Files.h"
#include "project/ByteFields.h"
#include "project/FileSearch.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The -1 ends a number in ScanNumber and refuses the whole text in ParseIdInput.
int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One number as the C library's scanner reads "%hd" or "%hx": blanks, a sign, for hex an
// optional "0x", then digits; the value wraps to 16 bits. Advances `pos` behind it.
bool ScanNumber(std::string_view text, size_t& pos, bool hex, uint16_t& value) {
    // Scanning moves a copy, so `pos` stays put when no number is found.
    size_t p = pos;
    while (p < text.size() && IsSpace(text[p])) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    // The prefix is skipped only with a hex digit behind it. In "0x;" the 0 itself is the number
    // and scanning stops at the x.
    if (hex && p + 2 < text.size() && text[p] == '0' && (text[p + 1] | 0x20) == 'x' &&
        DigitValue(text[p + 2], true) >= 0)
        p += 2;
    uint32_t v = 0;
    const size_t digits = p;
    // Masking at each digit keeps the low 16 bits however long the number is: decimal 70000 gives
    // 4464.
    for (int d; p < text.size() && (d = DigitValue(text[p], hex)) >= 0; ++p)
        v = (v * (hex ? 16u : 10u) + static_cast<uint32_t>(d)) & 0xFFFFu;
    if (p == digits) return false;
    // A negative number becomes its 16-bit complement, -1 giving 65535. This brings back IDs above
    // 32767, which AppendRow writes as negative decimals.
    value = static_cast<uint16_t>(negative ? (0x10000u - v) & 0xFFFFu : v);
    pos = p;
    return true;
}

// Blanks before the semicolon are not skipped, those behind it are by ScanNumber: "12; 5" reads
// on, "12 ;5" ends the row after 12.
bool ScanSeparator(std::string_view text, size_t& pos) {
    if (pos >= text.size() || text[pos] != ';') return false;
    ++pos;
    return true;
}

// The number at the start of a text as atoi reads it.
int LeadingInt(std::string_view text) {
    size_t p = 0;
    while (p < text.size() && IsSpace(text[p])) ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    long v = 0;
    // No digit is taken once the value has reached 100000000, so the result has at most nine
    // digits and fits an int.
    for (; p < text.size() && text[p] >= '0' && text[p] <= '9' && v < 100000000; ++p)
        v = v * 10 + (text[p] - '0');
    return static_cast<int>(negative ? -v : v);
}

// One row: the first number, TS-ID, ON-ID, service ID, then the rest "type;name". Fields
// behind the first one that does not read stay zero or empty.
LcnFileRow ParseRow(std::string_view line, bool hex, const LcnRowRules& rules) {
    LcnFileRow row;
    size_t pos = 0;
    uint16_t first = 0;
    if (!ScanNumber(line, pos, false, first)) return row;
    row.first = static_cast<int16_t>(first);
    // This is the order of the fields in the file; the loop stops at the first one that fails and
    // keeps those already read.
    uint16_t* ids[] = {&row.transportStreamId, &row.originalNetworkId, &row.serviceId};
    for (uint16_t* id : ids)
        if (!ScanSeparator(line, pos) || !ScanNumber(line, pos, hex, *id)) return row;
    if (!ScanSeparator(line, pos)) return row;
    std::string_view rest = line.substr(pos);
    if (rules.restChars > 0 && rest.size() > rules.restChars)
        rest = rest.substr(0, rules.restChars);
    // Only the first semicolon separates: "2;News;24" is type 2 with the name "News;24". Without a
    // semicolon the whole rest is the name.
    const size_t semicolon = rest.find(';');
    std::string_view name = rest;
    if (semicolon != std::string_view::npos) {
        std::string_view type = rest.substr(0, semicolon);
        if (rules.typeChars > 0 && type.size() > rules.typeChars)
            type = type.substr(0, rules.typeChars);
        row.type = LeadingInt(type);
        name = rest.substr(semicolon + 1);
    }
    row.name = std::string(name.substr(0, kLcnNameChars));
    return row;
}

// Behind a key and the line end that follows it, whether CR LF or LF. -1: no key.
long Behind(std::string_view bytes, size_t from, std::string_view key) {
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size());
    return BehindKeyLine(data, static_cast<long>(from), key);
}

void AppendLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& out, const char* format, ...) {
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what fitted: for 300 characters only the 255 in
    // the buffer are appended.
    if (n > 0) out.append(line, static_cast<size_t>(std::min<int>(n, sizeof line - 1)));
    out += "\r\n";
}

// The value must follow its key on the next line, and the comment lines must stand before
// "[LCN-Tab]": ParseLcnFile knows no comments and would take long enough ones behind it for rows.
void AppendIdFormat(std::string& out, bool hexIds) {
    out += ";Valid Input format of the IDs: hex or dec\r\n[ID-Format]\r\n";
    out += hexIds ? "hex\r\n" : "dec\r\n";
    out += ";LCN;TS-ID;ON-ID;Service-ID;Type;Program name\r\n";
    out += ";Valid values for type: 1 = SD-TV, 2 = HD-TV, 10 = Radio\r\n";
    out += "[LCN-Tab]\r\n";
}

// `first` is separate from the row because the database numbers its rows afresh. In decimal an ID
// of 40000 is written as -25536, which ScanNumber turns back into 40000.
void AppendRow(std::string& out, int first, const LcnFileRow& r, bool hexIds) {
    const std::string name = r.name.substr(0, kLcnNameChars);
    if (hexIds)
        AppendLine(out, "%04d;%hx;%hx;%hx;%d;%s", first, r.transportStreamId, r.originalNetworkId,
                   r.serviceId, r.type, name.c_str());
    else
        AppendLine(out, "%04d;%hd;%hd;%hd;%d;%s", first, static_cast<short>(r.transportStreamId),
                   static_cast<short>(r.originalNetworkId), static_cast<short>(r.serviceId), r.type,
                   name.c_str());
}

// `relative` below `dir` with the disk's spelling of what exists, the rest as given.
std::string ResolvePath(const std::string& dir, const std::string& relative) {
    if (auto found = FindPathIgnoringCase(dir, relative)) return *found;
    // If only the file is missing, the existing folder is still used in its spelling on disk, so a
    // new file does not need a second folder differing in case.
    const size_t slash = relative.find_last_of('/');
    if (slash != std::string::npos)
        if (auto folder = FindPathIgnoringCase(dir, relative.substr(0, slash)))
            return JoinPath(*folder, relative.substr(slash + 1));
    return JoinPath(dir, relative);
}

bool WriteText(const std::string& path, const std::string& text) {
    return WriteFileAtomically(
        path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

LcnFileContent ParseLcnFile(std::string_view bytes, const LcnRowRules& rules) {
    LcnFileContent out;
    const long mode = Behind(bytes, 0, "[LCN-Mode]");
    if (mode >= 0 && static_cast<size_t>(mode) < bytes.size()) {
        const char c = bytes[static_cast<size_t>(mode)];
        // Only one digit counts; the mask turns '1' (0x31) into 1.
        out.mode = c >= '0' && c <= '9' ? (c & 0x0F) : 0;
    }
    long pos = Behind(bytes, 0, "[ID-Format]");
    if (pos >= 0) {
        out.hexIds =
            static_cast<size_t>(pos) < bytes.size() && bytes[static_cast<size_t>(pos)] == 'h';
    } else {
        // Without an ID format the table is searched from the start; with one, it must stand
        // behind it.
        pos = 0;
    }
    long rows = Behind(bytes, static_cast<size_t>(pos), "[LCN-Tab]");
    if (rows < 0) return out;
    for (size_t p = static_cast<size_t>(rows); p < bytes.size();) {
        if (rules.maxRows > 0 && out.rows.size() >= rules.maxRows) break;
        size_t end = bytes.find('\n', p);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(p, end - p);
        p = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Lines that are too short are dropped before they count towards maxRows.
        if (line.size() < rules.minLineChars) continue;
        out.rows.push_back(ParseRow(line, out.hexIds, rules));
    }
    return out;
}

// On false `out` is untouched. A file that reads but has no "[LCN-Tab]" still gives true, with no
// rows.
bool ReadLcnFile(const std::string& path, const LcnRowRules& rules, LcnFileContent& out) {
    std::vector<uint8_t> bytes;
    if (path.empty() || ReadWholeFile(path, bytes, kMaxLcnFileBytes) != kReadOk) return false;
    out = ParseLcnFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                       rules);
    return true;
}

std::string PlannedLcnFileText(int mode, bool hexIds, const std::vector<LcnFileRow>& rows) {
    std::string out;
    out += ";Valid values for LCN-Mode: 0 = NorDig, 1 = IEC62216-1\r\n[LCN-Mode]\r\n";
    AppendLine(out, "%d", mode);
    AppendIdFormat(out, hexIds);
    for (const LcnFileRow& r : rows) AppendRow(out, r.first, r, hexIds);
    return out;
}

// Rows are numbered from 1 in their given order, and `first` of each row is ignored.
std::string LcnDatabaseFileText(bool hexIds, const std::vector<LcnFileRow>& rows) {
    std::string out;
    AppendIdFormat(out, hexIds);
    int number = 1;
    for (const LcnFileRow& r : rows) AppendRow(out, number++, r, hexIds);
    return out;
}

// An empty path is passed on as it is; ReadLcnFile and WritePlannedLcnFile both refuse it.
std::string PlannedLcnPath() {
    const std::string path = LcnFileOf(ProjectPath);
    if (path.empty()) return path;
    const std::filesystem::path p(path);
    return ResolvePath(p.parent_path().string(), p.filename().string());
}

std::string LcnDatabasePath() {
    return ResolvePath(ProgramDir, ImportedDatabaseActive ? "BC_Import/Satelliten/lcn_database.dat"
                                                          : "Satelliten/lcn_database.dat");
}

bool WritePlannedLcnFile(const std::string& path, const std::string& text) {
    return !path.empty() && WriteText(path, text);
}

bool WriteLcnDatabaseFile(const std::string& path, const std::string& text) {
    // The last three characters are replaced by "old" below, so a shorter path cannot be handled.
    if (path.size() < 3) return false;
    std::error_code ec;
    // A database folder that is not there yet is made, so the selection is not lost.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::vector<uint8_t> old;
    // The previous content goes to "lcn_database.old" first, and if that fails the database is not
    // overwritten. Without a readable old file there is no backup and writing goes on.
    if (ReadWholeFile(path, old, kMaxLcnFileBytes) == kReadOk &&
        !WriteFileAtomically(path.substr(0, path.size() - 3) + "old", old))
        return false;
    return WriteText(path, text);
}

uint16_t ParseIdCell(std::string_view text, bool hex) {
    return ScanIdCell(text, hex).value_or(0);
}

// Text behind the number is ignored, so "12 abc" gives 12; only a cell that does not start with a
// number gives nothing.
std::optional<uint16_t> ScanIdCell(std::string_view text, bool hex) {
    size_t pos = 0;
    uint16_t v = 0;
    if (!ScanNumber(text, pos, hex, v)) return std::nullopt;
    return v;
}

std::optional<uint16_t> ParseIdInput(std::string_view text, bool hex) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // Five characters hold 65535 and keep the sum far from overflow; the later check refuses the
    // rest, such as hex 10000. Signs and "0x" are refused, being no digits.
    if (text.empty() || text.size() > 5) return std::nullopt;
    uint32_t v = 0;
    for (char c : text) {
        const int d = DigitValue(c, hex);
        if (d < 0) return std::nullopt;
        v = v * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
    }
    if (v > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(v);
}

// Hex cells have four digits, decimal ones no leading zeros: 511 is "01FF" or "511".
std::string IdCellText(uint16_t id, bool hex) {
    char text[8];
    std::snprintf(text, sizeof text, hex ? "%.4X" : "%u", static_cast<unsigned>(id));
    return text;
}

std::string LcnTypeText(int type) {
    switch (type) {
        case 1: return "SD-TV";
        case 2: return "HD-TV";
        case 10: return "Radio";
        default: return "?";
    }
}

// The reverse of LcnTypeText for the three known types. Another number does not survive the way
// through a cell: 5 becomes "?" and then 0.
int LcnTypeOfText(std::string_view text) {
    if (text == "SD-TV") return 1;
    if (text == "HD-TV") return 2;
    if (text == "Radio") return 10;
    return 0;
}

int LoadLcnTable() {
    LcnTable& table = Project().lcn;
    // Cleared before the file is read, so a missing file leaves an empty table with mode 0 instead
    // of the entries loaded before.
    std::memset(&table, 0, sizeof table);
    LcnFileContent content;
    if (!ReadLcnFile(PlannedLcnPath(), kLcnTableRules, content)) return 0;
    table.mode = static_cast<uint8_t>(content.mode);
    int count = 0;
    for (const LcnFileRow& r : content.rows) {
        if (count >= LcnTable::kMaxEntries) break;
        uint8_t* e = table.entries[count++].bytes;
        // The type is cut to one byte, and a negative LCN is stored as its 16-bit complement.
        e[LcnEntry::kType] = static_cast<uint8_t>(r.type);
        PutU16(e + LcnEntry::kOriginalNetworkId, r.originalNetworkId);
        PutU16(e + LcnEntry::kTransportStreamId, r.transportStreamId);
        PutU16(e + LcnEntry::kServiceId, r.serviceId);
        PutU16(e + LcnEntry::kLcn, static_cast<uint16_t>(r.first));
    }
    table.count = count;
    return count;
}

}  // namespace koprana
