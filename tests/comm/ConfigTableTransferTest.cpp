#include "comm/ConfigTableTransfer.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "comm/CommFixture.h"
#include "comm/ServiceFilterOverflow.h"
#include "project/ByteStream.h"
#include "project/ConfigTableCodec.h"
#include "project/Crc16.h"
#include "project/RoutingTables.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;

class ConfigTableTransferTest : public CommTest {
protected:
    ConfigTableTransferTest() {
        AddUnit(0, 5);
        card = &PlaceCard(0, 2, 196);
    }
    // A table of `size` bytes: kind 3, its length, then a filler item.
    static Bytes MakeTable(size_t size) {
        Bytes t(size, 0);
        t[0] = 3;
        const size_t length = size - 4;
        t[1] = static_cast<uint8_t>(length >> 16);
        t[2] = static_cast<uint8_t>(length >> 8);
        t[3] = static_cast<uint8_t>(length);
        t[4] = 99;  // an item the program doesn't know
        t[5] = 0x82;
        t[6] = static_cast<uint8_t>((length - 4) >> 8);
        t[7] = static_cast<uint8_t>(length - 4);
        for (size_t k = 8; k < size; ++k) t[k] = static_cast<uint8_t>(k);
        return t;
    }
    // The table-block telegrams sent, as [control, data..., CRC].
    std::vector<Bytes> Blocks() const {
        std::vector<Bytes> blocks;
        for (const Bytes& t : headEnd.Received())
            if (t[4] == 0x04) blocks.emplace_back(t.begin() + 7, t.end() - 1);
        return blocks;
    }
    int Read(int id, int index = 0, int sub = 0) {
        return TransferConfigTable(0, nullptr, 2, 0, 3, id, index, sub, {}, 0);
    }
    sim::Card* card;
};

TEST_F(ConfigTableTransferTest, WritesGoOutIn128ByteBlocksWithAChainedCrc) {
    for (size_t size : {128u, 129u}) {
        headEnd.ClearReceived();
        XmlTableBuffer& buffer = TableBufferOf(nullptr);
        const Bytes table = MakeTable(size);
        std::copy(table.begin(), table.end(), buffer.data);
        buffer.length = static_cast<int32_t>(size);
        ASSERT_EQ(TransferConfigTable(0, nullptr, 2, 3, 3, 0, 0, 0, {}, 0), 0);
        const std::vector<Bytes> blocks = Blocks();
        ASSERT_EQ(blocks.size(), size == 128 ? 1u : 2u);
        EXPECT_EQ(blocks[0][0], 0x83);
        EXPECT_EQ(blocks[0].size(), 1u + 128u + 2u);
        EXPECT_EQ(card->configTables.written.back(), table);
        if (size == 129) {
            EXPECT_EQ(blocks[1], (Bytes{0x03, 128, blocks[1][2], blocks[1][3]}));
            // The second block's CRC continues the first one's register.
            uint8_t head[130] = {131, 0x83};
            std::copy(table.begin(), table.begin() + 128, head + 2);
            Crc16Update(head, sizeof head, 1);
            const uint8_t second[3] = {4, 0x03, 128};
            const uint16_t crc = Crc16Update(second, 3, 0);
            EXPECT_EQ(blocks[1][2], crc >> 8);
            EXPECT_EQ(blocks[1][3], crc & 0xFF);
        }
    }
}

