#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"
#include "project/TempDir.h"

namespace koprana {
namespace {

using namespace std::string_literals;

class SettingsFilesTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        ProgramDir = dir.Path();
        std::memcpy(InterfaceName, "COM1\0", 6);
        RecentProjects = {};
        std::memset(TvNormName, 0, sizeof TvNormName);
        ChannelSpacing[0] = ChannelSpacing[1] = ChannelSpacing[2] = 0;
        CardSetupFlags = 0;
        ProjectDir.clear();
        ProjectPath.clear();
        R6MarkerPresent = 0;
    }
    void TearDown() override {
        ProgramDir.clear();
        RecentProjects = {};
        std::memcpy(InterfaceName, "COM1\0", 6);
    }
    TempDir dir;
};

TEST_F(SettingsFilesTest, PcSettingsAreWrittenInTheirLayoutAndReadBack) {
    std::memcpy(InterfaceName, "USB  ", 6);
    RecentProjects[0] = "/p/new.m24";
    RecentProjects[2] = "/p/old.m24";
    ASSERT_EQ(1, WritePcSetup(0));
    EXPECT_EQ("[SETUP-PC]\r\nUSB  \0\r\n[PROJECT_1]\r\n/p/new.m24\n[PROJECT_3]\r\n/p/old.m24\n"s,
              dir.Read("koprana_pc.cfg"));

    std::memcpy(InterfaceName, "COM1\0", 6);
    RecentProjects = {};
    EXPECT_EQ(1, ReadPcSetup());
    EXPECT_STREQ("USB  ", InterfaceName);
    EXPECT_EQ("/p/new.m24", RecentProjects[0]);
    EXPECT_EQ("", RecentProjects[1]);
    EXPECT_EQ("/p/old.m24", RecentProjects[2]);
}

// Every start writes the PC settings back: a file that already holds them stays the same file
// (no wait for the disk), a change replaces it.
TEST_F(SettingsFilesTest, PcSettingsAreWrittenOnlyWhenTheyChange) {
    auto inode = [&] {
        struct stat st {};
        ::stat(dir.File("koprana_pc.cfg").c_str(), &st);
        return st.st_ino;
    };
    RecentProjects[0] = "/p/a.m24";
    ASSERT_EQ(1, WritePcSetup(0));
    const auto first = inode();
    ASSERT_EQ(1, WritePcSetup(0));
    EXPECT_EQ(first, inode());

    RecentProjects[1] = "/p/b.m24";
    ASSERT_EQ(1, WritePcSetup(0));
    EXPECT_NE(first, inode());
    EXPECT_EQ("[SETUP-PC]\r\nCOM1\0\0\r\n[PROJECT_1]\r\n/p/a.m24\n[PROJECT_2]\r\n/p/b.m24\n"s,
              dir.Read("koprana_pc.cfg"));
}

TEST_F(SettingsFilesTest, MoveToTopRaisesAKnownProjectOrDropsTheOldest) {
    for (int i = 0; i < 10; ++i) RecentProjects[i] = "/p/" + std::to_string(i + 1) + ".m24";
    ProjectPath = "/p/4.m24";
    WritePcSetup(1);
    EXPECT_EQ("/p/4.m24", RecentProjects[0]);
    EXPECT_EQ("/p/1.m24", RecentProjects[1]);
    EXPECT_EQ("/p/3.m24", RecentProjects[3]);
    EXPECT_EQ("/p/5.m24", RecentProjects[4]);
    EXPECT_EQ("/p/10.m24", RecentProjects[9]);

    ProjectPath = "/p/eleven.m24";
    WritePcSetup(1);
    EXPECT_EQ("/p/eleven.m24", RecentProjects[0]);
    EXPECT_EQ("/p/9.m24", RecentProjects[9]);  // 10 dropped out

    ProjectPath = "/p/*.m24";  // a search pattern of an untitled project is no project
    WritePcSetup(1);
    EXPECT_EQ("/p/eleven.m24", RecentProjects[0]);
}

