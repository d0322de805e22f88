#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Memory.h"
#include "project/CardSections.h"
#include "project/ConfigTableCodec.h"
#include "project/FileSearch.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileFormat.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"
#include "project/ValueSets.h"
#include "project/VersionText.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// A full project of 20 units with every card's sections in use stays far below this.
constexpr size_t kMaxProjectFileSize = 64u << 20;
constexpr size_t kVersionLineMax = 255;

constexpr const char* kFileErrorCaption = "File Error!";
constexpr const char* kCannotOpenText = "Cannot open project file!";
constexpr const char* kNotProjectFileText =
    "This software version does not support\n\n!the selected configuration file!";
constexpr const char* kUnsupportedLetterText =
    "This software version does not support\n\nthe selected configuration file!";
constexpr const char* kCardSectionsRefusedText =
    "The configuration of %d plug-in card(s) in the project file could not be read!\n\n"
    "These cards keep their default settings.";
constexpr const char* kDamagedText =
    "The selected configuration file is damaged!\n\nThe project was not loaded.";

enum class Check { kOk, kNotProjectFile, kUnsupportedLetter, kDamaged };

// Where a card's own sections lie in the file (-1: not in the file).
struct CardSections {
    long header = -1;  // "-R": the first bytes of the data area
    long table = -1;   // "-R_Tab": the whole table with its head
    size_t tableSize = 0;
    long camInfo = -1;  // "-R_CAM_Info"
    long xml = -1;      // "-XML_Tab": the document behind its length
    size_t xmlSize = 0;
};

// Everything of a file but the card data areas, read and converted before the tables change.
struct ParsedProject {
    uint8_t letter = 0;
    ProjectSettings settings{};
    BaseUnitRecord units[kUnitCount]{};
    BusControllerSettings busController{};
    SplitterRecord splitters[kUnitCount]{};
    bool segmentsFound = false;
    SegmentNameTable segmentNames{};
    SegmentAssignment segmentAssignment{};
    UnitInfoBlock unitInfo[kUnitCount]{};
    CardSections cards[kUnitCount][kSlotCount];
};

// A read position in the file's bytes with the reader's moves: search forward for a header,
// read a block, step back.
class Cursor {
public:
    explicit Cursor(std::span<const uint8_t> data) : data_(data) {}

    long Pos() const { return pos_; }
    void Rewind() { pos_ = read_ = 0; }
    void Back(long n) { pos_ = std::max(0L, pos_ - n); }
    size_t Available() const { return data_.size() - static_cast<size_t>(pos_); }
    const uint8_t* Here() const { return data_.data() + pos_; }

    bool Seek(const std::string& key, int preferRepeat = 0) {
        const long found = FindKey(data_, pos_, key, preferRepeat, 1);
        if (found < 0) return false;
        pos_ = std::min(found, static_cast<long>(data_.size()));
        return true;
    }

    // Seek after a step back: the blocks read so far may hold any bytes, the text of a
    // section header too (a typed name, a table), so a copy of the key behind them counts
    // first. Only when there is none is a copy in the stretch stepped back over taken: an
    // older format's block that was read wider than it is.
    bool SeekBehindRead(const std::string& key) {
        if (pos_ < read_) {
            const long behind = FindKey(data_, read_, key, 0, 1);
            if (behind >= 0) {
                pos_ = std::min(behind, static_cast<long>(data_.size()));
                return true;
            }
        }
        return Seek(key);
    }

    // The key on a line of its own right behind the furthest block read, as this version
    // writes its optional sections; true moves behind it.
    bool AtKeyBehindRead(const std::string& key) {
        const std::string line = "\r\n" + key + "\r\n";
        const auto at = static_cast<size_t>(read_);
        if (at > data_.size() || data_.size() - at < line.size() ||
            std::memcmp(data_.data() + at, line.data(), line.size()) != 0)
            return false;
        pos_ = read_ + static_cast<long>(line.size());
        return true;
    }

