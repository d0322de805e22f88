#include "comm/ConfigTableTransfer.h"
#include "project/ConfigTableCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "project/CamTables.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/SignalQuality.h"
#include "project/StreamInfoRecords.h"
#include "project/XmlCardState.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;

class ConfigTableCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProjectData();
        buffer = std::make_unique<XmlTableBuffer>();
    }

    int Encode(int mode, int id, int index = 0, int sub = 0, int slot = 0) {
        return ConfigTableCodec(mode, *buffer, 0, slot, 1, id, index, sub, {}, 0);
    }
    Bytes Items() const { return Bytes(buffer->data + 4, buffer->data + buffer->length); }
    // Decodes a table of kind 3 holding the given items into unit 0, `slot`.
    int Decode(const Bytes& items, int slot = 0, std::span<uint8_t> out = {}, int flag = 0) {
        buffer->data[0] = 3;
        buffer->data[1] = static_cast<uint8_t>(items.size() >> 16);
        buffer->data[2] = static_cast<uint8_t>(items.size() >> 8);
        buffer->data[3] = static_cast<uint8_t>(items.size());
        std::memcpy(buffer->data + 4, items.data(), items.size());
        buffer->length = static_cast<int32_t>(items.size() + 4);
        return ConfigTableCodec(0, *buffer, 0, slot, 0, 0, 0, 0, out, flag);
    }

    // Every byte of both records of slot 0 with two decimal digits, so BCD fields hold valid
    // BCD, and realistic symbol rates (the 10 kS/s inputs are sent as kS/s in 16 bits).
    void FillSlot0(uint8_t type) {
        for (size_t k = 0; k < CardRecord::kSize; ++k) Card(0, 0).bytes[k] = Digits(k);
        for (size_t k = 0; k < CardDataArea::kSize; ++k) CardData(0, 0).bytes[k] = Digits(k);
        for (size_t off : {40, 842}) Card(0, 0).SetU16(off, 0x0690);
        for (int m : {3, 4}) CardData(0, 0).SetU16(305332 + 6 * m, 0x0690);
        Card(0, 0).Type() = type;
        Card(0, 1).Type() = type;
    }
    static uint8_t Digits(size_t k) {
        return static_cast<uint8_t>((((k * 7) % 10) << 4) | ((k * 3) % 10));
    }

    std::unique_ptr<XmlTableBuffer> buffer;
};

TEST_F(ConfigTableCodecTest, RequestForms) {
    CardFirmwareAbove20 = 1;
    struct Case {
        int id, index, sub;
        Bytes item;
    } cases[] = {
        {2, 0, 0, {2, 0}},
        {32, 0, 0, {32, 0}},
        {65, 1, 3, {65, 2, 3, 0xF0}},
        {66, 1, 2, {66, 1, 2}},
        {72, 0, 1, {72, 1, 1}},
        {69, 2, 0, {69, 1, 2}},
        {137, 1, 0, {137, 1, 1}},
        {131, 2, 3, {131, 2, 2, 3}},
        {138, 1, 0, {138, 2, 1, 0}},
        {129, 1, 4, {129, 2, 1, 4}},
        {200, 1, 1, {}},
    };
    for (const Case& c : cases) {
        buffer->data[0] = 2;
        const int length = Encode(0, c.id, c.index, c.sub);
        EXPECT_EQ(Items(), c.item) << c.id;
        EXPECT_EQ(length, static_cast<int>(4 + c.item.size()));
        EXPECT_EQ(buffer->data[3], c.item.size());
    }
    CardFirmwareAbove20 = 0;
    Encode(0, 65, 1, 1);
    EXPECT_EQ(Items(), (Bytes{65, 2, 1, 0xC0}));
}

TEST_F(ConfigTableCodecTest, AppendedItemsShareOneLength) {
    Card(0, 0).Type() = 196;
    const int first = Encode(2, 4);
    const int second = Encode(1, 9);
    const int third = Encode(1, 6, 3);
    EXPECT_EQ(first, 4 + 8);
    EXPECT_EQ(second, first + 4);
    EXPECT_EQ(third, second + 3);
    EXPECT_EQ(buffer->data[3], third - 4);
    // Mode 4 starts over behind the header.
    EXPECT_EQ(Encode(4, 6, 1), 7);
}

// Every item that both directions know: encode from a filled slot, decode into an empty
// one, encode that again: the bytes must be the same.
TEST_F(ConfigTableCodecTest, EveryItemSurvivesEncodeDecodeEncode) {
    struct Case {
        uint8_t type;
        int id, index, sub;
    } cases[] = {
        {196, 4, 0, 0},   {196, 16, 0, 0},  {149, 69, 1, 0},  {192, 69, 2, 0},  {192, 69, 4, 0},
        {248, 70, 1, 0},  {248, 70, 3, 0},  {248, 71, 2, 0},  {192, 72, 0, 1},  {192, 72, 0, 2},
        {192, 72, 0, 3},  {154, 73, 0, 1},  {154, 73, 0, 2},  {154, 74, 0, 2},  {196, 75, 0, 4},
        {192, 76, 0, 0},  {251, 77, 1, 0},  {252, 77, 2, 0},  {192, 78, 3, 0},  {198, 79, 1, 0},
        {198, 79, 4, 0},  {111, 80, 0, 1},  {196, 129, 2, 0}, {196, 130, 1, 0}, {196, 131, 3, 0},
        {196, 132, 4, 0}, {196, 133, 1, 0}, {196, 134, 2, 0}, {249, 135, 1, 1}, {249, 135, 2, 2},
        {193, 137, 1, 0}, {196, 32, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ResetProjectData();
        FillSlot0(c.type);
        Settings().NitFlags() = 0x01;
        Settings().SetText(ProjectSettings::kNetworkName, 51, "Network");
        ASSERT_GT(Encode(2, c.id, c.index, c.sub, 0), 4);
        const Bytes first = Items();
        ASSERT_GT(Decode(first, 1), 0);
        ASSERT_GT(Encode(2, c.id, c.index, c.sub, 1), 4);
        EXPECT_EQ(Items(), first);
    }
}

TEST_F(ConfigTableCodecTest, TuningItemCarriesNumbersAndSetsTheReadMark) {
    Card(0, 0).Type() = 192;
    Card(0, 0).SetOutputFrequency(0, 0x4740);  // 474,0 MHz
    Card(0, 0).SetOutputSymbolRate(0, 0x6900);
    Card(0, 0).Flags(0) = 0x10;  // output off
    Card(0, 0).U8(396) = 0x5A;
    CardData(0, 0).SetI32(36, 1);
    Encode(2, 69, 1);
    const Bytes expected{69,   15,   1,    0,    0,    0,    0,    0,   0x0C,
                         0x00, 0x07, 0x3B, 0x90, 0x1A, 0xF4, 0x00, 0x5A};
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kReadMark), 1);

    // Decoded with the decode flag only the level is kept; a bare index changes nothing.
    Bytes item = expected;
    item[16] = 0x33;
    item[11] = 0x3C;
    Decode(item, 0, {}, 1);
    EXPECT_EQ(Card(0, 0).U8(396), 0x33);
    EXPECT_EQ(Card(0, 0).OutputFrequency(0), 0x4740);
    Decode({69, 1, 1});
    EXPECT_EQ(Card(0, 0).U8(396), 0x33);
}

