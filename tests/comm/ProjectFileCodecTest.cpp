// The project file with the program's own card codecs: the tables of every table card built
// by the same sequences that program the cards, and XML cards through their write document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "comm/ConfigTableTransfer.h"
#include "comm/ServiceFilterOverflow.h"
#include "platform/Files.h"
#include "project/ProjectFileFixture.h"
#include "project/ProjectFileFormat.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

class ProjectFileCodecTest : public ProjectFileTest {
protected:
    ProjectFileCodecTest() { InstallCardTableBuilder(); }
    ~ProjectFileCodecTest() override { SetCardTableBuilder(nullptr); }
};

}  // namespace
}  // namespace koprana

#include "project/RoutingTables.h"

namespace koprana {
namespace {

// Every card type with sections of its own, filled as cards report their settings, through
// the program's own codecs.
TEST_F(ProjectFileCodecTest, AFullProjectThroughTheCardCodecsReadsBackToTheSameFile) {
    SetCardSectionCodec(nullptr);
    Settings().SetUnitCount(kUnitCount);
    const int types[] = {110, 111, 149, 150, 151, 152, 153, 154, 155, 156, 192, 193, 194, 195, 196,
                         198, 199, 200, 201, 202, 203, 204, 205, 206, 248, 249, 250, 251, 252};
    const uint16_t pids[] = {0x100, 0x101, 0x102};
    const RemapPair remaps[] = {{0x200, 0x300}, {0x201, 0x301}};
    int next = 0;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        Settings().UnitBusAddress(unit) = static_cast<uint8_t>(unit + 1);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CardRecord& card = Card(unit, slot);
            card.Type() = static_cast<uint8_t>(types[next++ % std::size(types)]);
            card.SetName(0, "Program " + std::to_string(next));
            card.SetOutputFrequency(0, 0x4740);
            CardDataArea& area = CardData(unit, slot);
            area.SetInputName(2, "Astra 19.2");
            for (int o = 0; o < 4; ++o) {
                for (int i = 0; i < 4; ++i) {
                    StorePidList(area, o, i, pids);
                    StorePidRemapList(area, o, i, remaps);
                }
            }
        }
    }
    // The first read brings records made here by hand into the form the codecs keep them in
    // (the defaults of the card types); from then on the file stays.
    Save("fresh.m24");
    ASSERT_EQ(1, ReadProjectFile(dir.File("fresh.m24")));
    const std::string first = Save("codecs.m24");
    EXPECT_NE(std::string::npos, first.find("<write>"));
    ResetProjectData();
    ASSERT_EQ(1, ReadProjectFile(dir.File("codecs.m24")));
    EXPECT_EQ("Astra 19.2", CardData(0, 0).InputName(2));
    ExpectSameBytes(first, Save("codecs2.m24"));
}

// Building a card's tables resets the defaults of its type in the first bytes of its data
// area, as programming the card does. The "-R" block holds those bytes as the tables leave
// them: a file whose table leaves a default out is read, saved and read again to the same
// project. (The card was read from the device and has received data: a table without items
// leaves those marks as they are.)
TEST_F(ProjectFileCodecTest, TheFirstBytesOfATableCardAreSavedAsItsTablesLeaveThem) {
    SetCardSectionCodec(nullptr);
    Settings().SetUnitCount(1);
    Settings().UnitBusAddress(0) = 1;
    Card(0, 1).Type() = 192;
    Card(0, 1).U8(CardRecord::kReadMark) = 1;
    CardData(0, 1).U8(0) = 0x02;
    std::string file = Save("made.m24");
    // Card 2 with a table without items, and 0 for the EIT PID of output 1 (0x0012 after a
    // reset) in its first bytes.
    const std::string header = "[1. Einheit / 2. Karte-R]\r\n";
    const size_t block = file.find(header) + header.size();
    file[block + 356] = file[block + 357] = 0;
    const std::string tableHeader = "[1. Einheit / 2. Karte-R_Tab]\r\n";
    const size_t table = file.find(tableHeader) + tableHeader.size();
    const size_t length = (static_cast<uint8_t>(file[table + 1]) << 16) |
                          (static_cast<uint8_t>(file[table + 2]) << 8) |
                          static_cast<uint8_t>(file[table + 3]);
    file.erase(table + 1, 3 + length);
    file.insert(table + 1, 3, '\0');
    dir.Write("edited.m24", file);
    ASSERT_EQ(1, ReadProjectFile(dir.File("edited.m24")));
    EXPECT_EQ(0, CardData(0, 1).U16(356));

    const std::string first = Save("first.m24");
    EXPECT_EQ(0x12, static_cast<uint8_t>(first[first.find(header) + header.size() + 356]));
    ASSERT_EQ(1, ReadProjectFile(dir.File("first.m24")));
    ExpectSameBytes(first, Save("second.m24"));
}