    // Reads up to `want` bytes into dst; at least `need` must be there. Blocks of the older
    // formats are read wider than they are, so their end may lie past the end of the file;
    // what is missing of them stays as it was (cleared).
    bool Read(void* dst, size_t want, size_t need) {
        if (Available() < need) return false;
        const size_t n = std::min(want, Available());
        std::memcpy(dst, Here(), n);
        pos_ += static_cast<long>(n);
        read_ = std::max(read_, pos_);
        return true;
    }

    bool Skip(size_t n) {
        if (Available() < n) return false;
        pos_ += static_cast<long>(n);
        read_ = std::max(read_, pos_);
        return true;
    }

private:
    std::span<const uint8_t> data_;
    long pos_ = 0;
    long read_ = 0;  // the end of the furthest block read or skipped
};

bool IsSupportedLetter(uint8_t f) {
    return f == kPlanningUnitFormatLetter || InRange(f, 0x40, 0x7F);
}

bool IsEarlyCardFormat(uint8_t f) {
    return InRange(f, 0x40, 'F');
}

// The item framing of a configuration table: every item's tag and BER length inside it.
bool TableWellFormed(const uint8_t* table, size_t size) {
    size_t pos = kTableHeadSize;
    while (pos < size) {
        if (size - pos < 2) return false;
        ++pos;  // tag
        const uint8_t first = table[pos++];
        size_t length = first;
        if (first & 0x80) {
            const size_t n = first & 0x7F;
            if (n > 4 || size - pos < n) return false;
            length = 0;
            for (size_t i = 0; i < n; ++i) length = (length << 8) | table[pos++];
        }
        if (length > size - pos) return false;
        pos += length;
    }
    return true;
}

bool StartsLikeProjectFile(std::span<const uint8_t> data) {
    return !data.empty() && data[0] == '[';
}

Check CheckHeader(std::span<const uint8_t> data, ParsedProject& p) {
    Cursor c(data);
    if (!c.Seek("[Projektdaten]")) return Check::kNotProjectFile;
    if (!c.Read(p.settings.bytes, sizeof p.settings.bytes, sizeof p.settings.bytes))
        return Check::kDamaged;
    p.letter = p.settings.U8(ProjectSettings::kFormatLetter);
    if (!IsSupportedLetter(p.letter)) return Check::kUnsupportedLetter;
    const int32_t units = p.settings.UnitCount();
    if (units < 0 || units > kUnitCount) return Check::kDamaged;
    return Check::kOk;
}

struct VersionNumber {
    int major = 0, minor = 0;
    char letters[16] = {};
};

bool ParseVersion(const char* text, const char* format, bool withLetter, VersionNumber& v) {
    const int got = withLetter ? std::sscanf(text, format, &v.major, &v.minor, v.letters)
                               : std::sscanf(text, format, &v.major, &v.minor);
    return got >= 2;
}