// A received tuning item of a card with a tilt byte: flag 0 takes all of it, flag 1 only the
// level, kDecodeLevelAndTilt the level and the tilt. The highest four-digit frequency and
// symbol rate are taken.
TEST_F(ConfigTableCodecTest, TuningItemDecodeFlagsChooseWhatIsTaken) {
    const Bytes item{69,   15,   1,    0x11, 0x22, 0x33, 0x44, 0x07, 0x00,
                     0x00, 0x0F, 0x41, 0xDC, 0x27, 0x0F, 0x30, 0x5A};  // 999,9 MHz, 9999
    struct Case {
        int flag;
        uint8_t level, tilt;
        uint16_t frequency, symbolRate;
    } cases[] = {
        {0, 0x5A, 0x07, 0x9999, 0x9999},
        {1, 0x5A, 0x99, 0x1230, 0x0690},
        {kDecodeLevelAndTilt, 0x5A, 0x07, 0x1230, 0x0690},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        ResetProjectData();
        CardRecord& cr = Card(0, 0);
        cr.Type() = 149;
        cr.U8(400) = 0x99;
        cr.SetOutputFrequency(0, 0x1230);
        cr.SetOutputSymbolRate(0, 0x0690);
        ASSERT_GT(Decode(item, 0, {}, c.flag), 0);
        EXPECT_EQ(cr.U8(396), c.level);
        EXPECT_EQ(cr.U8(400), c.tilt);
        EXPECT_EQ(cr.OutputFrequency(0), c.frequency);
        EXPECT_EQ(cr.OutputSymbolRate(0), c.symbolRate);
    }
}

// Items that carry only their index byte: the card has no data for them, and the fields
// stay as they are.
TEST_F(ConfigTableCodecTest, BareIndexItemsLeaveTheFieldsAsTheyAre) {
    FillSlot0(192);
    CardData(0, 0).U8(0) |= 0x02;
    const Bytes record(Card(0, 0).bytes, Card(0, 0).bytes + CardRecord::kSize);
    const Bytes area(CardData(0, 0).bytes, CardData(0, 0).bytes + CardDataArea::kSize);
    for (uint8_t tag : {69, 70, 71, 72, 73, 74, 75, 76, 77, 79, 80}) {
        SCOPED_TRACE(int{tag});
        EXPECT_EQ(Decode({tag, 1, 2}), 7);
        EXPECT_TRUE(std::equal(record.begin(), record.end(), Card(0, 0).bytes));
        EXPECT_TRUE(std::equal(area.begin(), area.end(), CardData(0, 0).bytes));
    }
}

// Output B's level byte depends on the card type; outputs 3 and 4 take their flags from the
// low bits of their flag word in the data area.
TEST_F(ConfigTableCodecTest, TuningItemLevelAndFlagsByOutput) {
    struct Case {
        uint8_t type;
        int n;
        uint8_t flags, level, perInput;  // the tilt goes only to types 122 and 149-155
    } cases[] = {
        {149, 2, 0x07, 0x97, 0x41}, {155, 2, 0x07, 0x97, 0x41}, {156, 2, 0x07, 0x97, 0},
        {192, 2, 0x07, 0x97, 0},    {195, 2, 0x07, 0x97, 0},    {196, 2, 0x07, 0x41, 0},
        {110, 2, 0x07, 0x41, 0},    {192, 3, 0x0E, 0x33, 0},    {192, 4, 0x03, 0x44, 0},
        {149, 3, 0x0E, 0x33, 0x3C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " output " << c.n);
        ResetProjectData();
        CardRecord& cr = Card(0, 0);
        CardDataArea& d = CardData(0, 0);
        cr.Type() = c.type;
        cr.U8(835) = 0x20;  // output B: on, bit 1 set, bit 2 clear
        cr.U8(397) = 0x97;
        cr.U8(401) = 0x41;
        d.SetU16(192 + 8 * 3, 0x00F6);  // output 3's flag word
        d.SetU16(196 + 8 * 3, 0x00F1);
        d.SetI32(28 + 8 * 3, 1);  // output 3 inserts manually
        d.SetU16(192 + 8 * 4, 0x00FB);
        d.SetU16(196 + 8 * 4, 0x00F4);
        d.U8(305359 + 6 * 3) = 0x33;
        d.U8(305359 + 6 * 4) = 0x44;
        cr.U8(402) = 0x3C;
        Encode(2, 69, c.n);
        const Bytes items = Items();
        ASSERT_EQ(items.size(), 17u);
        EXPECT_EQ(items[7], c.perInput);
        EXPECT_EQ(items[8], c.flags);
        EXPECT_EQ(items[16], c.level);
    }
}

// Item 70 carries the flag word's high byte and its low byte with bit 3 replaced by the
// output's manual-insertion bit.
TEST_F(ConfigTableCodecTest, OutputExtrasCarryTheInsertionBitInTheFlagByte) {
    Card(0, 0).Type() = 248;
    CardDataArea& d = CardData(0, 0);
    for (int insertion : {0, 1}) {
        d.SetU16(32 + 8 * 2, 0x1234);
        d.SetU16(34 + 8 * 2, 0x5678);
        d.SetU16(192 + 8 * 2, 0xA5FF);
        d.SetI32(196 + 8 * 2, 0x01020304);
        d.SetI32(28 + 8 * 2, insertion);
        Encode(2, 70, 2);
        const uint8_t low = insertion ? 0xFF : 0xF7;
        EXPECT_EQ(Items(), (Bytes{70, 11, 2, 0x12, 0x34, 0x56, 0x78, 0xA5, low, 1, 2, 3, 4}));
    }
    // Received, the flag byte's bit 3 goes to the insertion int, not into the flag word.
    d.SetU16(192 + 8 * 2, 0x0000);
    d.SetI32(28 + 8 * 2, 0);
    ASSERT_GT(Decode({70, 11, 2, 0x12, 0x34, 0x56, 0x78, 0xA5, 0xFF, 1, 2, 3, 4}), 0);
    EXPECT_EQ(d.U16(192 + 8 * 2), 0xA5F7);
    EXPECT_EQ(d.I32(28 + 8 * 2), 1);
    EXPECT_EQ(d.I32(196 + 8 * 2), 0x01020304);
}

