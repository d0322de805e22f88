#include <gtest/gtest.h>

#include "comm/CardParameterFields.h"
#include "comm/CardParameters.h"
#include "comm/SubCommandFixture.h"
#include "project/ConfigTableCodec.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

class CardParameterListTest : public SubCommandTest {
protected:
    CardParameterListTest() { Place(244); }

    // The words of a received block from data byte 2 on.
    static std::vector<uint16_t> Words(const Bytes& block) {
        std::vector<uint16_t> words;
        for (size_t i = 4; i + 1 < block.size(); i += 2)
            words.push_back(static_cast<uint16_t>((block[i] << 8) | block[i + 1]));
        return words;
    }
};

TEST_F(CardParameterListTest, NinePidsGoOutInTwoParts) {
    for (int channel : {0, 1}) {
        const size_t count = channel ? 1364 : 554;
        Rec().SetU16(count, 9);
        for (int i = 0; i < 9; ++i)
            Rec().SetU16(count + 2 + 2 * i, static_cast<uint16_t>(0x100 + i));
        SimCard().subRequests.clear();
        ASSERT_EQ(WritePidFilterList(nullptr, 0, 0, channel), 1);
        ASSERT_EQ(Blocks().size(), 2u);
        const uint8_t b = channel ? 0x80 : 0;
        EXPECT_EQ(Bytes(Blocks()[0].begin(), Blocks()[0].begin() + 4),
                  (Bytes{19, 0x6B, static_cast<uint8_t>(b | 0), 9}));
        EXPECT_EQ(Blocks()[1], (Bytes{5, 0x6B, static_cast<uint8_t>(b | 1), 9, 0x01, 0x08}));
        EXPECT_EQ(Words(Blocks()[0]).front(), 0x100);
    }
    EXPECT_EQ(DeviceDataWritten, 1);

    // The card keeps the list; reading it back asks for both parts.
    Rec().SetU16(1364, 0);
    SimCard().subRequests.clear();
    ASSERT_EQ(ReadPidFilterList(nullptr, 0, 0, 1), 1);
    EXPECT_EQ(Blocks().size(), 2u);
    EXPECT_EQ(Blocks()[1], (Bytes{2, 0x6A, 0x81}));
    EXPECT_EQ(Rec().U16(1364), 9);
    EXPECT_EQ(Rec().U16(1366 + 16), 0x108);
}