// Asks before a file of a newer program version is loaded; false when the user declines.
bool AcceptFileVersion(std::span<const uint8_t> data) {
    long pos = FindKey(data, 0, "[Store information]", 0, 1);
    if (pos < 0) return true;
    // The line with its line end, as the line reader hands it over: "Version: 6.80" and CR LF
    // are 15 characters, so only a version letter makes it longer.
    std::string line;
    while (pos < static_cast<long>(data.size()) && line.size() < kVersionLineMax) {
        const char ch = static_cast<char>(data[static_cast<size_t>(pos++)]);
        if (ch == 0) break;
        line.push_back(ch);
        if (ch == '\n') break;
    }

    VersionNumber own, file;
    if (!ParseVersion(ProgramVersion, "Version %d.%d%15s", true, own)) return true;
    const bool withLetter = line.size() > 15;
    if (!ParseVersion(line.c_str(), withLetter ? "Version: %d.%d%15s" : "Version: %d.%d",
                      withLetter, file))
        return true;
    const int ownNumber = own.major * 100 + own.minor;
    const int fileNumber = file.major * 100 + file.minor;
    const bool newer = fileNumber > ownNumber ||
                       (fileNumber == ownNumber && static_cast<uint8_t>(file.letters[0]) >
                                                       static_cast<uint8_t>(own.letters[0]));
    if (!newer) return true;
    char text[400];
    std::snprintf(text, sizeof text,
                  "The selected configuration file was store with a newer\nversion of the "
                  "Koprana Software (Ver. %d.%02d%s)!\n\nAttention, configuration parameter can "
                  "go lost!\n\nLoad configuration file nevertheless?",
                  file.major, file.minor, file.letters);
    return MessageBox(nullptr, text, "Version conflict!", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void ConvertSettings(ParsedProject& p) {
    ProjectSettings& s = p.settings;
    if (p.letter == kPlanningUnitFormatLetter) {
        std::memmove(s.bytes + 247, s.bytes + 227, 63);
        for (int unit = 10; unit < kUnitCount; ++unit)
            s.UnitBusAddress(unit) = kUnaddressedBusAddress;
        s.SetI16(ProjectSettings::kUnitWindowRect + 4,
                 static_cast<int16_t>(s.I16(ProjectSettings::kUnitWindowRect + 4) + 16));
    }
    if (p.letter == 'S') {
        std::memset(s.bytes + ProjectSettings::kBcUserName, 0, 16);
        std::memset(s.bytes + ProjectSettings::kBcPassword, 0, 16);
    }
    if (s.I32(ProjectSettings::kSaveBcPassword) > 1) s.SetI32(ProjectSettings::kSaveBcPassword, 0);
}

// Moves the channel-B half of an older card record to where the current format keeps it.
void ConvertCardRecord(uint8_t f, CardRecord& card) {
    uint8_t* b = card.bytes;
    if (f == kPlanningUnitFormatLetter) {
        std::memmove(b + 806, b + 257, 471);
        std::memset(b + 257, 0, 319);
        std::memset(b + 1054, 0, 334);
    } else if (IsEarlyCardFormat(f)) {
        uint8_t moved[452];
        std::memcpy(moved, b + 489, sizeof moved);
        std::memcpy(b + 806, moved, 235);
        std::memcpy(b + 1042, moved + 235, 217);
        std::memset(b + 554, 0, 252);
        std::memset(b + 1364, 0, 252);
    }
}

// The bytes the card record of format f really has in the file.
long CardRecordStepBack(uint8_t f) {
    if (f == kPlanningUnitFormatLetter) return 900;
    if (IsEarlyCardFormat(f)) return 1200;
    return 0;
}

size_t UnitHeaderSize(uint8_t f) {
    if (f >= 'U') return kUnitHeaderSize;
    if (f == kPlanningUnitFormatLetter) return 520;
    return 456;
}

bool ParseCardSections(Cursor& c, uint8_t f, int unit, int slot, int type, CardSections& s) {
    const int n = unit + 1, k = slot + 1;
    if (HasCardDataSections(type)) {
        if (c.Seek(CardSectionKey(n, k, "-R"))) {
            if (c.Available() < CardDataArea::kHeaderSize) return false;
            s.header = c.Pos();
            // A file of this version holds the whole block, and the next search starts
            // behind it, so that a header's text among its bytes is not taken for the
            // section. Earlier versions' blocks may be shorter: the search starts right
            // behind the header.
            if (f >= kCurrentFormatLetter) c.Skip(CardDataArea::kHeaderSize);
        }
        if (c.Seek(CardSectionKey(n, k, "-R_Tab"))) {
            if (c.Available() < kTableHeadSize) return false;
            const uint8_t* head = c.Here();
            const size_t size =
                kTableHeadSize + ((size_t{head[1]} << 16) | (head[2] << 8) | head[3]);
            if (size > XmlTableBuffer::kCapacity || c.Available() < size) return false;
            if (!TableWellFormed(head, size)) return false;
            s.table = c.Pos();
            s.tableSize = size;
            c.Skip(size);
        }
        if (HasCamInfoSection(type) && c.Seek(CardSectionKey(n, k, "-R_CAM_Info"))) {
            s.camInfo = c.Pos();
            if (!c.Skip(CardDataArea::kCamInfoSize)) return false;
        }
    }
    if (HasXmlSection(type) && c.Seek(CardSectionKey(n, k, "-XML_Tab"))) {
        if (c.Available() < 4) return false;
        const int32_t length = GetI32(c.Here());
        // The document must fit the transfer buffer with its terminating zero.
        if (length < 0 || static_cast<size_t>(length) >= XmlTableBuffer::kCapacity) return false;
        c.Skip(4);
        s.xml = c.Pos();
        s.xmlSize = static_cast<size_t>(length);
        if (!c.Skip(s.xmlSize)) return false;
    }
    return true;
}

// The bus-controller block behind its header, as wide as format f wrote it.
bool ReadBusController(Cursor& c, uint8_t f, BusControllerSettings& settings) {
    uint8_t* bc = settings.bytes;
    const size_t full = sizeof settings.bytes;
    if (f < 'C') return c.Read(bc, 71, 71);
    if (f <= 'F') {
        if (!c.Read(bc, 366, 366)) return false;
        std::memset(bc + 214, 0, 144);
        return true;
    }
    if (f <= 'H') {
        // These formats end the block with the ten time switchings (+118 to +357). Files
        // whose block ends at +350 have the next section's header there, which is no
        // bus-controller setting.
        if (!c.Read(bc, 358, 350)) return false;
        std::memset(bc + 358, 0, full - 358);
        if (std::memcmp(bc + 350, "\r\n[", 3) == 0) {
            std::memset(bc + 350, 0, 8);
            c.Back(8);  // the header is the next unit's, found from here
        }
        return true;
    }
    return c.Read(bc, full, full);
}

bool ParseUnits(Cursor& c, ParsedProject& p) {
    const uint8_t f = p.letter;
    char key[64];
    c.Rewind();
    // A file of this version holds each unit's header once, behind the project settings: the
    // search starts there, so that a header's text inside the settings or inside the unit's
    // own names is never taken for it. Files of earlier versions are searched from the start,
    // and a second copy of a unit's header close behind the first counts.
    const bool current = f >= kCurrentFormatLetter;
    if (current && !(c.Seek("[Projektdaten]") && c.Skip(sizeof p.settings.bytes))) return false;
    for (int unit = 0; unit < p.settings.UnitCount(); ++unit) {
        BaseUnitRecord& record = p.units[unit];
        std::snprintf(key, sizeof key, "[%d. Einheit]", unit + 1);
        if (!c.Seek(key, current ? 0 : 1)) return false;
        const size_t headerSize = UnitHeaderSize(f);
        if (!c.Read(record.Bytes(), headerSize, headerSize)) return false;

        for (int slot = 0; slot < kSlotCount; ++slot) {
            CardRecord& card = record.cards[slot];
            if (!c.Seek(CardSectionKey(unit + 1, slot + 1, ""))) return false;
            const long stepBack = CardRecordStepBack(f);
            if (!c.Read(card.bytes, sizeof card.bytes, sizeof card.bytes - stepBack)) return false;
            if (!ParseCardSections(c, f, unit, slot, card.Type(), p.cards[unit][slot]))
                return false;
            ConvertCardRecord(f, card);
            c.Back(stepBack);
        }

        if (f >= '4') {
            std::snprintf(key, sizeof key, "[%d. Einheit / Multischalterdaten]", unit + 1);
            const size_t size = sizeof record.multiswitch.bytes;
            if (c.Seek(key) && !c.Read(record.multiswitch.bytes, size, size)) return false;
        }
        if (f >= '6' && c.Seek("[Buscontroller]") && !ReadBusController(c, f, p.busController))
            return false;
    }
    // Without units the settings are followed by the one block this version writes for them,
    // on a line of its own; no earlier version wrote it there. A header's text further on
    // (the splitters, the units' software information) is not taken for it.
    if (p.settings.UnitCount() == 0 && current && c.AtKeyBehindRead("[Buscontroller]") &&
        !ReadBusController(c, f, p.busController))
        return false;
    return true;
}

bool ParseTail(Cursor& c, ParsedProject& p) {
    const uint8_t f = p.letter;
    // This version writes the segment sections, when at all, right behind the splitters; a
    // copy of their headers' text further on is part of a later block (the units' software
    // information), not the section.
    const auto seekSegments = [&c, current = f >= kCurrentFormatLetter](const std::string& key) {
        return current ? c.AtKeyBehindRead(key) : c.SeekBehindRead(key);
    };
    c.Back(1000);
    if (f >= 'E') {
        if (c.SeekBehindRead("[N455]") &&
            !c.Read(p.splitters, sizeof p.splitters, sizeof p.splitters))
            return false;
        if (seekSegments("[Netzsegmentnamen]")) {
            p.segmentsFound = true;
            if (c.Available() < 4) return false;
            const int32_t count = GetI32(c.Here());
            if (count < 0 || count > static_cast<int32_t>(SegmentNameTable::kMaxNames))
                return false;
            c.Skip(4);
            p.segmentNames.SetI32(SegmentNameTable::kCount, count);
            for (int32_t i = 0; i < count; ++i) {
                uint8_t* name = p.segmentNames.bytes + SegmentNameTable::kNames +
                                static_cast<size_t>(i) * SegmentNameTable::kNameWidth;
                if (!c.Skip(kSegmentNameFiller) ||
                    !c.Read(name, SegmentNameTable::kNameWidth, SegmentNameTable::kNameWidth))
                    return false;
            }
        }
        c.Back(100);
        const size_t size = sizeof p.segmentAssignment.bytes;
        if (seekSegments("[Netzsegmentzuordnung]") &&
            !c.Read(p.segmentAssignment.bytes, size, size))
            return false;
    }
    if (f >= 'U') {
        c.Back(2000);
        if (c.SeekBehindRead("[SW-Informationen]") &&
            !c.Read(p.unitInfo, sizeof p.unitInfo, sizeof p.unitInfo))
            return false;
    }
    return true;
}

// Names that older files kept in German.
void RenameOldTexts(ParsedProject& p) {
    for (BaseUnitRecord& unit : p.units) {
        for (SatInputEntry& input : unit.satInputs)
            if (input.Text(SatInputEntry::kName, SatInputEntry::kNameWidth) == "unbelegt")
                input.SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, "open");
        for (CardRecord& card : unit.cards)
            for (int ch = 0; ch < 2; ++ch)
                if (card.Label(ch) == "frei") card.SetLabel(ch, "free");
    }
}

bool NeedsDeviceParameters(int type) {
    return IsOneOf(type, {87, 88, 98, 108, 113, 128, 242}) || InRange(type, 120, 123) ||
           InRange(type, 130, 132) || InRange(type, 144, 148) || InRange(type, 208, 216) ||
           InRange(type, 218, 221) || InRange(type, 224, 231) || InRange(type, 244, 247);
}

bool DeviceParametersIncomplete() {
    constexpr size_t kReadMark = CardRecord::kReadMark;
    for (int unit = 0; unit < ProjectUnitCount(); ++unit) {
        const BaseUnitRecord& record = Unit(unit);
        if (record.External()) continue;
        const int slots = CardSlotsOfUnitKind(record.UnitType());
        for (int slot = 0; slot < slots; ++slot) {
            const CardRecord& card = record.cards[slot];
            if (NeedsDeviceParameters(card.Type()) && card.U8(kReadMark) != 1) return true;
        }
    }
    return false;
}

// The (section, part) pairs of a card's XML document, in the order they are taken.
std::vector<XmlSectionPart> XmlSectionsOf(int type) {
    const bool fourInputs = type == 200 || type == 201;
    const bool fourOutputs = IsOneOf(type, {198, 199, 200, 201, 206});
    std::vector<XmlSectionPart> list{{2, 0}, {2, 1}};
    if (fourInputs) list.insert(list.end(), {{2, 2}, {2, 3}});
    list.insert(list.end(), {{3, 0}, {3, 1}});
    if (fourOutputs) list.insert(list.end(), {{3, 2}, {3, 3}});
    list.insert(list.end(), {{1, 0}, {1, 1}});
    if (fourOutputs) list.insert(list.end(), {{1, 2}, {1, 3}});
    if (InRange(type, 202, 205)) list.insert(list.end(), {{7, 0}, {7, 1}});
    return list;
}

template <class T>
void Zero(T& table) {
    std::memset(static_cast<void*>(&table), 0, sizeof table);
}

// A table or XML card whose section was missing or refused holds data that its sections, as
// the next save builds them, need not give back: reading that file would change the card. The
// same round is run once here, so the project read is the project the next save writes.
void SettleCardSections(int unit, int slot, int type) {
    std::vector<uint8_t> section;
    if (BuildCardTableSection(unit, slot, section) == 0 && section.size() >= kTableHeadSize &&
        section.size() <= XmlTableBuffer::kCapacity)
        DecodeCardTableSection(unit, slot, section);
    if (!HasXmlSection(type)) return;
    section.clear();
    if (BuildCardXmlSection(unit, slot, section) != 0 ||
        section.size() >= XmlTableBuffer::kCapacity)
        return;
    section.push_back(0);
    ParseCardXmlSections(unit, slot, XmlSectionsOf(type),
                         reinterpret_cast<const char*>(section.data()));
}

// Stores the card sections of one slot into its data area through the codecs; false when a
// codec refused a section (the card keeps what the other sections gave it).
bool LoadCardSections(std::span<const uint8_t> data, int unit, int slot, const CardSections& s) {
    bool tableTaken = false, xmlTaken = false;
    CardDataArea& area = CardData(unit, slot);
    XmlTableBuffer& buffer = Project().xmlTable;
    const int type = Card(unit, slot).Type();
    if (s.header >= 0)
        std::memcpy(area.bytes + CardDataArea::kHeader, data.data() + s.header,
                    CardDataArea::kHeaderSize);
    if (s.table >= 0) {
        std::memcpy(buffer.data, data.data() + s.table, s.tableSize);
        buffer.length = static_cast<int32_t>(s.tableSize);
        // The area was cleared right before, and the header is not part of any list.
        const FreshCardArea fresh(&area);
        tableTaken = DecodeCardTableSection(
                         unit, slot, std::span<const uint8_t>(buffer.data, s.tableSize)) == 0;
    }
    if (s.camInfo >= 0)
        std::memcpy(area.bytes + CardDataArea::kCamInfo, data.data() + s.camInfo,
                    CardDataArea::kCamInfoSize);
    if (HasXmlSection(type)) {
        Zero(buffer);
        if (s.xml >= 0) {
            std::memcpy(buffer.data, data.data() + s.xml, s.xmlSize);
            buffer.length = static_cast<int32_t>(s.xmlSize);
            // The buffer was cleared, and the document is shorter than it: a text.
            const char* doc = reinterpret_cast<const char*>(buffer.data);
            xmlTaken = ParseCardXmlSections(unit, slot, XmlSectionsOf(type), doc) == 0;
        }
    }
    if ((HasCardDataSections(type) && !tableTaken) || (HasXmlSection(type) && !xmlTaken))
        SettleCardSections(unit, slot, type);
    // A section that was there and refused is reported; a missing one is not.
    return !((s.table >= 0 && !tableTaken) || (s.xml >= 0 && !xmlTaken));
}

// Returns the number of cards whose sections a codec refused.
int Commit(std::span<const uint8_t> data, const ParsedProject& p, const std::string& path,
           ProjectReadOutcome& outcome) {
    ProjectTables& t = Project();
    Zero(t.units);
    Zero(t.cardStatus);
    Zero(t.unitInfo);
    Zero(t.assignedPrograms);
    Zero(t.segmentNames);
    Zero(t.segmentAssignment);
    MissingNamesNoticeSuppressed = 0;

    t.settings = p.settings;
    std::memcpy(static_cast<void*>(t.units), p.units, sizeof t.units);
    t.busController = p.busController;
    std::memcpy(static_cast<void*>(t.splitters), p.splitters, sizeof t.splitters);
    std::memcpy(static_cast<void*>(t.unitInfo), p.unitInfo, sizeof t.unitInfo);
    if (p.segmentsFound) {
        CardSetupFlags |= kOutputSegmentsFlag;
        t.segmentNames = p.segmentNames;
    }
    t.segmentAssignment = p.segmentAssignment;

    const std::string norm = t.settings.Text(ProjectSettings::kTvNormName, sizeof TvNormName - 1);
    if (!norm.empty()) {
        SetTvNormName(norm);
        LoadTvNorm(0);
    }

    // Each card's data area is cleared right before its sections are stored: the codecs
    // then write into memory that is still in the cache. The areas are most of the tables
    // and a project uses little of each, so only the pages in use are written.
    const PagesInUse pagesInUse(t.cardData, sizeof t.cardData);
    // The card tables carry the network ID only while it replaces the cards' own; taken from
    // them it would read 0 otherwise, and the ID typed in the NIT settings would be lost.
    const int32_t networkId = t.settings.I32(ProjectSettings::kNetworkId);
    int refused = 0;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            pagesInUse.Zero(&CardData(unit, slot), sizeof(CardDataArea));
            if (unit >= ProjectUnitCount()) continue;
            if (HasCardDataSections(Card(unit, slot).Type())) HexIdDisplay = 1;
            if (!LoadCardSections(data, unit, slot, p.cards[unit][slot])) ++refused;
        }
    }
    if ((t.settings.NitFlags() & 0x02) == 0)
        t.settings.SetI32(ProjectSettings::kNetworkId, networkId);

    ProjectPath = path;
    if (p.letter == kPlanningUnitFormatLetter && ProjectPath.size() >= 3)
        ProjectPath.replace(ProjectPath.size() - 3, 3, "m24");
    ProjectModified = 0;
    ProjectUntitled = 0;

    // Live status and replacement marks belong to the project that was open before.
    Zero(t.cardStatus);
    ReplacementMarksApplied = 0;

    const uint8_t placement = t.settings.U8(ProjectSettings::kUnitWindowPlacement);
    CurrentUnit = 0;
    if (placement & 0x80) {
        // A unit beyond the project's count would take edits that no save keeps.
        const int shown = placement & 0x7F;
        CurrentUnit = shown < ProjectUnitCount() ? shown : 0;
    }
    outcome.deviceParametersIncomplete = DeviceParametersIncomplete();
    if (ProjectUnitCount() > 0) MarkUnitSettingsPending(-1);
    outcome.loaded = true;
    return refused;
}

}  // namespace