TEST_F(ConfigTableTransferTest, ABadBlockIsAskedForAgainAndTheSixthFailureEndsTheRead) {
    Bytes served = MakeTable(300);
    card->configTables.tables[75] = served;
    card->configTables.corruptBlock = 1;
    card->configTables.corruptTimes = 1;
    ASSERT_EQ(Read(75, 0, 1), 0);
    std::vector<Bytes> blocks = Blocks();
    // Request, ack of block 0, bad block 1 asked again with its CRC, then two good acks.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0][0], 0x81);
    EXPECT_EQ(blocks[1][0], 0x0C);
    EXPECT_EQ(blocks[2][0], 0x04);
    EXPECT_EQ(TableBufferOf(nullptr).length, 300);
    EXPECT_TRUE(std::equal(served.begin(), served.end(), TableBufferOf(nullptr).data));

    headEnd.ClearReceived();
    card->configTables.corruptTimes = 6;
    host.Expect("The received configuration table is invalid?", IDOK);
    EXPECT_EQ(Read(75, 0, 1), 1);
    host.VerifyAllUsed();
    ASSERT_EQ(host.Prompts().size(), 1u);
    EXPECT_EQ(host.Prompts()[0].caption, "Communication Error!");
    blocks = Blocks();
    int repeats = 0;
    for (const Bytes& b : blocks) repeats += b[0] == 0x04;
    EXPECT_EQ(repeats, 5);

    // A bad first block is asked for again as well.
    headEnd.ClearReceived();
    card->configTables.corruptBlock = 0;
    card->configTables.corruptTimes = 1;
    EXPECT_EQ(Read(75, 0, 1), 0);
    EXPECT_EQ(Blocks()[1][0], 0x04);

    // The five repeats are for each block: a noisy line that spoils several blocks of a
    // long table a few times each still reads it.
    headEnd.ClearReceived();
    card->configTables.corruptBlock = 1;
    card->configTables.corruptTimes = 3;
    card->configTables.corruptMore = {{2, 3}};
    ASSERT_EQ(Read(75, 0, 1), 0);
    EXPECT_EQ(TableBufferOf(nullptr).length, 300);
    EXPECT_TRUE(std::equal(served.begin(), served.end(), TableBufferOf(nullptr).data));
}

TEST_F(ConfigTableTransferTest, AnswersTooShortForACrc) {
    // A write doesn't look at the answers to its blocks.
    XmlTableBuffer& buffer = TableBufferOf(nullptr);
    const Bytes table = MakeTable(300);
    std::copy(table.begin(), table.end(), buffer.data);
    buffer.length = 300;
    card->configTables.shortAnswers = 3;
    ASSERT_EQ(TransferConfigTable(0, nullptr, 2, 3, 3, 0, 0, 0, {}, 0), 0);
    EXPECT_EQ(Blocks().size(), 3u);
    EXPECT_EQ(card->configTables.written.back(), table);

    // On a read a cut answer is a bad block: asked for again, the first one as well as a
    // later one, and the chain goes on from the right block.
    card->configTables.tables[75] = table;
    card->configTables.corruptCut = true;
    for (int block : {0, 1}) {
        SCOPED_TRACE(block);
        headEnd.ClearReceived();
        card->configTables.corruptBlock = block;
        card->configTables.corruptTimes = 2;
        ASSERT_EQ(Read(75, 0, 1), 0);
        const std::vector<Bytes> blocks = Blocks();
        ASSERT_EQ(blocks.size(), 5u);
        EXPECT_EQ(blocks[block + 1][0], 0x04);
        EXPECT_EQ(blocks[block + 2][0], 0x04);
        EXPECT_TRUE(std::equal(table.begin(), table.end(), TableBufferOf(nullptr).data));
    }
}

TEST_F(ConfigTableTransferTest, ATableAboveTheBufferIsRefused) {
    Bytes huge = MakeTable(200);
    huge[1] = 0x01;  // 65536 + ... bytes announced
    card->configTables.tables[75] = huge;
    host.Expect("The configuration table of the card is too large!", IDOK);
    EXPECT_EQ(Read(75, 0, 1), 1);
    EXPECT_EQ(Blocks().size(), 1u);

    // A table that fills the buffer is read whole; one byte more is refused at once.
    const Bytes full = MakeTable(XmlTableBuffer::kCapacity);
    card->configTables.tables[75] = full;
    ASSERT_EQ(Read(75, 0, 1), 0);
    EXPECT_EQ(TableBufferOf(nullptr).length, static_cast<int32_t>(full.size()));
    EXPECT_TRUE(std::equal(full.begin(), full.end(), TableBufferOf(nullptr).data));
    headEnd.ClearReceived();
    card->configTables.tables[75] = MakeTable(XmlTableBuffer::kCapacity + 1);
    host.Expect("The configuration table of the card is too large!", IDOK);
    EXPECT_EQ(Read(75, 0, 1), 1);
    EXPECT_EQ(Blocks().size(), 1u);
    host.VerifyAllUsed();
}