// Item 77 of a twin card: the modulation split into three and two bits, the symbol-rate
// code's low bits in both nibbles and bits 4-5 in place; a received item keeps the other
// bits of both bytes.
TEST_F(ConfigTableCodecTest, TwinTuningSplitsModulationAndSymbolRate) {
    CardRecord& cr = Card(0, 0);
    cr.Type() = 251;
    CardData(0, 0).SetU16(32 + 8, 0x0102);
    CardData(0, 0).SetU16(34 + 8, 0x0304);
    CardData(0, 0).SetI32(28 + 8, 1);
    cr.Flags(0) = 0x40;
    cr.SetOutputFrequency(0, 0x4740);
    cr.U8(43) = 0xB6;
    cr.U8(45) = 0xB5;
    cr.U8(396) = 0x5A;
    Encode(2, 77, 1);
    const Bytes expected{77,   16,   1,    0x01, 0x02, 0x03, 0x04, 0,    0x09,
                         0x00, 0x07, 0x3B, 0x90, 0x03, 0x02, 0x55, 0x30, 0x5A};
    EXPECT_EQ(Items(), expected);

    Card(0, 1).Type() = 251;
    Card(0, 1).U8(43) = 0xFF;
    Card(0, 1).U8(45) = 0xFF;
    Bytes cleared = expected;
    for (size_t k : {13, 14, 15, 16}) cleared[k] = 0;
    ASSERT_GT(Decode(cleared, 1), 0);
    EXPECT_EQ(Card(0, 1).U8(43), 0x8C);
    EXPECT_EQ(Card(0, 1).U8(45), 0xC8);
    ASSERT_GT(Decode(expected, 1), 0);
    EXPECT_EQ(Card(0, 1).U8(43), 0xBE);
    EXPECT_EQ(Card(0, 1).U8(45), 0xFD);
}

TEST_F(ConfigTableCodecTest, InputKindsLoseTheirHighNibbleUnlessFive) {
    CardData(0, 0).InputKind(0) = 0x25;
    CardData(0, 0).InputKind(1) = 0x24;
    Encode(2, 4);
    EXPECT_EQ(Items()[2], 0x25);
    EXPECT_EQ(Items()[3], 0x04);
    EXPECT_EQ(CardData(0, 0).InputKind(1), 0x04);
    Decode({4, 0});
    EXPECT_EQ(CardData(0, 0).InputKind(0), 0);

    // A Dive SF 154/155 planned for DVB-T or -T2 and never read has no tuner nibble: it keeps
    // the delivery system its input tables are chosen by.
    for (uint8_t type : {154, 155}) {
        Card(0, 0).Type() = type;
        CardData(0, 0).InputKind(0) = 0x10;
        CardData(0, 0).InputKind(1) = 0x20;
        Encode(2, 4);
        EXPECT_EQ(Items()[2], 0x10);
        EXPECT_EQ(Items()[3], 0x20);
        EXPECT_EQ(CardData(0, 0).InputKind(0), 0x10);
        EXPECT_EQ(CardData(0, 0).InputKind(1), 0x20);
    }
}

// Item 16: per output the low five bits of its word; received bytes are stored as words.
TEST_F(ConfigTableCodecTest, OutputCodesTravelAsTheirLowFiveBits) {
    Card(0, 0).Type() = 196;
    CardDataArea& d = CardData(0, 0);
    d.SetU16(108, 0x01E5);
    d.SetU16(136, 0x0003);
    d.SetU16(164, 0xFF3F);
    d.SetU16(192, 0x0020);
    Encode(2, 16);
    EXPECT_EQ(Items(), (Bytes{16, 4, 0x05, 0x03, 0x1F, 0x00}));
    ASSERT_GT(Decode({16, 4, 0x81, 2, 3, 4}), 0);
    EXPECT_EQ(d.U16(108), 0x0081);
    EXPECT_EQ(d.U16(136), 2);
    EXPECT_EQ(d.U16(164), 3);
    EXPECT_EQ(d.U16(192), 4);
}

TEST_F(ConfigTableCodecTest, SiSettingsCarryTheNitMode) {
    Card(0, 0).Type() = 111;
    CardData(0, 0).SetU16(328, 0x0047);
    CardData(0, 0).SetU16(338, 0x0018);
    Settings().NitFlags() = 0;
    Encode(2, 76, 1);
    EXPECT_EQ(CardData(0, 0).U16(328), 0x0003);  // bits 0x44 gone for type 111
    EXPECT_EQ(CardData(0, 0).U16(338), 0x0000);  // NIT source loses bits 3 and 4
    EXPECT_EQ(Items().size(), 2u + 45u);

    Card(0, 0).Type() = 192;
    Settings().NitFlags() = 0x19;  // on, by the bus controller, passing the received NIT
    Settings().SetU16(ProjectSettings::kNitPid, 0x0123);
    Settings().U8(ProjectSettings::kNitSourceTuner) = 0x81;
    Encode(2, 76, 0);
    EXPECT_EQ(Items().size(), 4u * 47u);
    EXPECT_EQ(CardData(0, 0).U16(328 + 44) & 0x44, 0x44);
    EXPECT_EQ(CardData(0, 0).U16(338 + 44), 10);
    EXPECT_EQ(CardData(0, 0).U16(340 + 44), 0x0123);
}