int ReadProjectFile(const std::string& path, ProjectReadOutcome* outcome) {
    ProjectReadOutcome local;
    ProjectReadOutcome& result = outcome != nullptr ? *outcome : local;
    result = ProjectReadOutcome{};

    FileBytes bytes;
    const int read = ReadWholeFile(path, bytes, kMaxProjectFileSize);
    if (read == kReadCannotOpen || read == kReadFailed) {
        MessageBox(nullptr, kCannotOpenText, kFileErrorCaption, MB_OK);
        return 0;
    }
    auto refuse = [](const char* text) {
        MessageBox(nullptr, text, kFileErrorCaption, MB_OK);
        return 0;
    };
    if (read == kReadTooLarge) return refuse(kDamagedText);

    const std::span<const uint8_t> data(bytes);
    if (!StartsLikeProjectFile(data)) return refuse(kNotProjectFileText);
    // The version question comes before the file's own format is looked at.
    if (!AcceptFileVersion(data)) return 0;
    auto parsed = std::make_unique<ParsedProject>();
    switch (CheckHeader(data, *parsed)) {
        case Check::kOk: break;
        case Check::kNotProjectFile: return refuse(kNotProjectFileText);
        case Check::kUnsupportedLetter: return refuse(kUnsupportedLetterText);
        case Check::kDamaged: return refuse(kDamagedText);
    }

    ConvertSettings(*parsed);
    parsed->busController.Generation() = 1;  // a file without the section gets the defaults
    Cursor cursor(data);
    if (!ParseUnits(cursor, *parsed) || !ParseTail(cursor, *parsed)) return refuse(kDamagedText);
    RenameOldTexts(*parsed);

    const int refused = Commit(data, *parsed, path, result);
    // The write password was given for the project that was open: the new one asks again,
    // and the bus controller's project is compared with it at the next login.
    ProjectPasswordGiven = 0;
    BcProjectIdCheckPending = 1;
    if (refused > 0) {
        char text[200];
        std::snprintf(text, sizeof text, kCardSectionsRefusedText, refused);
        MessageBox(nullptr, text, kFileErrorCaption, MB_OK | MB_ICONEXCLAMATION);
    }
    return 1;
}

}  // namespace koprana