// Answers that cannot make up the table they announce: shorter than the table head (the
// first time or when asked again), or stopping short of the length they give. They are
// asked for again and then fail the read; the card's data stay as they were.
TEST_F(ConfigTableTransferTest, AnswersThatCannotMakeUpTheirTableFailTheRead) {
    Bytes cut = MakeTable(300);
    cut.resize(200);
    const struct {
        Bytes served;
        int corruptFirst;
    } cases[] = {{{3, 1}, 0}, {{3, 1}, 1}, {cut, 0}};  // {3, 1}: the head cut in its length
    CardData(0, 2).SetU16(110, 0x4321);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.served.size() << " bytes, " << c.corruptFirst);
        headEnd.ClearReceived();
        host.ClearPrompts();
        const Bytes served = c.served;
        card->configTables.serve = [served](const Bytes&) { return std::optional(served); };
        card->configTables.corruptBlock = 0;
        card->configTables.corruptTimes = c.corruptFirst;
        host.Expect("The received configuration table is invalid?", IDOK);
        EXPECT_EQ(Read(75, 0, 1), 1);
        host.VerifyAllUsed();
        int repeats = 0;
        for (const Bytes& b : Blocks()) repeats += b[0] == 0x04;
        EXPECT_EQ(repeats, 5);
        EXPECT_EQ(CardData(0, 2).U16(110), 0x4321);
    }
}

// A request that fails anywhere in a transfer fails the whole table: the first block, an
// acknowledgement in the middle of a read, a later block of a write.
TEST_F(ConfigTableTransferTest, ALostBlockAnywhereFailsTheTransfer) {
    const Bytes table = MakeTable(300);
    card->configTables.tables[75] = table;
    const struct {
        int mode;
        int answeredFirst;  // blocks that get through before the bus is lost
    } cases[] = {{0, 0}, {0, 1}, {0, 2}, {3, 0}, {3, 1}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", " << c.answeredFirst);
        headEnd.ClearReceived();
        card->configTables.written.clear();
        XmlTableBuffer& buffer = TableBufferOf(nullptr);
        std::copy(table.begin(), table.end(), buffer.data);
        buffer.length = static_cast<int32_t>(table.size());
        headEnd.Inject(
            sim::Fault{.times = 3, .noAnswer = true, .unheard = true, .after = c.answeredFirst});
        host.Expect("Interface Error!", IDNO);
        EXPECT_EQ(TransferConfigTable(0, nullptr, 2, c.mode, 3, c.mode == 0 ? 75 : 0, 0, 1, {}, 0),
                  1);
        host.VerifyAllUsed();
        EXPECT_TRUE(card->configTables.written.empty());
    }
}

// Items that no longer fit behind what the buffer holds are not sent: the card would get a
// table without them.
TEST_F(ConfigTableTransferTest, AnItemThatDoesNotFitTheBufferIsNotSent) {
    XmlTableBuffer& buffer = TableBufferOf(nullptr);
    const Bytes table = MakeTable(XmlTableBuffer::kCapacity - 20);
    std::copy(table.begin(), table.end(), buffer.data);
    buffer.length = static_cast<int32_t>(table.size());
    host.Expect("The configuration table does not fit into its buffer!", IDOK);
    EXPECT_EQ(TransferConfigTable(0, nullptr, 2, 3, 3, 71, 1, 0, {}, 0), 1);
    host.VerifyAllUsed();
    EXPECT_TRUE(headEnd.Received().empty());
    EXPECT_TRUE(card->configTables.written.empty());
}

