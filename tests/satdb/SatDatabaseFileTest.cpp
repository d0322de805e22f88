/*
 * Checks SatDatabaseFile in both directions against real files in a temporary data folder. Tables
 * filled slot by slot are written and the resulting text is compared, and texts put together by
 * the fixture's line builders are read and compared as records. Both tables belong to the fixture
 * and are cleared before each test, so a test sets up only the slots it cares about. Message boxes
 * are scripted: the expected one is queued on the host before the call that raises it, and its
 * text is looked at afterwards. The last test covers how a satellite name becomes a path on disk.
 */
#include <filesystem>
#include <memory>

#include "SatDbFixture.h"
#include "platform/Files.h"
#include "satdb/SatDatabaseFile.h"
#include "satdb/SatFileParser.h"
#include "support/Fingerprint.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// The same bytes as DbText("", "", ""), spelled out so that the headings are checked without
// relying on that builder.
const char* const kEmptyFile =
    "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n***Digitale Programme***\r\n"
    "***DVB-S2 Transponder***\r\n";

class SatDatabaseFileTest : public SatDbTest {
protected:
    void SetUp() override {
        SatDbTest::SetUp();
        // The round-trip test compares whole tables byte by byte, so both have to start from the
        // state that Clear leaves, which is also the state it returns to before reading.
        analog->Clear();
        packets->Clear();
    }
    // Hands back the plain status code. Tests that do not ask about shortened data leave cut at
    // null; a test that expects a failure has to queue the message box first.
    int Read(const std::string& path, bool* cut = nullptr) {
        return SatDatabaseFile(path, *analog, nullptr, kSatFileRead, *packets, cut);
    }
    int Write(const std::string& path) {
        return SatDatabaseFile(path, *analog, nullptr, kSatFileWrite, *packets);
    }
    // Writes one slot without looking at its neighbours, so a test can leave a gap on purpose. A
    // field width includes the byte for the terminator: 6 bytes hold five characters such as
    // "7,020".
    void SetAnalog(int i, const std::string& name, const std::string& freq) {
        AnalogSatProgram& p = analog->records[i];
        p.SetText(AnalogSatProgram::kName, AnalogSatProgram::kNameWidth, name);
        p.bytes[AnalogSatProgram::kBandLetter] = 'h';
        p.SetText(AnalogSatProgram::kFrequency, 6, freq);
        p.SetText(AnalogSatProgram::kSoundCarrier1, 6, "7,020");
        p.SetText(AnalogSatProgram::kSoundCarrier2, 6, "7,200");
        p.bytes[AnalogSatProgram::kAudioMode] = 'S';
        p.bytes[AnalogSatProgram::kAudioBandwidth] = '2';
        p.bytes[AnalogSatProgram::kDeemphasis] = '5';
    }
    // Fills only the first of the nine program names, so a written line ends in eight empty
    // fields. The standard '2' is paired with the Viterbi text "auto", the others with "3/4".
    void SetPacket(int i, const std::string& name, char standard) {
        SatProgramPacket& p = packets->records[i];
        p.SetText(SatProgramPacket::kName, 21, name);
        p.SetText(SatProgramPacket::ProgramNameOffset(0), 21, name + " 1");
        p.bytes[SatProgramPacket::kBandLetter] = 'V';
        p.SetText(SatProgramPacket::kFrequency, 6, "11954");
        p.SetText(SatProgramPacket::kSymbolRate, 6, "27500");
        p.SetText(SatProgramPacket::kViterbi, 5, standard == '2' ? "auto" : "3/4");
        p.SetText(SatProgramPacket::kTransportStreamId, 6, "1101");
        p.SetText(SatProgramPacket::kOriginalNetworkId, 6, "1");
        p.bytes[SatProgramPacket::kStandard] = static_cast<uint8_t>(standard);
    }
    std::string PacketName(int i) const {
        return packets->records[i].Text(SatProgramPacket::kName, 21);
    }

    // The records are stored inside the table objects themselves, which is why the tests can copy
    // a table and compare or fingerprint it by its sizeof.
    std::unique_ptr<AnalogSatTable> analog = std::make_unique<AnalogSatTable>();
    std::unique_ptr<PacketTable> packets = std::make_unique<PacketTable>();
};