// The NIT fields of an output's SI settings by card type and NIT mode: the first field's
// 0x44 bits, the NIT source (sixth field) and the NIT PID (seventh field).
TEST_F(ConfigTableCodecTest, SiSettingsNitFieldsByTypeAndMode) {
    struct Case {
        uint8_t type, nitFlags, tunerByte;
        uint16_t first, source, pid;
    } cases[] = {
        {196, 0x00, 0x00, 0x0047, 0x0007, 0x0777},  // off: only the source loses bits 3, 4
        {110, 0x00, 0x00, 0x0003, 0x0007, 0x0777}, {150, 0x00, 0x00, 0x0003, 0x0007, 0x0777},
        {195, 0x00, 0x00, 0x0003, 0x0007, 0x0777}, {250, 0x00, 0x00, 0x0003, 0x0007, 0x0777},
        {196, 0x01, 0x00, 0x0047, 16, 16},  // on, generated here: the default NIT PID
        {196, 0x09, 0x00, 0x0047, 8, 16},   // on, by the bus controller
        {196, 0x19, 0x00, 0x0047, 9, 0x0123},      {196, 0x19, 0x80, 0x0047, 10, 0x0123},
        {251, 0x01, 0x00, 0x0003, 16, 16},  // these never keep the 0x44 bits
        {252, 0x11, 0x00, 0x0003, 16, 0x0123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " NIT " << int{c.nitFlags});
        ResetProjectData();
        Card(0, 0).Type() = c.type;
        CardDataArea& d = CardData(0, 0);
        d.SetU16(328 + 44, 0x0047);
        d.SetU16(338 + 44, 0x001F);
        d.SetU16(340 + 44, 0x0777);
        Settings().NitFlags() = c.nitFlags;
        Settings().SetU16(ProjectSettings::kNitPid, 0x0123);
        Settings().U8(ProjectSettings::kNitSourceTuner) = c.tunerByte;
        Encode(2, 76, 2);
        EXPECT_EQ(d.U16(328 + 44), c.first);
        EXPECT_EQ(d.U16(338 + 44), c.source);
        EXPECT_EQ(d.U16(340 + 44), c.pid);
        const Bytes items = Items();
        ASSERT_EQ(items.size(), 47u);
        EXPECT_EQ(items[2], 2);
        EXPECT_EQ(items[3] << 8 | items[4], c.first);
        EXPECT_EQ(items[15] << 8 | items[16], c.pid);
    }
}

TEST_F(ConfigTableCodecTest, NitEntriesCarryTheHundredthsDigit) {
    Settings().NitFlags() = 0x07;
    Settings().SetI32(ProjectSettings::kNetworkId, 0x3001);
    Settings().SetText(ProjectSettings::kNetworkName, 51, "Net");
    Settings().UnitBusAddress(0) = 3;
    CardRecord& dvb = Card(0, 1);
    dvb.Type() = 114;
    dvb.SetName(0, "Prog");
    dvb.SetOutputFrequency(0, 0x4742);  // 474,2 MHz: hundredths 5
    dvb.SetOutputSymbolRate(0, 0x6900);
    dvb.SetModulation(0, 3);
    dvb.SetTransportStreamId(0, 0x0101);
    dvb.SetOriginalNetworkId(0, 0x0202);
    Card(0, 0).Type() = 196;
    Encode(2, 32);
    const Bytes expected{32,   27,   3,    0x30, 0x01, 3,    'N',  'e',  't',  1,
                         0x01, 0x01, 0x02, 0x02, 0xF0, 0x0D, 0x44, 0x0B, 0x04, 0x74,
                         0x25, 0x00, 0xFF, 0xF2, 0x03, 0x00, 0x69, 0x00, 0x0F};
    EXPECT_EQ(Items(), expected);
    // Types 110, 111 and the transmodulators of types 149-156 get no entries.
    for (uint8_t type : {110, 111, 149, 150, 156}) {
        Card(0, 0).Type() = type;
        Encode(2, 32);
        EXPECT_EQ(Items().back(), 0) << int{type};
        EXPECT_EQ(Items().size(), 10u) << int{type};
    }
    // The bus controller generates the NIT: no entries either.
    Card(0, 0).Type() = 196;
    Settings().NitFlags() = 0x0F;
    Encode(2, 32);
    EXPECT_EQ(Items(), (Bytes{32, 8, 3, 0x30, 0x01, 3, 'N', 'e', 't', 0}));
}

// A received NIT item: its mode goes to NIT flag bits 1-2; the network ID is taken with mode
// bit 0 (else it becomes 0), the name only with mode bit 1.
TEST_F(ConfigTableCodecTest, ReceivedNitItemTakesIdAndNameByMode) {
    for (uint8_t mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(int{mode});
        ResetProjectData();
        Card(0, 0).Type() = 196;
        Settings().NitFlags() = 0x19;
        Settings().SetI32(ProjectSettings::kNetworkId, 0x7777);
        Settings().SetText(ProjectSettings::kNetworkName, 51, "Old");
        ASSERT_GT(Decode({32, 8, mode, 0x30, 0x01, 3, 'N', 'e', 'w', 0}), 0);
        EXPECT_EQ(Settings().NitFlags(), 0x19 | (mode << 1));
        EXPECT_EQ(Settings().I32(ProjectSettings::kNetworkId), (mode & 1) ? 0x3001 : 0);
        EXPECT_EQ(Settings().Text(ProjectSettings::kNetworkName, 51), (mode & 2) ? "New" : "Old");
    }
}

TEST_F(ConfigTableCodecTest, ListItemsWireForms) {
    Card(0, 0).Type() = 196;
    CardDataArea& d = CardData(0, 0);
    // An empty PID filter goes out as its index bytes only.
    Encode(2, 130, 2);
    EXPECT_EQ(Items(), (Bytes{130, 2, 2, 1, 130, 2, 2, 2, 130, 2, 2, 3, 130, 2, 2, 4}));
    // A CA selection with a count above 16 is sent, and stored, as empty.
    CaIdSelectionOf(d, 0, 1).Count() = 20;
    Encode(2, 133, 1);
    const Bytes ca = Items();
    EXPECT_EQ(Bytes(ca.begin() + 4, ca.begin() + 8), (Bytes{133, 2, 1, 2}));
    EXPECT_EQ(CaIdSelectionOf(d, 0, 1).Count(), 0);
    // A received count of 20 leaves the block empty.
    Bytes item{133, 3 + 40, 1, 1, 0x01, 20};
    for (int k = 0; k < 20; ++k) item.insert(item.end(), {0x05, static_cast<uint8_t>(k)});
    item[1] = static_cast<uint8_t>(item.size() - 2);
    EXPECT_GT(Decode(item), 0);
    EXPECT_EQ(CaIdSelectionOf(d, 0, 0).Count(), 0);
    EXPECT_EQ(CaIdSelectionOf(d, 0, 0).Flags(), 1);

    // A service with components: the stream type's low byte and the occurrence travel.
    ServiceFilterTable t = ServiceFilterOf(d, 3, 0);
    t.Count() = 1;
    t.SetServiceId(0, 0x1234);
    t.ComponentByte(0) = 0x82;
    t.SetItemStreamType(0, 0, 0x0102);
    t.ItemOccurrence(0, 0) = 0;
    t.SetItemStreamType(0, 1, 0x0002);
    t.ItemOccurrence(0, 1) = 1;
    Encode(2, 129, 4);
    const Bytes items = Items();
    const Bytes first(items.begin(), items.begin() + 16);
    EXPECT_EQ(first, (Bytes{129, 15, 4, 1, 0, 0, 0, 0, 0, 1, 0x12, 0x34, 0x82, 0x02, 0x00, 0x02}));
}