TEST_F(ConfigTableTransferTest, ReadDecodesIntoTheCard) {
    card->configTables.tables[75] = {3, 0, 0, 9, 75, 7, 1, 0x12, 0x34, 0x56, 0x78, 0x00, 0x01};
    ASSERT_EQ(Read(75, 0, 1), 0);
    EXPECT_EQ(CardData(0, 2).U16(110), 0x1234);
    EXPECT_EQ(CardData(0, 2).InputFlags(0), 1);
    // The request asked for table 75 of input 1.
    EXPECT_EQ(card->configTables.requests.back(), (Bytes{3, 0, 0, 3, 75, 1, 1}));
    // A table that doesn't hold together changes nothing.
    card->configTables.tables[75] = {3, 0, 0, 5, 75, 9, 1, 0x77, 0x77};
    host.Expect("The configuration table of the card is invalid!", IDOK);
    EXPECT_EQ(Read(75, 0, 1), 1);
    EXPECT_EQ(CardData(0, 2).U16(110), 0x1234);
}

TEST_F(ConfigTableTransferTest, InputKindChoosesTheInputTable) {
    sim::Card& dvb = PlaceCard(0, 3, 154);
    // Any standard above the first (high nibble) takes table 74.
    for (uint8_t kind : {0x15, 0x05, 0x25, 0xF5}) {
        SCOPED_TRACE(int{kind});
        dvb.configTables.requests.clear();
        CardData(0, 3).InputKind(0) = kind;
        ASSERT_EQ(ReadAllConfigTables(nullptr, nullptr, 0, 0, 3), 0);
        ASSERT_GE(dvb.configTables.requests.size(), 2u);
        EXPECT_EQ(dvb.configTables.requests[0][4], 4);
        EXPECT_EQ(dvb.configTables.requests[1][4], kind == 0x05 ? 73 : 74);
    }
}

TEST_F(ConfigTableTransferTest, BuildingARouterGivesOneTableEndingWithTable9) {
    PlaceCard(0, 4, 248);
    headEnd.ClearReceived();
    XmlTableBuffer* built = nullptr;
    ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, 4, 0, &built), 0);
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(headEnd.Received().empty());
    std::vector<int> tags;
    ByteReader r(built->data + 4, static_cast<size_t>(built->length) - 4);
    while (!r.AtEnd()) {
        tags.push_back(r.U8());
        r.Skip(r.BerLength());
    }
    ASSERT_TRUE(r.Ok());
    std::vector<int> expected{4, 72, 72, 75, 75, 71, 71, 71, 71, 69, 69, 70, 70, 76, 76, 76, 76};
    for (int id : {129, 130, 131, 132, 133})
        for (int k = 0; k < 16; ++k) expected.push_back(id);
    expected.push_back(8);
    expected.push_back(32);
    for (int k = 0; k < 16; ++k) expected.push_back(134);
    expected.push_back(9);
    EXPECT_EQ(tags, expected);
}

TEST_F(ConfigTableTransferTest, ProgrammingWritesTheWholeTableOnce) {
    ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, 2, 1, nullptr), 0);
    ASSERT_EQ(card->configTables.written.size(), 1u);
    const Bytes& table = card->configTables.written[0];
    EXPECT_EQ(table[4], 4);
    EXPECT_EQ(table[table.size() - 4], 9);
    EXPECT_EQ(table.back(), 3);  // the CardNumber of slot 2
}

// The item `tag` for output `index` among the tables written to a card (empty when none).
Bytes WrittenItem(const std::vector<Bytes>& tables, uint8_t tag, uint8_t index) {
    for (const Bytes& t : tables) {
        ByteReader r(t.data(), t.size());
        r.Skip(4);
        while (r.Ok() && !r.AtEnd()) {
            const size_t at = r.Position();
            const uint8_t item = r.U8();
            ByteReader body = r.Sub(r.BerLength());
            if (item == tag && body.U8() == index)
                return Bytes(t.begin() + at, t.begin() + r.Position());
        }
    }
    return {};
}

