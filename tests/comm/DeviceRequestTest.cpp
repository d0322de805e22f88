/*
 * Runs DeviceRequest against a simulated head end and checks both ends of the exchange: the
 * telegram that left the program, and what the answer did to the project records or the caller's
 * buffer. A test sets up units and cards, or a device at 0xF2 with a prepared answer, then issues
 * the request directly or through the fixture's Request. LastSent() has to be read before a
 * further request replaces it. A telegram is 0x55 0xAA, then LEN, which counts the bytes after
 * itself, then address, command and header check; a payload starts at byte 6.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "comm/CommFixture.h"
#include "comm/DeviceRequest.h"
#include "comm/Transports.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;

// A text followed by its NUL.
Bytes with0(Bytes text) {
    text.push_back(0);
    return text;
}

class DeviceRequestTest : public CommTest {};

// The header check brings bytes 2-5 to a sum of 0 modulo 256. For LEN 3, address 5 and command
// 0x10 the sum is 0x18, so byte 5 is 0xE8. In the LEN 4 telegram those bytes already sum to 0,
// which is why its checksum is 0x00.
TEST_F(DeviceRequestTest, ShortTelegramsGoOutByteForByte) {
    AddUnit(0, 5);
    uint8_t data[160] = {};
    EXPECT_EQ(Request(0, 0x10, 0, data), 0);
    // LEN 3: header check, no payload, no checksum.
    EXPECT_EQ(LastSent(), (Bytes{0x55, 0xAA, 0x03, 0x05, 0x10, 0xE8}));
    EXPECT_EQ(data[0], 5);

    headEnd.AddDevice(0xF2);
    // A phone number is taken up to the first byte that is neither a digit nor '+': 0x7F ends it
    // here, so the '9' behind it must not appear.
    headEnd.SetAnswer(0xF2, 0xEC, {'0', '1', '2', '+', 0x7F, '9'});
    EXPECT_EQ(DeviceRequest(0, data, nullptr, 0x9C, 0, 0xF2), 0);
    // LEN 4: a checksum over bytes 2-5 and no payload.
    EXPECT_EQ(LastSent(), (Bytes{0x55, 0xAA, 0x04, 0xF2, 0xEC, 0x1E, 0x00}));
    EXPECT_STREQ(reinterpret_cast<char*>(data), "012+");
}

// The project's card record fields that travel with a type-120 card.
constexpr size_t kTravelling[] = {27,  28,  29,  36,  37,  38,  40,  41,  42,  43,  44,  45, 833,
                                  834, 835, 842, 843, 844, 845, 846, 847, 848, 849, 850, 851};

TEST_F(DeviceRequestTest, CardRecordWrittenAndReadBack) {
    AddUnit(0, 3);
    PlaceCard(0, 2, 120);
    uint8_t* r = Card(0, 2).Bytes();
    // Multiplying by 7 gives each listed offset a value of its own modulo 256, so a byte that
    // lands in the wrong field is noticed. For example +40 holds 281 - 256 = 25 and +842 holds 7.
    for (size_t off : kTravelling) r[off] = static_cast<uint8_t>(off * 7 + 1);
    // Bit 3 of +29 follows the LNC powering of the whole unit, not just this card, so the expected
    // copy is taken with the bit off.
    r[29] &= ~0x08;
    Bytes written(r, r + CardRecord::kSize);

    ASSERT_EQ(Request(0, 0x03, 2), 0);
    EXPECT_EQ(DeviceDataWritten, 1);
    const Bytes& t = LastSent();
    ASSERT_EQ(t.size(), 35u);
    EXPECT_EQ(t[2], 32);
    // The card number on the bus counts from 1, so slot 2 travels as 3.
    EXPECT_EQ(t[6], 3);  // CardNumber
    EXPECT_EQ(t[7], 120);
    EXPECT_EQ(t[11], r[40]);
    EXPECT_EQ(t[20], 0);
    // The block from +842 starts at byte 24, so +842 + n travels in byte 24 + n unless the card
    // type puts something else there.
    EXPECT_EQ(t[24], r[842]);

    // Wiped first, so that the comparison can succeed only with values that came back from the
    // card.
    for (size_t off : kTravelling) r[off] = 0;
    ASSERT_EQ(Request(0, 0x00, 2), 0);
    for (size_t off : kTravelling) EXPECT_EQ(r[off], written[off]) << "+" << off;
    EXPECT_EQ(r[26], 120);
}

// The analog cards 80-88, 91 and 92 carry channel B's bytes from +833 and +848 in a 32-byte
// record, both ways; the other types below 96 write the 19-byte one.
TEST_F(DeviceRequestTest, LongRecordsOfTheAnalogCards) {
    AddUnit(0, 3);
    // The first nine bytes belong at +833 to +841 and the last four at +848 to +851. On the bus
    // they lie side by side in bytes 21 to 33.
    const Bytes tail{0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x50, 0x51, 0x52, 0x53};
    struct Case {
        uint8_t type;
        bool longRecord;
    };
    // 79, 89, 90 and 93 are the direct neighbours of the long-record types, so a range that is one
    // too wide or too narrow shows up.
    for (Case c : {Case{80, true}, Case{88, true}, Case{91, true}, Case{92, true}, Case{79, false},
                   Case{89, false}, Case{90, false}, Case{93, false}}) {
        PlaceCard(0, 0, c.type);
        uint8_t* r = Card(0, 0).Bytes();
        std::memcpy(r + 833, tail.data(), 9);
        std::memcpy(r + 848, tail.data() + 9, 4);
        r[39] = 0x5A;
        ASSERT_EQ(Request(0, 0x03, 0), 0);
        const Bytes& t = LastSent();
        EXPECT_EQ(t[20], 0x5A) << int(c.type);
        // LEN 19 makes 22 bytes in all: byte 20 is the last one of the payload and byte 21 is the
        // checksum, so there is no tail to compare.
        if (!c.longRecord) {
            EXPECT_EQ(t[2], 19) << int(c.type);
            continue;
        }
        ASSERT_EQ(t[2], 32) << int(c.type);
        EXPECT_EQ(Bytes(t.begin() + 21, t.begin() + 34), tail) << int(c.type);
        // 19 bytes reach from +833 to +851 and so clear both parts of the tail together with the
        // gap between them.
        std::memset(r + 833, 0, 19);
        ASSERT_EQ(Request(0, 0x00, 0), 0);
        EXPECT_EQ(Bytes(r + 833, r + 842), Bytes(tail.begin(), tail.begin() + 9)) << int(c.type);
        EXPECT_EQ(Bytes(r + 848, r + 852), Bytes(tail.begin() + 9, tail.end())) << int(c.type);
    }
}

TEST_F(DeviceRequestTest, EmptySlotGives144AndLeavesTheRecordAlone) {
    AddUnit(0, 3);
    // Only the project record claims a card here. PlaceCard is not called, so the slot of the
    // simulated unit stays empty and the answer contradicts the project.
    Card(0, 4).Type() = 120;
    Card(0, 4).Bytes()[36] = 0x47;
    Bytes before(Card(0, 4).Bytes(), Card(0, 4).Bytes() + CardRecord::kSize);
    // 0xA0 treats the buffer as a card record from +26 on, so a field such as +835 would land at
    // index 809. The usual 160 bytes would be too few.
    uint8_t data[900] = {};
    for (uint8_t request : {0x00, 0xA0, 0xE6}) {
        EXPECT_EQ(Request(0, request, 4, data), result::kCardNotPresent) << int(request);
        EXPECT_EQ(Bytes(Card(0, 4).Bytes(), Card(0, 4).Bytes() + CardRecord::kSize), before);
    }
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(DeviceRequestTest, InstalledCardReadsIntoTheCallersRecord) {
    AddUnit(0, 3);
    sim::Card& card = PlaceCard(0, 1, 120);
    // config[i] comes back in answer byte 7 + i, so each field shows its source: 0x44 at +40 is
    // config[4], and 0x4E at +833 is config[14] from byte 21. Index 0 is skipped because it holds
    // the card type.
    for (size_t i = 1; i < card.config.size(); ++i) card.config[i] = static_cast<uint8_t>(0x40 + i);
    BaseUnitRecord scratch{};
    Bytes project(Card(0, 1).Bytes(), Card(0, 1).Bytes() + CardRecord::kSize);
    // The caller passes the address of +26, the type byte, and not the start of the record. The
    // offsets checked below hold only with that shift.
    ASSERT_EQ(Request(0, 0xA0, 1, scratch.cards[1].Bytes() + 26), 0);
    const uint8_t* s = scratch.cards[1].Bytes();
    EXPECT_EQ(s[26], 120);
    EXPECT_EQ(s[27], 0x41);
    EXPECT_EQ(s[40], 0x44);  // answer byte 11
    // Channel B's flag bytes come along: the head-end status asks them.
    EXPECT_EQ(Bytes(s + 833, s + 836), (Bytes{0x4E, 0x4F, 0x50}));
    EXPECT_EQ(s[842], 0);  // channel B travels only into the project
    EXPECT_EQ(Bytes(Card(0, 1).Bytes(), Card(0, 1).Bytes() + CardRecord::kSize), project);
}

TEST_F(DeviceRequestTest, ReadSkipsTheFieldsTheProjectTypeKeeps) {
    AddUnit(0, 3);
    struct Case {
        uint8_t type;
        size_t kept, changed;
    };
    // Each row pairs a field that must survive the read with one that must be overwritten, so a
    // read that changes nothing fails as well. Types 154 and 251 are mirror images: 154 keeps +40
    // and takes +43, 251 does the reverse.
    for (Case c : {Case{154, 40, 43}, Case{154, 842, 845}, Case{251, 43, 40}, Case{251, 845, 842},
                   Case{252, 43, 40}, Case{252, 44, 41}, Case{252, 45, 848}}) {
        sim::Card& card = PlaceCard(0, 0, c.type);
        card.config.fill(0x99);
        // The fill also hit the type byte. Without this line the card would report itself as type
        // 0x99 instead of the type under test.
        card.config[0] = c.type;
        uint8_t* r = Card(0, 0).Bytes();
        r[c.kept] = 0x11;
        r[c.changed] = 0x11;
        ASSERT_EQ(Request(0, 0x00, 0), 0);
        EXPECT_EQ(r[c.kept], 0x11) << int(c.type) << " +" << c.kept;
        EXPECT_EQ(r[c.changed], 0x99) << int(c.type) << " +" << c.changed;
    }
}

// Byte 14 of a written record: channel B's symbol-rate byte, channel A's, or what the
// channel-A copy put there.
TEST_F(DeviceRequestTest, WrittenByte14ByCardType) {
    AddUnit(0, 3);
    struct Case {
        uint8_t type;
        size_t from;
    } cases[] = {{102, 842}, {104, 842}, {108, 842}, {105, 43}, {128, 44},
                 {129, 44},  {226, 44},  {225, 43},  {230, 44}, {120, 43}};
    for (const Case& c : cases) {
        PlaceCard(0, 0, c.type);
        uint8_t* r = Card(0, 0).Bytes();
        // Three different markers make byte 14 name its source: 0xB2 for type 102, 0x44 for type
        // 128 and 0x43 for type 105.
        r[43] = 0x43;
        r[44] = 0x44;
        r[842] = 0xB2;
        ASSERT_EQ(Request(0, 0x03, 0), 0);
        EXPECT_EQ(LastSent()[14], r[c.from]) << int(c.type);
    }
}

// What a written record carries from +842 in byte 14 (the symbol rate's fifth digit) comes
// back there with a read: read and programmed back, the card keeps its symbol rate.
TEST_F(DeviceRequestTest, Byte14WrittenFromChannelBsByteIsReadBackThere) {
    AddUnit(0, 3);
    for (uint8_t type : {102, 104, 107, 108}) {
        SCOPED_TRACE(int{type});
        PlaceCard(0, 0, type);
        uint8_t* r = Card(0, 0).Bytes();
        r[842] = 0x20;
        ASSERT_EQ(Request(0, 0x03, 0), 0);
        // Cleared between write and read, so 0x20 can only return by way of the card.
        r[842] = 0;
        ASSERT_EQ(Request(0, 0x00, 0), 0);
        EXPECT_EQ(r[842], 0x20);
    }
}

// Byte 27 of a written record: +846 for the types that carry channel B's byte there, else
// what the copy of +842..+851 put there (+845).
TEST_F(DeviceRequestTest, WrittenByte27ByCardType) {
    AddUnit(0, 3);
    struct Case {
        uint8_t type;
        size_t from;
    } cases[] = {{128, 846}, {131, 846}, {162, 846}, {209, 846}, {216, 846}, {217, 846},
                 {219, 846}, {220, 846}, {221, 846}, {226, 846}, {228, 846}, {230, 846},
                 {132, 845}, {212, 845}, {218, 845}, {229, 845}, {120, 845}};
    for (const Case& c : cases) {
        PlaceCard(0, 0, c.type);
        uint8_t* r = Card(0, 0).Bytes();
        // Byte 27 is the fourth byte of the block that starts at byte 24 with +842, hence +845 by
        // default. Type 128 must send 0x46 from +846 instead, while type 132 sends 0x45.
        r[845] = 0x45;
        r[846] = 0x46;
        ASSERT_EQ(Request(0, 0x03, 0), 0);
        EXPECT_EQ(LastSent()[27], r[c.from]) << int(c.type);
    }
}

TEST_F(DeviceRequestTest, Type104SendsTheClassOfItsValue) {
    AddUnit(0, 3);
    // The pairs sit on both sides of the class limits: 11 still gives class 0 and 12 gives class
    // 1, 15 and 16 separate classes 1 and 2, 17 and 18 classes 2 and 3, 20 and 21 classes 3 and 4.
    const uint8_t classes[][2] = {{0, 0},  {11, 0}, {12, 1}, {15, 1}, {16, 2},
                                  {17, 2}, {18, 3}, {20, 3}, {21, 4}, {23, 4}};
    for (const auto& [value, cls] : classes) {
        PlaceCard(0, 0, 104, 20);
        Card(0, 0).Bytes()[35] = value;
        ASSERT_EQ(Request(0, 0x03, 0), 0);
        EXPECT_EQ(LastSent()[16], cls) << int(value);
    }
    PlaceCard(0, 0, 104, 20);
    Card(0, 0).Bytes()[35] = 16;
    ASSERT_EQ(Request(0, 0x03, 0), 0);
    EXPECT_EQ(LastSent()[16], 2);
    // The record keeps the value, so writing again sends the same class.
    EXPECT_EQ(Card(0, 0).Bytes()[35], 16);
    ASSERT_EQ(Request(0, 0x03, 0), 0);
    EXPECT_EQ(LastSent()[16], 2);
    // The class does not say which value it was made from. Class 2 comes back as 17, the upper end
    // of 16-17, so a read changes the stored 16.
    ASSERT_EQ(Request(0, 0x00, 0), 0);
    EXPECT_EQ(Card(0, 0).Bytes()[35], 17);

    // From firmware 24 on the value itself travels.
    Project().unitInfo[0].cards[0].SoftwareVersion() = 24;
    ASSERT_EQ(Request(0, 0x03, 0), 0);
    EXPECT_EQ(LastSent()[16], 17);
}

TEST_F(DeviceRequestTest, LncPowerOffWhenFiveSlotsHoldPowerHungryCards) {
    // Unit type 0 has five slots, so four cards leave one free and the fifth card completes the
    // condition.
    AddUnit(0, 3, 0);
    Unit(0).PowerByte() = 'E';
    for (int s = 0; s < 4; ++s) PlaceCard(0, s, 64);
    ASSERT_EQ(Request(0, 0x03, 0), 0);
    EXPECT_EQ(Unit(0).PowerByte(), 'E');  // a free slot: the powering stays
    // Bit 3 of byte 10 carries the LNC powering. It is taken from the unit's power byte, where 'E'
    // sets it and 'A' clears it; the test never sets it in the card record.
    EXPECT_EQ(LastSent()[10] & 0x08, 0x08);

    PlaceCard(0, 4, 210);
    // The prompt appears while the request runs, so the reply has to be queued beforehand.
    host.Expect("Informations!", IDOK);
    ASSERT_EQ(Request(0, 0x03, 0), 0);
    EXPECT_EQ(host.Prompts().back().text,
              "The LNC-Power will be deactivated because of the installed card types!");
    EXPECT_EQ(host.Prompts().back().type, MB_OK | MB_ICONINFORMATION);
    // The change reaches three places: the unit's power byte, the telegram going out and +29 of
    // the card record. If one lagged behind, the next write could switch the powering on again.
    EXPECT_EQ(Unit(0).PowerByte(), 'A');
    EXPECT_EQ(LastSent()[10] & 0x08, 0);
    EXPECT_EQ(Card(0, 0).Bytes()[29] & 0x08, 0);
}

TEST_F(DeviceRequestTest, CardReadSetsTheUnitsLncPowering) {
    AddUnit(0, 3, 4);
    sim::Card& card = PlaceCard(0, 0, 64);
    // The powering belongs to the unit, but it is learned from a single card's record: bit 3 set
    // gives 'E', bit 3 clear gives 'A'.
    card.config[3] = 0x08;  // answer byte 10 -> +29
    ASSERT_EQ(Request(0, 0x00, 0), 0);
    EXPECT_EQ(Unit(0).PowerByte(), 'E');
    card.config[3] = 0;
    ASSERT_EQ(Request(0, 0x00, 0), 0);
    EXPECT_EQ(Unit(0).PowerByte(), 'A');
}

TEST_F(DeviceRequestTest, SatInputAndUnitNameTravelBothWays) {
    sim::BaseUnit& unit = AddUnit(1, 7, 1);
    SatInputEntry& entry = Unit(1).satInputs[3];
    entry.SetText(0, 16, "Astra 19.2");
    entry.U8(20) = 'V';
    entry.SetText(21, 6, "10600");
    uint8_t data[160] = {1};
    ASSERT_EQ(Request(1, 0x51, 3, data), 0);
    // The payload has 22 bytes: the input index, 15 characters of name, the letter and five
    // digits. With the four further bytes that LEN counts this makes 26, and the letter falls on
    // byte 7 + 15 = 22.
    EXPECT_EQ(LastSent()[2], 26);
    EXPECT_EQ(LastSent()[22], 'V');
    EXPECT_EQ(std::memcmp(unit.satInputs[3].data() + 16, "10600", 5), 0);

    entry.Clear();
    ASSERT_EQ(Request(1, 0x50, 3, data), 0);
    EXPECT_EQ(entry.Text(0, 15), "Astra 19.2");
    EXPECT_EQ(entry.U8(20), 'V');
    EXPECT_EQ(entry.Text(21, 5), "10600");

    Unit(1).SetName("Keller links");
    ASSERT_EQ(Request(1, 0x53, 0), 0);
    Unit(1).SetName("");
    // Any value but 0 would do here. It shows that reading the name resets the mark.
    Unit(1).U8(BaseUnitRecord::kNameReadMark) = 9;
    ASSERT_EQ(Request(1, 0x52, 0), 0);
    EXPECT_EQ(Unit(1).Name(), "Keller links");
    EXPECT_EQ(Unit(1).U8(BaseUnitRecord::kNameReadMark), 0);
}

TEST_F(DeviceRequestTest, SubCommandAnswerLandsInTheBlock) {
    AddUnit(0, 3);
    sim::Card& card = PlaceCard(0, 0, 120);
    card.subReplies[0x46] = {0x46, 0xDE, 0xAD};
    // The block starts with its own length: one byte follows, the sub-command 0x46. The telegram
    // puts the card number before it, giving 01 01 46, and the answer overwrites the block in the
    // same form with length 3.
    uint8_t block[152] = {1, 0x46};
    ASSERT_EQ(Request(0, 0xE7, 0, block), 0);
    EXPECT_EQ(LastSent(), (Bytes{0x55, 0xAA, 0x07, 0x03, 0xE7, 0x0F, 0x01, 0x01, 0x46, 0xB8}));
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[1], 0x46);
    EXPECT_EQ(block[2], 0xDE);
    EXPECT_EQ(block[3], 0xAD);
    EXPECT_EQ(DeviceDataWritten, 0);

    // Whether 0xE7 counts as writing to the device depends on the sub-command: 0x46 above leaves
    // DeviceDataWritten at 0, 0x02 sets it to 1.
    card.subReplies[0x02] = {0x02};
    uint8_t write[152] = {1, 0x02};
    ASSERT_EQ(Request(0, 0xE7, 0, write), 0);
    EXPECT_EQ(DeviceDataWritten, 1);
}

// Answers a device could send to overrun the program's records and buffers; each is
// refused as invalid data (silent retries, then the prompt) and changes nothing.
TEST_F(DeviceRequestTest, AnswerIndexesAndLengthsAreBounded) {
    AddUnit(0, 3);
    PlaceCard(0, 0, 120);
    auto frame = [](uint8_t command, Bytes data) {
        return sim::HeadEnd::Frame(3, command, 0, data);
    };
    Bytes satInput(22, 'x');
    satInput[0] = 16;  // input index 16 does not exist
    Bytes otherInput = satInput;
    otherInput[0] = 1;  // input 0 is asked for
    Bytes nit(10, 0);
    // The row codes travel in 14 blocks of eight, which makes 112 rows, so 113 is the smallest
    // count that must be refused.
    nit[1] = 113;  // more NIT rows than the project holds
    // A long record has LEN 32 and so 28 payload bytes. 27 bytes with a valid card number and type
    // test the length check alone.
    Bytes shortRecord(27, 0x11);
    shortRecord[0] = 1;
    shortRecord[1] = 120;
    struct Case {
        uint8_t request;
        Bytes answer;
    };
    const Case cases[] = {
        {0x50, frame(0x50, satInput)},
        {0x50, frame(0x50, otherInput)},
        {0xD0, frame(0xD0, nit)},
        {0xE7, frame(0xE7, {1, 40, 0x46, 1, 2})},  // block longer than the answer
        {0xE7, frame(0xE7, {1, 4, 0x46, 1, 2})},   // one byte longer than the answer
        {0x04, frame(0x04, {})},                   // no room for its length byte
        {0x00, frame(0x00, {1, 120, 0, 0, 0})},    // too short for the installed type
        {0x00, frame(0x00, shortRecord)},          // one byte short of the long record
    };
    for (const Case& c : cases) {
        // The whole unit and the whole settings are compared, not just the target field, because a
        // bad index or length would write somewhere else.
        Bytes unitBefore(Unit(0).Bytes(), Unit(0).Bytes() + sizeof(BaseUnitRecord));
        Bytes psBefore(Settings().Bytes(), Settings().Bytes() + ProjectSettings::kSize);
        // The same bad answer is queued for every silent attempt. With fewer copies a retry would
        // get the simulator's regular answer and the prompt would not come up.
        headEnd.Inject(sim::Fault::Raw(c.answer));
        headEnd.Inject(sim::Fault::Raw(c.answer));
        headEnd.Inject(sim::Fault::Raw(c.answer));
        host.Expect("The received data are invalid!\n\nRetry?", IDNO);
        uint8_t data[160] = {1, 0x46};
        EXPECT_EQ(Request(0, c.request, 0, data), result::kInvalidAnswer) << int(c.request);
        EXPECT_EQ(Bytes(Unit(0).Bytes(), Unit(0).Bytes() + sizeof(BaseUnitRecord)), unitBefore);
        EXPECT_EQ(Bytes(Settings().Bytes(), Settings().Bytes() + ProjectSettings::kSize), psBefore);
    }
}

TEST_F(DeviceRequestTest, TableIndexesBeyondTheProjectSendNothing) {
    AddUnit(0, 3);
    headEnd.AddDevice(0xF2);
    // Each index is the first one past its table. Block 13 is the last of the NIT blocks, and LCN
    // index 100 would start at entry 1000, as ten entries travel at a time.
    for (auto [request, index] : {std::pair{0xD3, 14}, std::pair{0xCF, 100}, std::pair{0x99, 16}}) {
        EXPECT_EQ(DeviceRequest(0, nullptr, nullptr, static_cast<uint8_t>(request), index, 0xF2),
                  result::kInvalidAnswer);
    }
    EXPECT_TRUE(headEnd.Received().empty());
    // The last NIT row block still goes out and comes back into the project.
    headEnd.SetAnswer(0xF2, 0xD2, {13, 0x04, 0x74, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05, 0x06});
    EXPECT_EQ(DeviceRequest(0, nullptr, nullptr, 0xD2, 13, 0xF2), 0);
    EXPECT_EQ(Settings().NitRowCode(104), 0x474);
    EXPECT_EQ(Settings().NitRowCode(111), 0x506);
}

TEST_F(DeviceRequestTest, OversizedOutgoingBlocksAreCut) {
    AddUnit(0, 3);
    PlaceCard(0, 0, 120).subReplies[0] = {0};
    headEnd.SetAnswer(3, 0x04, {1, 0});
    uint8_t block[152] = {};
    // The length byte claims more than the 151 bytes that follow it in the block. 0x04 sends at
    // most 149 of them and 0xE7 at most 151; LEN adds the length byte and four more, and for 0xE7
    // the card number as well.
    block[0] = 255;
    Request(0, 0x04, 0, block);
    EXPECT_EQ(LastSent()[2], 149 + 5);
    block[0] = 255;
    Request(0, 0xE7, 0, block);
    EXPECT_EQ(LastSent()[2], 151 + 6);
    EXPECT_EQ(LastSent()[7], 151);
}

TEST_F(DeviceRequestTest, TextAnswersAreTerminated) {
    headEnd.AddDevice(0xF2);
    headEnd.SetAnswer(0xF2, 0xE4, Bytes(40, 'T'));
    uint8_t data[64];
    // The buffer is filled with a byte other than 0, so the text ends in the right place only if
    // the request writes the NUL itself.
    std::memset(data, 0xEE, sizeof data);
    ASSERT_EQ(DeviceRequest(0, data, nullptr, 0xE4, 0, 0xF2), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data)), std::string(30, 'T'));
    // A text without its NUL ends at the answer's last data byte, before the checksum.
    headEnd.SetAnswer(0xF2, 0xE4, {'S', 'h', 'o', 'r', 't'});
    ASSERT_EQ(DeviceRequest(0, data, nullptr, 0xE4, 0, 0xF2), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data)), "Short");

    headEnd.SetAnswer(0xF2, 0xE2, {1, '0', '0', '4', '9', '+', '1', 'x', '5'});
    ASSERT_EQ(DeviceRequest(0, data, nullptr, 0xE2, 1, 0xF2), 0);
    // Number 1 goes into the project at 1 * 21, since each number takes 21 bytes. It ends before
    // the 'x', like the numbers read into a buffer.
    EXPECT_EQ(Project().busController.Text(BusControllerSettings::kPhoneNumbers + 21, 21),
              "0049+1");
}

TEST_F(DeviceRequestTest, NitSettingsTravelHighByteFirst) {
    headEnd.AddDevice(0xF2);
    uint8_t* ps = Settings().Bytes();
    ps[188] = 0x8B;
    ps[290] = 12;
    PutU16(ps + ProjectSettings::kNitPid, 0x0010);
    Settings().SetI32(ProjectSettings::kNetworkId, 0x3201);
    // The count has a single byte in the telegram, so 300 (0x12C) goes out as 0x2C, which is 44.
    Project().lcn.count = 300;
    Project().lcn.mode = 1;
    ASSERT_EQ(DeviceRequest(0, nullptr, nullptr, 0xD1, 0, 0xF2), 0);
    EXPECT_EQ(Bytes(LastSent().begin() + 6, LastSent().end() - 1),
              (Bytes{0x8B, 12, 0, 0, 0x00, 0x10, 0x32, 0x01, 300 & 0xFF, 1}));

    headEnd.SetAnswer(0xF2, 0xD0, {0x81, 7, 5, 0x82, 0x01, 0x02, 0x12, 0x34, 44, 0});
    ASSERT_EQ(DeviceRequest(0, nullptr, nullptr, 0xD0, 0, 0xF2), 0);
    EXPECT_EQ(ps[188], 0x81);
    EXPECT_EQ(ps[290], 7);
    EXPECT_EQ(GetU16(ps + ProjectSettings::kNitPid), 0x0102);
    EXPECT_EQ(Settings().I32(ProjectSettings::kNetworkId), 0x1234);
    EXPECT_EQ(Project().lcn.count, 44);
    EXPECT_EQ(Project().lcn.mode, 0);

    // An answer without the mode byte keeps the project's LCN mode.
    Project().lcn.mode = 1;
    headEnd.SetAnswer(0xF2, 0xD0, {0x81, 7, 5, 0x82, 0x01, 0x02, 0x12, 0x34, 45});
    ASSERT_EQ(DeviceRequest(0, nullptr, nullptr, 0xD0, 0, 0xF2), 0);
    EXPECT_EQ(Project().lcn.count, 45);
    EXPECT_EQ(Project().lcn.mode, 1);
}

TEST_F(DeviceRequestTest, UnitAndSplitterAddressLists) {
    Settings().SetUnitCount(3);
    Settings().UnitBusAddress(0) = 4;
    Settings().UnitBusAddress(1) = 9;
    Settings().UnitBusAddress(2) = 11;
    // A unit of type 16 is left out of the list: its place holds 255 although it has address 9.
    // The places past the unit count are filled with 255 too, so the positions still match the
    // unit numbers.
    Unit(1).UnitType() = 16;
    headEnd.AddDevice(0xF2);
    ASSERT_EQ(DeviceRequest(0, nullptr, nullptr, 0xE1, 0, 0xF2), 0);
    EXPECT_EQ(LastSent()[2], 24);
    EXPECT_EQ(Bytes(LastSent().begin() + 6, LastSent().begin() + 10), (Bytes{4, 255, 11, 255}));

    Settings().SplitterCount() = 1;
    Project().splitters[0].U8(0) = 31;
    ASSERT_EQ(DeviceRequest(0, nullptr, nullptr, 0xE9, 0, 0xF2), 0);
    EXPECT_EQ(Bytes(LastSent().begin() + 6, LastSent().begin() + 8), (Bytes{31, 255}));
}

// The bus-controller settings requests go out under other command bytes, with their payloads
// taken from the caller's buffer.
TEST_F(DeviceRequestTest, SettingsRequestsGoOutAsTheirTelegrams) {
    headEnd.AddDevice(0xF2);
    Bytes counting(40);
    for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<uint8_t>(0x30 + i);
    auto first = [&](size_t n) { return Bytes(counting.begin(), counting.begin() + n); };
    auto with = [](Bytes head, const Bytes& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    struct Case {
        uint8_t request;
        int slot;
        uint8_t generation;
        Bytes data;
        uint8_t len, command;
        Bytes payload;
    };
    // Generation decides the length of 0x91: 20 bytes for generations 1 to 3, 10 for 0 and 4.
    // Request 0x94 sends its slot counted from 1, while 0x9B, 0xE3 and 0x9F send it unchanged.
    // Phone numbers end at the first character that does not belong, other texts at their NUL or
    // at the maximum length.
    const Case cases[] = {
        {0x91, 0, 0, counting, 14, 0x03, first(10)},
        {0x91, 0, 1, counting, 24, 0x03, first(20)},
        {0x91, 0, 2, counting, 24, 0x03, first(20)},
        {0x91, 0, 3, counting, 24, 0x03, first(20)},
        {0x91, 0, 4, counting, 14, 0x03, first(10)},
        {0x92, 0, 1, counting, 12, 0xE0, first(8)},
        {0x94, 2, 1, counting, 19, 0x03, with({3, 0x30}, first(7))},
        {0x9B, 4, 1, counting, 35, 0xEB, with({4}, first(30))},
        {0x9C, 0, 1, {}, 4, 0xEC, {}},
        {0x9D,
         0,
         1,
         {'0', '0', '4', '9', '+', '1', 'x', '5'},
         10,
         0xED,
         {'0', '0', '4', '9', '+', '1'}},
        {0xE3, 1, 1, {'+', '4', '9', ' ', '5'}, 8, 0xE3, {1, '+', '4', '9'}},
        {0x9F, 2, 1, {'H', 'a', 'l', 'l', 0, 'x'}, 9, 0xEF, {2, 'H', 'a', 'l', 'l'}},
        {0x9F, 2, 1, counting, 38, 0xEF, with({2}, first(33))},
        {0xE5, 0, 1, counting, 35, 0xE5, first(31)},
        {0xA2, 0, 1, {}, 4, 0xF2, {}},
        {0xB0, 0, 1, counting, 18, 0x03, first(14)},
        {0xCD, 0, 1, counting, 7, 0xCD, first(3)},
    };
    for (const Case& c : cases) {
        Project().busController.Generation() = c.generation;
        // Zeroed for each case, so texts shorter than the buffer end in a NUL and nothing is left
        // from the case before.
        uint8_t data[160] = {};
        std::copy(c.data.begin(), c.data.end(), data);
        ASSERT_EQ(DeviceRequest(0, data, nullptr, c.request, c.slot, 0xF2), 0) << int(c.request);
        const Bytes& t = LastSent();
        ASSERT_EQ(t.size(), c.len + 3u) << int(c.request);
        EXPECT_EQ(t[4], c.command) << int(c.request);
        EXPECT_EQ(Bytes(t.begin() + 6, t.begin() + 6 + c.payload.size()), c.payload)
            << int(c.request);
    }
}

TEST_F(DeviceRequestTest, ChannelEntriesAndLcnRowsTravelBothWays) {
    headEnd.AddDevice(0xF2);
    uint8_t* bcs = Project().busController.Bytes();
    // An index addresses a block of six entries of four bytes each, so index 2 starts 48 bytes
    // into the table. LEN 29 is these 24 bytes, the index and four more.
    uint8_t* block = bcs + BusControllerSettings::kChannelEntries + 2 * 24;
    for (int k = 0; k < 6; ++k) {
        block[4 * k] = static_cast<uint8_t>(k + 1);
        block[4 * k + 1] = static_cast<uint8_t>(0x10 + k);
        PutU16(block + 4 * k + 2, static_cast<uint16_t>(0x1200 + k));
    }
    ASSERT_EQ(DeviceRequest(0, nullptr, nullptr, 0x99, 2, 0xF2), 0);
    // Kept as a copy, because it serves as the answer to the next request, which replaces the last
    // telegram.
    const Bytes sent = LastSent();
    EXPECT_EQ(sent[2], 29);
    EXPECT_EQ(sent[4], 0xE7);
    EXPECT_EQ(Bytes(sent.begin() + 6, sent.begin() + 11), (Bytes{2, 1, 0x10, 0x12, 0x00}));

    // The entries read back (0xE6) land in the block the answer names.
    headEnd.SetAnswer(0xF2, 0xE6, Bytes(sent.begin() + 6, sent.end() - 1));
    std::memset(block, 0, 24);
    ASSERT_EQ(DeviceRequest(0, nullptr, nullptr, 0x98, 2, 0xF2), 0);
    EXPECT_EQ(GetU16(block + 2), 0x1200);
    EXPECT_EQ(block[20], 6);
    EXPECT_EQ(GetU16(block + 22), 0x1205);

    LcnTable& lcn = Project().lcn;
    lcn.mode = 1;
    for (int k = 0; k < 10; ++k) {
        uint8_t* e = lcn.entries[10 + k].Bytes();
        // Only entry 3 is given type 2, so its neighbour in row 4 can show that bit 7 is set by
        // type and not for the whole block.
        e[LcnEntry::kType] = k == 3 ? 2 : 1;
        PutU16(e + LcnEntry::kLcn, static_cast<uint16_t>(100 + k));
        PutU16(e + LcnEntry::kServiceId, static_cast<uint16_t>(0x2800 + k));
    }
    ASSERT_EQ(DeviceRequest(0, nullptr, nullptr, 0xCF, 1, 0xF2), 0);
    const Bytes rows = LastSent();
    // Ten rows of eight bytes, the index and four more make 85. Row n starts at byte 7 + 8 * n and
    // ends with the service ID and LCN, here low byte first, unlike the NIT settings.
    EXPECT_EQ(rows[2], 85);
    // Entry 3 (an HD service in IEC 62216-1 mode) has bit 7 in its LCN's high byte.
    EXPECT_EQ(Bytes(rows.begin() + 7 + 8 * 3 + 4, rows.begin() + 7 + 8 * 3 + 8),
              (Bytes{0x03, 0x28, 103, 0x80}));
    EXPECT_EQ(rows[7 + 8 * 4 + 7], 0);

    headEnd.SetAnswer(0xF2, 0xCE, Bytes(rows.begin() + 6, rows.end() - 1));
    for (int k = 0; k < 10; ++k) std::memset(lcn.entries[10 + k].Bytes() + 2, 0, 8);
    ASSERT_EQ(DeviceRequest(0, nullptr, nullptr, 0xCE, 1, 0xF2), 0);
    // The flag bit stays in the number when it is read back: the project then holds 0x8067 and not
    // the 103 it had before.
    EXPECT_EQ(GetU16(lcn.entries[13].Bytes() + LcnEntry::kLcn), 0x8000 + 103);
    EXPECT_EQ(GetU16(lcn.entries[19].Bytes() + LcnEntry::kServiceId), 0x2809);
    EXPECT_EQ(lcn.entries[19].Bytes()[LcnEntry::kType], 1);  // the type stays the project's
}

TEST_F(DeviceRequestTest, SettingsAnswersFillTheCallersBuffer) {
    headEnd.AddDevice(0xF2);
    Bytes counting(40);
    for (size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<uint8_t>(0x41 + i);
    auto range = [&](size_t from, size_t n) {
        return Bytes(counting.begin() + from, counting.begin() + from + n);
    };
    struct Case {
        uint8_t request, command;
        Bytes answer;  // from byte 6
        Bytes data;    // the caller's buffer afterwards
    };
    // The texts' answers name the index asked for (0) in their first byte.
    Bytes indexed = counting;
    indexed[0] = 0;
    Bytes text = indexed;
    // The NUL in answer byte 12 leaves bytes 1 to 11 as text, eleven characters, although more
    // data follows.
    text[12] = 0;
    Bytes longest(143);  // LEN 147, the longest answer a COM port hands over
    for (size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<uint8_t>(i + 1);
    const Case cases[] = {
        {0x90, 0x00, counting, range(0, 20)},
        {0xB1, 0x00, counting, range(0, 14)},
        {0x93, 0x00, counting, range(2, 7)},
        {0x9A, 0xEA, indexed, with0(range(1, 30))},
        {0x9E, 0xEE, indexed, with0(range(1, 32))},
        {0x9A, 0xEA, text, with0(range(1, 11))},
        {0x9A, 0xEA, {0, 0, 'x'}, {0}},
        {0xD4, 0xD4, indexed, range(1, 16)},
        {0xE8, 0xE8, counting, range(1, 4)},
        {0xF0, 0xF0, {7, 9}, {7, 9}},
        {0xF0, 0xF0, {7, 9, 1}, {7, 0}},
        {0x44, 0x44, counting, range(0, 2)},
        {0x46, 0x46, range(0, 3), range(0, 3)},
        {0x46, 0x46, longest, longest},
        {0xF4, 0xF4, range(0, 1), range(0, 1)},
    };
    for (const Case& c : cases) {
        headEnd.SetAnswer(0xF2, c.command, c.answer);
        uint8_t data[160];
        // 0xEE occurs in no expected result, so a byte the request failed to write, such as a
        // closing NUL, is found.
        std::memset(data, 0xEE, sizeof data);
        ASSERT_EQ(DeviceRequest(0, data, nullptr, c.request, 0, 0xF2), 0) << int(c.request);
        EXPECT_EQ(Bytes(data, data + c.data.size()), c.data) << int(c.request);
    }
}

TEST_F(DeviceRequestTest, CardInformationOfARouterWithOldFirmware) {
    AddUnit(0, 3);
    sim::Card& card = PlaceCard(0, 0, 248, 0x17);
    card.hardware = 0x21;
    // With letter 0x61 the card's own hardware, software and letter are replaced by 0x10, 0 and 0.
    // With 0x62 they are passed on as they are.
    card.letter = 0x61;
    uint8_t data[8] = {};
    ASSERT_EQ(Request(0, 0xE6, 0, data), 0);
    EXPECT_EQ(Bytes(data, data + 5), (Bytes{248, 0x10, 0x00, 0x00, 0}));
    card.letter = 0x62;
    ASSERT_EQ(Request(0, 0xE6, 0, data), 0);
    EXPECT_EQ(Bytes(data, data + 5), (Bytes{248, 0x21, 0x17, 0x62, 0}));
}

TEST_F(DeviceRequestTest, SlotTypesLeaveOutTheSlotsAUnitLacks) {
    headEnd.AddDevice(0xF2);
    struct Case {
        uint8_t unitType;
        int slots;
    };
    for (Case c : {Case{0, 5}, Case{3, 1}, Case{4, 2}, Case{2, 8}}) {
        Unit(6).UnitType() = c.unitType;
        // All eight slots get a type, even those the unit type lacks, so the zeros in the telegram
        // can only come from the unit type. Type 4 with two slots sends 100, 101 and six zeros.
        for (int s = 0; s < kSlotCount; ++s) Card(6, s).Type() = static_cast<uint8_t>(100 + s);
        ASSERT_EQ(DeviceRequest(6, nullptr, nullptr, 0xDC, 0, 0xF2), 0);
        const Bytes& t = LastSent();
        EXPECT_EQ(t[2], 13);
        EXPECT_EQ(t[6], 6);
        for (int s = 0; s < kSlotCount; ++s)
            EXPECT_EQ(t[7 + s], s < c.slots ? 100 + s : 0) << int(c.unitType) << " slot " << s;
    }
}

}  // namespace
}  // namespace koprana