TEST_F(SatDatabaseFileTest, EmptyTablesGiveTheFourSectionLinesAndReadBackEmpty) {
    ASSERT_EQ(Write(DbPath("Empty")), kSatFileOk);
    EXPECT_EQ(dir.Read("Satelliten/Empty.sat"), kEmptyFile);
    // Stale records in both tables make sure the read really empties them: a read that returned
    // success without touching them would leave a count of 1.
    SetAnalog(0, "stale", "11000");
    SetPacket(0, "stale", '0');
    ASSERT_EQ(Read(DbPath("Empty")), kSatFileOk);
    EXPECT_EQ(analog->Count(), 0);
    EXPECT_EQ(packets->Count(), 0);
}

TEST_F(SatDatabaseFileTest, AnOldHeaderIsReadAndWrittenBackWithTheCurrentOne) {
    // Runs from the analog line across the digital heading to the packet line, so the same text
    // can be expected unchanged between the new header and the added DVB-S2 heading.
    const std::string body = AnalogLine("RTL", 'h', "11000") + "***Digitale Programme***\r\n" +
                             PacketLine('D', "ARD", 'H', "11836");
    // This file has the old header and no DVB-S2 section at all; both are accepted on reading, and
    // the write below supplies what is missing.
    WriteDb("Old", "SAT-Datei ZEDI1\r\n***Analoge Programme***\r\n" + body);
    // The path's last three characters are always taken as "sat".
    ASSERT_EQ(Read(dir.File("Satelliten/Old.xyz")), kSatFileOk);
    EXPECT_EQ(analog->Count(), 1);
    EXPECT_EQ(PacketName(0), "ARD");
    // Packets from the digital section carry the character '0' as their standard, not the number
    // zero.
    EXPECT_EQ(packets->records[0].bytes[SatProgramPacket::kStandard], '0');
    ASSERT_EQ(Write(DbPath("Old")), kSatFileOk);
    EXPECT_EQ(dir.Read("Satelliten/Old.sat"), "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n" +
                                                  body + "***DVB-S2 Transponder***\r\n");
}

TEST_F(SatDatabaseFileTest, FieldsRoundTripByteForByte) {
    SetAnalog(0, "Kanal \xC4", "9999");  // a four-character frequency, a Windows-1252 name
    SetPacket(0, "Astra 1", '0');
    ASSERT_EQ(Write(DbPath("Fields")), kSatFileOk);
    const std::string text = dir.Read("Satelliten/Fields.sat");
    // The length is given because the literal contains a NUL; without it the string would end
    // after "#h#9999". The frequency takes five bytes in the line, so four characters are followed
    // by one NUL, which makes 28 bytes with the line end.
    EXPECT_NE(text.find(std::string("#h#9999\0#7,020#7,200#S#2#5\r\n", 28)), std::string::npos);
    // Unlike the frequency, the short network ID "1" is written without padding. The eight
    // separators at the end stand for program names 2 to 9, which are empty.
    EXPECT_NE(text.find(std::string("D#Astra 1#V#11954#1101#1#27500#3/4#Astra 1 1########\r\n")),
              std::string::npos);
    // Copies of the full tables let memcmp cover the bytes behind each text and the unused records
    // too, not just the visible strings.
    const auto before = std::make_unique<AnalogSatTable>(*analog);
    const auto beforePackets = std::make_unique<PacketTable>(*packets);
    analog->Clear();
    packets->Clear();
    ASSERT_EQ(Read(DbPath("Fields")), kSatFileOk);
    EXPECT_EQ(std::memcmp(analog.get(), before.get(), sizeof(AnalogSatTable)), 0);
    EXPECT_EQ(std::memcmp(packets.get(), beforePackets.get(), sizeof(PacketTable)), 0);
}

// The file groups packets by section, so slots 0, 1, 2, 3 come back in the order 0, 2, 1, 3.
// Within a section the order is kept, but a packet's index may change over a write and a read.
TEST_F(SatDatabaseFileTest, DvbS2PacketsGoToTheirSectionAndComeBackBehindTheOthers) {
    SetPacket(0, "S one", '0');
    SetPacket(1, "S2 one", '2');
    SetPacket(2, "S two", '0');
    SetPacket(3, "S2 two", '2');
    ASSERT_EQ(Write(DbPath("Mixed")), kSatFileOk);
    packets->Clear();
    ASSERT_EQ(Read(DbPath("Mixed")), kSatFileOk);
    ASSERT_EQ(packets->Count(), 4);
    EXPECT_EQ(PacketName(0), "S one");
    EXPECT_EQ(PacketName(1), "S two");
    EXPECT_EQ(PacketName(2), "S2 one");
    EXPECT_EQ(PacketName(3), "S2 two");
    EXPECT_EQ(packets->records[2].bytes[SatProgramPacket::kStandard], '2');
    EXPECT_EQ(packets->records[2].Text(SatProgramPacket::kViterbi, 5), "auto");
}