// A card new to the project has its levels read before its first programming, so that they
// go back to it unchanged; the output's tuning the person chose goes to the card as it is.
TEST_F(ConfigTableTransferTest, FirstProgrammingKeepsTheCardsLevelsAndSendsTheChosenTuning) {
    for (uint8_t type : {110, 152, 248}) {
        SCOPED_TRACE(static_cast<int>(type));
        sim::Card& planned = PlaceCard(0, 5, type);
        CardRecord& r = Card(0, 5);
        r.SetOutputFrequency(0, 0x4740);  // 474,0 MHz
        const bool tilt = type == 152;
        // What programming sends once the project holds the card's level (7) and tilt (-0.8 dB).
        r.U8(CardRecord::kReadMark) = 1;
        r.U8(396) = 7;
        if (tilt) r.U8(400) = 0xF8;
        ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, 5, 1, nullptr), 0);
        const Bytes expected = WrittenItem(planned.configTables.written, 69, 1);
        ASSERT_FALSE(expected.empty());

        // The card itself sends 306,0 MHz, 6900 kS/s and another modulation beside them.
        sim::Card& card = PlaceCard(0, 5, type);
        const uint32_t f = 306000;
        card.configTables.indexedItems[{69, 1}] = {69,
                                                   15,
                                                   1,
                                                   0x11,
                                                   0x11,
                                                   0x22,
                                                   0x22,
                                                   static_cast<uint8_t>(tilt ? 0xF8 : 0),
                                                   0,
                                                   static_cast<uint8_t>(f >> 24),
                                                   static_cast<uint8_t>(f >> 16),
                                                   static_cast<uint8_t>(f >> 8),
                                                   static_cast<uint8_t>(f),
                                                   0x1A,
                                                   0xF4,
                                                   0x30,
                                                   7};
        r.U8(CardRecord::kReadMark) = 0;
        r.U8(396) = 0;
        r.U8(400) = 0;
        ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, 5, 1, nullptr), 0);
        EXPECT_FALSE(card.configTables.requests.empty()) << "the levels are read first";
        EXPECT_EQ(WrittenItem(card.configTables.written, 69, 1), expected);
        EXPECT_EQ(r.OutputFrequency(0), 0x4740);
        EXPECT_EQ(r.U8(396), 7);
    }
}

TEST_F(ConfigTableTransferTest, AFailingNitTableEndsProgrammingWithOne) {
    for (uint8_t type : {110, 111}) {
        SCOPED_TRACE(type);
        PlaceCard(0, 5, type);
        Card(0, 5).U8(CardRecord::kReadMark) = 1;
        headEnd.Inject(sim::Fault{});  // table 4 goes through, table 32 gets no answer
        headEnd.Inject(sim::Fault::NoAnswer(3));
        host.Expect("Interface Error!", IDNO);
        EXPECT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, 5, 1, nullptr), 1);
        // Any other table failing gives 255.
        headEnd.Inject(sim::Fault::NoAnswer(3));
        host.Expect("Interface Error!", IDNO);
        EXPECT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, 5, 1, nullptr), 255);
        // Reading them, a table that does not come fails the read as well.
        headEnd.Inject(sim::Fault::NoAnswer(3));
        host.Expect("Interface Error!", IDNO);
        EXPECT_EQ(ReadAllConfigTables(nullptr, nullptr, 0, 0, 5), 255);
        EXPECT_EQ(ReadAllConfigTables(nullptr, nullptr, 0, 0, 5), 0);
    }
}

// The twin cards' own service lists count unless bit 0 of +1363 takes them out; the card being
// programmed never counts its own.
TEST_F(ConfigTableTransferTest, TwinCardsListTheirServicesUnlessTakenOut) {
    auto twin = [](int unit, int slot, uint8_t type, bool takenOut, uint16_t sid) {
        CardRecord& r = Card(unit, slot);
        r.Type() = type;
        r.U8(1363) = takenOut ? 0x01 : 0x00;
        r.SetU16(244, static_cast<uint16_t>(0x1000 + slot));
        r.SetU16(246, static_cast<uint16_t>(0x2000 + slot));
        r.SetU16(620, 2);
        r.SetU16(622, sid);
        r.SetU16(624, static_cast<uint16_t>(sid + 1));
    };
    twin(0, 0, 118, false, 0x0100);
    twin(0, 1, 244, true, 0x0200);
    twin(1, 2, 247, false, 0x0300);  // the card programmed
    twin(1, 3, 247, false, 0x0400);
    ASSERT_EQ(CollectServiceFilters(nullptr, 1, 2), 1);
    std::vector<std::array<uint16_t, 3>> got;
    for (int e = 0; e < CollectedServiceFilters.count; ++e) {
        const ServiceFilterEntry& f = CollectedServiceFilters.entries[e];
        got.push_back({f.transportStreamId, f.originalNetworkId, f.serviceId});
    }
    using E = std::array<uint16_t, 3>;
    EXPECT_EQ(got, (std::vector<E>{E{0x1000, 0x2000, 0x0100}, E{0x1000, 0x2000, 0x0101},
                                   E{0x1003, 0x2003, 0x0400}, E{0x1003, 0x2003, 0x0401}}));
}

