/*
 * Checks how LCN tables travel between memory and their text files, using literal file texts as
 * expected values. Rows leave through the planned-table and database writers and return through
 * ParseLcnFile, whose rule set decides which lines count as rows, while LoadLcnTable fills the
 * fixed table in Project() from the project's own file. The path lookups depend on the globals
 * ProgramDir, ProjectPath and ImportedDatabaseActive, so the fixture sets them before a test asks
 * for a path. The last test covers ID texts without files and needs no fixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "project/ByteFields.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "project/TempDir.h"
#include "satdb/LcnFile.h"

namespace koprana {

namespace {

// Ends right behind the section key because the mode digit is the next line; the test appends it
// and then IdHeader().
const char kPlannedHeader[] =
    ";Valid values for LCN-Mode: 0 = NorDig, 1 = IEC62216-1\r\n[LCN-Mode]\r\n";
const char kIdHeaderTail[] =
    ";LCN;TS-ID;ON-ID;Service-ID;Type;Program name\r\n"
    ";Valid values for type: 1 = SD-TV, 2 = HD-TV, 10 = Radio\r\n[LCN-Tab]\r\n";

std::string IdHeader(const char* format) {
    return std::string(";Valid Input format of the IDs: hex or dec\r\n[ID-Format]\r\n") + format +
           "\r\n" + kIdHeaderTail;
}

// The second row carries the edge values: 0xFFFF and 0x8000 have the top bit set and so turn
// negative in decimal files, and LCN 12 is padded to 0012 while type 10 stays unpadded.
std::vector<LcnFileRow> SmallTable() {
    LcnFileRow a;
    a.first = 1;
    a.transportStreamId = 0x044D;
    a.originalNetworkId = 1;
    a.serviceId = 0x6DCA;
    a.type = 1;
    a.name = "Das Erste";
    LcnFileRow b;
    b.first = 12;
    b.transportStreamId = 0xFFFF;
    b.originalNetworkId = 0x8000;
    b.serviceId = 0x2B66;
    b.type = 10;
    b.name = "B\xe4yern 3";  // Windows-1252 umlaut, kept byte for byte
    return {a, b};
}

class LcnFileTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        ProgramDir = dir.Path();
        // The planned file is looked up next to the project under the same base name, so Hotel.m24
        // leads to Hotel.lcn.
        ProjectPath = dir.File("Hotel.m24");
        ImportedDatabaseActive = 0;
    }
    void TearDown() override {
        // Globals outlive the fixture: the path test leaves ImportedDatabaseActive at 1, which
        // would send later lookups to BC_IMPORT.
        ProjectPath.clear();
        ImportedDatabaseActive = 0;
    }
    TempDir dir;
};

}  // namespace

TEST_F(LcnFileTest, WritersGiveTheFilesByteForByteAndReadBack) {
    const std::string hexText = PlannedLcnFileText(1, true, SmallTable());
    EXPECT_EQ(std::string(kPlannedHeader) + "1\r\n" + IdHeader("hex") +
                  "0001;44d;1;6dca;1;Das Erste\r\n"
                  "0012;ffff;8000;2b66;10;B\xe4yern 3\r\n",
              hexText);
    // The same 16 bits read as signed: 0xFFFF gives -1 and 0x8000 gives -32768, while 0x6DCA stays
    // positive at 28106.
    const std::string decText = PlannedLcnFileText(0, false, SmallTable());
    EXPECT_EQ(std::string(kPlannedHeader) + "0\r\n" + IdHeader("dec") +
                  "0001;1101;1;28106;1;Das Erste\r\n"
                  "0012;-1;-32768;11110;10;B\xe4yern 3\r\n",
              decText)
        << "decimal IDs are signed 16-bit numbers";
    EXPECT_EQ(IdHeader("dec") +
                  "0001;1101;1;28106;1;Das Erste\r\n"
                  "0002;-1;-32768;11110;10;B\xe4yern 3\r\n",
              LcnDatabaseFileText(false, SmallTable()))
        << "the database numbers its rows from 1";

    for (const std::string& text : {hexText, decText}) {
        const LcnFileContent back = ParseLcnFile(text, kPlannedLcnRules);
        ASSERT_EQ(2u, back.rows.size());
        EXPECT_EQ(text == hexText ? 1 : 0, back.mode);
        EXPECT_EQ(text == hexText, back.hexIds);
        const LcnFileRow& b = back.rows[1];
        EXPECT_EQ(12, b.first);
        EXPECT_EQ(0xFFFF, b.transportStreamId) << "-1 reads back as 0xFFFF";
        EXPECT_EQ(0x8000, b.originalNetworkId);
        EXPECT_EQ(0x2B66, b.serviceId);
        EXPECT_EQ(10, b.type);
        EXPECT_EQ("B\xe4yern 3", b.name);
    }
}

TEST_F(LcnFileTest, DatabaseKeepsAnOldCopyAndFilesAreFoundIgnoringCase) {
    const std::string path = LcnDatabasePath();
    EXPECT_EQ(dir.File("Satelliten/lcn_database.dat"), path);
    ASSERT_TRUE(WriteLcnDatabaseFile(path, "first"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("Satelliten/lcn_database.old")));
    // The second write has to preserve the former content as .old; the first one had nothing to
    // keep, so no .old appeared.
    ASSERT_TRUE(WriteLcnDatabaseFile(path, "second"));
    EXPECT_EQ("first", dir.Read("Satelliten/lcn_database.old"));
    EXPECT_EQ("second", dir.Read("Satelliten/lcn_database.dat"));

    dir.Write("BC_IMPORT/satelliten/LCN_Database.DAT", "imported");
    // The flag switches the lookup to the imported database, and the expected path carries the
    // spelling found on disk.
    ImportedDatabaseActive = 1;
    EXPECT_EQ(dir.File("BC_IMPORT/satelliten/LCN_Database.DAT"), LcnDatabasePath());
    dir.Write("HOTEL.LCN", "x");
    EXPECT_EQ(dir.File("HOTEL.LCN"), PlannedLcnPath());
    ProjectPath.clear();
    EXPECT_EQ("", PlannedLcnPath());
}

TEST_F(LcnFileTest, LoadLcnTableReadsEveryRowOfTheProjectsFile) {
    struct Case {
        const char* what;
        std::string file;
        int count;
        int mode;
        // The last entry: type, ON-ID, TS-ID, service ID, LCN.
        int type, onId, tsId, serviceId, lcn;
    };
    std::string many = "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n";
    for (int i = 1; i <= 1001; ++i) many += std::to_string(i) + ";1;2;3;1;P\r\n";
    // The file columns run LCN, TS-ID, ON-ID, service ID, type, name, while the expected values
    // start with the type. In the hex case 0007;44d;1;6dca;2 therefore becomes 2, 1, 0x44D,
    // 0x6DCA, 7. The type is decimal even in a hex file: 10 in the LF case stays 10. A bad TS-ID
    // zeroes the row's other IDs and its type but leaves the LCN, and of 1001 rows the table takes
    // 1000.
    const Case cases[] = {
        {"hex", "[LCN-Mode]\r\n1\r\n[ID-Format]\r\nhex\r\n[LCN-Tab]\r\n0007;44d;1;6dca;2;ARD\r\n",
         1, 1, 2, 1, 0x44D, 0x6DCA, 7},
        {"decimal", "[LCN-Mode]\r\n0\r\n[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n0003;-1;1;100;1;ZDF\r\n",
         1, 0, 1, 1, 0xFFFF, 100, 3},
        {"LF line ends", "[LCN-Mode]\n1\n[ID-Format]\nhex\n[LCN-Tab]\n5;a;b;c;10;Radio X\n", 1, 1,
         10, 0xB, 0xA, 0xC, 5},
        {"no mode key; a mode that is no digit",
         "[ID-Format]\r\nhex\r\n[LCN-Tab]\r\n1;a;b;c;1;X\r\n", 1, 0, 1, 0xB, 0xA, 0xC, 1},
        {"mode letter", "[LCN-Mode]\r\nx\r\n[ID-Format]\r\nhex\r\n[LCN-Tab]\r\n1;a;b;c;1;X\r\n", 1,
         0, 1, 0xB, 0xA, 0xC, 1},
        {"no ID format: decimal", "[LCN-Tab]\r\n1;10;11;12;1;X\r\n", 1, 0, 1, 11, 10, 12, 1},
        {"no table key: no rows", "[LCN-Mode]\r\n1\r\n[ID-Format]\r\nhex\r\n0001;1;1;1;1;X\r\n", 0,
         1, 0, 0, 0, 0, 0},
        {"row without type", "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n9;1;2;3;Only a name\r\n", 1, 0, 0,
         2, 1, 3, 9},
        {"long texts",
         "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n9;1;2;3;123456789;" + std::string(300, 'N') + "\r\n",
         1, 0, 1234, 2, 1, 3, 9},
        {"empty lines count", "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n4;1;2;3;1;A\r\n\r\n", 2, 0, 0, 0,
         0, 0, 0},
        {"a garbled row keeps zero IDs", "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n4;x;2;3;1;A\r\n", 1, 0,
         0, 0, 0, 0, 4},
        {"1001 rows", many, 1000, 0, 1, 2, 1, 3, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("Hotel.lcn", c.file);
        Project().lcn.entries[999].bytes[0] = 0x55;  // a leftover from an earlier load
        ASSERT_EQ(c.count, LoadLcnTable());
        const LcnTable& t = Project().lcn;
        EXPECT_EQ(c.count, t.count);
        EXPECT_EQ(c.mode, t.mode);
        // With 1000 rows the last slot holds a real entry, so the leftover can be checked for
        // shorter files alone.
        if (c.count < 1000) {
            EXPECT_EQ(0, t.entries[999].bytes[0]) << "the table is cleared first";
        }
        if (c.count == 0) continue;
        const LcnEntry& e = t.entries[c.count - 1];
        // The entry keeps the type in one byte: the expected 1234 is 0x4D2 and leaves 0xD2.
        EXPECT_EQ(c.type & 0xFF, e.U8(LcnEntry::kType));
        EXPECT_EQ(c.onId, e.U16(LcnEntry::kOriginalNetworkId));
        EXPECT_EQ(c.tsId, e.U16(LcnEntry::kTransportStreamId));
        EXPECT_EQ(c.serviceId, e.U16(LcnEntry::kServiceId));
        EXPECT_EQ(c.lcn, e.U16(LcnEntry::kLcn));
    }
    std::filesystem::remove(dir.File("Hotel.lcn"));
    EXPECT_EQ(0, LoadLcnTable()) << "no file";
    EXPECT_EQ(0, Project().lcn.count);
}

TEST_F(LcnFileTest, GridReadersCutTheirFieldsAndPassOverShortLines) {
    const std::string file =
        "[ID-Format]\r\ndec\r\n[LCN-Tab]\r\n"
        "1;2;3;4;1234567890123;Name\r\n"
        "\r\n"
        "short\r\n"
        "2;2;3;4;2;" +
        std::string(40, 'L') + "\r\n";
    // One text under two rule sets: "short" has five characters, which makes it a row of zeros for
    // the database and nothing for the planned table. Both drop the empty line, which LoadLcnTable
    // counts as a row.
    const LcnFileContent db = ParseLcnFile(file, kLcnDatabaseRules);
    ASSERT_EQ(3u, db.rows.size()) << "the database passes over empty lines only";
    EXPECT_EQ(123456789, db.rows[0].type) << "type text cut to 9 characters";
    EXPECT_EQ(0, db.rows[1].serviceId) << "a line that is no row gives zeros";
    EXPECT_EQ(std::string(30, 'L'), db.rows[2].name);
    const LcnFileContent planned = ParseLcnFile(file, kPlannedLcnRules);
    ASSERT_EQ(2u, planned.rows.size()) << "the planned table passes over lines below 10";
    EXPECT_EQ(std::string(30, 'L'), planned.rows[1].name);
}

// ParseIdInput is strict and returns no value unless the whole text is a number within 16 bits.
// ParseIdCell is lenient: it stops at the first foreign character and keeps the low 16 bits, so
// 12zz gives 0x12, hex 10000 gives 0 and decimal -1 gives 0xFFFF. Both accept surrounding blanks,
// but a 0x prefix passes in a cell and not as input.
TEST(LcnIds, CellsAndInputsReadAsSixteenBitNumbers) {
    struct Case {
        const char* text;
        bool hex;
        std::optional<uint16_t> input;
        uint16_t cell;
    };
    const Case cases[] = {
        {"00A1", true, 0xA1, 0xA1}, {"ffff", true, 0xFFFF, 0xFFFF},
        {"10000", true, {}, 0},     {"12zz", true, {}, 0x12},
        {"", true, {}, 0},          {"65535", false, 65535, 0xFFFF},
        {"65536", false, {}, 0},    {"-1", false, {}, 0xFFFF},
        {"abc", false, {}, 0},      {" 42 ", false, 42, 42},
        {"0x1F", true, {}, 0x1F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.input, ParseIdInput(c.text, c.hex));
        EXPECT_EQ(c.cell, ParseIdCell(c.text, c.hex));
    }
    // Cells differ from the files: hex is upper case with four digits, and decimal is unsigned.
    EXPECT_EQ("FFFF", IdCellText(0xFFFF, true));
    EXPECT_EQ("00A1", IdCellText(0xA1, true));
    EXPECT_EQ("65535", IdCellText(0xFFFF, false)) << "no FFFFFFFF, no negative numbers";
}

}  // namespace koprana