// The first empty name ends a table. Analog slot 1 is empty, so slot 2 is not written; packet slot
// 0 is empty, so no packet is written at all.
TEST_F(SatDatabaseFileTest, RecordsAfterAnEmptyNameAreNotWritten) {
    SetAnalog(0, "First", "11000");
    SetAnalog(2, "Hidden", "11100");
    SetPacket(1, "Hidden packet", '0');
    ASSERT_EQ(Write(DbPath("Gap")), kSatFileOk);
    const std::string text = dir.Read("Satelliten/Gap.sat");
    EXPECT_EQ(text.find("Hidden"), std::string::npos);
    EXPECT_NE(text.find("First"), std::string::npos);
}

TEST_F(SatDatabaseFileTest, DamagedFilesAreReportedAndLeaveBothTablesAlone) {
    const std::string a = AnalogLine("RTL", 'h', "11000");
    const std::string d = PacketLine('D', "ARD", 'H', "11836");
    std::string eightPrograms = d;
    // The line ends in seven empty program fields, so removing its last separator turns nine
    // fields into eight.
    eightPrograms.erase(eightPrograms.rfind('#'), 1);
    std::string tenPrograms = d;
    // Inserted in front of CR and LF, so the line end stays whole and only the field count is
    // wrong.
    tenPrograms.insert(tenPrograms.size() - 2, "#extra");
    // The closing section line is 26 bytes long. Cutting 40 bytes therefore reaches 14 bytes into
    // the packet line and leaves it ending in "Das Erst", while cutting 12 leaves "***DVB-S2
    // Tran".
    const std::string full = DbText(a, d, "");
    const std::string withS2 = DbText(a, d, PacketLine('2', "HD", 'H', "11362"));
    // Each text breaks one thing. Taking four bytes off the analog line removes "#5" together with
    // the line end, which is then put back, so just the last field is gone.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"wrong header", DbText(a, d, "", true, "SAT-Datei OTHER")},
        {"empty file", ""},
        {"wrong analog section", "SAT-Datei TIRVO\r\n***Analog***\r\n" + a},
        {"wrong digital section",
         "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n" + a + "***D***\r\n"},
        {"no digital section", "SAT-Datei TIRVO\r\n***Analoge Programme***\r\n" + a},
        {"eight program fields", DbText(a, eightPrograms, "")},
        {"ten program fields", DbText(a, tenPrograms, "")},
        {"analog line without its last field", DbText(a.substr(0, a.size() - 4) + "\r\n", d, "")},
        {"analog line with a short frequency", DbText("A#RTL#h#110#7,020#7,200#S#2#5\r\n", d, "")},
        {"cut inside a line", full.substr(0, full.size() - 40)},
        {"cut inside the last section line", full.substr(0, full.size() - 12)},
        {"cut inside a DVB-S2 line", withS2.substr(0, withS2.size() - 10)},
        {"line end without CR", DbText("A#RTL#h#11000#7,020#7,200#S#2#5\n", d, "")},
        // A separator missing right before a five-byte field that would reach past the line.
        {"analog line cut inside a sound carrier", DbText("A#NRK#V#11300#7\r\n", d, "")},
        {"analog line ending in its separator", DbText("A#NRK#V#11300#\r\n", d, "")},
        {"analog line with a tenth field", DbText(a.substr(0, a.size() - 2) + "#X\r\n", d, "")},
    };
    // With a record in each table, a reader that cleared them before finding the damage would be
    // noticed.
    SetAnalog(0, "Kept", "10000");
    SetPacket(0, "Kept packet", '0');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDb("Damaged", c.text);
        // Taken over all bytes of both tables, so a partly loaded record behind the counted ones
        // would show up as well.
        const uint64_t before = Fingerprint()
                                    .Mix(analog.get(), sizeof(AnalogSatTable))
                                    .Mix(packets.get(), sizeof(PacketTable))
                                    .Value();
        host.Expect("The SAT-File is invalid!", IDOK);
        EXPECT_EQ(Read(DbPath("Damaged")), kSatFileInvalid);
        EXPECT_EQ(Fingerprint()
                      .Mix(analog.get(), sizeof(AnalogSatTable))
                      .Mix(packets.get(), sizeof(PacketTable))
                      .Value(),
                  before);
        ASSERT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(host.Prompts()[0].caption, "File Error!");
        EXPECT_EQ(host.Prompts()[0].type, MB_OK | MB_ICONEXCLAMATION);
        // Prompts pile up on the host; without this the next case would find two and fail the size
        // check.
        host.ClearPrompts();
    }
}