TEST_F(ConfigTableTransferTest, TooManyFilteredServicesStopProgramming) {
    DropServicesOnFiveRouters();
    const char* warning =
        "Max. 512 Service-Filters are possible!\n\nPlease delete Service-Filters!";
    host.Expect(warning, IDOK);
    EXPECT_EQ(CollectServiceFilters(nullptr, 0, 2), 0);
    EXPECT_EQ(CollectedServiceFilters.count, 512);
    host.Expect("Max. 512 Service-Filters are possible!\n\nPlease delete Service-Filters!", IDOK);
    EXPECT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, 2, 1, nullptr), 255);
    EXPECT_TRUE(card->configTables.written.empty());
    // A save builds the tables with what fits, without a word: the list is made again at
    // every programming, which refuses it.
    host.ClearPrompts();
    std::vector<uint8_t> table;
    EXPECT_EQ(BuildCardConfigTables(0, 2, table), 0);
    EXPECT_FALSE(table.empty());
    EXPECT_EQ(CollectedServiceFilters.count, 512);
    EXPECT_TRUE(host.Prompts().empty());
    // 512 fit.
    for (int k = 4; k < 8; ++k) Card(0, k).Type() = 0;
    EXPECT_EQ(CollectServiceFilters(nullptr, 0, 2), 1);
    EXPECT_EQ(CollectedServiceFilters.count, 512);
}

}  // namespace
}  // namespace koprana

namespace koprana {
namespace {

TEST_F(ConfigTableTransferTest,
       TwinCardsGetTheNitEntriesBeforeTheirTablesWhenTheHeadEndMakesTheNit) {
    // One program on air in slot 0, the twin card to program in slot 3.
    PlaceCard(0, 0, 118);
    CardRecord& on = Card(0, 0);
    on.SetName(0, "Erstes");
    on.SetTransportStreamId(0, 0x0101);
    on.SetOriginalNetworkId(0, 0x0202);
    on.SetOutputFrequency(0, 0x4742);
    on.SetOutputSymbolRate(0, 0x6900);
    on.SetModulation(0, 3);
    on.Flags(1) = CardRecord::kFlagOutputOff;
    PlaceCard(0, 3, 110);
    Card(0, 3).U8(CardRecord::kReadMark) = 1;

    auto commands = [&] {
        std::vector<int> seen;
        for (const Bytes& t : headEnd.Received())
            if (t[3] == 5 && t[6] == 4) seen.push_back(t[4] == 0xE7 ? t[8] : -t[4]);
        headEnd.ClearReceived();
        return seen;
    };

    for (uint8_t flags : {0x00, 0x09}) {  // NIT off, or made by the bus controller
        Settings().NitFlags() = flags;
        ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, 3, 1, nullptr), 0);
        std::vector<int> seen = commands();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(-0x04, seen.front()) << "flags " << int(flags) << ": tables only";
    }
    Settings().NitFlags() = 0x01;
    ASSERT_EQ(TransferCardConfig(nullptr, nullptr, 0, 0, 3, 1, nullptr), 0);
    std::vector<int> seen = commands();
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(0x37, seen[0]) << "the entry goes out first";
    EXPECT_EQ(-0x04, seen[1]);
}

}  // namespace
}  // namespace koprana