// Deep project folders with German names: the path is kept whole, found again at the next
// save and read back as it was.
TEST_F(SettingsFilesTest, LongRecentPathsAreKeptWhole) {
    std::string umlauts;
    for (int i = 0; i < 30; ++i) umlauts += "\xC3\xBC";  // u umlaut in UTF-8
    for (const std::string& path : {"/p/" + std::string(255, 'a') + ".m24",
                                    "/p/" + std::string(200, 'a') + umlauts + ".m24"}) {
        for (std::string& entry : RecentProjects) entry.clear();
        ProjectPath = path;
        WritePcSetup(1);
        WritePcSetup(1);
        EXPECT_EQ(path, RecentProjects[0]);
        EXPECT_EQ("", RecentProjects[1]);
        RecentProjects[0].clear();
        ReadPcSetup();
        EXPECT_EQ(path, RecentProjects[0]);
    }
}

TEST_F(SettingsFilesTest, AnInterfaceChosenOnTheCommandLineStillReadsTheRecentList) {
    dir.Write("koprana_pc.cfg", "[SETUP-PC]\r\nUSB  \0\r\n[PROJECT_1]\r\n/p/a.m24\n"s);
    std::memcpy(InterfaceName, "COM7\0", 6);
    EXPECT_EQ(1, ReadPcSetup(1));
    EXPECT_STREQ("COM7", InterfaceName);
    EXPECT_EQ("/p/a.m24", RecentProjects[0]);
    // The next rewrite keeps the projects of earlier runs.
    ProjectPath = "/p/b.m24";
    WritePcSetup(1);
    EXPECT_EQ("/p/b.m24", RecentProjects[0]);
    EXPECT_EQ("/p/a.m24", RecentProjects[1]);
}

TEST_F(SettingsFilesTest, DamagedOrMissingPcSettingsKeepTheDefaults) {
    EXPECT_EQ(0, ReadPcSetup());
    EXPECT_STREQ("COM1", InterfaceName);
    // An interface field without a terminator, and a file cut inside the field.
    for (const std::string& bytes : {"[SETUP-PC]\r\nCOM123\r\n"s, "[SETUP-PC]\r\nUS"s}) {
        dir.Write("koprana_pc.cfg", bytes);
        EXPECT_EQ(1, ReadPcSetup());
        EXPECT_STREQ("COM1", InterfaceName);
    }
}

TEST_F(SettingsFilesTest, CardSetupOffersTheListedTypesAndReadsFlagsAndFolder) {
    dir.Write("KARTEN.CFG",
              "[Kartentypen]\r\nC8\r\n\xFF\xFF\r\n[Kartensetup]\r\n\x09\r\n"
              "[Projektverzeichnis]\r\n/home/p\r\n"s);
    dir.Write("r6_VX12.DAT", "");
    ReadCardSetup();
    int offered = 0;
    for (CardTypeRow& row : Project().cardTypes.rows) {
        if (row.Offered() != 1 || row.Type() == 0) continue;
        ++offered;
        EXPECT_EQ(67, row.Type());
        EXPECT_EQ('8', row.SubCode());
    }
    EXPECT_EQ(1, offered);
    EXPECT_EQ(0x09, CardSetupFlags);
    EXPECT_EQ("/home/p", ProjectDir);
    EXPECT_EQ(1, R6MarkerPresent);
}

