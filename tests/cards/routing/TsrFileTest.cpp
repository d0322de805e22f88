/*
 * Checks how one output's routing tables travel from the card's data area into a .tsr file and
 * back, first through BuildTsrFile and LoadTsrFile and then through the tab buttons of the sheet.
 * The tests fill the shared data area with seeded numbers, build a file for output A or B, load it
 * into the same or the other output and compare raw bytes or single SI words. Golden gives an
 * independent picture of the file, while OutputTables gives the tables in a chosen input order, so
 * that a crosswise load can be compared. The tables and SI words are views into the data area, so
 * a file has to be built before the target is changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RoutingPageFixture.h"
#include "cards/routing/Karte_Router_MTP_Config_Sheet.h"
#include "cards/routing/TsrFile.h"
#include "platform/Files.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using SI = SiConfiguration;

// Every table of the four outputs, filled with numbers that name their place, with counts
// inside each table's room.
void FillTables(CardDataArea& d, uint32_t seed) {
    // The generator starts from a given seed, so a failing test sees the same table contents when
    // it is run again with the same build.
    std::mt19937 random(seed);
    for (int o = 0; o < 4; ++o) {
        for (size_t k = 0; k < SI::kSize; ++k)
            d.bytes[RoutingLayout::Si(o) + k] = uint8_t(random());
        for (size_t k = 0; k < RepetitionRates::kSize; ++k)
            d.bytes[RoutingLayout::Rates(o) + k] = uint8_t(random());
        const SiConfiguration si = SiConfigurationOf(d, o);
        // With all flags clear the target has nothing buffered and processed, so a load takes the
        // file's NIT and other-stream sources. Tests about kept settings set the flags themselves
        // afterwards.
        si.SetWord(SI::kFlags, 0);  // no kept settings
        for (int i = 0; i < 4; ++i) {
            const ServiceFilterTable s = ServiceFilterOf(d, o, i);
            s.Mode() = uint8_t(random() & 1);
            // The remainder gives 0 to 128, and 128 is the largest count a load accepts; 129 is
            // refused as damage. The component byte below is held to 0 to 32 for the same reason.
            s.Count() = uint8_t(random() % 129);
            for (int k = 0; k < s.Count(); ++k) {
                s.SetServiceId(k, uint16_t(random()));
                s.ComponentByte(k) = uint8_t(random() % 33);
            }
            const PidFilterTable p = PidFilterOf(d, o, i);
            // Any byte is a legal count here: 255 PIDs of two bytes take 510 of the table's 512
            // bytes.
            p.Count() = uint8_t(random());
            for (int k = 0; k < p.Count(); ++k) p.SetPid(k, uint16_t(random()));
            ServiceRemapOf(d, o, i).Count() = uint8_t(random() % 129);
            // The entry is written whatever the count is, even for a count of 0, so the byte
            // comparisons also cover data behind the last counted entry. The order in which the
            // two random arguments are evaluated is up to the compiler, so no test may rely on
            // particular values.
            ServiceRemapOf(d, o, i).Set(0, uint16_t(random()), uint16_t(random()));
            PidRemapOf(d, o, i).Count() = uint8_t(random());
            PidRemapOf(d, o, i).Set(7, uint16_t(random()), uint16_t(random()));
            CaIdSelectionOf(d, o, i).Count() = uint8_t(random() % 17);
            CaIdSelectionOf(d, o, i).SetId(3, uint16_t(random()));
            OperatorIdListOf(d, o, i).Count() = uint8_t(random() % 17);
            OperatorIdListOf(d, o, i).Set(2, uint16_t(random()), uint16_t(random()));
        }
    }
}

// Copies the text without its closing zero. Bytes that may be 0, such as the output number in the
// header, therefore have to be pushed singly.
void Put(std::vector<uint8_t>& out, const char* text) {
    out.insert(out.end(), text, text + std::strlen(text));
}
// Copies raw bytes with no check of the range; the caller must keep at + size within the data
// area.
void PutBlock(std::vector<uint8_t>& out, const CardDataArea& d, size_t at, size_t size) {
    out.insert(out.end(), d.bytes + at, d.bytes + at + size);
}

// The file as its layout says, written out by hand.
std::vector<uint8_t> Golden(const CardDataArea& d, int o) {
    // The output's own input comes first: 0, 1, 2, 3 for output A and 1, 0, 2, 3 for output B.
    // This works for o = 0 and 1 only, as o = 2 would give input -1.
    const int order[4] = {o, 1 - o, 2, 3};
    std::vector<uint8_t> out;
    Put(out, "[Header]\r\n");
    // "[Header]\r\n" is 10 characters long, so the output number stands at offset 10 of the file
    // and the 0x55 at offset 11.
    out.push_back(uint8_t(o));
    out.push_back(0x55);
    Put(out, "\r\n[SI-Config]\r\n");
    // The block sizes are plain numbers instead of the layout's constants, so a changed constant
    // shows up as a mismatch and cannot alter both sides alike.
    PutBlock(out, d, RoutingLayout::Si(o), 44);
    Put(out, "\r\n[Repetition]\r\n");
    PutBlock(out, d, RoutingLayout::Rates(o), 24);
    Put(out, "\r\n[Service-Filter]\r\n");
    // A table of 16904 bytes is 8 bytes in front and 128 entries of 132 bytes, since 8 + 128 * 132
    // = 16904. All four inputs of one kind follow each other before the next section begins.
    for (int i : order) PutBlock(out, d, RoutingLayout::ServiceFilter(o, i), 16904);
    Put(out, "\r\n[PID-Filter]\r\n");
    for (int i : order) PutBlock(out, d, RoutingLayout::PidFilter(o, i), 512);
    Put(out, "\r\n[Service-Remap]\r\n");
    for (int i : order) PutBlock(out, d, RoutingLayout::ServiceRemap(o, i), 514);
    Put(out, "\r\n[PID-Remap]\r\n");
    for (int i : order) PutBlock(out, d, RoutingLayout::PidRemap(o, i), 1022);
    Put(out, "\r\n[CA_ID_Select]\r\n");
    for (int i : order) PutBlock(out, d, RoutingLayout::CaSelection(o, i), 34);
    Put(out, "\r\n[OP_ID_List]\r\n");
    for (int i : order) PutBlock(out, d, RoutingLayout::Operators(o, i), 66);
    // Nothing follows the end mark, not even a line break.
    Put(out, "\r\n[END]");
    return out;
}

// The bytes of output o's tables, inputs in the given order.
std::vector<uint8_t> OutputTables(const CardDataArea& d, int o, std::array<int, 4> inputs) {
    std::vector<uint8_t> out;
    // The tables are grouped by input here, unlike in the file, where they are grouped by kind.
    // Reading one output in the order 1, 0, 2, 3 and another in 0, 1, 2, 3 gives equal bytes when
    // inputs A and B were swapped. The SI words and repetition rates are left out, as they do not
    // belong to an input.
    for (int i : inputs) {
        PutBlock(out, d, RoutingLayout::ServiceFilter(o, i), 16904);
        PutBlock(out, d, RoutingLayout::PidFilter(o, i), 512);
        PutBlock(out, d, RoutingLayout::ServiceRemap(o, i), 514);
        PutBlock(out, d, RoutingLayout::PidRemap(o, i), 1022);
        PutBlock(out, d, RoutingLayout::CaSelection(o, i), 34);
        PutBlock(out, d, RoutingLayout::Operators(o, i), 66);
    }
    return out;
}

// Gives each test its own temporary directory and resets the global state that saving, loading and
// the sheet leave behind, so the tests do not depend on their order.
class TsrFileTest : public RoutingPageTest {
protected:
    void SetUp() override {
        RoutingPageTest::SetUp();
        SetType(248);
        // The random seed can be the same from run to run, so it is the test's name that keeps the
        // directories of different tests apart.
        dir = std::filesystem::temp_directory_path() /
              ("koprana_tsr_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same seed and test name may have left; otherwise an
        // old file could pass for a newly saved one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The last used path outlives a test. The button test expects the first chooser to offer
        // "*.tsr" in the program folder, which needs an empty path.
        TsrFilePath().clear();
    }
    void TearDown() override {
        RoutingPageTest::TearDown();
        std::filesystem::remove_all(dir);
        // These globals are not part of the fixture and would carry over into the next test.
        Settings().NitFlags() = 0;
        SelectedOutputTab = 0;
    }
    std::string PathOf(const char* name) { return (dir / name).string(); }
    // Returns a view and not a copy: SetWord through it changes the card's data area, even when
    // the view itself is const.
    SiConfiguration Si(int o) { return SiConfigurationOf(Data(), o); }
    std::filesystem::path dir;
};

TEST_F(TsrFileTest, SavedFilesFollowTheLayoutByteForByte) {
    FillTables(Data(), 1);
    for (int o : {0, 1}) {
        SCOPED_TRACE(o);
        // Both outputs are needed, because B's file has its inputs in the order 1, 0, 2, 3 and a 1
        // in the header.
        EXPECT_EQ(BuildTsrFile(Data(), o), Golden(Data(), o));
    }
}

TEST_F(TsrFileTest, LoadingBackIntoTheSameOutputChangesNothing) {
    for (int o : {0, 1}) {
        SCOPED_TRACE(o);
        FillTables(Data(), 10 + o);
        // NIT settings that every output already shares are not changed by the spread.
        for (int other = 0; other < 4; ++other) {
            // Loading into A spreads its NIT source and PID to the other outputs, and loading into
            // B takes them from A. With equal values everywhere, and the flags already 0, neither
            // step changes a byte.
            Si(other).SetWord(SI::kNitSource, 0);
            Si(other).SetWord(SI::kNitPid, 0);
        }
        const std::vector<uint8_t> file = BuildTsrFile(Data(), o);
        // The copy goes on the heap because of its size: the 16 service filter tables alone take
        // 16 * 16904 = 270464 bytes.
        auto before = std::make_unique<CardDataArea>(Data());
        ASSERT_TRUE(LoadTsrFile(Data(), o, file));
        const auto diff =
            std::mismatch(before->bytes, before->bytes + sizeof(CardDataArea::bytes), Data().bytes);
        // When all bytes agree, mismatch stops at the end and the distance is the full size. The
        // streamed values are read only on failure, when both pointers are still inside the
        // arrays.
        EXPECT_EQ(diff.first - before->bytes, static_cast<long>(sizeof(CardDataArea::bytes)))
            << int(*diff.first) << " then " << int(*diff.second);
    }
}

TEST_F(TsrFileTest, AFileOfOutputALoadedIntoBSwapsInputsAAndB) {
    FillTables(Data(), 3);
    const SiConfiguration a = Si(0);
    a.SetWord(SI::kPatSource, 1);
    a.SetWord(SI::kBatSource, 0x0012);       // Input B, other bits go with the whole word
    a.SetWord(SI::kCatSource, 0x0009);       // Input A with bit 3
    a.SetWord(SI::kEitOtherSource, 0x0022);  // Input B, priority B
    a.SetWord(SI::kTdtSource, 3);            // Input C stays
    const std::vector<uint8_t> file = BuildTsrFile(Data(), 0);
    const std::vector<uint8_t> tablesOfA = OutputTables(Data(), 0, {0, 1, 2, 3});
    ASSERT_TRUE(LoadTsrFile(Data(), 1, file));
    // The file's own input becomes the target's own input: A's tables for input A are now B's
    // tables for input B, and the reverse, while C and D stay in place.
    EXPECT_EQ(OutputTables(Data(), 1, {1, 0, 2, 3}), tablesOfA);
    const SiConfiguration b = Si(1);
    EXPECT_EQ(b.Word(SI::kPatSource), 2);
    // The saved 0x0012 comes back as plain 1, so the upper bits are dropped here, whereas CAT
    // keeps its bit 3 and goes from 0x0009 to 0x000A.
    EXPECT_EQ(b.Word(SI::kBatSource), 1);
    EXPECT_EQ(b.Word(SI::kCatSource), 0x000A);
    EXPECT_EQ(b.Word(SI::kEitOtherSource), 0x0011);
    EXPECT_EQ(b.Word(SI::kTdtSource), 3);

    // A header naming neither A nor B: both inputs become the own input.
    std::vector<uint8_t> odd = file;
    // Offset 10 is the output number, right behind "[Header]\r\n". The file is still accepted with
    // a 7 there.
    odd[10] = 7;
    ASSERT_TRUE(LoadTsrFile(Data(), 1, odd));
    // Loaded into B, the saved PAT source 1 and the saved BAT source of input B both end as 2. In
    // the EIT word 0x0022 both source and priority name B already, so it stays as it is.
    EXPECT_EQ(Si(1).Word(SI::kPatSource), 2);
    EXPECT_EQ(Si(1).Word(SI::kBatSource), 2);
    EXPECT_EQ(Si(1).Word(SI::kEitOtherSource), 0x0022);

    // Every source word and both priorities move the same way, whatever else the word holds.
    struct Moved {
        // The byte offset of the word within the SI configuration. As an example, 0x0092 becomes
        // 0x00A1: the low digit goes from 2 to 1, and the high digit from 9 to A, which swaps its
        // input and keeps bit 3.
        size_t at;
        uint16_t saved, loaded;
    } const moved[] = {
        {SI::kPatSource, 2, 1},           {SI::kCatSource, 1, 2},
        {SI::kSdtActualSource, 2, 1},     {SI::kSdtOtherSource, 0x0101, 0x0102},
        {SI::kBatSource, 1, 2},           {SI::kEitActualSource, 0x0002, 0x0001},
        {SI::kEitScheduleSource, 1, 2},   {SI::kEitOtherSource, 0x0021, 0x0012},
        {SI::kTdtSource, 0x0001, 0x0002}, {SI::kEitOtherScheduleSource, 0x0092, 0x00A1},
    };
    for (const Moved& m : moved) Si(0).SetWord(m.at, m.saved);
    ASSERT_TRUE(LoadTsrFile(Data(), 1, BuildTsrFile(Data(), 0)));
    for (const Moved& m : moved) {
        SCOPED_TRACE(m.at);
        EXPECT_EQ(Si(1).Word(m.at), m.loaded);
    }
}

TEST_F(TsrFileTest, NitAndGlobalSettingsOfTheTarget) {
    FillTables(Data(), 4);
    Si(0).SetWord(SI::kNitSource, 2);
    Si(0).SetWord(SI::kNitPid, 0x0020);
    Si(0).SetWord(SI::kFlags, 0x0040);
    const std::vector<uint8_t> file = BuildTsrFile(Data(), 0);

    // Into A: the file's NIT settings spread to B, C and D; their own flags stay.
    Si(0).SetWord(SI::kNitPid, 0x0777);
    Data().bytes[74] = 1;  // D's tab does not exist: it gets them all the same
    for (int o = 1; o < 4; ++o) Si(o).SetWord(SI::kFlags, 0x003F);
    ASSERT_TRUE(LoadTsrFile(Data(), 0, file));
    for (int o = 1; o < 4; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(Si(o).Word(SI::kNitPid), 0x0020);
        EXPECT_EQ(Si(o).Word(SI::kNitSource), 2);
        // Only the two NIT bits, 0x44, are taken over: 0x003F without them is 0x003B, and the
        // file's 0x0040 added gives 0x007B.
        EXPECT_EQ(Si(o).Word(SI::kFlags), 0x007B);
    }

    // A static NIT buffered and processed on the target stays; so do global other sources.
    Si(0).SetWord(SI::kFlags, 0x0077);
    Si(0).SetWord(SI::kNitSource, 8);
    Si(0).SetWord(SI::kNitPid, 0x0010);
    Si(0).SetWord(SI::kSdtOtherSource, 8);
    // The low digit 8 is the global source and the high digit 1 the priority; the word is kept
    // whole.
    Si(0).SetWord(SI::kEitOtherSource, 0x0018);
    // A value found nowhere else, so any spread from A would be seen.
    Si(1).SetWord(SI::kNitPid, 0x0999);
    ASSERT_TRUE(LoadTsrFile(Data(), 0, file));
    EXPECT_EQ(Si(0).Word(SI::kNitSource), 8);
    EXPECT_EQ(Si(0).Word(SI::kNitPid), 0x0010);
    EXPECT_EQ(Si(0).Word(SI::kFlags) & 0x44, 0x44);
    EXPECT_EQ(Si(0).Word(SI::kSdtOtherSource), 8);
    EXPECT_EQ(Si(0).Word(SI::kEitOtherSource), 0x0018);
    EXPECT_EQ(Si(1).Word(SI::kNitPid), 0x0999) << "nothing spread";

    // Into B: B takes output A's NIT settings.
    ASSERT_TRUE(LoadTsrFile(Data(), 1, file));
    // The file holds source 2 and PID 0x0020, yet B ends with A's 8 and 0x0010: for output B the
    // NIT settings on the card win over the file.
    EXPECT_EQ(Si(1).Word(SI::kNitSource), 8);
    EXPECT_EQ(Si(1).Word(SI::kNitPid), 0x0010);
}

// The target keeps a global other-stream source only while those tables are buffered and
// processed, and a project NIT only while the NIT is; otherwise the file's value counts.
TEST_F(TsrFileTest, KeptSettingsNeedTheirTablesBufferedAndProcessed) {
    FillTables(Data(), 6);
    const SiConfiguration a = Si(0);
    // The file's values 3, 0x0034 and 4 differ from every old value in the cases, so the word read
    // afterwards tells whether the target or the file won.
    a.SetWord(SI::kSdtOtherSource, 3);
    a.SetWord(SI::kEitOtherSource, 0x0034);
    a.SetWord(SI::kEitOtherScheduleSource, 0x0034);
    a.SetWord(SI::kNitSource, 4);
    const std::vector<uint8_t> file = BuildTsrFile(Data(), 0);
    struct Case {
        // The flags and the old word are put on the target before the load, and loaded is the word
        // expected after it. With old NIT source 16, flags 0x0044 keep 16, but 0x0040 lacks the
        // processed bit 0x04 and gives the file's 4.
        const char* what;
        uint16_t flags;
        size_t at;
        uint16_t old, loaded;
    } const cases[] = {
        {"global SDT other", 0x0011, SI::kSdtOtherSource, 8, 8},
        {"global SDT other, not buffered", 0x0001, SI::kSdtOtherSource, 8, 3},
        {"global SDT other, not processed", 0x0010, SI::kSdtOtherSource, 8, 3},
        {"global EIT other", 0x0022, SI::kEitOtherSource, 0x0018, 0x0018},
        {"global EIT other schedule", 0x0022, SI::kEitOtherScheduleSource, 0x0018, 0x0018},
        {"EIT other schedule from an input", 0x0022, SI::kEitOtherScheduleSource, 0x0013, 0x0034},
        {"global EIT other, not buffered", 0x0002, SI::kEitOtherSource, 0x0018, 0x0034},
        {"static NIT", 0x0044, SI::kNitSource, 8, 8},
        {"dynamic NIT", 0x0044, SI::kNitSource, 16, 16},
        {"dynamic NIT, not processed", 0x0040, SI::kNitSource, 16, 4},
        {"NIT from an input", 0x0044, SI::kNitSource, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew in each round, since the load before may have replaced both the flags and the
        // word.
        a.SetWord(SI::kFlags, c.flags);
        a.SetWord(c.at, c.old);
        ASSERT_TRUE(LoadTsrFile(Data(), 0, file));
        EXPECT_EQ(Si(0).Word(c.at), c.loaded);
    }
}

TEST_F(TsrFileTest, DamagedFilesChangeNothing) {
    FillTables(Data(), 5);
    const std::vector<uint8_t> good = BuildTsrFile(Data(), 0);
    // Gives the offset of a section's first data byte: the start of its key, plus the key's
    // length, plus 2 for the line break. The key must be in the file, as a missing one would give
    // an offset past the end.
    auto find = [&good](const char* key) {
        const std::string k(key);
        return static_cast<size_t>(std::search(good.begin(), good.end(), k.begin(), k.end()) -
                                   good.begin()) +
               k.size() + 2;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> noHeader = good;
    noHeader[1] = 'X';
    cases.push_back({"no header", noHeader});
    // Ten bytes are just "[Header]\r\n", without the output number that has to follow.
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
    // Each file ends three bytes into a section, while the sections before it are whole. A load
    // that copied sections as it read them would already have changed the card, which the
    // comparison below would show.
    for (const char* key : {"[SI-Config]", "[Repetition]", "[Service-Filter]", "[PID-Filter]",
                            "[Service-Remap]", "[PID-Remap]", "[CA_ID_Select]", "[OP_ID_List]"})
        cases.push_back({key, std::vector<uint8_t>(good.begin(), good.begin() + find(key) + 3)});
    auto withByte = [&good](size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    // In the first service filter table the count is at byte 6 and the entries start at byte 8,
    // with the component byte 2 bytes into an entry.
    const size_t services = find("[Service-Filter]");
    cases.push_back({"129 services", withByte(services + 6, 129)});
    cases.push_back({"33 items", [&] {
                         // A count of 1 makes sure that the first entry is in use and its
                         // component byte gets checked.
                         std::vector<uint8_t> b = withByte(services + 6, 1);
                         b[services + 8 + 2] = 33;
                         return b;
                     }()});
    cases.push_back({"65 items", [&] {  // bit 7 is the PCR's, bit 6 counts
                         std::vector<uint8_t> b = withByte(services + 6, 1);
                         // 0x41 is 65. If only the low six bits were looked at, it would read as 1
                         // item and be accepted.
                         b[services + 8 + 2] = 0x41;
                         return b;
                     }()});
    // The count sits at byte 0 of the service remap and operator tables but at byte 1 of the CA
    // table. The PID tables have no such case, since every byte value is a legal count there.
    cases.push_back({"129 service remaps", withByte(find("[Service-Remap]"), 129)});
    cases.push_back({"17 CA IDs", withByte(find("[CA_ID_Select]") + 1, 17)});
    cases.push_back({"17 operator pairs", withByte(find("[OP_ID_List]"), 17)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto before = std::make_unique<CardDataArea>(Data());
        EXPECT_FALSE(LoadTsrFile(Data(), 1, c.bytes));
        // Compares the whole data area and not just output B, so a stray write to another output
        // fails too.
        EXPECT_EQ(0, std::memcmp(before->bytes, Data().bytes, sizeof(CardDataArea::bytes)));
    }

    // Missing sections keep their tables; the file's others are taken.
    std::vector<uint8_t> partial(good.begin(), good.begin() + find("[Repetition]") + 24);
    const std::vector<uint8_t> servicesOfB = OutputTables(Data(), 1, {0, 1, 2, 3});
    const std::vector<uint8_t> ratesOfA(Data().bytes + RoutingLayout::Rates(0),
                                        Data().bytes + RoutingLayout::Rates(0) + 24);
    ASSERT_TRUE(LoadTsrFile(Data(), 1, partial));
    EXPECT_EQ(OutputTables(Data(), 1, {0, 1, 2, 3}), servicesOfB);
    EXPECT_EQ(std::vector<uint8_t>(Data().bytes + RoutingLayout::Rates(1),
                                   Data().bytes + RoutingLayout::Rates(1) + 24),
              ratesOfA);
}

// Tables filled to their room are no damage: they load whole.
TEST_F(TsrFileTest, TablesFilledToTheirRoomLoad) {
    FillTables(Data(), 7);
    const ServiceFilterTable services = ServiceFilterOf(Data(), 0, 0);
    services.Count() = 128;
    // Raising the count brings entries into use that FillTables did not write, so all 128 get a
    // component byte within 0 to 32.
    for (int k = 0; k < 128; ++k) services.ComponentByte(k) = uint8_t(k % 33);
    // 0xA0 is 0x80 for the PCR plus 0x20 for 32 items. As a plain number it is above 32, so a
    // check that did not mask bit 7 would refuse it.
    services.ComponentByte(127) = 0xA0;  // 32 items and the PCR
    // The full tables are spread over all four inputs, so both the swapped and the unswapped ones
    // are loaded at their limit.
    ServiceRemapOf(Data(), 0, 1).Count() = 128;
    CaIdSelectionOf(Data(), 0, 2).Count() = 16;
    OperatorIdListOf(Data(), 0, 3).Count() = 16;
    const std::vector<uint8_t> tables = OutputTables(Data(), 0, {0, 1, 2, 3});
    ASSERT_TRUE(LoadTsrFile(Data(), 1, BuildTsrFile(Data(), 0)));
    EXPECT_EQ(OutputTables(Data(), 1, {1, 0, 2, 3}), tables);
}

TEST_F(TsrFileTest, TheTabButtonsSaveAndLoadWithTheirMessages) {
    FillTables(Data(), 6);
    // PIDs a person could have typed, so that leaving the tabs stores them.
    for (int o = 0; o < 4; ++o)
        for (size_t at : {SI::kCatPid, SI::kNitPid, SI::kEitActualPid, SI::kEitOtherPid})
            Si(o).SetWord(at, 0x0100);
    Karte_Router_MTP_Config_Sheet sheet;
    ShownPage shown(sheet);
    const std::vector<uint8_t> tables = OutputTables(Data(), 0, {0, 1, 2, 3});

    // Save: ".tsr" is added to a bare name; the chooser starts in the program folder.
    host.ExpectFile(PathOf("mine"));
    host.Expect("TSR-Configuration saved successful!", IDOK);
    sheet.Tab(0).Press(IDC_TSR_SAVE);
    host.RunFor(TsrConfigSheet::kTimerMs);
    // Stops the test here if no chooser was opened, because back() on an empty list is undefined.
    ASSERT_FALSE(host.fileRequests.empty());
    EXPECT_EQ(host.fileRequests.back().filter, "TSR-Configuration (*.tsr)|*.tsr||");
    EXPECT_EQ(host.fileRequests.back().initialName, JoinPath(ProgramDir, "*.tsr"));
    std::vector<uint8_t> saved;
    ASSERT_EQ(ReadWholeFile(PathOf("mine.tsr"), saved, 1 << 20), kReadOk);
    EXPECT_EQ(saved, BuildTsrFile(Data(), 0));

    // A target that cannot be written: the message, and the old file stays.
    host.ExpectFile(PathOf("mine.tsr"));
    host.Expect("File Error!", IDOK);
    // This save has to use up the failure, as the WriteFileAtomically further down must succeed
    // again.
    FailNextAtomicWriteAfter(100);
    sheet.Tab(0).Press(IDC_TSR_SAVE);
    host.RunFor(TsrConfigSheet::kTimerMs);
    // The path is remembered with the added ".tsr", although only "mine" was entered.
    EXPECT_EQ(host.fileRequests.back().initialName, PathOf("mine.tsr")) << "remembered";
    std::vector<uint8_t> still;
    ASSERT_EQ(ReadWholeFile(PathOf("mine.tsr"), still, 1 << 20), kReadOk);
    EXPECT_EQ(still, saved);

    // Load into B: the tables of A arrive crosswise; a file that is not one is refused.
    host.ExpectFile(PathOf("mine.tsr"));
    host.Expect("TSR-Configuration loaded successful!", IDOK);
    sheet.Inner().UserSelectTab(1);
    sheet.Tab(1).Press(IDC_TSR_LOAD);
    host.RunFor(TsrConfigSheet::kTimerMs);
    EXPECT_EQ(OutputTables(Data(), 1, {1, 0, 2, 3}), tables);
    // A load stores the tabs first, as leaving the page does; a refused file changes no more.
    ASSERT_TRUE(sheet.OnKillActive());
    const std::vector<uint8_t> stored = OutputTables(Data(), 1, {1, 0, 2, 3});
    // A single byte has no header, so the file can be read but is not a configuration. The missing
    // file below cannot be read at all and gets a different message.
    ASSERT_TRUE(WriteFileAtomically(PathOf("other.tsr"), std::vector<uint8_t>{'x'}));
    host.ExpectFile(PathOf("other.tsr"));
    host.Expect("No valid TSR-Configuration file!", IDOK);
    sheet.Tab(1).Press(IDC_TSR_LOAD);
    host.RunFor(TsrConfigSheet::kTimerMs);
    EXPECT_EQ(host.Prompts().back().type, MB_OK | MB_ICONSTOP);
    host.ExpectFile(PathOf("missing.tsr"));
    host.Expect("File Error!", IDOK);
    sheet.Tab(1).Press(IDC_TSR_LOAD);
    host.RunFor(TsrConfigSheet::kTimerMs);
    EXPECT_EQ(OutputTables(Data(), 1, {1, 0, 2, 3}), stored);
}

// Loading a file into a tab, switching a processing box and typing output A's NIT PID show the
// tabs again from the card: what was typed on the other tabs is stored first, not lost.
TEST_F(TsrFileTest, WhatShowsTheTabsAgainKeepsWhatWasTypedOnTheOthers) {
    // With hexadecimal display the typed "0301" is read as 0x0301, the value expected on the card
    // at the end.
    HexIdDisplay = 1;
    const std::string file = PathOf("a.tsr");
    ASSERT_TRUE(WriteFileAtomically(file, BuildTsrFile(Data(), 0)));
    // The same control number is used on each tab; which output it belongs to depends on the tab
    // it is looked up in.
    const int eitPid = TsrRowControlId(TSR_EIT_ACTUAL_PF, TSR_PID);
    struct Case {
        const char* what;
        std::function<void(Karte_Router_MTP_Config_Sheet&)> onTabA;
    } const cases[] = {
        {"Load",
         [&](Karte_Router_MTP_Config_Sheet& sheet) {
             host.ExpectFile(file);
             host.Expect("TSR-Configuration loaded successful!", IDOK);
             sheet.Tab(0).Press(IDC_TSR_LOAD);
         }},
        {"EIT processing",
         [](Karte_Router_MTP_Config_Sheet& sheet) { sheet.Tab(0).Press(IDC_TSR_PROCESS_EIT); }},
        {"NIT PID",
         [](Karte_Router_MTP_Config_Sheet& sheet) {
             sheet.Tab(0).Ctrl<Edit>(TsrRowControlId(TSR_NIT, TSR_PID)).UserType("0020");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EitFromInputsOnEveryOutput();
        Karte_Router_MTP_Config_Sheet sheet;
        ShownPage shown(sheet);
        sheet.Inner().UserSelectTab(1);
        sheet.Tab(1).Ctrl<Edit>(eitPid).UserType("0301");
        sheet.Inner().UserSelectTab(0);
        c.onTabA(sheet);
        host.RunFor(2 * TsrConfigSheet::kTimerMs);
        // Two things have to hold: the text is still on B's tab after the tabs were shown again,
        // and leaving the page then puts that value on the card.
        EXPECT_EQ(sheet.Tab(1).GetDlgItemText(eitPid), "0301");
        ASSERT_TRUE(sheet.OnKillActive());
        EXPECT_EQ(Si(1).Word(SI::kEitActualPid), 0x0301);
    }
}

}  // namespace
}  // namespace koprana
