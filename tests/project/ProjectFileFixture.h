/*
 * Gives the project-file tests a known starting state, a filled project, and the means to save it
 * and compare the outcome. The fixture works on the program's global project: its constructor sets
 * the globals and installs StretchCodec for the card sections, and its destructor takes them out
 * again. A round trip typically runs FillFullProject, Save, a reset, a read and a second Save,
 * with ExpectSameBytes comparing the two files. For reads that must be refused, ProjectFingerprint
 * is taken before and after.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/LocalTime.h"
#include "project/CardSections.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/TempDir.h"
#include "support/Fingerprint.h"
#include "support/UiTest.h"

namespace koprana {

// A stand-in for the card codecs that keeps a fixed stretch of the card's data area in its
// sections, so the file format can be checked apart from the codecs.
struct StretchCodec {
    // The table stretch starts right behind the 504 bytes that the file keeps in the card's "-R"
    // section. The XML stretch ends at 476560, short of the CAM block at 478100, so no two
    // sections carry the same bytes.
    static constexpr size_t kTableStretch = 504, kTableSize = 1000;
    static constexpr size_t kXmlStretch = 476496, kXmlSize = 64;

    static int BuildTable(int unit, int slot, std::vector<uint8_t>& table) {
        const uint8_t* from = CardData(unit, slot).bytes + kTableStretch;
        // The length 0x03EC is 1004: the item's 1000 bytes and its own four header bytes F0 82 03
        // E8, where 0x82 announces two length bytes. With the four bytes in front the table has
        // 1008 in all.
        table = {3, 0, 0x03, 0xEC, 0xF0, 0x82, 0x03, 0xE8};  // one item of 1000 bytes
        table.insert(table.end(), from, from + kTableSize);
        return 0;
    }
    static int DecodeTable(int unit, int slot, std::span<const uint8_t> table) {
        // The size is checked before the copy, so a refused table leaves the card's data area
        // untouched.
        if (table.size() != 8 + kTableSize) return 1;
        std::memcpy(CardData(unit, slot).bytes + kTableStretch, table.data() + 8, kTableSize);
        return 0;
    }
    static int BuildXml(int unit, int slot, std::vector<uint8_t>& doc) {
        const char* head = "<write>\n";
        doc.assign(head, head + std::strlen(head));
        const uint8_t* from = CardData(unit, slot).bytes + kXmlStretch;
        for (size_t i = 0; i < kXmlSize; ++i) {
            // Two digits and the zero that snprintf adds; only the digits go into the document,
            // which makes it 8 + 128 = 136 bytes long and leaves it without a terminating zero.
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", from[i]);
            doc.insert(doc.end(), hex, hex + 2);
        }
        return 0;
    }
    static int ParseXml(int unit, int slot, std::span<const XmlSectionPart> sections,
                        const char* doc) {
        // The section lists the program passes for XML cards start with section 2, part 0; another
        // start counts as an error.
        if (sections.empty() || sections[0].section != 2 || sections[0].part != 0) return 1;
        // Needs a zero-terminated document. Once the length is known to be 136, each two-digit
        // piece below lies inside it.
        if (std::strlen(doc) != 8 + 2 * kXmlSize) return 1;
        for (size_t i = 0; i < kXmlSize; ++i) {
            const std::string hex(doc + 8 + 2 * i, 2);
            CardData(unit, slot).bytes[kXmlStretch + i] =
                static_cast<uint8_t>(std::stoi(hex, nullptr, 16));
        }
        return 0;
    }
    // Tests build codecs of their own from these four functions and swap in one that fails or
    // records its arguments.
    static constexpr CardSectionCodec kCodec{BuildTable, DecodeTable, BuildXml, ParseXml};
};

// Two files of a megabyte: report the first difference rather than both files.
inline void ExpectSameBytes(const std::string& expected, const std::string& actual) {
    // The comparison stops at the end of the shorter string, so both iterators must have reached
    // their ends: "ab" against "abc" differs at 2. The message shows up to 40 bytes before the
    // difference and 20 from it on.
    const auto diff = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    EXPECT_TRUE(diff.first == expected.end() && diff.second == actual.end())
        << "sizes " << expected.size() << " and " << actual.size() << ", first difference at "
        << (diff.first - expected.begin()) << " near \""
        << expected.substr(std::max<ptrdiff_t>(0, diff.first - expected.begin() - 40), 60) << "\"";
}

class ProjectFileTest : public UiTest {
protected:
    ProjectFileTest() {
        LoadBuiltInCardTypes(Project().cardTypes);
        LoadBuiltInChannelTable(Project().channels);
        ResetProjectData();
        SetCardSectionCodec(&StretchCodec::kCodec);
        // A save writes the date and time into its closing block; a fixed time keeps two saves of
        // the same project equal.
        SetLocalTimeOverride(LocalTime{24, 12, 2026, 18, 30, 5});
        // The member dir is constructed before this body runs and destroyed after the destructor's
        // body, so ProgramDir never names a directory object that is gone.
        ProgramDir = dir.Path();
        CardSetupFlags = 0;
        HexIdDisplay = 0;
        std::memset(TvNormName, 0, sizeof TvNormName);
    }
    ~ProjectFileTest() override {
        // A test may have installed a codec that was local to its body, so none stays installed
        // after it.
        SetCardSectionCodec(nullptr);
        SetLocalTimeOverride(std::nullopt);
        ProgramDir.clear();
        ReplacementMode = 0;
        CardSetupFlags = 0;
    }

    // A project of 20 units whose every byte that the file keeps is in use; every card
    // type with sections of its own appears, and type 128 for the spare-card marks.
    static void FillFullProject(uint32_t seed = 7) {
        // A fixed seed gives the same project on every run.
        std::mt19937 random(seed);
        auto fill = [&](uint8_t* p, size_t n) {
            for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(random());
        };
        ProjectTables& t = Project();
        fill(t.settings.bytes, sizeof t.settings.bytes);
        t.settings.SetUnitCount(kUnitCount);
        // Opening a project puts its norm into force with a channel file, so the name must not be
        // random bytes.
        std::memset(t.settings.bytes + ProjectSettings::kTvNormName, 0, 21);
        t.settings.SetI32(ProjectSettings::kSaveBcPassword, 1);
        // The high bit marks the number as valid and the rest is the zero-based unit, so a read
        // opens on unit 17.
        t.settings.U8(ProjectSettings::kUnitWindowPlacement) = 0x80 | 16;
        // Tests rely on this order: card 1 of unit 1 has tables, card 6 a CAM block and card 7 is
        // type 198. The 22 types run on across the units and start again at unit 3, card 7.
        const int types[] = {110, 111, 150, 155, 192, 196, 198, 200, 202, 206, 248,
                             251, 128, 81,  0,   120, 160, 193, 204, 252, 249, 114};
        int next = 0;
        for (int unit = 0; unit < kUnitCount; ++unit) {
            // This covers the whole record including its cards, so the unit and card types have to
            // be set afterwards.
            fill(t.units[unit].Bytes(), sizeof(BaseUnitRecord));
            t.units[unit].UnitType() = 2;
            t.settings.UnitBusAddress(unit) = static_cast<uint8_t>(unit + 1);
            for (int slot = 0; slot < kSlotCount; ++slot) {
                CardRecord& card = Card(unit, slot);
                card.Type() = static_cast<uint8_t>(types[next++ % std::size(types)]);
                CardDataArea& area = CardData(unit, slot);
                // Only the stretches that the file sections and StretchCodec carry are filled;
                // other bytes of the area would not come back from a read.
                fill(area.bytes, CardDataArea::kHeaderSize + StretchCodec::kTableSize);
                fill(area.bytes + CardDataArea::kCamInfo, CardDataArea::kCamInfoSize);
                fill(area.bytes + StretchCodec::kXmlStretch, StretchCodec::kXmlSize);
            }
            std::memset(t.units[unit].tail, 0, sizeof t.units[unit].tail);  // not kept
        }
        fill(t.busController.bytes, sizeof t.busController.bytes);
        fill(reinterpret_cast<uint8_t*>(t.splitters), sizeof t.splitters);
        fill(t.segmentNames.bytes, sizeof t.segmentNames.bytes);
        fill(t.segmentAssignment.bytes, sizeof t.segmentAssignment.bytes);
        fill(reinterpret_cast<uint8_t*>(t.unitInfo), sizeof t.unitInfo);
        // Without this flag a save leaves out the two segment sections.
        CardSetupFlags = 0x08;
    }

    // Leaves ProjectPath on the new file, so a later WriteProjectFile goes to the same place. The
    // check is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    std::string Save(const std::string& name) {
        ProjectPath = dir.File(name);
        EXPECT_EQ(1, WriteProjectFile());
        return dir.Read(name);
    }

    // A fingerprint of everything a read may change.
    static uint64_t ProjectFingerprint() {
        Fingerprint f;
        auto mix = [&f](const void* p, size_t n) { f.Mix(p, n); };
        // The tables are mixed one by one and the path by its characters, since a string object's
        // own bytes hold pointers. State that a read newly changes has to be added here, or the
        // refusal tests will not notice it.
        const ProjectTables& t = Project();
        mix(&t.settings, sizeof t.settings);
        mix(t.units, sizeof t.units);
        mix(t.unitInfo, sizeof t.unitInfo);
        mix(t.cardData, sizeof t.cardData);
        mix(t.cardStatus, sizeof t.cardStatus);
        mix(&t.busController, sizeof t.busController);
        mix(t.splitters, sizeof t.splitters);
        mix(&t.segmentNames, sizeof t.segmentNames);
        mix(&t.segmentAssignment, sizeof t.segmentAssignment);
        mix(&t.channels, sizeof t.channels);
        mix(ProjectPath.data(), ProjectPath.size());
        mix(&CardSetupFlags, 1);
        mix(TvNormName, sizeof TvNormName);
        mix(&CurrentUnit, sizeof CurrentUnit);
        return f.Value();
    }

    TempDir dir;
};

}  // namespace koprana
