#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "project/CardSections.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectFileFormat.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/VersionText.h"

namespace koprana {

namespace {

class FileImage {
public:
    void Text(const char* text) { Raw(text, std::strlen(text)); }
    void Raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void I32(int32_t v) {
        uint8_t b[4];
        PutI32(b, v);
        Raw(b, 4);
    }
    void Zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// Writes the card's own sections; false when a codec could not build its section.
bool WriteCardSections(FileImage& out, int unit, int slot) {
    const int n = unit + 1, c = slot + 1;
    const int type = Card(unit, slot).Type();
    CardDataArea& data = CardData(unit, slot);
    std::vector<uint8_t> section;
    if (HasCardDataSections(type)) {
        // Building the tables first resets the card's defaults in the first bytes of its data
        // area, as programming the card does; the "-R" block then holds them as the tables
        // and the project after the save do, and the next read gives back the same bytes.
        if (BuildCardTableSection(unit, slot, section) != 0 || section.size() < kTableHeadSize ||
            section.size() > XmlTableBuffer::kCapacity)
            return false;
        out.Text(CardSectionHeader(n, c, "-R", true).c_str());
        out.Raw(data.bytes + CardDataArea::kHeader, CardDataArea::kHeaderSize);
        out.Text(CardSectionHeader(n, c, "-R_Tab", true).c_str());
        out.Raw(section.data(), section.size());
    }
    if (HasCamInfoSection(type)) {
        out.Text(CardSectionHeader(n, c, "-R_CAM_Info", false).c_str());
        out.Raw(data.bytes + CardDataArea::kCamInfo, CardDataArea::kCamInfoSize);
    }
    if (HasXmlSection(type)) {
        section.clear();
        if (BuildCardXmlSection(unit, slot, section) != 0 ||
            section.size() >= XmlTableBuffer::kCapacity)
            return false;
        out.Text(CardSectionHeader(n, c, "-XML_Tab", true).c_str());
        out.I32(static_cast<int32_t>(section.size()));
        out.Raw(section.data(), section.size());
    }
    return true;
}

// The program version from its first digit on ("6.80").
std::string VersionNumberText() {
    const char* v = ProgramVersion;
    while (*v != 0 && (*v < '0' || *v > '9')) ++v;
    return v;
}

bool BuildImage(FileImage& out) {
    ProjectTables& t = Project();
    ProjectSettings& settings = t.settings;

    out.Text("[Projektdaten]\r\n");
    settings.SetI32(ProjectSettings::kProjectIdentity,
                    static_cast<int32_t>(TheClock().TickCount()));
    settings.U8(ProjectSettings::kFormatLetter) = kCurrentFormatLetter;
    out.Raw(settings.bytes, sizeof settings.bytes);

    const auto busController = [&] {
        out.Text("\r\n[Buscontroller]\r\n");
        out.Raw(t.busController.bytes, sizeof t.busController.bytes);
    };
    const int units = ProjectUnitCount();
    for (int unit = 0; unit < units; ++unit) {
        char header[64];
        std::snprintf(header, sizeof header, "\r\n[%d. Einheit]\r\n", unit + 1);
        out.Text(header);
        out.Raw(t.units[unit].Bytes(), kUnitHeaderSize);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            out.Text(CardSectionHeader(unit + 1, slot + 1, "", true).c_str());
            out.Raw(Card(unit, slot).bytes, sizeof(CardRecord));
            if (!WriteCardSections(out, unit, slot)) return false;
        }
        std::snprintf(header, sizeof header, "\r\n[%d. Einheit / Multischalterdaten]\r\n",
                      unit + 1);
        out.Text(header);
        out.Raw(t.units[unit].multiswitch.bytes, sizeof(MultiswitchData));
        busController();
    }
    // Devices and earlier versions take the bus-controller block from behind each unit; a
    // project without units (only splitters and the bus controller) keeps it once, where the
    // units would end.
    if (units == 0) busController();

    out.Text("\r\n[N455]\r\n");
    out.Raw(t.splitters, sizeof t.splitters);
    if (CardSetupFlags & kOutputSegmentsFlag) {
        t.segmentNames.SetI32(SegmentNameTable::kCount, SegmentNameTable::kMaxNames);
        out.Text("\r\n[Netzsegmentnamen]\r\n");
        out.I32(SegmentNameTable::kMaxNames);
        for (size_t i = 0; i < SegmentNameTable::kMaxNames; ++i) {
            out.Zeros(kSegmentNameFiller);
            out.Raw(
                t.segmentNames.bytes + SegmentNameTable::kNames + i * SegmentNameTable::kNameWidth,
                SegmentNameTable::kNameWidth);
        }
        out.Text("\r\n[Netzsegmentzuordnung]\r\n");
        out.Raw(t.segmentAssignment.bytes, sizeof t.segmentAssignment.bytes);
    }
    out.Text("\r\n[SW-Informationen]\r\n");
    out.Raw(t.unitInfo, sizeof t.unitInfo);

    const LocalTime now = CurrentLocalTime();
    char closing[160];
    std::snprintf(closing, sizeof closing,
                  "\r\n[Store information]\r\nVersion: %s\r\nDate: %02d.%02d.%04d - "
                  "%02d:%02d:%02d\r\n",
                  VersionNumberText().c_str(), now.day, now.month, now.year, now.hour, now.minute,
                  now.second);
    out.Text(closing);
    return true;
}

}  // namespace

int WriteProjectFile() {
    // The identity, format letter and segment count the image stamps belong to the file it
    // goes into: a save that fails leaves those of the file on disk.
    ProjectTables& t = Project();
    const int32_t identity = t.settings.I32(ProjectSettings::kProjectIdentity);
    const uint8_t letter = t.settings.U8(ProjectSettings::kFormatLetter);
    const int32_t segments = t.segmentNames.I32(SegmentNameTable::kCount);
    if (ReplacementMode) UndoReplacementMarks();
    // Room for a file as large as the last one, so that the image is not copied as it grows.
    static size_t lastSize = 1 << 20;
    FileImage image;
    image.Bytes().reserve(lastSize + lastSize / 8);
    const bool built = BuildImage(image);
    if (built) lastSize = std::max<size_t>(lastSize, image.Bytes().size());
    const bool written = built && WriteFileAtomically(ProjectPath, image.Bytes());
    if (!written) {
        t.settings.SetI32(ProjectSettings::kProjectIdentity, identity);
        t.settings.U8(ProjectSettings::kFormatLetter) = letter;
        t.segmentNames.SetI32(SegmentNameTable::kCount, segments);
    }
    if (ReplacementMode) ReadReplaceStatus();
    return written ? 1 : 0;
}

std::string LcnFileOf(const std::string& projectPath) {
    if (projectPath.size() < 3) return {};
    return projectPath.substr(0, projectPath.size() - 3) + "lcn";
}

}  // namespace koprana
