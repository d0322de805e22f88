/*
 * Follows an LCN import from the simulated card to the selection table. ReadLcnInput fetches the
 * services of one input, by sub-command 0x50 or by item 65 for the router type 248, into that
 * input's area in Project().streamInfo. AddLcnServiceRows turns the area into text rows, and
 * ImportLcnRows merges those into the selection and counts new and known ones. The areas are
 * shared project state, so a read must come before the rows are taken from them. Further tests
 * cover the list of readable inputs and the dialog that reads the ticked ones in turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "comm/CommFixture.h"
#include "platform/Clock.h"
#include "project/StreamInfoRecords.h"
#include "project/Windows1252.h"
#include "satdb/LcnFile.h"
#include "satdb/LcnGrids.h"
#include "satdb/LcnImportDlg.h"
#include "satdb/LcnImportReading.h"
#include "sim/StreamCard.h"
#include "toolkit/Grid.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;

// LCN data as the transmodulators give it: total length, flags, TS-ID, ON-ID, services.
struct LcnService {
    uint16_t id;
    uint8_t streamType;
    Bytes name;
};
// Service count and name length are single bytes, so neither may exceed 255. A negative
// "announced" writes the true count; another value lets the header promise more services than
// follow. One service named "Only" makes 8 + 4 + 4 = 16 bytes and a length field of 13.
Bytes LcnData(bool valid, uint16_t tsId, uint16_t onId, const std::vector<LcnService>& services,
              int announced = -1) {
    Bytes d{0,
            0,
            static_cast<uint8_t>(valid ? 1 : 0),
            static_cast<uint8_t>(tsId >> 8),
            static_cast<uint8_t>(tsId),
            static_cast<uint8_t>(onId >> 8),
            static_cast<uint8_t>(onId),
            static_cast<uint8_t>(announced < 0 ? services.size() : announced)};
    for (const LcnService& s : services) {
        d.insert(d.end(), {static_cast<uint8_t>(s.id >> 8), static_cast<uint8_t>(s.id),
                           s.streamType, static_cast<uint8_t>(s.name.size())});
        d.insert(d.end(), s.name.begin(), s.name.end());
    }
    // The length counts the bytes behind the flags byte.
    const size_t total = d.size() - 3;
    d[0] = static_cast<uint8_t>(total >> 8);
    d[1] = static_cast<uint8_t>(total);
    return d;
}
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

class LcnImportTest : public CommTest {
protected:
    static constexpr int kSlot = 3;
    LcnImportTest() { AddUnit(0, 5); }

    // The tuner code holds the slot, counted from 1, in its low bits and the input in the top two:
    // 0x00, 0x80, 0x40 and 0xC0 stand for the input indexes 0, 1, 2 and 3. Slot 3 with 0x80 gives
    // 0x84, whose data end up in Area(1).
    LcnImportEntry Entry(int unit, int slot, uint8_t inputBits, uint8_t type) {
        return {"TP", Settings().UnitBusAddress(unit), static_cast<uint8_t>(inputBits + slot + 1),
                type, unit};
    }
    StreamInfoBlock Area(int input) { return StreamInfoBlock(Project().streamInfo[input].bytes); }
    // The 0x50 requests sent: their input byte and offset.
    std::vector<std::pair<int, int>> LcnRequests(const sim::Card& card) {
        // The input byte counts from 1, so input index 1 shows up as 2; the offset comes high byte
        // first. The size test keeps shorter requests from being read past their end.
        std::vector<std::pair<int, int>> out;
        for (const Bytes& b : card.subRequests)
            if (b.size() >= 5 && b[1] == 0x50) out.push_back({b[2], (b[3] << 8) | b[4]});
        return out;
    }
};

TEST_F(LcnImportTest, TheSubCommandReadCollectsEveryBlockAndFiltersTheNames) {
    sim::Card& card = PlaceCard(0, kSlot, 149);
    std::vector<LcnService> services;
    for (int k = 0; k < 15; ++k)
        services.push_back(
            {static_cast<uint16_t>(0x100 + k), 2, Text("Program " + std::to_string(k))});
    // The bytes 0x07, 0x85 and 0x9F are control codes that must vanish from the stored name,
    // leaving "One!".
    services[3].name = {'O', 'n', 0x85, 'e', 0x07, '!', 0x9F};
    card.subCommands.lcnData[2] = LcnData(true, 0x0444, 0x0001, services);
    // The data are 206 bytes long, and a block carries 100, so this range is what makes exactly
    // three requests, at 0, 100 and 200, the right answer.
    ASSERT_GE(card.subCommands.lcnData[2].size(), 200u);
    ASSERT_LT(card.subCommands.lcnData[2].size(), 300u);

    EXPECT_EQ(LcnReadResult::kRead, ReadLcnInput(nullptr, Entry(0, kSlot, 0x80, 149)));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 0}, {2, 100}, {2, 200}}), LcnRequests(card));
    const StreamInfoBlock area = Area(1);
    EXPECT_EQ(0x0444, area.TsId());
    EXPECT_EQ(15, area.ServiceCount());
    EXPECT_EQ("One!", area.Service(3).Name());
    EXPECT_EQ("Program 14", area.Service(14).Name());
    EXPECT_EQ(0x10E, area.Service(14).ServiceId());
    EXPECT_EQ(1, area.Service(14).RecordCount());
    EXPECT_EQ(2, area.Service(14).Record(0).StreamType());
}

// A block that comes short ends the data: the services read keep their own IDs and names,
// none takes another's.
TEST_F(LcnImportTest, AShortBlockLeavesTheLaterServicesInPlace) {
    sim::Card& card = PlaceCard(0, kSlot, 149);
    std::vector<LcnService> services;
    for (int k = 0; k < 15; ++k)
        services.push_back({static_cast<uint16_t>(0x100 + k), 2,
                            Text("Program " + std::string(1, 'A' + k) + "x")});
    const Bytes lcn = LcnData(true, 0x0444, 0x0001, services);
    ASSERT_GT(lcn.size(), 200u);
    // Builds a reply as the card sends it: input byte, offset, then the data, filled up with zeros
    // behind the end.
    auto block = [&](size_t offset, size_t bytes) {
        Bytes d{2, static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset)};
        for (size_t i = offset; i < offset + bytes; ++i) d.push_back(i < lcn.size() ? lcn[i] : 0);
        return d;
    };
    // The first reply brings 60 bytes instead of 100. The header takes 8 and a service 14, so
    // three services end at byte 50 and the fourth has its ID and six letters of its name.
    // Appending the block for offset 100 at byte 60 would mix a later service into the fourth,
    // hence the read has to stop here.
    card.subCommands.queued[0x50] = {block(0, 60), block(100, 100), block(200, 100)};
    EXPECT_EQ(LcnReadResult::kRead, ReadLcnInput(nullptr, Entry(0, kSlot, 0x80, 149)));
    const StreamInfoBlock area = Area(1);
    ASSERT_GE(area.StoredServiceCount(), 3);
    EXPECT_LT(area.StoredServiceCount(), 5);
    for (int k = 0; k < area.StoredServiceCount(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(0x100 + k, area.Service(k).ServiceId());
        const std::string name = "Program " + std::string(1, 'A' + k) + "x";
        // The stored name must be a beginning of the service's own name, which admits the fourth
        // one cut short.
        EXPECT_EQ(0u, name.rfind(area.Service(k).Name(), 0)) << area.Service(k).Name();
    }
}

TEST_F(LcnImportTest, SubCommandDataBeyondTheRoomStaysInside) {
    sim::Card& card = PlaceCard(0, kSlot, 152);
    std::vector<LcnService> services;
    // The largest list the count byte allows, with one name of the largest length. It comes to
    // 1791 bytes, which takes 18 blocks of 100; of the 255 services the area keeps 128, and the
    // long name is cut to its field.
    for (int k = 0; k < 255; ++k)
        services.push_back({static_cast<uint16_t>(k), 1, Bytes(k == 0 ? 255 : 2, 'x')});
    card.subCommands.lcnData[1] = LcnData(true, 1, 1, services);
    EXPECT_EQ(LcnReadResult::kRead, ReadLcnInput(nullptr, Entry(0, kSlot, 0x00, 152)));
    EXPECT_EQ(18u, LcnRequests(card).size());
    EXPECT_EQ(128, Area(0).StoredServiceCount());
    EXPECT_EQ(std::string(ServiceInfoFields::kNameWidth - 1, 'x'), Area(0).Service(0).Name());
    // More services announced than the data carry: the read stops at the end of the data.
    card.subCommands.lcnData[1] = LcnData(true, 1, 1, {{7, 1, Text("Only")}}, 200);
    EXPECT_EQ(LcnReadResult::kRead, ReadLcnInput(nullptr, Entry(0, kSlot, 0x00, 152)));
    EXPECT_EQ(1, Area(0).StoredServiceCount());
}

TEST_F(LcnImportTest, ARouterInputIsReadWithItem65) {
    sim::Card& card = PlaceCard(0, kSlot, 248);
    sim::StreamDescription d;
    d.tsId = 0x0403;
    d.onId = 0x0001;
    d.services = {
        {.serviceId = 0x2B66, .name = "Das Erste HD", .streams = {{27, 0x1FF}}, .serviceType = 0}};
    // First not there yet, then twice still collecting (129 services): read until complete.
    sim::DescribeInput(card, 3, d, 1, 2);
    // Input bits 0x40 mean index 2, which is the input described above as number 3. The service
    // type is 0, so HD-TV has to come from stream type 27.
    EXPECT_EQ(LcnReadResult::kRead, ReadLcnInput(nullptr, Entry(0, kSlot, 0x40, 248)));
    EXPECT_EQ(0x0403, Area(2).TsId());
    ASSERT_EQ(1, Area(2).ServiceCount());
    EXPECT_EQ("Das Erste HD", Area(2).Service(0).Name());
    EXPECT_EQ("HD-TV", LcnServiceType(2, 0));
}

TEST_F(LcnImportTest, InvalidDataTimeOutAfterFiveSecondsAndCountAsRead) {
    sim::Card& card = PlaceCard(0, kSlot, 110);
    // The card does answer, but with the valid flag clear, so the read keeps asking until its time
    // is up.
    card.subCommands.lcnData[1] = LcnData(false, 1, 1, {});
    const uint32_t start = TheClock().TickCount();
    host.Expect("No LCN-Informations present!", IDOK);
    LcnImportEntry entry = Entry(0, kSlot, 0x00, 110);
    entry.name = "ORF \xD6";  // stored as Windows-1252
    EXPECT_EQ(LcnReadResult::kTimedOut, ReadLcnInput(nullptr, entry));
    EXPECT_GE(TheClock().TickCount() - start, 5000u);
    EXPECT_LT(TheClock().TickCount() - start, 6000u) << "no read begins after five seconds";
    // The caption is UTF-8, so the name's single byte 0xD6 must have been converted on the way.
    EXPECT_EQ("Transponder \"ORF \u00D6\"", host.Prompts().back().caption);
}

TEST_F(LcnImportTest, NoInputSignalStopsTheRead) {
    sim::Card& card = PlaceCard(0, kSlot, 248);
    sim::SetInputStatus(card, {0x80, 0, 0, 0});
    CardData(0, kSlot).U8(78) = 1;  // the input is in use
    host.Expect("No input signal!", IDOK);
    // A missing signal is reported as kFailed, unlike invalid data, which give kTimedOut; the
    // difference matters to the dialog, which stops after a failure.
    EXPECT_EQ(LcnReadResult::kFailed, ReadLcnInput(nullptr, Entry(0, kSlot, 0x00, 248)));
    EXPECT_EQ(0, Area(0).StoredServiceCount());
}

// A transponder that cannot be read ends the reading there: the ticked ones after it are not
// read.
TEST_F(LcnImportTest, AFailedReadEndsTheReadingAtItsTransponder) {
    sim::Card& dead = PlaceCard(0, 1, 248);
    sim::SetInputStatus(dead, {0x80, 0, 0, 0});
    CardData(0, 1).U8(78) = 1;
    Card(0, 1).SetName(0, "No signal");
    // The readable card sits in a higher slot and is therefore listed second, behind the one that
    // fails.
    sim::Card& good = PlaceCard(0, kSlot, 149);
    good.subCommands.lcnData[0] = LcnData(true, 0x0444, 0x0001, {{0x100, 2, Text("ZDF")}});
    Card(0, kSlot).SetName(0, "Readable");
    LCN_ImportDlg dlg;
    dlg.Create(nullptr);
    host.RunFor(200);  // the tree is built
    ASSERT_EQ(2u, dlg.Entries().size());
    ASSERT_EQ("No signal", dlg.Entries()[0].name);
    for (size_t i = 0; i < 2; ++i) dlg.Tree().SetCheck(dlg.ItemOf(i), true);
    host.Expect("No input signal!", IDOK);
    dlg.OnRead();
    // The prompt must really have come up; otherwise an empty request list could also mean that no
    // reading was started.
    host.VerifyAllUsed();
    EXPECT_TRUE(LcnRequests(good).empty());
    EXPECT_EQ(2, dlg.ServiceGrid().GetRows()) << "nothing read";
    dlg.DestroyWindow();
}

// Service type, then the components of a type-0 service.
TEST_F(LcnImportTest, ServiceTypesAndComponentsGiveTheProgramType) {
    // A service type other than 0 decides alone: 12 gives no program type although component 2
    // would make it SD-TV. For type 0 the components are searched, and a TV component outranks a
    // radio one wherever it stands: 129 alone gives Radio, 129 with 1 gives SD-TV, and 4 followed
    // by 26 gives HD-TV.
    struct Case {
        uint16_t serviceType;
        std::vector<uint16_t> streams;
        const char* type;
    } cases[] = {
        {1, {}, "SD-TV"},    {211, {}, "SD-TV"},   {2, {}, "Radio"},      {25, {}, "HD-TV"},
        {27, {}, "HD-TV"},   {0, {3, 2}, "SD-TV"}, {0, {17}, "Radio"},    {0, {4, 26}, "HD-TV"},
        {0, {}, ""},         {0, {6, 5}, ""},      {12, {2}, ""},         {0, {129, 1}, "SD-TV"},
        {0, {129}, "Radio"}, {0, {15}, "Radio"},   {0, {5, 27}, "HD-TV"},
    };
    // The records are written straight into the area of input 0, so no card or read takes part.
    uint8_t* area = Project().streamInfo[0].bytes;
    for (const Case& c : cases) {
        uint8_t* s = area + StreamInfoFields::kServices;
        // The cases share one service record, and without clearing it the components of a longer
        // case would remain behind those of a shorter one.
        std::memset(s, 0, ServiceInfoFields::kSize);
        PutU16(s + ServiceInfoFields::kServiceType, c.serviceType);
        PutI32(s + ServiceInfoFields::kRecordCount, static_cast<int32_t>(c.streams.size()));
        for (size_t k = 0; k < c.streams.size(); ++k)
            PutU16(s + ServiceInfoFields::kRecords + PidInfoFields::kSize * k +
                       PidInfoFields::kStreamType,
                   c.streams[k]);
        EXPECT_EQ(c.type, LcnServiceType(0, 0)) << c.serviceType << " " << c.streams.size();
    }
}

TEST_F(LcnImportTest, ReadingTwiceAddsNoRowsAndTheImportCountsWhatWasThere) {
    sim::Card& card = PlaceCard(0, kSlot, 149);
    card.subCommands.lcnData[1] =
        LcnData(true, 0x10, 0x01,
                {{0x21, 2, Text("Eins")}, {0x22, 3, Text("Zwei")}, {0x23, 6, Text("Drei")}});
    std::vector<SelectionRow> rows;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(LcnReadResult::kRead, ReadLcnInput(nullptr, Entry(0, kSlot, 0x00, 149)));
        // Two of three services become rows: "Drei" has stream type 6, which yields no program
        // type. The second round finds both rows present and adds none.
        EXPECT_EQ(round == 0 ? 2 : 0, AddLcnServiceRows(0, true, rows));
    }
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ((SelectionRow{"Eins", "SD-TV", "0021", "0010", "0001"}), rows[0]);
    EXPECT_EQ((SelectionRow{"Zwei", "Radio", "0022", "0010", "0001"}), rows[1]);

    std::vector<SelectionRow> selection;
    LcnImportCount count = ImportLcnRows(rows, selection);
    EXPECT_EQ("2 new LCN-Informations were imported!", LcnImportMessage(count));
    // Falsifying the type shows that it is no part of the comparison: the row is still recognised
    // by its other cells, and the import puts SD-TV back.
    selection[0][1] = "Radio";
    count = ImportLcnRows({rows[0]}, selection);
    EXPECT_EQ("SD-TV", selection[0][1]);  // only the type changes
    EXPECT_EQ(
        "0 new LCN-Informations were imported!\n\n1 record was contained already in the "
        "database!",
        LcnImportMessage(count));
    // Besides the plural of the message this row checks the order: it is added last but has to
    // stand first in the selection, which the import keeps sorted by name.
    rows.push_back({"Alpha", "HD-TV", "0001", "0002", "0003"});
    count = ImportLcnRows(rows, selection);
    EXPECT_EQ(
        "1 new LCN-Informations were imported!\n\n2 records were contained already in the "
        "database!",
        LcnImportMessage(count));
    EXPECT_EQ("Alpha", selection[0][0]);
}

// The LCN database keeps 30 characters of a name (Windows-1252 bytes). A service imported with
// a longer name, the database saved and opened again, and the same service imported again: it
// finds its row instead of adding a second one.
TEST_F(LcnImportTest, LongNamesFindTheirRowAfterTheDatabaseWasSavedAndOpened) {
    const std::string name30 = "Bayerisches Fernsehen Nord Sud";
    ASSERT_EQ(30u, name30.size());
    // The limit counts Windows-1252 bytes, not UTF-8 ones. The first 30 bytes end behind "HD"; in
    // UTF-8 the three umlauts take two bytes each, so a cut at 30 there would already lose " HD".
    const std::string accented = "Sch\xFCler TV Kan\xE4l \xD6sterreich HD Plus";  // 35 bytes
    ASSERT_EQ(35u, accented.size());
    sim::Card& card = PlaceCard(0, kSlot, 149);
    card.subCommands.lcnData[1] = LcnData(true, 0x10, 0x01,
                                          {{0x21, 2, Text("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456")},
                                           {0x22, 2, Text(accented)},
                                           {0x23, 2, Text(name30)},
                                           {0x24, 3, Text("Eins")}});
    // Goes the whole way from the card again, with a fresh row list, so the names arrive in full
    // length both times.
    const auto import = [&](std::vector<SelectionRow>& selection) {
        EXPECT_EQ(LcnReadResult::kRead, ReadLcnInput(nullptr, Entry(0, kSlot, 0x00, 149)));
        std::vector<SelectionRow> read;
        EXPECT_EQ(4, AddLcnServiceRows(0, true, read));
        return ImportLcnRows(read, selection);
    };

    std::vector<SelectionRow> selection;
    EXPECT_EQ(4, import(selection).added);
    std::vector<LcnFileRow> rows;
    for (const SelectionRow& r : selection) rows.push_back(FileRowOfSelection(r, true));
    const LcnFileContent saved = ParseLcnFile(LcnDatabaseFileText(true, rows), kLcnDatabaseRules);
    std::vector<SelectionRow> reopened;
    for (const LcnFileRow& r : saved.rows) reopened.push_back(SelectionRowOf(r, true));
    // Equality before and after the file means the names were already cut when they were imported,
    // not just when they were saved.
    EXPECT_EQ(selection, reopened);

    const LcnImportCount again = import(reopened);
    EXPECT_EQ(0, again.added);
    EXPECT_EQ(4, again.contained);
    ASSERT_EQ(4u, reopened.size());
    std::vector<std::string> names;
    // Converted back to Windows-1252 so that the accented name can be compared with the first 30
    // bytes of its source.
    for (const SelectionRow& r : reopened) names.push_back(Utf8ToCp1252(r[lcngrid::kName]));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", name30, "Eins",
                                        accented.substr(0, 30)}),
              names);
}

TEST_F(LcnImportTest, UnaddressedUnitsKeepTheirOwnIndex) {
    AddUnit(1, 241);
    // Both units now share address 241, so an entry cannot find its unit through the address and
    // has to carry the index itself.
    Settings().UnitBusAddress(0) = 241;
    for (int unit : {0, 1}) {
        CardRecord& c = Card(unit, 2);
        c.Type() = 110;
        c.SetName(0, unit == 0 ? "First" : "Second");
    }
    const std::vector<LcnImportEntry> entries = CollectLcnImportEntries();
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("First", entries[0].name);
    EXPECT_EQ(0, entries[0].unit);
    EXPECT_EQ("Second", entries[1].name);
    EXPECT_EQ(1, entries[1].unit);
    EXPECT_EQ(2, entries[1].Slot());
}

// The third and fourth inputs of the routers 194 and 248 are listed while in use and named,
// with their own input bits.
TEST_F(LcnImportTest, RouterInputsThreeAndFourAreListedWithTheirInputBits) {
    for (int slot : {1, 4}) {
        CardRecord& c = Card(0, slot);
        c.Type() = slot == 1 ? 194 : 248;
        CardDataArea& d = CardData(0, slot);
        d.SetInputName(2, slot == 1 ? "C third" : "E third");
        d.SetInputName(3, slot == 1 ? "D fourth" : "F fourth");
        // Byte 82 marks the third input as used, and bit 0 of byte 84 the fourth. "F fourth" is
        // named but not in use, so three entries remain of the four names set.
        d.U8(82) = 1;
        d.U8(84) = slot == 1 ? 3 : 2;  // bit 0 clear: the fourth input of slot 5 is not used
    }
    const std::vector<LcnImportEntry> entries = CollectLcnImportEntries();
    ASSERT_EQ(3u, entries.size());
    const struct {
        const char* name;
        uint8_t tunerCode;
        // The slot part of the code counts from 1: slot 1 with 0x40 gives 0x42, with 0xC0 it gives
        // 0xC2, and slot 4 with 0x40 gives 0x45.
        int input;
    } expected[] = {{"C third", 0x42, 2}, {"D fourth", 0xC2, 3}, {"E third", 0x45, 2}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].name, entries[i].name);
        EXPECT_EQ(expected[i].tunerCode, entries[i].tunerCode);
        EXPECT_EQ(expected[i].input, entries[i].Input());
        EXPECT_EQ(0, entries[i].unit);
    }
}

}  // namespace
}  // namespace koprana