TEST_F(SatDatabaseFileTest, AMissingFileIsReportedAndChangesNothing) {
    SetAnalog(0, "Kept", "10000");
    host.Expect("Unable to open file!", IDOK);
    EXPECT_EQ(Read(DbPath("Nowhere")), kSatFileCannotOpen);
    EXPECT_EQ(analog->Count(), 1);
    // A failed read shows the bare text, whereas a failed write adds the path.
    EXPECT_EQ(host.Prompts().at(0).text, "Unable to open file!");
}

TEST_F(SatDatabaseFileTest, WhatDoesNotFitIsCutAndTheReaderIsTold) {
    std::string lines;
    // One line more than the table's 120 records: P0 to P119 are kept and P120 is dropped.
    for (int i = 0; i < 121; ++i) lines += AnalogLine("P" + std::to_string(i), 'h', "11000");
    WriteDb("Full", DbText(lines, "", ""));
    bool cut = false;
    ASSERT_EQ(Read(DbPath("Full"), &cut), kSatFileOk);
    EXPECT_TRUE(cut);
    EXPECT_EQ(analog->Count(), 120);
    EXPECT_EQ(analog->records[119].Text(0, 21), "P119");

    // Two fields are too long here: the name has 24 characters and keeps 20, the transport stream
    // ID has six digits and keeps five.
    WriteDb("Long", DbText(AnalogLine("A name of twenty-five ch", 'h', "11000"),
                           PacketLine('D', "ARD", 'H', "11836", "123456"), ""));
    ASSERT_EQ(Read(DbPath("Long"), &cut), kSatFileOk);
    EXPECT_TRUE(cut);
    EXPECT_EQ(analog->records[0].Text(0, 21), "A name of twenty-fiv");
    EXPECT_EQ(packets->records[0].Text(SatProgramPacket::kTransportStreamId, 6), "12345");

    WriteDb("Fits", DbText(AnalogLine("RTL", 'h', "11000"), "", ""));
    // The flag is still true from the read before, so this also shows that the reader sets it back
    // to false.
    ASSERT_EQ(Read(DbPath("Fits"), &cut), kSatFileOk);
    EXPECT_FALSE(cut);

    // At the edge of a field: 20 characters of a name and five digits of an ID fit, one more
    // character does not.
    const struct {
        std::string name, tsid;
        bool cut;
    } edges[] = {
        {std::string(20, 'N'), "65535", false},
        {std::string(21, 'N'), "1101", true},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.name.size());
        WriteDb("Edge", DbText(AnalogLine(e.name, 'h', "11000"),
                               PacketLine('D', e.name, 'H', "11836", e.tsid), ""));
        ASSERT_EQ(Read(DbPath("Edge"), &cut), kSatFileOk);
        EXPECT_EQ(cut, e.cut);
        EXPECT_EQ(analog->records[0].Text(0, 21), std::string(20, 'N'));
        EXPECT_EQ(PacketName(0), std::string(20, 'N'));
        EXPECT_EQ(packets->records[0].Text(SatProgramPacket::kTransportStreamId, 6), e.tsid);
    }
}