// The CA selection and operator lists hold 16 entries, the secondary PID block 16 entries:
// a 17th is never read from or written past the block.
TEST_F(ConfigTableCodecTest, SixteenEntryListsStopAtTheirRoom) {
    Card(0, 0).Type() = 196;
    CardDataArea& d = CardData(0, 0);
    struct Case {
        int tag, count;
        size_t items;  // bytes of the first item sent
    } cases[] = {{133, 16, 4 + 2 + 32}, {133, 17, 4}, {134, 16, 4 + 1 + 64}, {134, 17, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " count " << c.count);
        ResetProjectData();
        Card(0, 0).Type() = 196;
        uint8_t* block =
            c.tag == 133 ? CaIdSelectionOf(d, 0, 0).Data() : OperatorIdListOf(d, 0, 0).Data();
        uint8_t& count = block[c.tag == 133 ? 1 : 0];
        count = static_cast<uint8_t>(c.count);
        Encode(2, c.tag, 1);
        const Bytes items = Items();
        ASSERT_GE(items.size(), c.items);
        EXPECT_EQ(items[1] + 2u, c.items);
        EXPECT_EQ(count, c.count > 16 ? 0 : c.count);
    }

    // A card sending 17 secondary PIDs: the first 16 are kept, the next block untouched.
    ResetProjectData();
    Card(0, 0).Type() = 193;
    SecondaryPidOf(d, 1).SetCount(5);
    Bytes item{137, 0, 1, 0x12, 0x34, 17};
    for (int k = 0; k < 17; ++k)
        item.insert(item.end(), {0x01, static_cast<uint8_t>(k), 0xAB, 0xCD, 0xEF, 0x01});
    item[1] = static_cast<uint8_t>(item.size() - 2);
    ASSERT_GT(Decode(item), 0);
    EXPECT_EQ(SecondaryPidOf(d, 0).Count(), 16);
    EXPECT_EQ(SecondaryPidOf(d, 0).Pid(15), 0x010F);
    EXPECT_EQ(SecondaryPidOf(d, 1).Count(), 5);
    EXPECT_EQ(GetU16(SecondaryPidOf(d, 1).Data()), 0);
}

// Of a CAM list's flags byte only bit 7 goes back to the card.
TEST_F(ConfigTableCodecTest, CamListSendsOnlyTheTopFlagBit) {
    Card(0, 0).Type() = 249;
    uint8_t& flags = CardData(0, 0).U8(306160 + 10636);
    for (uint8_t stored : {0x7F, 0xC3}) {
        flags = stored;
        Encode(2, 135, 1, 2);
        EXPECT_EQ(Items(),
                  (Bytes{135, 8, 1, 2, static_cast<uint8_t>(stored & 0x80), 0, 0, 0, 0, 0}));
    }
}

// Outputs A and B of types 193, 194 and 248 without manual insertion need a drop filter on
// some input; without one the first input's filter becomes one.
TEST_F(ConfigTableCodecTest, RouterGetsADropFilterWithoutManualInsertion) {
    struct Case {
        uint8_t type;
        int output, insertion, dropInput;  // dropInput: an input already dropping, or -1
        bool firstDrops;
    } cases[] = {
        {248, 1, 0, -1, true},  {248, 2, 0, -1, true}, {248, 2, 1, -1, false},
        {248, 3, 0, -1, false}, {193, 1, 0, -1, true}, {194, 2, 0, -1, true},
        {196, 1, 0, -1, false}, {248, 1, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.type} << " output " << c.output);
        ResetProjectData();
        Card(0, 0).Type() = c.type;
        CardDataArea& d = CardData(0, 0);
        d.SetI32(RoutingLayout::OutputId(c.output - 1), c.insertion);
        if (c.dropInput >= 0) ServiceFilterOf(d, c.output - 1, c.dropInput).Mode() = 1;
        Encode(2, 129, c.output);
        EXPECT_EQ(ServiceFilterOf(d, c.output - 1, 0).IsDrop(), c.firstDrops);
        EXPECT_EQ(Items()[4], c.firstDrops ? 1 : 0);
    }
}

