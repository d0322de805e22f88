/*
 * Converts the filter lists of a card record to and from a tagged binary file, and wraps both
 * directions in file dialogs and messages. One table of sections drives writing, reading and the
 * check for lists that are too long, so the three agree on offsets and limits. Saving checks the
 * lists first, then asks for a path, builds the bytes and writes them. Loading parses into a copy
 * of the record and replaces the record only at the end. Both directions share the last chosen
 * path, which presets the next dialog.
 */
#include "cards/digital/MtpConfigFile.h"

#include <optional>
#include <string_view>

#include "platform/Files.h"
#include "project/FileSearch.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

std::string LastMtpFilePath;

namespace {

// One list of the file: its tag, where the record keeps it, its limit, words per entry.
struct MtpSection {
    std::string_view tag;
    // Byte offsets in the card record: the 16-bit count, and the first entry right behind it.
    size_t count, entries;
    int limit, words;
};
// The order is part of the format, because ApplyMtpFile looks for each tag only behind the list
// before it. [PID_RM_Barker] has two words per entry: 8 entries take 32 bytes, record offsets 1562
// to 1593.
constexpr MtpSection kSections[] = {
    {"[SID_F_Nutz]", 620, 622, 64, 1},     {"[PID_F_Nutz]", 554, 556, 32, 1},
    {"[PID_F_Barker]", 1364, 1366, 32, 1}, {"[PID_RM_Barker]", 1560, 1562, 8, 2},
    {"[CA_SYSTEM_ID]", 784, 786, 4, 1},
};
constexpr std::string_view kHeader = "[MTP_Header]", kCat = "[OP_ID]", kEnd = "[END]";
constexpr size_t kCatByte = 261, kCaSystem = 262, kOperator = 264;
constexpr size_t kMaxFileSize = 4096;
constexpr const char* kFilter = "MTP-Configuration (*.mtp)|*.mtp||";

void PutText(std::vector<uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}
// Low byte first whatever the host's order: 0x1234 is written as 0x34, 0x12. The word lambda in
// ApplyMtpFile is the counterpart.
void PutWord(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

FileDialogSpec DialogSpec(bool save) {
    FileDialogSpec spec;
    spec.save = save;
    spec.filter = kFilter;
    spec.defaultExt = "mtp";
    // Before any file was chosen, the dialog starts in the program directory with the pattern as
    // its name.
    spec.initialName = LastMtpFilePath.empty() ? JoinPath(ProgramDir, "*.mtp") : LastMtpFilePath;
    return spec;
}

}  // namespace

std::vector<uint8_t> BuildMtpFile(const CardRecord& r) {
    std::vector<uint8_t> out;
    PutText(out, kHeader);
    PutText(out, "\r\n");
    out.push_back(0x55);
    for (const MtpSection& s : kSections) {
        PutText(out, "\r\n");
        PutText(out, s.tag);
        PutText(out, "\r\n");
        // The clamp keeps the written count equal to the number of entries that follow. A record
        // count of 6 for [CA_SYSTEM_ID] is written as 4 with four words; SaveMtpConfiguration
        // refuses such a record beforehand.
        const int count = std::min<int>(r.U16(s.count), s.limit);
        PutWord(out, static_cast<uint16_t>(count));
        for (int i = 0; i < count * s.words; ++i)
            PutWord(out, r.U16(s.entries + 2 * static_cast<size_t>(i)));
    }
    PutText(out, "\r\n");
    PutText(out, kCat);
    PutText(out, "\r\n");
    // One byte and two words, five bytes in all, the size ApplyMtpFile checks for.
    out.push_back(r.U8(kCatByte));
    PutWord(out, r.U16(kCaSystem));
    PutWord(out, r.U16(kOperator));
    PutText(out, "\r\n");
    PutText(out, kEnd);
    return out;
}

bool ApplyMtpFile(std::span<const uint8_t> file, CardRecord& record, bool withCat) {
    long pos = FindKey(file, 0, kHeader, 0, 1);
    if (pos < 0) return false;
    const auto size = static_cast<long>(file.size());
    auto word = [&file](long at) { return static_cast<uint16_t>(file[at] | file[at + 1] << 8); };
    CardRecord scratch = record;
    for (const MtpSection& s : kSections) {
        // The position found is used as that of the count word itself, with the tag and its line
        // end already passed.
        const long at = FindKey(file, pos, s.tag, 0, 1);
        if (at < 0) continue;  // the list stays as it is
        // The count needs two bytes of its own before it may be read.
        if (at + 2 > size) return false;
        const int count = word(at);
        // First offset behind the list. A count of 3 gives at + 8 with one word per entry and at +
        // 14 with two. An end equal to the file size is still accepted.
        const long end = at + 2 + 2L * count * s.words;
        if (count > s.limit || end > size) return false;
        scratch.SetU16(s.count, static_cast<uint16_t>(count));
        for (int i = 0; i < count * s.words; ++i)
            scratch.SetU16(s.entries + 2 * static_cast<size_t>(i), word(at + 2 + 2L * i));
        // The next search starts behind the binary values, so bytes inside a list are not taken
        // for a tag. A section standing earlier than its place in the table is therefore not found
        // and its list stays.
        pos = end;
    }
    if (withCat) {
        const long at = FindKey(file, pos, kCat, 0, 1);
        // A file without this section is still valid and leaves the three CAT values alone.
        if (at >= 0) {
            if (at + 5 > size) return false;
            scratch.U8(kCatByte) = file[static_cast<size_t>(at)];
            scratch.SetU16(kCaSystem, word(at + 1));
            scratch.SetU16(kOperator, word(at + 3));
        }
    }
    record = scratch;
    return true;
}

bool MtpFileKeepsAll(const CardRecord& r) {
    for (const MtpSection& s : kSections)
        if (r.U16(s.count) > s.limit) return false;
    return true;
}

void SaveMtpConfiguration(Window* owner) {
    // A file that cut a list would load as a configuration the card did not have.
    if (!MtpFileKeepsAll(Card(CurrentUnit, CurrentCard))) {
        MessageBox(owner,
                   "The MTP-configuration can not be saved: a list holds more entries than the "
                   "file keeps!\n\nCA_SYSTEM_ID: max. 4",
                   "Information", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const std::optional<std::string> chosen = Host().ChooseFile(owner, DialogSpec(true));
    if (!chosen) return;
    // Remembered before the write, so the next dialog offers this path even when the write fails.
    LastMtpFilePath = *chosen;
    const std::vector<uint8_t> bytes = BuildMtpFile(Card(CurrentUnit, CurrentCard));
    // The file is written beside its place and renamed into it: a failed write keeps the
    // old file and says so.
    if (!WriteFileAtomically(*chosen, bytes)) {
        MessageBox(owner, "The file can not be saved!\n\nPerhaps the file is write protected!",
                   "File Error!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MessageBox(owner, "MTP-Konfiguration saved successful!", "Information",
               MB_OK | MB_ICONINFORMATION);
}

bool LoadMtpConfiguration(Window* owner) {
    const std::optional<std::string> chosen = Host().ChooseFile(owner, DialogSpec(false));
    if (!chosen) return false;
    LastMtpFilePath = *chosen;
    std::vector<uint8_t> bytes;
    int read = ReadWholeFile(*chosen, bytes, kMaxFileSize);
    if (read == kReadCannotOpen) {
        // Files named on a system that ignores case: the disk's own spelling.
        const size_t slash = chosen->find_last_of('/');
        const std::string dir = slash == std::string::npos ? "." : chosen->substr(0, slash);
        const std::string name = slash == std::string::npos ? *chosen : chosen->substr(slash + 1);
        if (const std::optional<std::string> found = FindPathIgnoringCase(dir, name))
            read = ReadWholeFile(*found, bytes, kMaxFileSize);
    }
    if (read == kReadCannotOpen || read == kReadFailed) {
        MessageBox(owner, "The file\n" + *chosen + "\ncould not be read!", "File Error!",
                   MB_OK | MB_ICONSTOP);
        return false;
    }
    // ApplyMtpFile runs only after a complete read. Other read results, like a rejected content,
    // end in the same message. Bit 0 of CardSetupFlags decides whether the CAT values are taken
    // too.
    if (read != kReadOk ||
        !ApplyMtpFile(bytes, Card(CurrentUnit, CurrentCard), (CardSetupFlags & 0x01) != 0)) {
        MessageBox(owner, "No valid MTP-configuration file!", "Information", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

}  // namespace koprana