// On channel B, the SI PIDs and the PIDs remapped onto them carry bit 15; channel A sends the
// same list unchanged. Reading clears the marks again.
TEST_F(CardParameterListTest, SiCarryingPidsAreMarkedOnChannelB) {
    SetWords(1560, {1, 0x0011, 0x0010});
    SetWords(750, {1, 0x0011, 0x0010});
    SetWords(1364, {4, 0x0011, 0x0001, 0x0010, 0x0020});
    SetWords(554, {4, 0x0011, 0x0001, 0x0010, 0x0020});
    ASSERT_EQ(WritePidFilterList(nullptr, 0, 0, 1), 1);
    EXPECT_EQ(Words(Blocks().back()), (std::vector<uint16_t>{0x8011, 0x8001, 0x8010, 0x0020}));
    ASSERT_EQ(WritePidFilterList(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Words(Blocks().back()), (std::vector<uint16_t>{0x0011, 0x0001, 0x0010, 0x0020}));

    SetWords(1364, {0, 0, 0, 0, 0});
    ASSERT_EQ(ReadPidFilterList(nullptr, 0, 0, 1), 1);
    EXPECT_EQ(Rec().U16(1366), 0x0011);
    EXPECT_EQ(Rec().U16(1370), 0x0010);

    // Only channel B's own remappings count, each pair by its own source and target.
    SetWords(750, {1, 0x0022, 0x0010});
    SetWords(1560, {2, 0x0055, 0x0010, 0x0033, 0x0001});
    SetWords(1364, {3, 0x0022, 0x0033, 0x0055});
    ASSERT_EQ(WritePidFilterList(nullptr, 0, 0, 1), 1);
    EXPECT_EQ(Words(Blocks().back()), (std::vector<uint16_t>{0x0022, 0x8033, 0x8055}));
}

// Reading clears bit 15 of every PID of the filter and remapping lists, the last one too;
// service and CA system ids are stored as the card sends them.
TEST_F(CardParameterListTest, ReadsClearTheMarksOfPidsOnly) {
    using Reader = int (*)(Window*, int, int, int);
    struct Case {
        Reader read;
        card_field::ListField list;
        int channel;
        std::vector<uint16_t> sent, stored;
    };
    const Case cases[] = {
        {ReadPidFilterList,
         card_field::kPidFilterList,
         1,
         {0x8011, 0x0020, 0x8010},
         {0x0011, 0x0020, 0x0010}},
        {ReadPidRemapList,
         card_field::kPidRemapList,
         0,
         {0x0011, 0x8010, 0x0022, 0x8001},
         {0x0011, 0x0010, 0x0022, 0x0001}},
        {ReadSidFilterList, card_field::kSidFilterList, 0, {0x0101, 0x8102}, {0x0101, 0x8102}},
        {ReadCaSystemIdList, card_field::kCaSystemIdList, 1, {0x0B00, 0x8B01}, {0x0B00, 0x8B01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sub-command 0x" << std::hex << int(c.list.readSub));
        sim::CardSubCommands::List& list = SimCard().subCommands.lists[{c.list.readSub, c.channel}];
        list.count = static_cast<uint8_t>(c.sent.size() / c.list.wordsPerEntry);
        list.words = c.sent;
        ASSERT_EQ(c.read(nullptr, 0, 0, c.channel), 1);
        EXPECT_EQ(Rec().U16(c.list.Count(c.channel)), list.count);
        std::vector<uint16_t> stored;
        for (size_t i = 0; i < c.sent.size(); ++i)
            stored.push_back(Rec().U16(c.list.Entries(c.channel) + 2 * i));
        EXPECT_EQ(stored, c.stored);
    }
}

// A write the card refuses part-way fails: the card holds only the start of the list, and
// no later part goes out.
TEST_F(CardParameterListTest, AWriteRefusedPartWayFails) {
    using Writer = int (*)(Window*, int, int, int);
    struct Case {
        Writer write;
        card_field::ListField list;
        int channel;
        int count;
    };
    const Case cases[] = {
        {WriteSidFilterList, card_field::kSidFilterList, 0, 20},
        {WritePidFilterList, card_field::kPidFilterList, 1, 20},
        {WritePidRemapList, card_field::kPidRemapList, 0, 6},
        {WriteCaSystemIdList, card_field::kCaSystemIdList, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sub-command 0x" << std::hex << int(c.list.writeSub));
        Rec().SetU16(c.list.Count(c.channel), static_cast<uint16_t>(c.count));
        for (int i = 0; i < c.count * c.list.wordsPerEntry; ++i)
            Rec().SetU16(c.list.Entries(c.channel) + 2 * i, static_cast<uint16_t>(0x200 + i));
        SimCard().subRequests.clear();
        headEnd.Inject(sim::Fault::On(0xE7, 1, sim::Fault::After(1, sim::Fault::Status(7))));
        host.Expect("Communication error! (0x07)", IDNO);
        EXPECT_EQ(c.write(nullptr, 0, 0, c.channel), 0);
        headEnd.ClearFaults();
        host.VerifyAllUsed();
        for (const Bytes& block : Blocks()) EXPECT_LE(block[2] & 0x7F, 1);
    }
}

TEST_F(CardParameterListTest, EmptyListsTakeOneTelegram) {
    ASSERT_EQ(WriteSidFilterList(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{3, 0x69, 0, 0}));
    Rec().SetU16(1594, 7);
    ASSERT_EQ(ReadCaSystemIdList(nullptr, 0, 0, 1), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{2, 0x74, 0x80}));
    EXPECT_EQ(Rec().U16(1594), 0);
    EXPECT_EQ(headEnd.Received().size(), 2u);
}

TEST_F(CardParameterListTest, RemappingsGoInPairsWithSiTargetsMarked) {
    SetWords(750, {5, 1, 0x0010, 2, 0x0001, 3, 0x0030, 4, 0x0040, 5, 0x0050});
    ASSERT_EQ(WritePidRemapList(nullptr, 0, 0, 0), 1);
    ASSERT_EQ(Blocks().size(), 2u);
    EXPECT_EQ(Blocks()[0][0], 3 + 16);
    EXPECT_EQ(Words(Blocks()[0]),
              (std::vector<uint16_t>{1, 0x8010, 2, 0x8001, 3, 0x0030, 4, 0x0040}));
    EXPECT_EQ(Blocks()[1], (Bytes{7, 0x6D, 1, 5, 0, 5, 0, 0x50}));

    // A card that filters SI itself gets the targets as they are.
    Rec().U8(1363) = 0x01;
    ASSERT_EQ(WritePidRemapList(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Words(Blocks()[2])[1], 0x0010);

    SetWords(750, {0, 0, 0});
    ASSERT_EQ(ReadPidRemapList(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Rec().U16(750), 5);
    EXPECT_EQ(Rec().U16(754), 0x0010);
    EXPECT_EQ(Rec().U16(752 + 4 * 4 + 2), 0x0050);
}

// Counts beyond a list's room, in the record or in an answer, never reach past the list.
TEST_F(CardParameterListTest, CountsAreBoundedByTheirLists) {
    Rec().SetU16(554, 50);
    ASSERT_EQ(WritePidFilterList(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Blocks().size(), 4u);
    for (const Bytes& block : Blocks()) EXPECT_EQ(block[3], 32);

    sim::CardSubCommands::List& list = SimCard().subCommands.lists[{0x6A, 0}];
    list.count = 40;
    list.words.clear();
    for (int i = 0; i < 40; ++i) list.words.push_back(static_cast<uint16_t>(0x200 + i));
    Rec().SetU16(620, 0x4321);  // the next field
    SimCard().subRequests.clear();
    ASSERT_EQ(ReadPidFilterList(nullptr, 0, 0, 0), 1);
    EXPECT_EQ(Blocks().size(), 4u);
    EXPECT_EQ(Rec().U16(554), 32);
    EXPECT_EQ(Rec().U16(556 + 2 * 31), 0x200 + 31);
    EXPECT_EQ(Rec().U16(620), 0x4321);

    // A card that owes entries but sends none ends the read with what came, and says so.
    list.count = 12;
    list.words.resize(8);
    host.Expect("The received configuration table is invalid?", IDOK);
    ASSERT_EQ(ReadPidFilterList(nullptr, 0, 0, 0), 0);
    host.VerifyAllUsed();
    EXPECT_EQ(Rec().U16(554), 8);
}

// A read refused part-way (the person declines the retry) keeps the entries that came and
// counts only those, never the old entries behind them; one refused at once keeps the list.
TEST_F(CardParameterListTest, AReadCutOffPartWayCountsOnlyTheEntriesThatCame) {
    using Reader = int (*)(Window*, int, int, int);
    struct Case {
        Reader read;
        card_field::ListField list;
        int channel;
        int count;   // entries the card holds
        int refuse;  // the part whose answer carries an error status
        int counted;
    };
    const Case cases[] = {
        {ReadPidFilterList, card_field::kPidFilterList, 0, 20, 1, 8},
        {ReadPidFilterList, card_field::kPidFilterList, 1, 20, 2, 16},
        {ReadSidFilterList, card_field::kSidFilterList, 1, 12, 1, 8},
        {ReadPidRemapList, card_field::kPidRemapList, 0, 6, 1, 4},
        {ReadCaSystemIdList, card_field::kCaSystemIdList, 0, 10, 1, 8},
        {ReadPidFilterList, card_field::kPidFilterList, 0, 20, 0, 20},
        {ReadSidFilterList, card_field::kSidFilterList, 0, 12, 0, 12},
        {ReadPidRemapList, card_field::kPidRemapList, 1, 6, 0, 6},
        {ReadCaSystemIdList, card_field::kCaSystemIdList, 1, 10, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "sub-command 0x" << std::hex << int(c.list.readSub) << std::dec
                     << ", channel " << c.channel << ", part " << c.refuse);
        const int words = c.count * c.list.wordsPerEntry;
        sim::CardSubCommands::List& list = SimCard().subCommands.lists[{c.list.readSub, c.channel}];
        list.count = static_cast<uint8_t>(c.count);
        list.words.clear();
        for (int i = 0; i < words; ++i) list.words.push_back(static_cast<uint16_t>(0x200 + i));
        const size_t countField = c.list.Count(c.channel), entries = c.list.Entries(c.channel);
        Rec().SetU16(countField, static_cast<uint16_t>(c.count));
        for (int i = 0; i < words; ++i)
            Rec().SetU16(entries + 2 * i, static_cast<uint16_t>(0x0A00 + i));

        headEnd.Inject(sim::Fault::On(0xE7, 1, sim::Fault::After(c.refuse, sim::Fault::Status(7))));
        host.Expect("Communication error! (0x07)", IDNO);
        EXPECT_EQ(c.read(nullptr, 0, 0, c.channel), 0);
        headEnd.ClearFaults();

        ASSERT_EQ(Rec().U16(countField), c.counted);
        const int came = c.refuse * 8;  // words in the parts before the refused one
        for (int i = 0; i < c.counted * c.list.wordsPerEntry; ++i)
            EXPECT_EQ(Rec().U16(entries + 2 * i), i < came ? 0x200 + i : 0x0A00 + i) << i;
    }
}

TEST_F(CardParameterListTest, SiFilterFlagsNameTheCarryingPids) {
    Rec().U8(1363) = 0xFF;
    SetWords(1364, {2, 0x0001, 0x0100});
    SetWords(1560, {2, 0x0444, 0x0010, 0x0555, 0x0010});
    Settings().NitFlags() = 0x01;
    ASSERT_EQ(WriteSiFilterFlags(nullptr, 0, 0), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{6, 0x77, 0x0F, 0x05, 0x55, 0x00, 0x01}));
    EXPECT_EQ(Rec().U8(1363), 0x07);

    // NIT made by the bus controller: no bit 3.
    Settings().NitFlags() = 0x09;
    SetWords(1560, {1, 0x0666, 0x0001});
    SetWords(1364, {0});
    Rec().U8(1363) = 0;
    ASSERT_EQ(WriteSiFilterFlags(nullptr, 0, 0), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{6, 0x77, 0x04, 0x00, 0x10, 0x06, 0x66}));

    Rec().U8(1363) = 0;
    ASSERT_EQ(ReadSiFilterFlags(nullptr, 0, 0), 1);
    EXPECT_EQ(Rec().U8(1363), 0x04);

    // Lists that no longer pass the SI PIDs take back the bits an earlier write set.
    Settings().NitFlags() = 0;
    SetWords(1560, {0});
    SetWords(1364, {1, 0x0100});
    Rec().U8(1363) = 0x0F;
    ASSERT_EQ(WriteSiFilterFlags(nullptr, 0, 0), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{6, 0x77, 0x01, 0x00, 0x10, 0x00, 0x01}));
    EXPECT_EQ(Rec().U8(1363), 0x01);
}

TEST_F(CardParameterListTest, SourceLockKeepsIdsAlreadySet) {
    SimCard().subCommands.blocks[{0x4A, 0}] = {0x11, 0x11, 0x22, 0x22, 0x01,
                                               0x33, 0x33, 0x44, 0x44, 0x01};
    Rec().SetTransportStreamId(1, 0x0B0B);
    ASSERT_EQ(ReadSourceLockInfo(nullptr, 0, 0), 1);
    EXPECT_EQ(Rec().TransportStreamId(0), 0x1111);
    EXPECT_EQ(Rec().OriginalNetworkId(0), 0x2222);
    EXPECT_EQ(Rec().TransportStreamId(1), 0x0B0B);
    EXPECT_EQ(Rec().OriginalNetworkId(1), 0);

    // An unlocked source gives nothing.
    SimCard().subCommands.blocks[{0x4A, 0}][4] = 0x00;
    Rec().SetTransportStreamId(0, 0);
    Rec().SetOriginalNetworkId(0, 0);
    ASSERT_EQ(ReadSourceLockInfo(nullptr, 0, 0), 1);
    EXPECT_EQ(Rec().TransportStreamId(0), 0);

    // Channel B's own lock bit decides for channel B.
    Rec().SetTransportStreamId(1, 0);
    ASSERT_EQ(ReadSourceLockInfo(nullptr, 0, 0), 1);
    EXPECT_EQ(Rec().TransportStreamId(0), 0);
    EXPECT_EQ(Rec().TransportStreamId(1), 0x3333);
    EXPECT_EQ(Rec().OriginalNetworkId(1), 0x4444);
}

TEST_F(CardParameterListTest, SourceLockWriteNeedsChannelBIds) {
    Rec().SetTransportStreamId(0, 0x0102);
    Rec().SetOriginalNetworkId(0, 0x0304);
    Rec().SetTransportStreamId(1, 0x0506);
    host.Expect("1. Grundeinheit / 1. Karte", IDOK);
    EXPECT_EQ(WriteSourceLockInfo(nullptr, 0, 0, 0x00, 0x01), 0);
    EXPECT_TRUE(headEnd.Received().empty());
    EXPECT_NE(host.Prompts().back().text.find("Please aasign over the SAT-database"),
              std::string::npos);

    // Channel A switched off, or a lock mode without bit 0, needs no channel-B ids.
    ASSERT_EQ(WriteSourceLockInfo(nullptr, 0, 0, 0x03, 0x02), 1);
    EXPECT_EQ(Blocks().back(),
              (Bytes{11, 0x49, 0x01, 0x02, 0x03, 0x04, 0x03, 0x05, 0x06, 0x00, 0x00, 0x02}));
    Rec().Flags(0) = CardRecord::kFlagOutputOff;
    EXPECT_EQ(WriteSourceLockInfo(nullptr, 0, 0, 0x00, 0x01), 1);
}

TEST_F(CardParameterListTest, ServiceFilterTableIsCutAt64WithAWarning) {
    // Other twin cards filter 40 services each.
    for (int slot : {1, 2}) {
        PlaceCard(0, slot, 118);
        Card(0, slot).SetU16(244, static_cast<uint16_t>(0x100 * slot));
        Card(0, slot).SetU16(246, 0x00AA);
        Card(0, slot).SetU16(620, 40);
        for (int i = 0; i < 40; ++i)
            Card(0, slot).SetU16(622 + 2 * i, static_cast<uint16_t>(slot * 1000 + i));
    }
    host.Expect("Warning!", IDOK);
    ASSERT_EQ(WriteServiceFilterTable(nullptr, 0, 0), 1);
    EXPECT_NE(host.Prompts().back().text.find("64"), std::string::npos);
    EXPECT_EQ(Blocks().size(), 22u);
    EXPECT_EQ(Bytes(Blocks()[0].begin(), Blocks()[0].begin() + 10),
              (Bytes{21, 0x73, 0, 64, 0x01, 0x00, 0x00, 0xAA, 0x03, 0xE8}));
    EXPECT_EQ(Blocks().back(), (Bytes{9, 0x73, 21, 64, 0x02, 0x00, 0x00, 0xAA, 0x07, 0xE7}));
    EXPECT_EQ(SimCard().subCommands.serviceTable.size(), 64u);

    // Few enough: no warning.
    Card(0, 2).SetU16(620, 0);
    SimCard().subRequests.clear();
    ASSERT_EQ(WriteServiceFilterTable(nullptr, 0, 0), 1);
    EXPECT_EQ(Blocks().size(), 14u);
    EXPECT_EQ(Blocks()[0][3], 40);

    // Exactly as many as the card takes: all of them, and no warning.
    Card(0, 2).SetU16(620, 24);
    SimCard().subRequests.clear();
    ASSERT_EQ(WriteServiceFilterTable(nullptr, 0, 0), 1);
    EXPECT_EQ(Blocks().size(), 22u);
    EXPECT_EQ(Blocks()[0][3], 64);
}

}  // namespace
}  // namespace koprana