TEST_F(ConfigTableCodecTest, StatusAndMeasurementItems) {
    Card(0, 2).Type() = 196;
    CardData(0, 2).SetInputFlags(0, 1);
    Project().cardStatus[0].StatusByte(2, 1) = 0x06;
    Decode({2, 16, 0x80, 0x80, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2);
    CardStatusArea& st = Project().cardStatus[0];
    EXPECT_EQ(st.StatusByte(2, 0), 0x02);
    EXPECT_EQ(st.StatusByte(2, 1), 0x00);  // input 2 not active
    EXPECT_EQ(st.U8(193 + 8), 0x80);
    EXPECT_EQ(st.U8(225 + 8 + 3), 4);
    EXPECT_EQ(st.U8(306 + 4), 12);
    EXPECT_EQ(st.ValidMark(2, 3), 1);

    Decode({67, 7, 2, 70, 0x02, 0x00, 0x95, 0x05, 0x12}, 2);
    EXPECT_EQ(SignalQualityValues.level, 70);
    EXPECT_EQ(SignalQualityValues.signalToNoise, 0x95);
    EXPECT_EQ(SignalQualityValues.tableWord, 0x0512);
    EXPECT_EQ(st.StatusByte(2, 1), 0x02);

    Decode({81, 10, 2, 60, 0x00, 0x00, 0x01, 0x02, 0x03, 0x1A, 0xF4, 0x33}, 2);
    EXPECT_EQ(SignalQualityValues.level, 60);
    EXPECT_EQ(SignalQualityValues.packetErrors, 0x00010203u);
    EXPECT_EQ(SignalQualityValues.symbolRate, 6900);
    EXPECT_EQ(SignalQualityValues.modeByte, 0x33);
    EXPECT_EQ(st.StatusByte(2, 1), 0x00);

    uint8_t out[2 + 16] = {};
    Decode({3, 16, 0, 1, 0, 2, 9, 9, 9, 9, 1, 0, 2, 0, 8, 8, 8, 8}, 2, out);
    EXPECT_EQ(GetU16(out), 2);
    EXPECT_EQ(GetU16(out + 2), 1);
    EXPECT_EQ(GetU16(out + 12), 0x0200);
    EXPECT_EQ(out[17], 8);
}

TEST_F(ConfigTableCodecTest, StreamInformationAndPidLists) {
    Card(0, 0).Type() = 248;
    // Flags: valid, EMM list, service type, four extra bytes, ECM lists.
    Bytes v{2,    0xF1, 0x04, 0x01, 0x00, 0x85, 1,    0x05, 0x00, 0x01, 0x10, 1,
            0x00, 0x2A, 0x19, 6,    'A',  0x01, 'B',  0x9A, 'C',  0x05, 0x01, 0x00,
            0x01, 0x01, 2,    0x02, 0x02, 0x81, 'd',  'e',  'u',  0,    0xF3, 0x80,
            0x10, 0,    0,    0,    0,    1,    0x05, 0x00, 0x01, 0x20};
    Bytes item{65, static_cast<uint8_t>(v.size())};
    item.insert(item.end(), v.begin(), v.end());
    ASSERT_GT(Decode(item), 0);
    const StreamInfoBuffer& s = Project().streamInfo[1];
    EXPECT_EQ(s.U8(StreamInfoFields::kDecoded), 1);
    EXPECT_EQ(s.U16(StreamInfoFields::kTsId), 0x0401);
    EXPECT_EQ(CardData(0, 0).U16(RoutingLayout::InputStreamId(1)), 0x0401);
    EXPECT_EQ(s.I32(StreamInfoFields::kEmmCount), 1);
    EXPECT_EQ(s.I32(StreamInfoFields::kServiceCount), 1);
    const size_t svc = StreamInfoFields::kServices;
    EXPECT_EQ(s.U16(svc + ServiceInfoFields::kServiceId), 0x002A);
    EXPECT_EQ(s.U16(svc + ServiceInfoFields::kServiceType), 0x19);
    EXPECT_EQ(s.Text(svc + ServiceInfoFields::kName, 36), "ABC");  // control bytes left out
    EXPECT_EQ(s.I32(svc + ServiceInfoFields::kRecordCount), 5);    // PMT, PCR, 2 streams, ECM
    const size_t rec = svc + ServiceInfoFields::kRecords;
    EXPECT_EQ(s.U16(rec + PidInfoFields::kStreamType), 256);
    EXPECT_EQ(s.U16(rec + 2 * 60 + PidInfoFields::kPid), 0x0281);
    EXPECT_EQ(s.Text(rec + 2 * 60 + PidInfoFields::kExtra, 4), "deu");
    EXPECT_EQ(s.U16(rec + 3 * 60 + PidInfoFields::kPid), 0x0010);
    EXPECT_EQ(s.I32(rec + 3 * 60 + PidInfoFields::kScrambled), 1);
    EXPECT_EQ(s.U16(rec + 4 * 60 + PidInfoFields::kStreamType), 258);
    EXPECT_EQ(s.I32(svc + ServiceInfoFields::kScrambled), 1);
    EXPECT_EQ(std::memcmp(Project().streamInfoViews[2][1].bytes, s.bytes, sizeof s), 0);

    // 512 PIDs all fit; more are cut at 512 and counted as 513.
    for (int pids : {512, 600}) {
        Bytes list{66, 0x82, 0, 0, 3, 0x01};
        for (int k = 0; k < pids; ++k) list.insert(list.end(), {0x01, static_cast<uint8_t>(k)});
        list[2] = static_cast<uint8_t>((list.size() - 4) >> 8);
        list[3] = static_cast<uint8_t>(list.size() - 4);
        ASSERT_GT(Decode(list), 0);
        const PidRateList& r = Project().pidRates[2];
        EXPECT_EQ(r.I32(PidRateFields::kCount), pids == 512 ? 512 : 513);
        EXPECT_EQ(r.U16(PidRateFields::kRecords + 511 * 60 + PidInfoFields::kPid), 0x01FF);
        EXPECT_EQ(Project().pidRateViews[0][2].I32(PidRateFields::kCount),
                  r.I32(PidRateFields::kCount));
    }
}

// Without an EMM list five bytes are passed over; more than 128 services are counted as 129;
// a marked component of stream type 243 marks its service, a marked video component does
// not; a name keeps 35 characters.
TEST_F(ConfigTableCodecTest, StreamInformationServiceCountsAndMarks) {
    Card(0, 0).Type() = 248;
    for (int services : {128, 129}) {
        SCOPED_TRACE(services);
        Bytes v{1,    0x01, 0x01, 0x02, 0x03, 0x04,
                0xEE, 0xEE, 0xEE, 0xEE, 0xEE, static_cast<uint8_t>(services)};
        for (int k = 0; k < services; ++k) {
            const uint8_t nameLength = k == 0 ? 40 : 0;
            v.insert(v.end(), {0x00, static_cast<uint8_t>(k + 1), nameLength});
            v.insert(v.end(), nameLength, 'x');
            const uint8_t type = k == 0 ? 243 : 2;
            v.insert(v.end(), {0, 0, 0, 0, 1, type, 0x81, 0x01});
        }
        Bytes item{65, 0x82, static_cast<uint8_t>(v.size() >> 8), static_cast<uint8_t>(v.size())};
        item.insert(item.end(), v.begin(), v.end());
        ASSERT_GT(Decode(item), 0);
        const StreamInfoBuffer& s = Project().streamInfo[0];
        EXPECT_EQ(s.U16(StreamInfoFields::kOnId), 0x0304);
        EXPECT_EQ(CardData(0, 0).U16(RoutingLayout::InputStreamId(0) + 2), 0x0304);
        EXPECT_EQ(s.I32(StreamInfoFields::kServiceCount), services == 128 ? 128 : 129);
        const size_t first = StreamInfoFields::kServices;
        const size_t second = first + ServiceInfoFields::kSize;
        const size_t last = first + 127 * ServiceInfoFields::kSize;
        EXPECT_EQ(s.Text(first + ServiceInfoFields::kName, 36), std::string(35, 'x'));
        EXPECT_EQ(s.I32(first + ServiceInfoFields::kScrambled), 1);
        EXPECT_EQ(s.I32(second + ServiceInfoFields::kScrambled), 0);
        EXPECT_EQ(s.I32(second + ServiceInfoFields::kRecords + PidInfoFields::kScrambled), 1);
        EXPECT_EQ(s.U16(last + ServiceInfoFields::kServiceId), 128);
    }
}

// Item 68 sends the PIDs of a counting list, slots 1 up to its count, at most 512 of them.
TEST_F(ConfigTableCodecTest, PidCountListGoesOutUpToItsCount) {
    Card(0, 0).Type() = 196;
    for (uint16_t k = 1; k < kPidPassCounts; ++k)
        PidPassList[1][k] = static_cast<uint16_t>(0x100 + k);
    PidPassList[1][0] = 3;
    Encode(2, 68, 0, 2);
    EXPECT_EQ(Items(), (Bytes{68, 7, 2, 0x01, 0x01, 0x01, 0x02, 0x01, 0x03}));
    PidPassList[1][0] = 600;
    Encode(2, 68, 0, 2);
    const Bytes items = Items();
    ASSERT_EQ(items.size(), 4u + 1 + 2 * 512);
    EXPECT_EQ(Bytes(items.begin(), items.begin() + 5), (Bytes{68, 0x82, 0x04, 0x01, 2}));
    EXPECT_EQ(Bytes(items.end() - 2, items.end()), (Bytes{0x03, 0x00}));
    std::fill(std::begin(PidPassList[1]), std::end(PidPassList[1]), 0);
}

TEST_F(ConfigTableCodecTest, CamStateAndUnknownTags) {
    // An unknown tag is passed over by its length (here with a two-byte BER length).
    const Bytes item{99, 0x82, 0x00, 0x03, 1,    2, 3,    136,  19,   2, 2,   0x70, 0,   1,
                     0,  2,    1,    0x00, 0x30, 1, 0x02, 0x40, 0x64, 0, 'e', 'n',  'g', 0};
    ASSERT_GT(Decode(item), 0);
    const CamStateBlock& cam = CamStateBlocks[1];
    EXPECT_EQ(cam.U8(0), 0x70);
    EXPECT_EQ(cam.U8(6), 1);
    EXPECT_EQ(cam.U16(268), 0x0030);
    EXPECT_EQ(cam.U16(268 + 4 + 2), 0x4064);
    EXPECT_EQ(cam.Text(268 + 4 + 5, 4), "eng");
    EXPECT_EQ(CardData(0, 0).U8(0) & 2, 2);
}

TEST_F(ConfigTableCodecTest, HostileTablesAreRefusedWhole) {
    Card(0, 0).Type() = 196;
    CardDataArea& d = CardData(0, 0);
    ServiceFilterOf(d, 0, 0).Count() = 3;
    d.SetU16(110, 0x7777);
    const Bytes good{75, 7, 1, 0x11, 0x11, 0, 0, 0, 0};
    auto with = [&](Bytes bad) {
        Bytes table = good;
        table.insert(table.end(), bad.begin(), bad.end());
        return table;
    };
    const std::vector<Bytes> hostile{
        {129, 9, 1, 1, 0, 0, 0, 0, 0, 129, 0},                // 129 services
        {129, 12, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0x21, 0},     // 33 components
        {132, 3, 1, 1, 129},                                  // 129 service remaps
        {135, 9, 1, 1, 0, 0, 0, 0, 0, 33, 0},                 // 33 CAM entries
        {130, 6, 1, 1, 0, 2, 0x01, 0x00},                     // two PIDs, one there
        {129, 13, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0x10, 2, 2, 1},  // two components, one there
        {135, 18, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0x10, 1, 1, 2, 3, 4, 5, 6, 7},  // CAM item cut
        {137, 6, 1, 0x01, 0x00, 1, 0x00, 0x20},                              // secondary PIDs cut
        {69, 20, 1},                                                  // longer than the table
        {69, 0x84, 0x7F, 0xFF, 0xFF, 0xFF, 1},                        // a length far past the table
        {78, 5, 1, 0, 0, 0, 0},                                       // cut off inside the item
        {78, 12, 1, 0, 0, 0, 0, 0, 1, 25, 'a', 'b', 'c', 'd'},        // name longer than its field
        {32, 6, 3, 0, 1, 60, 'a', 'b'},                               // network name above 50
        {69, 15, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x27, 0x10, 0, 0},  // symbol rate 10000
        {77, 16, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},     // a twin has no output 3
        {78, 17, 1, 0, 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // ten names
        {4, 5, 1, 2, 3, 4, 5},                                         // input kinds cut
        {65, 5, 5, 1, 0, 0, 0},                                        // input 5
    };
    // Texts one byte longer than their field leaves room for behind its end mark.
    Bytes networkName{32, 55, 3, 0, 1, 51};
    networkName.insert(networkName.end(), 51, 'a');
    Bytes outputName{78, 29, 1, 0, 0, 0, 0, 0, 1, 21};
    outputName.insert(outputName.end(), 21, 'a');
    // A whole 129th service, one more than the filter holds.
    Bytes services{129, 0x82, 0x01, 0x8B, 1, 1, 0, 0, 0, 0, 0, 129};
    for (int k = 0; k < 129; ++k) services.insert(services.end(), {0, static_cast<uint8_t>(k), 0});
    std::vector<Bytes> all = hostile;
    all.push_back(networkName);
    all.push_back(outputName);
    all.push_back(services);
    // 513 packet counts for a pass list with room for 512.
    Bytes counts{68, 0x82, 0x04, 0x03, 1};
    counts.resize(counts.size() + 2 * 513, 0x01);
    all.push_back(counts);
    for (size_t k = 0; k < all.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Decode(with(all[k])), kConfigTableRefused);
        EXPECT_EQ(d.U16(110), 0x7777);
        EXPECT_EQ(ServiceFilterOf(d, 0, 0).Count(), 3);
        EXPECT_EQ(d.U8(0), 0);
    }
    // Any number of length bytes is accepted; a trailing odd byte of counts is ignored.
    EXPECT_GT(Decode(with({69, 0x84, 0, 0, 0, 1, 1, 69, 0x85, 0, 0, 0, 0, 1, 2, 68, 3, 1, 0, 1})),
              0);
    EXPECT_EQ(d.U16(110), 0x1111);

    // A header length beyond the received bytes.
    buffer->data[3] = 200;
    buffer->length = 20;
    EXPECT_EQ(ConfigTableCodec(0, *buffer, 0, 0, 0, 0, 0, 0, {}, 0), kConfigTableRefused);
    // A header length two bytes beyond the received ones, where the buffer still holds an
    // item of an earlier table.
    Decode(good);
    d.SetU16(110, 0x7777);
    buffer->data[3] = static_cast<uint8_t>(good.size() + 2);
    buffer->data[4 + good.size()] = 99;
    buffer->data[5 + good.size()] = 0;
    EXPECT_EQ(ConfigTableCodec(0, *buffer, 0, 0, 0, 0, 0, 0, {}, 0), kConfigTableRefused);
    EXPECT_EQ(d.U16(110), 0x7777);
    // An out record too small for item 3, also by a byte.
    uint8_t out[4];
    EXPECT_EQ(Decode({3, 8, 1, 2, 3, 4, 5, 6, 7, 8}, 0, out), kConfigTableRefused);
    uint8_t oneShort[2 + 8 - 1];
    EXPECT_EQ(Decode({3, 8, 1, 2, 3, 4, 5, 6, 7, 8}, 0, oneShort), kConfigTableRefused);
}

TEST_F(ConfigTableCodecTest, EncodingPastTheBufferFails) {
    Card(0, 0).Type() = 196;
    for (int i = 0; i < 4; ++i) {
        ServiceFilterTable t = ServiceFilterOf(CardData(0, 0), 0, i);
        t.Count() = 128;
        for (int k = 0; k < 128; ++k) t.ComponentByte(k) = 32;
    }
    // Four full service filters need about 4 x 128 x 68 bytes: more than a table holds.
    EXPECT_EQ(Encode(2, 129, 1), kConfigTableRefused);
    EXPECT_EQ(buffer->length, 0);
}

}  // namespace
}  // namespace koprana

