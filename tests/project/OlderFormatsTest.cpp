#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "project/ProjectFileFixture.h"
#include "support/TestData.h"

namespace koprana {
namespace {

// The fixtures are built byte by byte by tests/data/project/make_fixtures.py: one unit each,
// card 1 of type 81 with the channel-B name "Prog B" where its format keeps it.
class OlderFormatsTest : public ProjectFileTest {
protected:
    void Load(const std::string& name) {
        path = TestDataDir() + "/project/" + name;
        ASSERT_EQ(1, ReadProjectFile(path));
    }
    static uint8_t Pattern(size_t i, int seed) { return static_cast<uint8_t>(i * 7 + seed); }
    static void ExpectPattern(const uint8_t* p, size_t from, size_t to, int seed) {
        for (size_t i = from; i < to; ++i) ASSERT_EQ(Pattern(i, seed), p[i]) << i;
    }
    static void ExpectZero(const uint8_t* p, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) ASSERT_EQ(0, p[i]) << i;
    }
    static void ExpectCommonUnit() {
        const BaseUnitRecord& unit = Unit(0);
        EXPECT_EQ(2, unit.UnitType());
        EXPECT_EQ("open", unit.satInputs[0].Text(0, 16));  // "unbelegt" of older files
        EXPECT_EQ("Astra", unit.satInputs[1].Text(0, 16));
        EXPECT_EQ("U1", unit.Name());
        const CardRecord& card = Card(0, 0);
        EXPECT_EQ(81, card.Type());
        EXPECT_EQ("Prog A", card.NameText(0));
        EXPECT_EQ("free", card.Label(0));  // "frei" of older files
        EXPECT_EQ("Prog B", card.NameText(1));
        for (int slot = 1; slot < 8; ++slot) EXPECT_EQ(0, Card(0, slot).Type());
        for (uint8_t b : unit.multiswitch.bytes) ASSERT_EQ('M', b);
    }
    std::string path;
};

TEST_F(OlderFormatsTest, PlanningUnitFile) {
    Load("fixture_5.r12");
    ExpectCommonUnit();
    const ProjectSettings& s = Settings();
    EXPECT_EQ('5', s.U8(0));
    EXPECT_EQ(path.substr(0, path.size() - 3) + "m24", ProjectPath);
    EXPECT_EQ(5, s.UnitBusAddress(0));
    for (int unit = 10; unit < 20; ++unit) EXPECT_EQ(241, s.UnitBusAddress(unit));
    // 63 bytes moved from +227 to +247, then 16 added to the window width at +264.
    for (size_t i = 0; i < 63; ++i) {
        if (i == 17 || i == 18) continue;
        ASSERT_EQ(Pattern(i, 11), s.U8(247 + i)) << i;
    }
    EXPECT_EQ(static_cast<int16_t>(Pattern(17, 11) | (Pattern(18, 11) << 8)) + 16, s.I16(264));
    EXPECT_EQ("free", Card(0, 0).Label(1));
    ExpectZero(Card(0, 0).bytes, 257, 257 + 319);
    ExpectZero(Card(0, 0).bytes, 1054, 1054 + 334);
}

TEST_F(OlderFormatsTest, EarlyFormatMovesTheSecondChannelAndClearsTheNewerBusControllerFields) {
    Load("fixture_F.m24");
    ExpectCommonUnit();
    const CardRecord& card = Card(0, 0);
    EXPECT_EQ("free", card.Label(1));
    EXPECT_EQ("Second", card.Text(1042, 21));
    ExpectZero(card.bytes, 554, 554 + 252);
    ExpectZero(card.bytes, 1364, 1616);
    const uint8_t* bc = Project().busController.bytes;
    EXPECT_EQ(2, bc[1]);
    ExpectPattern(bc, 2, 214, 3);
    ExpectZero(bc, 214, 358);
    ExpectPattern(bc, 358, 366, 3);  // read, but not among the cleared bytes
    ExpectZero(bc, 366, 510);
    ExpectPattern(Project().splitters[0].bytes, 0, 72, 5);
    EXPECT_EQ(0, Project().unitInfo[0].info[0]);  // not in that format
}

// The same early file under the letters around the format steps: from 'C' on the wider
// bus-controller block, from 'E' on the splitter section.
TEST_F(OlderFormatsTest, EarlyLettersReadTheBusControllerAndSplittersOfTheirFormat) {
    std::ifstream in(TestDataDir() + "/project/fixture_F.m24", std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t letter = file.find("[Projektdaten]\r\n") + 16;
    struct Case {
        char letter;
        size_t busControllerRead;
        bool splitters;
    };
    for (const Case c : {Case{'B', 71, false}, Case{'C', 366, false}, Case{'E', 366, true},
                         Case{'F', 366, true}}) {
        SCOPED_TRACE(c.letter);
        file[letter] = c.letter;
        dir.Write("early.m24", file);
        ResetProjectData();
        path = dir.File("early.m24");
        ASSERT_EQ(1, ReadProjectFile(path));
        ExpectCommonUnit();
        EXPECT_EQ("Second", Card(0, 0).Text(1042, 21));
        const uint8_t* bc = Project().busController.bytes;
        ExpectPattern(bc, 2, std::min<size_t>(c.busControllerRead, 214), 3);
        ExpectZero(bc, std::min<size_t>(c.busControllerRead, 214), 358);
        if (c.busControllerRead > 358) ExpectPattern(bc, 358, c.busControllerRead, 3);
        ExpectZero(bc, std::max<size_t>(c.busControllerRead, 358), 510);
        if (c.splitters) {
            ExpectPattern(Project().splitters[0].bytes, 0, 72, 5);
        } else {
            ExpectZero(Project().splitters[0].bytes, 0, 72);
        }
    }
}

TEST_F(OlderFormatsTest, FormatsBeforeUHaveTheShortUnitHeader) {
    for (const char* name : {"fixture_H.m24", "fixture_S.m24", "fixture_T.m24"}) {
        SCOPED_TRACE(name);
        Load(name);
        ExpectCommonUnit();
        EXPECT_EQ("free", Card(0, 0).Label(1));
        ExpectZero(Unit(0).Bytes(), 456, 634);
        const uint8_t* bc = Project().busController.bytes;
        ExpectPattern(bc, 2, 358, 3);  // the last time switching's rows too
        if (name[8] == 'H') {
            ExpectZero(bc, 358, 510);
        } else {
            ExpectPattern(bc, 358, 510, 3);
        }
    }
}

// H files of two units, with bus-controller blocks that end at +357 or at +350: a short block
// does not take the header behind it (the next unit's) for the last switching's rows, and the
// next unit is found all the same.
TEST_F(OlderFormatsTest, TwoUnitHFilesWithEitherBlockWidth) {
    std::ifstream in(TestDataDir() + "/project/fixture_H.m24", std::ios::binary);
    const std::string one((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t unitStart = one.find("\r\n[1. Einheit]");
    const size_t block = one.find("[Buscontroller]\r\n") + 17;
    ASSERT_NE(std::string::npos, unitStart);
    ASSERT_GT(block, 17u);
    for (size_t width : {358u, 350u}) {
        SCOPED_TRACE(width);
        // Unit 1's sections with the block cut to `width`, the same again as unit 2.
        const std::string unit1 = one.substr(unitStart, block - unitStart + width);
        std::string unit2 = unit1;
        for (size_t at = unit2.find("[1. Einheit"); at != std::string::npos;
             at = unit2.find("[1. Einheit", at))
            unit2[at + 1] = '2';
        std::string file = one.substr(0, unitStart) + unit1 + unit2 + one.substr(block + 358);
        const size_t settings = file.find("[Projektdaten]\r\n") + 16;
        file[settings + 128] = 2;  // two units
        file[settings + 167] = 6;  // unit 2's bus address
        std::ofstream(dir.File("two.m24"), std::ios::binary) << file;
        ASSERT_EQ(1, ReadProjectFile(dir.File("two.m24")));
        EXPECT_EQ(2, Settings().UnitCount());
        EXPECT_EQ(81, Card(1, 0).Type());
        EXPECT_EQ("Prog A", Card(1, 0).NameText(0));
        const uint8_t* bc = Project().busController.bytes;
        ExpectPattern(bc, 2, 350, 3);
        if (width == 358) {
            ExpectPattern(bc, 350, 358, 3);
        } else {
            ExpectZero(bc, 350, 358);
        }
        ExpectZero(bc, 358, 510);
        ExpectPattern(Project().splitters[0].bytes, 0, 72, 5);
    }
}

// The short bus-controller block of these formats is followed by the splitter section: a
// save and a second read keep the splitter table where it belongs, and saves settle at once.
TEST_F(OlderFormatsTest, AnHFileKeepsItsSplitterTableThroughSaves) {
    Load("fixture_H.m24");
    ExpectPattern(Project().splitters[0].bytes, 0, 72, 5);
    const std::string first = Save("h1.m24");
    ASSERT_EQ(1, ReadProjectFile(dir.File("h1.m24")));
    ExpectPattern(Project().splitters[0].bytes, 0, 72, 5);
    ExpectZero(Project().busController.bytes, 358, 510);
    ExpectSameBytes(first, Save("h2.m24"));
}

TEST_F(OlderFormatsTest, SFilesForgetTheBusControllerLogin) {
    Load("fixture_S.m24");
    EXPECT_EQ("", Settings().Text(ProjectSettings::kBcUserName, 16));
    EXPECT_EQ("", Settings().Text(ProjectSettings::kBcPassword, 16));
    EXPECT_EQ(0, Settings().I32(ProjectSettings::kSaveBcPassword));
    Load("fixture_T.m24");
    EXPECT_EQ("user", Settings().Text(ProjectSettings::kBcUserName, 16));
    EXPECT_EQ(1, Settings().I32(ProjectSettings::kSaveBcPassword));
}

// An older card record is shorter than the current one and is read with the next cards' bytes
// behind it: the conversion clears all of them, whatever the next cards hold.
TEST_F(OlderFormatsTest, OlderCardRecordsKeepNoneOfTheNextCardsBytes) {
    struct Case {
        const char* fixture;
        size_t clear1, clear1End, clear2, clear2End;
    };
    for (const Case c : {Case{"fixture_5.r12", 257, 576, 1054, 1388},
                         Case{"fixture_F.m24", 554, 806, 1364, 1616}}) {
        SCOPED_TRACE(c.fixture);
        std::ifstream in(TestDataDir() + "/project/" + c.fixture, std::ios::binary);
        std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Every byte of cards 2 to 8 but their type, up to the line end before the next header.
        for (int slot = 2; slot <= 8; ++slot) {
            const std::string key = "[1. Einheit / " + std::to_string(slot) + ". Karte]\r\n";
            const std::string next = slot < 8
                                         ? "[1. Einheit / " + std::to_string(slot + 1) + ". Karte]"
                                         : "[1. Einheit / Multischalterdaten]";
            const size_t at = file.find(key), end = file.find(next);
            ASSERT_NE(std::string::npos, at);
            ASSERT_NE(std::string::npos, end);
            for (size_t i = at + key.size(); i + 2 < end; ++i)
                if (i - at - key.size() != CardRecord::kType) file[i] = '\xEE';
        }
        dir.Write("next.m24", file);
        ResetProjectData();
        path = dir.File("next.m24");
        ASSERT_EQ(1, ReadProjectFile(path));
        ExpectCommonUnit();
        ExpectZero(Card(0, 0).bytes, c.clear1, c.clear1End);
        ExpectZero(Card(0, 0).bytes, c.clear2, c.clear2End);
    }
}

// A U file's unit header runs to +633: its bytes behind the older formats' 456 are read. A T
// file's header ends at 456 and a planning-unit file's at 520: the card header behind it is
// not read into the unit.
TEST_F(OlderFormatsTest, UFileReadsTheUnitHeaderPastTheOlderWidth) {
    struct Case {
        const char* fixture;
        size_t width;
    };
    for (const Case c :
         {Case{"fixture_U.m24", 634}, Case{"fixture_T.m24", 456}, Case{"fixture_5.r12", 520}}) {
        SCOPED_TRACE(c.fixture);
        std::ifstream in(TestDataDir() + "/project/" + c.fixture, std::ios::binary);
        std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string key = "[1. Einheit]\r\n";
        ASSERT_NE(std::string::npos, file.find(key));
        const size_t header = file.find(key) + key.size();
        for (size_t i = 456; i < c.width; ++i) file[header + i] = static_cast<char>(Pattern(i, 4));
        dir.Write("header.m24", file);
        ResetProjectData();
        path = dir.File("header.m24");
        ASSERT_EQ(1, ReadProjectFile(path));
        ExpectCommonUnit();
        ExpectPattern(Unit(0).Bytes(), 456, c.width, 4);
        ExpectZero(Unit(0).Bytes(), c.width, 634);
    }
}

TEST_F(OlderFormatsTest, UFileHasTheFullUnitHeaderSegmentsAndUnitInformation) {
    CardSetupFlags = 0;
    Load("fixture_U.m24");
    ExpectCommonUnit();
    EXPECT_EQ(0x08, CardSetupFlags);  // the segment sections turn output segments on
    const SegmentNameTable& names = Project().segmentNames;
    EXPECT_EQ(24, names.I32(0));
    EXPECT_EQ("Segment 1", names.Text(4, 31));
    EXPECT_EQ("Segment 24", names.Text(4 + 23 * 31, 31));
    ExpectPattern(Project().segmentAssignment.bytes, 0, 6560, 9);
    ExpectPattern(reinterpret_cast<const uint8_t*>(Project().unitInfo), 0, 920, 1);
}

}  // namespace
}  // namespace koprana