// A table or XML card whose sections are missing from the file (or refused) is read in the
// form the next save writes, so that save reads back to the same file.
TEST_F(ProjectFileCodecTest, CardsWithoutTheirSectionsSettleInOneRead) {
    SetCardSectionCodec(nullptr);
    Settings().SetUnitCount(1);
    Settings().UnitBusAddress(0) = 1;
    const int types[kSlotCount] = {192, 200, 202, 206, 150, 196, 198, 248};
    for (int slot = 0; slot < kSlotCount; ++slot)
        Card(0, slot).Type() = static_cast<uint8_t>(types[slot]);
    std::string file = Save("whole.m24");
    // Cut every table and XML section (up to the next card's header or the unit's end).
    for (const char* kind : {"-R_Tab]", "-XML_Tab]"}) {
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            const std::string head = "[1. Einheit / " + std::to_string(slot) + ". Karte" + kind;
            const size_t at = file.find(head);
            if (at == std::string::npos) continue;
            size_t end = file.find("[1. Einheit / ", at + head.size());
            if (end == std::string::npos) end = file.find("\r\n[", at + head.size()) + 2;
            file.erase(at, end - at);
        }
    }
    ASSERT_EQ(std::string::npos, file.find("-XML_Tab]"));
    dir.Write("cut.m24", file);
    ASSERT_EQ(1, ReadProjectFile(dir.File("cut.m24")));
    const std::string first = Save("first.m24");
    ASSERT_EQ(1, ReadProjectFile(dir.File("first.m24")));
    ExpectSameBytes(first, Save("second.m24"));
}

}  // namespace
}  // namespace koprana

namespace koprana {
namespace {

// Damaged files of every kind — bytes overwritten anywhere, the file cut anywhere — either
// read as a project or are refused with the project in memory exactly as it was.
TEST_F(ProjectFileCodecTest, DamagedFilesNeverHalfChangeTheProject) {
    SetCardSectionCodec(nullptr);  // the program's own card codecs
    Settings().SetUnitCount(3);
    const int types[] = {110, 150, 192, 196, 200, 206, 248, 128};
    for (int unit = 0; unit < 3; ++unit) {
        Settings().UnitBusAddress(unit) = static_cast<uint8_t>(unit + 1);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            Card(unit, slot).Type() = static_cast<uint8_t>(types[slot]);
            Card(unit, slot).SetName(0, "Program " + std::to_string(unit * 8 + slot));
        }
    }
    const std::string good = Save("good.m24");

    std::mt19937 random(2026);
    host.AnswerUnexpectedCautiously(true);
    for (int round = 0; round < 40; ++round) {
        std::string bad = good;
        if (round % 3 == 0) {
            bad.resize(random() % good.size());
        } else {
            for (int k = 1 + static_cast<int>(random() % 8); k > 0; --k)
                bad[random() % bad.size()] = static_cast<char>(random());
        }
        dir.Write("bad.m24", bad);
        ResetProjectData();
        Unit(0).SetName("kept");
        ProjectPath = "/old/project.m24";
        const uint64_t before = ProjectFingerprint();
        const int result = ReadProjectFile(dir.File("bad.m24"));
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(result == 0 || result == 1) << result;
        if (result == 0) {
            EXPECT_EQ(before, ProjectFingerprint());
            EXPECT_EQ("/old/project.m24", ProjectPath);
        }
    }
}

// A network ID typed while it does not replace the cards' own is kept over a save and a load:
// the card tables carry it only while it replaces them.
TEST_F(ProjectFileCodecTest, TheNetworkIdStaysWhenItReplacesNothing) {
    SetCardSectionCodec(nullptr);
    for (uint8_t flags : {0x05, 0x07}) {
        SCOPED_TRACE(int{flags});
        Settings().SetUnitCount(1);
        Card(0, 2).Type() = 248;
        Settings().NitFlags() = flags;
        Settings().SetI32(ProjectSettings::kNetworkId, 0x1234);
        Save("nit.m24");
        ResetProjectData();
        ASSERT_EQ(1, ReadProjectFile(dir.File("nit.m24")));
        EXPECT_EQ(0x1234, Settings().I32(ProjectSettings::kNetworkId));
        EXPECT_EQ(flags, Settings().NitFlags());
    }
}

// More services dropped by the routers than a card's collected list holds: programming
// refuses (see the transfer tests), a save goes on, and the filters read back whole.
TEST_F(ProjectFileCodecTest, AnOverflowingCollectedFilterListDoesNotStopTheSave) {
    SetCardSectionCodec(nullptr);
    Settings().SetUnitCount(1);
    DropServicesOnFiveRouters();
    Save("many.m24");
    EXPECT_TRUE(host.Prompts().empty());
    ResetProjectData();
    ASSERT_EQ(1, ReadProjectFile(dir.File("many.m24")));
    for (int k = 3; k < 8; ++k) EXPECT_EQ(128, ServiceFilterOf(CardData(0, k), 0, 3).Count()) << k;
    // From the codecs' own form on, the file stays.
    const std::string first = Save("many1.m24");
    ResetProjectData();
    ASSERT_EQ(1, ReadProjectFile(dir.File("many1.m24")));
    ExpectSameBytes(first, Save("many2.m24"));
}

}  // namespace
}  // namespace koprana