namespace koprana {
namespace {

// Whole-card tables with bytes overwritten or cut anywhere: the codec takes a table whole
// or refuses it, and a refused table leaves the card's records as they were.
// A project load decodes each card's table into a data area it has just cleared, and the
// codec then leaves a list block that the table names for the first time as it is. That
// holds only if no other item writes into the list blocks: every item that a filled card of
// any table type sends, decoded into a cleared area, leaves all list blocks zero.
TEST_F(ConfigTableCodecTest, NoItemButAListWritesIntoTheListBlocks) {
    struct Region {
        size_t begin, end;
    };
    const Region lists[] = {
        {CardDataArea::kServiceFilters, RoutingLayout::Operators(4, 0)},
        {CamTableLayout::kFirst, CamTableLayout::Table(2, 0)},
        {RoutingLayout::kSecondaryPids, RoutingLayout::SecondaryPids(4)},
    };
    const uint8_t types[] = {110, 111, 149, 150, 151, 152, 153, 154, 155, 156,
                             192, 193, 194, 195, 196, 198, 199, 200, 201, 202,
                             203, 204, 205, 206, 248, 249, 250, 251, 252};
    const std::vector<uint8_t> zeros(CardDataArea::kSize);
    int decoded = 0;
    for (uint8_t type : types) {
        ResetProjectData();
        FillSlot0(type);
        Settings().NitFlags() = 0x01;
        for (int id : {2, 3, 4, 16, 32, 67, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81}) {
            for (int k = 1; k <= 4; ++k) {
                if (Encode(2, id, k, k, 0) <= 4) continue;
                const Bytes items = Items();
                std::memset(CardData(0, 1).bytes, 0, CardDataArea::kSize);
                {
                    const FreshCardArea fresh(&CardData(0, 1));
                    if (Decode(items, 1) <= 0) continue;
                }
                ++decoded;
                for (const Region& r : lists)
                    ASSERT_EQ(0, std::memcmp(CardData(0, 1).bytes + r.begin, zeros.data(),
                                             r.end - r.begin))
                        << "type " << int{type} << " item " << id << " index " << k;
            }
        }
    }
    EXPECT_GT(decoded, 300);
}

// A table that names a list twice: the second list replaces the first whole, on a freshly
// cleared area as on one in use; a list outside the card's area is cleared as always.
TEST_F(ConfigTableCodecTest, AListNamedTwiceReplacesTheFirstOnAFreshArea) {
    Card(0, 0).Type() = 196;
    Card(0, 1).Type() = 196;
    const Bytes items{131,  15,   1,    1,    3,    0x01, 0x00, 0x02, 0x00,
                      0x01, 0x01, 0x02, 0x01, 0x01, 0x02, 0x02, 0x02,  // three remaps, then one
                      131,  7,    1,    1,    1,    0x03, 0x00, 0x04, 0x00};
    ASSERT_GT(Decode(items, 0), 0);
    {
        const FreshCardArea fresh(&CardData(0, 1));
        ASSERT_GT(Decode(items, 1), 0);
    }
    EXPECT_EQ(PidRemapOf(CardData(0, 1), 0, 0).Count(), 1);
    EXPECT_EQ(0, std::memcmp(CardData(0, 0).bytes, CardData(0, 1).bytes, CardDataArea::kSize));

    // Dynamic remaps lie outside the area: a fresh area does not spare their clear.
    DynamicRemapList[0][0][100] = 0x55;
    const Bytes dynamic{138, 2, 1, 1};
    {
        const FreshCardArea fresh(&CardData(0, 1));
        ASSERT_GT(Decode(dynamic, 1), 0);
    }
    EXPECT_EQ(DynamicRemapList[0][0][100], 0);
}

TEST_F(ConfigTableCodecTest, DamagedWholeCardTablesAreTakenWholeOrNotAtAll) {
    std::mt19937 random(5);
    const uint16_t pids[] = {0x100, 0x101, 0x1FFF};
    const RemapPair remaps[] = {{0x200, 0x300}, {0x201, 0x301}};
    for (uint8_t type : {110, 150, 154, 192, 196, 248, 251}) {
        ResetProjectData();
        Card(0, 0).Type() = type;
        Card(0, 0).SetName(0, "Erstes");
        for (int o = 0; o < 4; ++o) {
            for (int i = 0; i < 4; ++i) {
                StorePidList(CardData(0, 0), o, i, pids);
                StorePidRemapList(CardData(0, 0), o, i, remaps);
            }
        }
        XmlTableBuffer* built = nullptr;
        ASSERT_EQ(0, TransferCardConfig(nullptr, nullptr, 0, 0, 0, 0, &built)) << int(type);
        ASSERT_NE(nullptr, built);
        const Bytes good(built->data, built->data + built->length);
        for (int round = 0; round < 25; ++round) {
            Bytes bad = good;
            if (round % 4 == 0) {
                bad.resize(4 + random() % (good.size() - 4));
            } else {
                for (int k = 1 + static_cast<int>(random() % 6); k > 0; --k)
                    bad[4 + random() % (bad.size() - 4)] = static_cast<uint8_t>(random());
            }
            const Bytes record(Card(0, 0).bytes, Card(0, 0).bytes + CardRecord::kSize);
            const Bytes area(CardData(0, 0).bytes, CardData(0, 0).bytes + CardDataArea::kSize);
            std::memcpy(buffer->data, bad.data(), bad.size());
            buffer->length = static_cast<int32_t>(bad.size());
            const int result = ConfigTableCodec(0, *buffer, 0, 0, 0, 0, 0, 0, {}, 0);
            SCOPED_TRACE(::testing::Message() << "type " << int(type) << ", round " << round);
            if (result == kConfigTableRefused) {
                EXPECT_TRUE(std::equal(record.begin(), record.end(), Card(0, 0).bytes));
                EXPECT_TRUE(std::equal(area.begin(), area.end(), CardData(0, 0).bytes));
            }
        }
    }
}

}  // namespace
}  // namespace koprana