TEST_F(SatDatabaseFileTest, ARecordWithoutANameIsLeftOutAndTheReaderIsTold) {
    // Stored, a record without a name would end its table and hide the records behind it.
    const std::string rtl = AnalogLine("RTL", 'h', "11000");
    const std::string sat1 = AnalogLine("SAT1", 'h', "11200");
    const std::string ard = PacketLine('D', "ARD", 'H', "11836");
    const std::string hd = PacketLine('2', "HD", 'H', "11362");
    // Five bytes with the NUL in front. Taken as terminated text this is an empty name, although
    // the field in the file is not empty.
    const std::string nul("\0RTL2", 5);
    // Every text holds the good records RTL, SAT1, ARD and HD, so one set of expectations serves
    // all cases, whichever section the nameless record is in.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty analog name", DbText(rtl + AnalogLine("", 'h', "11100") + sat1, ard, hd)},
        {"analog name starting with NUL",
         DbText(rtl + AnalogLine(nul, 'h', "11100") + sat1, ard, hd)},
        {"empty DVB-S name", DbText(rtl + sat1, PacketLine('D', "", 'H', "11000") + ard, hd)},
        {"DVB-S name starting with NUL",
         DbText(rtl + sat1, PacketLine('D', nul, 'H', "11000") + ard, hd)},
        {"empty DVB-S2 name", DbText(rtl + sat1, ard, PacketLine('2', "", 'H', "11000") + hd)},
        // Not left out, but its field would lose what stands behind the NUL.
        {"program name holding a NUL",
         DbText(rtl + sat1,
                PacketLine('D', "ARD", 'H', "11836", "1101", "1", "27500", "3/4",
                           {"Das Erste", std::string("ZDF\0neo", 7)}),
                hd)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteDb("Gap", c.text);
        // Starts at false for each case, so a true value must come from this read.
        bool cut = false;
        ASSERT_EQ(Read(DbPath("Gap"), &cut), kSatFileOk);
        EXPECT_TRUE(cut);
        EXPECT_EQ(analog->Count(), 2);
        EXPECT_EQ(analog->records[1].Text(0, 21), "SAT1");
        EXPECT_EQ(packets->Count(), 2);
        EXPECT_EQ(PacketName(0), "ARD");
        EXPECT_EQ(PacketName(1), "HD");
    }
}

TEST_F(SatDatabaseFileTest, AFailedWriteLeavesTheOldFileAsItWas) {
    const std::string old = DbText(AnalogLine("Old", 'h', "11000"), "", "");
    WriteDb("Astra", old);
    SetAnalog(0, "New", "12000");
    // Armed only after the old file is in place, so the failure hits the write under test.
    FailNextAtomicWriteAfter(20);
    const std::string path = DbPath("Astra");
    host.Expect("Unable to open file!", IDOK);
    EXPECT_EQ(Write(path), kSatFileWriteFailed);
    EXPECT_EQ(host.Prompts().at(0).text, "Unable to open file!\n\n" + path + "\n\n");
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), old);
    // Counts the folder's entries: the old database alone, with no temporary file left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.File("Satelliten")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SatDatabaseFileTest, NamesAreFoundIgnoringCaseAndTheFolderIsMadeWhenMissing) {
    EXPECT_EQ(SatFolder(false), dir.File("Satelliten"));
    EXPECT_EQ(SatFolder(true), dir.File("BC_Import/Satelliten"));
    SetAnalog(0, "Made", "11000");
    // No WriteDb has run in this test, so the folder has to be created on the way to this file.
    ASSERT_EQ(Write(SatDatabasePath(false, "Astra")), kSatFileOk);
    EXPECT_TRUE(std::filesystem::exists(dir.File("Satelliten/Astra.sat")));

    // Renaming both the folder and the file makes every later lookup depend on ignoring case. The
    // checks on spelling need a file system that tells upper from lower case.
    std::filesystem::rename(dir.File("Satelliten"), dir.File("SATELLITEN"));
    std::filesystem::rename(dir.File("SATELLITEN/Astra.sat"), dir.File("SATELLITEN/ASTRA.SAT"));
    EXPECT_EQ(SatDatabasePath(false, "astra"), dir.File("SATELLITEN/ASTRA.SAT"));
    // The name in the records is Windows-1252; on disk it is UTF-8.
    EXPECT_EQ(SatDatabasePath(false, "T\xFCrksat"), dir.File("SATELLITEN/T\xC3\xBCrksat.sat"));
    // A write keeps the spelling on disk.
    SetAnalog(0, "Again", "11000");
    ASSERT_EQ(Write(dir.File("SATELLITEN/astra.sat")), kSatFileOk);
    EXPECT_NE(dir.Read("SATELLITEN/ASTRA.SAT").find("Again"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("SATELLITEN/astra.sat")));

    // A name becomes part of a path, so separators and ".." are refused, while a dot inside a name
    // is fine.
    EXPECT_FALSE(SatNameUsable(".."));
    EXPECT_FALSE(SatNameUsable("a/b"));
    EXPECT_FALSE(SatNameUsable("a\\b"));
    EXPECT_TRUE(SatNameUsable("Astra 19.2E"));
}

}  // namespace
}  // namespace koprana