// The type list ends at a record with 0xFF as its first or second byte, or with the file; a
// last record right at the end of the file counts.
TEST_F(SettingsFilesTest, TheTypeListEndsAtAnFFRecordOrAtTheEndOfTheFile) {
    using Pair = std::pair<int, int>;
    const struct {
        std::string list;
        std::vector<Pair> offered;
    } cases[] = {
        {"C8\r\n\xFF"
         "2\r\nQ\0\r\n"s,
         {{67, '8'}}},
        {"C8\r\nK\xFF\r\nQ\0\r\n"s, {{67, '8'}}},
        {"C8\r\nK2\r\nQ\0\r\n"s, {{67, '8'}, {75, '2'}, {81, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        for (CardTypeRow& row : Project().cardTypes.rows) row.Offered() = 0;
        dir.Write("Karten.cfg", "[Kartentypen]\r\n" + c.list);
        ReadCardSetup();
        std::vector<Pair> offered;
        for (CardTypeRow& row : Project().cardTypes.rows)
            if (row.Offered() == 1 && row.Type() != 0)
                offered.push_back({row.Type(), row.SubCode()});
        EXPECT_EQ(c.offered, offered);
    }
}

TEST_F(SettingsFilesTest, WithoutATypeListEveryTypeButTheOldestIsOffered) {
    dir.Write("tirvo.ini", "no list here");
    ReadCardSetup();
    for (CardTypeRow& row : Project().cardTypes.rows)
        EXPECT_EQ(row.Type() == 64 || row.Type() == 65 ? 0 : 1, row.Offered()) << int(row.Type());
    EXPECT_EQ(0, R6MarkerPresent);
}

TEST_F(SettingsFilesTest, WithoutNormFilesTheBuiltInBgPlanStays) {
    const ChannelTable before = Project().channels;
    EXPECT_EQ(101, LoadTvNorm(1));
    EXPECT_STREQ("Norm B,G", TvNormName);
    EXPECT_EQ(70, ChannelSpacing[0]);
    EXPECT_EQ(3000, ChannelSpacing[1]);
    EXPECT_EQ(80, ChannelSpacing[2]);
    EXPECT_EQ(0, std::memcmp(&before, &Project().channels, sizeof before));
    EXPECT_EQ("K 2", Project().channels.rows[0].Name(0));
}

TEST_F(SettingsFilesTest, ANormsChannelFileReplacesTheTable) {
    dir.Write("NORM_TV.CFG", "[TV_Norm]\r\nNorm L#\r\n");
    // Found ignoring case; a six-character field ends at its width.
    dir.Write("norm l.tvn",
              "[Channel-Spacing]\r\n8,0#300#8.5\r\n[RF-Channels]\r\n"
              "E 2#48,25#E 2A#50,50\r\nABCDEF#863,2#X#0\r\nfrei#000,0#frei#000,0\r\n");
    EXPECT_EQ(2, LoadTvNorm(1));
    EXPECT_STREQ("Norm L", TvNormName);
    EXPECT_EQ(80, ChannelSpacing[0]);
    EXPECT_EQ(3000, ChannelSpacing[1]);
    EXPECT_EQ(85, ChannelSpacing[2]);
    const ChannelTable& t = Project().channels;
    EXPECT_EQ("E 2", t.rows[0].Name(0));
    EXPECT_EQ("E 2A", t.rows[0].Name(1));
    // 48,25 MHz rounded to tenths; the text shows the tenths the row holds, as the fields
    // that take it keep tenths.
    EXPECT_EQ("48,3", t.rows[0].FrequencyText(0));
    EXPECT_EQ(0x0483, t.rows[0].Frequency(0));
    EXPECT_EQ(0x0505, t.rows[0].Frequency(1));
    EXPECT_EQ("ABCDEF", t.rows[1].Name(0));
    EXPECT_EQ("863,2", t.rows[1].FrequencyText(0));
    EXPECT_EQ(0x8632, t.rows[1].Frequency(0));
    EXPECT_EQ("frei", t.rows[2].Name(0));
    EXPECT_EQ("", t.rows[3].Name(0));

    // A name of 20 characters is kept whole, a longer one cut to 20.
    dir.Write("NORM_TV.CFG", "[TV_Norm]\r\nNorm 20 characters..#\r\n");
    EXPECT_EQ(1, ReadTvNorm());
    EXPECT_STREQ("Norm 20 characters..", TvNormName);
    dir.Write("NORM_TV.CFG", "[TV_Norm]\r\nNorm 20 characters..X#\r\n");
    EXPECT_EQ(1, ReadTvNorm());
    EXPECT_STREQ("Norm 20 characters..", TvNormName);

    // Back to the built-in norm, which has no file: its plan comes back with it.
    dir.Write("NORM_TV.CFG", "[TV_Norm]\r\nNorm B,G#\r\n");
    EXPECT_EQ(101, LoadTvNorm(1));
    ChannelTable builtIn{};
    LoadBuiltInChannelTable(builtIn);
    EXPECT_EQ(0, std::memcmp(&builtIn, &t, sizeof builtIn));
    EXPECT_EQ(70, ChannelSpacing[0]);
}

// Fields padded with blanks are taken without them, so the names match the labels the
// program writes ("K 21"), and a padded "----" row is still the row left out of the lists.
TEST_F(SettingsFilesTest, BlankPaddedChannelFieldsAreTakenWithoutTheirBlanks) {
    dir.Write("NORM_TV.CFG", "[TV_Norm]\r\nNorm P#\r\n");
    dir.Write("Norm P.TVN",
              "[RF-Channels]\r\nK 21  #474,0 # K 21 #474,0\r\n----  #  0,0 #---- # 0,0 \r\n"
              "frei#000,0#frei#000,0\r\n");
    EXPECT_EQ(2, LoadTvNorm(1));
    const ChannelTable& t = Project().channels;
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        EXPECT_EQ("K 21", t.rows[0].Name(which));
        EXPECT_EQ("474,0", t.rows[0].FrequencyText(which));
        EXPECT_EQ(0x4740, t.rows[0].Frequency(which));
        EXPECT_EQ("----", t.rows[1].Name(which));
        EXPECT_EQ("0,0", t.rows[1].FrequencyText(which));
    }
    LoadBuiltInChannelTable(Project().channels);
}

// A norm and channel file written by hand on this system has LF line ends, maybe an empty
// line at the end, maybe a line with fewer fields: read as the same table as with CR LF.
TEST_F(SettingsFilesTest, HandWrittenNormFilesReadAsTheirCrLfForm) {
    const std::string crLf =
        "[Channel-Spacing]\r\n8,0#300,0#8,5\r\n[RF-Channels]\r\n"
        "E 2#48,25#E 2A#50,50\r\nE 3#55,25\r\nfrei#000,0#frei#000,0\r\n";
    std::string lf;
    for (char c : crLf)
        if (c != '\r') lf += c;
    struct Case {
        const char* what;
        std::string cfg, tvn;
    } const cases[] = {
        {"CR LF", "[TV_Norm]\r\nNorm L#\r\n", crLf},
        {"LF, blanks around the name", "[TV_Norm]\n Norm L #\n", lf},
        {"LF, no line end, empty lines", "[TV_Norm]\nNorm L", lf + "\n\n"},
        {"CR LF, empty line", "[TV_Norm]\r\nNorm L\r\n", crLf + "\r\n"},
        {"CR LF, line of blanks", "[TV_Norm]\r\nNorm L\r\n", crLf + "   \r\n \t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("NORM_TV.CFG", c.cfg);
        dir.Write("Norm L.TVN", c.tvn);
        EXPECT_EQ(2, LoadTvNorm(1));
        EXPECT_STREQ("Norm L", TvNormName);
        EXPECT_EQ(80, ChannelSpacing[0]);
        EXPECT_EQ(3000, ChannelSpacing[1]);
        EXPECT_EQ(85, ChannelSpacing[2]);
        const ChannelTable& t = Project().channels;
        EXPECT_EQ("E 2", t.rows[0].Name(0));
        EXPECT_EQ("48,3", t.rows[0].FrequencyText(0));
        EXPECT_EQ("E 2A", t.rows[0].Name(1));
        EXPECT_EQ("50,5", t.rows[0].FrequencyText(1));
        EXPECT_EQ("E 3", t.rows[1].Name(0));
        EXPECT_EQ("55,3", t.rows[1].FrequencyText(0));
        EXPECT_EQ("", t.rows[1].Name(1));
        EXPECT_EQ("frei", t.rows[2].Name(0));
        EXPECT_EQ("", t.rows[3].Name(0));
    }
    LoadBuiltInChannelTable(Project().channels);
}

// The spacing values are cut to whole tenths; the frequencies are rounded.
TEST_F(SettingsFilesTest, SpacingValuesAreCutToTenths) {
    std::memcpy(TvNormName, "Norm Y", 7);
    dir.Write("Norm Y.TVN",
              "[Channel-Spacing]\r\n7,15#300,09#8,99\r\n[RF-Channels]\r\nA#48,25#B#48,24\r\n");
    EXPECT_EQ(1, ReadChannelTable());
    EXPECT_EQ(71, ChannelSpacing[0]);
    EXPECT_EQ(3000, ChannelSpacing[1]);
    EXPECT_EQ(89, ChannelSpacing[2]);
    EXPECT_EQ(0x0483, Project().channels.rows[0].Frequency(0));
    EXPECT_EQ(0x0482, Project().channels.rows[0].Frequency(1));

    // Fields of their whole width: 5, 6 and 5 characters.
    dir.Write("Norm Y.TVN", "[Channel-Spacing]\r\n12,55#862,55#100,5\r\n[RF-Channels]\r\n");
    EXPECT_EQ(1, ReadChannelTable());
    EXPECT_EQ(125, ChannelSpacing[0]);
    EXPECT_EQ(8625, ChannelSpacing[1]);
    EXPECT_EQ(1005, ChannelSpacing[2]);
}

TEST_F(SettingsFilesTest, AChannelFileWithoutRowsIsNotTakenForAMissingOne) {
    std::memcpy(TvNormName, "Norm X", 7);
    dir.Write("Norm X.TVN", "[Channel-Spacing]\r\n7#300#8\r\n");
    EXPECT_EQ(1, ReadChannelTable());
    EXPECT_EQ(0, Project().channels.rowCount);
    EXPECT_EQ("", Project().channels.rows[0].Name(0));
    EXPECT_EQ(0, LoadTvNorm(0));

    dir.Write("Norm X.TVN", "[RF-Channels]\r\nfrei#000,0#frei#000,0\r\n");
    EXPECT_EQ(0, LoadTvNorm(0));
    EXPECT_EQ("frei", Project().channels.rows[0].Name(0));
}

TEST_F(SettingsFilesTest, ANormNameLeadingOutOfTheFolderNamesNoChannelFile) {
    dir.Write("sub/x.TVN", "[RF-Channels]\r\nE 2#48,25#E 2#48,25\r\nfrei#000,0#frei#000,0\r\n");
    const ChannelTable before = Project().channels;
    for (const char* name : {"sub/x", "sub\\x"}) {
        std::memset(TvNormName, 0, sizeof TvNormName);
        std::memcpy(TvNormName, name, std::strlen(name));
        EXPECT_EQ(0, ReadChannelTable()) << name;
        EXPECT_EQ(0, std::memcmp(&before, &Project().channels, sizeof before));
    }
}

TEST_F(SettingsFilesTest, AChannelFileHoldsAtMostTheTablesRows) {
    std::memcpy(TvNormName, "Big", 4);
    std::string rows = "[RF-Channels]\r\n";
    for (int i = 0; i < 130; ++i) rows += "C" + std::to_string(i) + "#100,0#C#100,0\r\n";
    dir.Write("Big.TVN", rows);
    EXPECT_EQ(ChannelTable::kMaxRows - 1, LoadTvNorm(0));
    EXPECT_EQ("C120", Project().channels.rows[120].Name(0));
}

}  // namespace
}  // namespace koprana

namespace koprana {
namespace {

// A recent path that contains a key's text is a path: the keys stand at line starts.
TEST_F(SettingsFilesTest, ARecentPathHoldingAKeysTextIsNotTakenForTheKey) {
    RecentProjects[1] = "/p/[PROJECT_1]/b.m24";
    RecentProjects[2] = "/p/c.m24";
    ASSERT_EQ(1, WritePcSetup(0));
    RecentProjects = {};
    EXPECT_EQ(1, ReadPcSetup());
    EXPECT_EQ("", RecentProjects[0]);
    EXPECT_EQ("/p/[PROJECT_1]/b.m24", RecentProjects[1]);
    EXPECT_EQ("/p/c.m24", RecentProjects[2]);
}

// Spacing and frequency fields that read as no finite number count as 0, like any other
// text that is no number.
TEST_F(SettingsFilesTest, NotANumberInAChannelFileCountsAsZero) {
    std::memcpy(TvNormName, "Norm N", 7);
    dir.Write(
        "Norm N.TVN",
        "[Channel-Spacing]\r\nnan#inf#-nan\r\n[RF-Channels]\r\nA#nan#B#infin\r\nC#x#D#7,0\r\n");
    EXPECT_EQ(1, ReadChannelTable());
    EXPECT_EQ(0, ChannelSpacing[0]);
    EXPECT_EQ(0, ChannelSpacing[1]);
    EXPECT_EQ(0, ChannelSpacing[2]);
    EXPECT_EQ(0, Project().channels.rows[0].Frequency(0));
    EXPECT_EQ(0, Project().channels.rows[0].Frequency(1));
    EXPECT_EQ(0, Project().channels.rows[1].Frequency(0));
    EXPECT_EQ(0x0070, Project().channels.rows[1].Frequency(1));
}

}  // namespace
}  // namespace koprana
