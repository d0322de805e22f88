/*
 * Runs single card items against a simulated card and checks how record fields become sub-command
 * telegrams and how answers become fields again. A test places a card by type and version, fills
 * fields at raw record offsets, calls Item, then compares the sent blocks, the record and globals
 * such as SignalQualityValues. In a sent block, byte 0 counts the bytes after it, byte 1 is the
 * sub-command, and words follow high byte first. Canned answers in subReplies begin with the
 * sub-command byte. Item returns 1 for inapplicable items too, so that result alone does not prove
 * a telegram went out.
 */
#include <gtest/gtest.h>

#include "comm/SubCommandFixture.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

class CardSubCommandTest : public SubCommandTest {};

TEST_F(CardSubCommandTest, PidSetGoesOutMarkedAndComesBack) {
    Place(118);
    // The four cases of the PID field: 0 goes out as an unmarked 0x1FFF, while a real PID gets bit
    // 15 set, so 0x0100 becomes 0x8100. A real 0x1FFF becomes 0x9FFF and so stays distinct from
    // "no PID".
    SetWords(236, {0x0000, 0x0100, 0x1FFF, 0x0012});
    SetWords(752, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_EQ(Item(0x11), 1);
    const Bytes& sent = Blocks().back();
    // Length byte, sub-command, four PIDs (8 bytes) and eight words (16 bytes) make 26. The last
    // two of the ten words set at 752 are not sent, so the block ends with 8.
    ASSERT_EQ(sent.size(), 26u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 10),
              (Bytes{25, 0x11, 0x1F, 0xFF, 0x81, 0x00, 0x9F, 0xFF, 0x80, 0x12}));
    EXPECT_EQ(Bytes(sent.begin() + 10, sent.begin() + 14), (Bytes{0, 1, 0, 2}));
    EXPECT_EQ(Bytes(sent.end() - 2, sent.end()), (Bytes{0, 8}));
    EXPECT_EQ(DeviceDataWritten, 1);

    // The card gives back what it took; the null PID reads as no PID.
    SetWords(236, {7, 7, 7, 7});
    ASSERT_EQ(Item(0x10), 1);
    EXPECT_EQ(Rec().U16(236), 0);
    EXPECT_EQ(Rec().U16(238), 0x0100);
    EXPECT_EQ(Rec().U16(240), 0x1FFF);
    EXPECT_EQ(Rec().U16(242), 0x0012);
    EXPECT_EQ(Rec().U16(752), 1);
    // 766 is 752 + 14, the eighth and last word this form carries.
    EXPECT_EQ(Rec().U16(766), 8);
}

// Answer words: only a marked word above 0x8000 is a PID. Short answers set what they carry
// and clear the rest of the words their form covers, never leaving PIDs of an earlier read
// behind; the last two words of the second field belong to the long form only (an answer
// of length 13 or less keeps them).
TEST_F(CardSubCommandTest, PidSetAnswersOfEveryLength) {
    struct Case {
        std::vector<uint16_t> words;  // answer words after the sub-command
        std::vector<uint16_t> four, more;
    };
    // Accepted words keep their low 13 bits: 0xFFFF gives 0x1FFF, and 0xE00A gives 0x000A. 0x8000
    // carries the mark but no PID, so it reads as 0, as does the unmarked 0x0022. In the second
    // field words need no mark, but the top bits are dropped there too, as 0x2005 giving 5 shows.
    const Case cases[] = {
        {{0x8000, 0x8011, 0x0022, 0xFFFF}, {0, 0x11, 0, 0x1FFF}, {}},
        {{0x8001, 0x8002, 0x8003, 0x8004, 0x2005}, {1, 2, 3, 4}, {0x0005}},
        {{0x8001, 0x8002, 0x8003, 0x8004, 0x0005, 0x0006}, {1, 2, 3, 4}, {5, 6}},
        {{0x8001, 0x8002, 0x8003, 0x8004, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xE00A},
         {1, 2, 3, 4},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0x000A}},
        {{0x8001, 0x8002, 0x8003, 0x8004, 1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3}},
    };
    sim::Card& card = Place(244);
    for (const Case& c : cases) {
        Bytes reply{0x21};
        for (uint16_t w : c.words) {
            reply.push_back(static_cast<uint8_t>(w >> 8));
            reply.push_back(static_cast<uint8_t>(w));
        }
        card.subReplies[0x21] = reply;
        // Both fields start at 9 in each round, so a word that was cleared (0) can be told from
        // one left alone (9).
        SetWords(1042, {9, 9, 9, 9});
        SetWords(1562, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        ASSERT_EQ(Item(0x21), 1);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Rec().U16(1042 + 2 * i), c.four[i]) << i;
        // The length counts the sub-command byte: six words give 13, still the short form, and
        // seven give 15, the long one. So the seven-word case clears words 8 and 9, although it
        // carries only three words for the second field.
        const bool longForm = 1 + 2 * c.words.size() > 13;
        for (size_t i = 0; i < 10; ++i) {
            uint16_t want = i < c.more.size() ? c.more[i] : (i >= 8 && !longForm) ? 9 : 0;
            EXPECT_EQ(Rec().U16(1562 + 2 * i), want) << c.words.size() << " words, word " << i;
        }
    }
    // An odd byte at the end is no word.
    card.subReplies[0x21] = {0x21, 0x80, 0x01, 0x80, 0x02, 0x80, 0x03, 0x80, 0x04, 0x00};
    SetWords(1562, {9});
    // 1578 is word 8 of the second field (1562 + 2 * 8). The answer is 10 bytes long, hence short
    // form, so this 9 must survive while word 0 is cleared.
    Rec().SetU16(1578, 9);
    ASSERT_EQ(Item(0x21), 1);
    EXPECT_EQ(Rec().U16(1562), 0);
    EXPECT_EQ(Rec().U16(1578), 9);
    EXPECT_EQ(DeviceDataWritten, 0);
}

// Items that do not apply to the card's type or version return 1 and send nothing; an
// unknown item returns 0 and sends nothing.
TEST_F(CardSubCommandTest, GatesReturnWithoutATelegram) {
    struct Case {
        uint8_t type, software, hardware;
        int item;
        int result;
    };
    // Several rows sit just below a limit: type 118 is refused 0x43 at software 0x16 but gets it
    // at 0x17 in the identifier test, and type 81 is refused 0xB2 at hardware 0x3F but gets it at
    // 0x40 in the RDS test.
    const Case cases[] = {
        {106, 0x30, 0x40, 0x24, 1},  // bit 6 of +1082 clear
        {218, 0x30, 0x40, 0x24, 1},   {219, 0x30, 0x40, 0x25, 1},   {118, 0x16, 0x40, 0x43, 1},
        {118, 0x16, 0x40, 0x44, 1},   {120, 0x30, 0x40, 0x43, 1},   {81, 0x30, 0x3F, 0xB2, 1},
        {81, 0x30, 0x3F, 0xB0, 1},    {120, 0x30, 0x40, 0xB1, 1},   {102, 0x30, 0x40, 0xFF11, 1},
        {104, 0x30, 0x40, 0xFF12, 1}, {120, 0x30, 0x40, 0xA0, 1},   {86, 0x30, 0x40, 0xA1, 1},
        {120, 0x30, 0x40, 0x30, 0},   {120, 0x30, 0x40, 0xFF13, 0},
    };
    for (const Case& c : cases) {
        Place(c.type, c.software, c.hardware);
        EXPECT_EQ(Item(c.item), c.result) << c.type << " item " << std::hex << c.item;
    }
    EXPECT_TRUE(headEnd.Received().empty());
}

TEST_F(CardSubCommandTest, SecondParameterBlockFollowsTheVersion) {
    Place(105, 0x16);
    // 0x41 has bit 6 set, the mark that a second block exists. Below software 0x17 the write only
    // clears that bit, giving 0x01, and sends nothing; from 0x17 on it sets the bit and sends the
    // block.
    Rec().U8(1082) = 0x41;
    EXPECT_EQ(Item(0x25), 1);
    EXPECT_EQ(Rec().U8(1082), 0x01);
    EXPECT_TRUE(headEnd.Received().empty());

    Place(105, 0x17);
    // All 24 bytes of the field are filled, so that sending only the first 12 shows up in the
    // block length of 14.
    for (size_t i = 0; i < 24; ++i) Rec().U8(1107 + i) = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(Item(0x25), 1);
    EXPECT_EQ(Rec().U8(1082), 0x41);
    ASSERT_EQ(Blocks().size(), 1u);
    EXPECT_EQ(Blocks()[0].size(), 14u);  // 12 bytes for these cards
    EXPECT_EQ(Blocks()[0][13], 12);
    // Now that the mark is set, the block is read back.
    std::fill(Rec().Bytes() + 1107, Rec().Bytes() + 1131, 0);
    EXPECT_EQ(Item(0x24), 1);
    EXPECT_EQ(Rec().U8(1107 + 11), 12);
    // Byte 12 lies past the 12 bytes read back, so it keeps the 0 from the fill.
    EXPECT_EQ(Rec().U8(1107 + 12), 0);
}

TEST_F(CardSubCommandTest, OverlongBlockAnswersStopAtTheirFields) {
    sim::Card& card = Place(120);
    Bytes reply(1, 0x22);
    // 40 data bytes are offered to fields of 24. The first field covers 1082 to 1105 and the
    // second 1107 to 1130; the bytes right after them, 1106 and 1131, hold guard values that must
    // not change.
    for (int i = 0; i < 40; ++i) reply.push_back(static_cast<uint8_t>(0xA0 + i));
    card.subReplies[0x22] = reply;
    Rec().U8(1106) = 0x5A;
    ASSERT_EQ(Item(kItemParameterBlockRead), 1);
    EXPECT_EQ(Rec().U8(1082), 0xA0);
    EXPECT_EQ(Rec().U8(1105), 0xA0 + 23);
    EXPECT_EQ(Rec().U8(1106), 0x5A);

    reply[0] = 0x24;
    card.subReplies[0x24] = reply;
    Rec().U8(1131) = 0x5B;
    // The first read left 0xA0 at 1082, which has bit 6 clear. Type 120 reads the second block all
    // the same, unlike type 106 in the gate test.
    ASSERT_EQ(Item(0x24), 1);
    EXPECT_EQ(Rec().U8(1130), 0xA0 + 23);
    EXPECT_EQ(Rec().U8(1131), 0x5B);
}

TEST_F(CardSubCommandTest, NitFlagsLeaveOutNitGenerationWhenChannelBPassesTheNit) {
    Place(244);
    Settings().NitFlags() = 0x8F;
    Settings().SetI32(ProjectSettings::kNetworkId, 0x1234);
    ASSERT_EQ(Item(0x35, 0x05), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{5, 0x35, 0x8F, 0x05, 0x12, 0x34}));

    // Channel B remaps some PID onto the NIT PID.
    SetWords(1560, {2, 0x0100, 0x0200, 0x0033, 0x0010});
    EXPECT_EQ(CardPassesNitPid(0, 0), 1);
    ASSERT_EQ(Item(0x35, 0x05), 1);
    // The low three flag bits are dropped and the rest kept: 0x8F becomes 0x88.
    EXPECT_EQ(Blocks().back()[2], 0x88);
    EXPECT_EQ(DeviceDataWritten, 1);

    // What the card reports comes back into the project.
    Settings().NitFlags() = 0;
    Settings().SetI32(ProjectSettings::kNetworkId, 0);
    ASSERT_EQ(Item(0x36), 1);
    // The card holds the reduced flags, so reading them back gives the project 0x88, not the 0x8F
    // it was first set to.
    EXPECT_EQ(Settings().NitFlags(), 0x88);
    EXPECT_EQ(Settings().I32(ProjectSettings::kNetworkId), 0x1234);
}

TEST_F(CardSubCommandTest, CardPassesNitPidLooksOnlyInsideChannelBsLists) {
    Place(244);
    // This list is a count at 1364 followed by single PIDs from 1366 on, unlike the pairs at 1560,
    // where only the target counts as passing the NIT.
    SetWords(1364, {3, 0x0001, 0x0020, 0x0010});
    EXPECT_EQ(CardPassesNitPid(0, 0), 1);
    SetWords(1364, {2, 0x0001, 0x0020, 0x0010});  // 0x0010 lies past the count
    EXPECT_EQ(CardPassesNitPid(0, 0), 0);
    SetWords(1560, {1, 0x0010, 0x0100});  // NIT PID as a source only
    EXPECT_EQ(CardPassesNitPid(0, 0), 0);
    // A corrupt count reads no further than the list's room.
    Rec().SetU16(1370, 0);
    Rec().SetU16(1364, 0xFFFF);
    // Entry 32, at 1430, is the first one past a list with room for 32, so a search that trusted
    // the count would find the NIT PID here.
    Rec().SetU16(1366 + 2 * 32, 0x0010);
    EXPECT_EQ(CardPassesNitPid(0, 0), 0);
}

TEST_F(CardSubCommandTest, IdentifiersInShortAndLongForm) {
    Place(118, 0x17);
    Rec().U8(261) = 0x40;
    SetWords(262, {0x1234, 0x5678});
    // These words belong to the long form only. Type 118 uses the short form, marked 0x41, and
    // must leave them out; the long form is marked 0x42 and carries all four words.
    SetWords(1058, {0x9ABC, 0xDEF0});
    ASSERT_EQ(Item(0x43), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{6, 0x43, 0x41, 0x12, 0x34, 0x56, 0x78}));

    // Every type that takes identifiers gets its own form.
    for (uint8_t type : {115, 116, 124, 244, 247}) {
        Place(type);
        SetWords(262, {0x1234, 0x5678});
        ASSERT_EQ(Item(0x43), 1) << int(type);
        ASSERT_FALSE(Blocks().empty()) << int(type);
        EXPECT_EQ(Blocks().back(), (Bytes{6, 0x43, 0x41, 0x12, 0x34, 0x56, 0x78})) << int(type);
    }
    // Type 121 must stay last: the read after the loop goes to the card placed last and expects
    // the long form.
    for (uint8_t type : {122, 123, 144, 145, 147, 148, 242, 246, 121}) {
        Place(type);
        SetWords(262, {0x1234, 0x5678});
        SetWords(1058, {0x9ABC, 0xDEF0});
        ASSERT_EQ(Item(0x43), 1) << int(type);
        ASSERT_FALSE(Blocks().empty()) << int(type);
        EXPECT_EQ(Blocks().back(),
                  (Bytes{10, 0x43, 0x42, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}))
            << int(type);
    }
    SetWords(262, {0, 0});
    SetWords(1058, {0, 0});
    ASSERT_EQ(Item(0x44), 1);
    EXPECT_EQ(Rec().U8(261), 0x42);
    EXPECT_EQ(Rec().U16(262), 0x1234);
    EXPECT_EQ(Rec().U16(1060), 0xDEF0);
}

TEST_F(CardSubCommandTest, MeasurementsFillTheSignalQualityValues) {
    sim::Card& card = Place(132);
    CardStatusArea& status = Project().cardStatus[0];
    status.SetValidMark(0, 0, 1);
    status.StatusByte(0, 0) = 0x01;
    // After the sub-command come the status, three words, one more word (7), then two 32-bit
    // values, 0x100 and 2, all high byte first.
    card.subReplies[0x46] = {0x46, 0x02, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00,
                             0x07, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02};
    SignalQualityValues.statusB = 0x77;
    ASSERT_EQ(Item(0x46, 1), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{2, 0x46, 1}));
    EXPECT_EQ(SignalQualityValues.statusA, 0x02);
    EXPECT_EQ(SignalQualityValues.valuesA[2], 0x0506);
    EXPECT_EQ(SignalQualityValues.extendedValue1, 7);
    EXPECT_EQ(SignalQualityValues.packetErrors, 0x100u);
    EXPECT_EQ(SignalQualityValues.extendedValue3, 2u);
    // Type 132 reports one channel, so the values of channel B keep what they held.
    EXPECT_EQ(SignalQualityValues.statusB, 0x77);
    // Only bit 0x02 is taken over from the reported status; the 0x01 already there stays. The twin
    // card below reports status 0, which takes the byte from 0x03 back to 0x01.
    EXPECT_EQ(status.StatusByte(0, 0), 0x03);

    // A twin card reports both channels; channel B's lock bit follows only while its status
    // is valid.
    sim::Card& twin = Place(118);
    status.StatusByte(0, 1) = 0x00;
    twin.subReplies[0x46] = {0x46, 0, 0, 1, 0, 2, 0, 3, 0x02, 0, 4, 0, 5, 0, 6};
    ASSERT_EQ(Item(0x46), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{1, 0x46}));
    EXPECT_EQ(status.StatusByte(0, 0), 0x01);
    EXPECT_EQ(SignalQualityValues.statusB, 0x02);
    EXPECT_EQ(SignalQualityValues.valuesB[0], 4);
    EXPECT_EQ(SignalQualityValues.valuesB[2], 6);
    EXPECT_EQ(status.StatusByte(0, 1), 0x00);
    status.SetValidMark(0, 1, 1);
    // 0xC6 answers for channel B alone. With the valid mark now set, its lock bit reaches the
    // status byte.
    twin.subReplies[0xC6] = {0xC6, 0x02, 0, 9, 0, 8, 0, 7};
    ASSERT_EQ(Item(0xC6), 1);
    EXPECT_EQ(SignalQualityValues.valuesB[0], 9);
    EXPECT_EQ(status.StatusByte(0, 1), 0x02);
}

TEST_F(CardSubCommandTest, RdsDataOfTheTwoCardFamilies) {
    Place(81, 0x30, 0x40);
    // The expected message must be registered before the call that raises it. Without a valid PI
    // code the write stops at this message, returns 0 and sends nothing.
    host.Expect("PI-Code for RDS-Data of channel A is not valid!", IDOK);
    EXPECT_EQ(Item(0xB2), 0);
    EXPECT_TRUE(headEnd.Received().empty());
    EXPECT_EQ(host.Prompts().back().caption, "Attention!");

    Rec().SetU16(268, 0xD3A1);
    Rec().SetU16(266, 0x0102);
    // The literal is split because a hex escape takes every hex digit that follows: \x1F joined to
    // CDEF would be read as one oversized character. The two control bytes go out as blanks.
    std::memcpy(Rec().Bytes() + 915,
                "AB\x01\x1F"
                "CDEF",
                8);
    ASSERT_EQ(Item(0xB2), 1);
    EXPECT_EQ(Blocks().back(),
              (Bytes{13, 0xB2, 0xD3, 0xA1, 0x01, 0x02, 'A', 'B', ' ', ' ', 'C', 'D', 'E', 'F'}));
    // Card 81 reads the name as it comes.
    std::memset(Rec().Bytes() + 915, 0, 8);
    Rec().SetU16(268, 0);
    ASSERT_EQ(Item(0xB0), 1);
    EXPECT_EQ(Rec().U16(268), 0xD3A1);
    EXPECT_EQ(RecordBytes(915, 8), (Bytes{'A', 'B', ' ', ' ', 'C', 'D', 'E', 'F'}));

    // Types 218/219 use their own codes, a name mark and zeros for control bytes; a blank
    // is a character of the name.
    Place(219);
    std::memcpy(Rec().Bytes() + 1020, "XY\x05 Z\0\0\0", 8);
    Rec().SetU16(1064, 0x1111);
    Rec().SetU16(1062, 0x2222);
    ASSERT_EQ(Item(0xB3), 1);
    EXPECT_EQ(Blocks().back(),
              (Bytes{15, 0xA7, 7, 0, 'X', 'Y', 0, ' ', 'Z', 0, 0, 0, 0x11, 0x11, 0x22, 0x22}));
    // Stored card blocks are keyed by code and parameter and hold no sub-command byte. The 0x09 in
    // the name must read back as 0, while the blank stays.
    SimCard().subCommands.blocks[{0xA6, 0}] = {7, 0, 'Q', 0x09, ' ',  'R',  0,
                                               0, 0, 0,   0x33, 0x33, 0x44, 0x44};
    ASSERT_EQ(Item(0xB1), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{3, 0xA6, 0, 0}));
    EXPECT_EQ(RecordBytes(1020, 4), (Bytes{'Q', 0, ' ', 'R'}));
    EXPECT_EQ(Rec().U16(1064), 0x3333);
    EXPECT_EQ(Rec().U16(1062), 0x4444);
}

TEST_F(CardSubCommandTest, ChannelBlocksOfTheDigitalToAnalogCards) {
    Place(224);
    for (size_t i = 0; i < 8; ++i) Rec().U8(1132 + i) = static_cast<uint8_t>(0x10 + i);
    for (size_t i = 0; i < 3; ++i) Rec().U8(1213 + i) = static_cast<uint8_t>(0x20 + i);
    ASSERT_EQ(Item(kItemChannelBlockWrite, 1), 1);
    // Two separate record fields, 8 bytes at 1132 and 3 at 1213, travel as one run of 11. The
    // item's parameter 1 does not appear as a byte of its own.
    EXPECT_EQ(Blocks().back(),
              (Bytes{12, 0x91, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x20, 0x21, 0x22}));
    std::memset(Rec().Bytes() + 1132, 0, 8);
    std::memset(Rec().Bytes() + 1213, 0, 3);
    ASSERT_EQ(Item(kItemChannelBlockRead, 1), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{1, 0x92}));
    EXPECT_EQ(Rec().U8(1139), 0x17);
    EXPECT_EQ(RecordBytes(1213, 3), (Bytes{0x20, 0x21, 0x22}));
}

TEST_F(CardSubCommandTest, TenWordsReadLeavesTheRequestInTheBuffer) {
    Place(118);
    SetWords(1062, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_EQ(Item(0x13, 0x80), 1);
    // Length byte, sub-command, the parameter 0x80 and ten words make 23.
    EXPECT_EQ(Blocks().back().size(), 23u);
    SetWords(1062, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(Item(0x12, 0x80), 1);
    EXPECT_EQ(Rec().U16(1062), 1);
    EXPECT_EQ(Rec().U16(1080), 10);
    // The data belongs at 1062 for this parameter; the word at 266 must stay untouched.
    EXPECT_EQ(Rec().U16(266), 0);
    EXPECT_EQ(Bytes(CardRequestBuffer, CardRequestBuffer + 4), (Bytes{2, 0x12, 0x80, 0}));
}

TEST_F(CardSubCommandTest, SmallBlocksAndTheCardClock) {
    sim::Card& card = Place(87);
    Rec().U8(254) = 1;
    // The record is packed, so these words sit at the odd offsets 255 and 257, between single
    // bytes at 254, 259 and 260.
    SetWords(255, {0x0203, 0x0405});
    Rec().U8(259) = 6;
    Rec().U8(260) = 7;
    ASSERT_EQ(Item(0xA1), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{8, 0xA1, 1, 2, 3, 4, 5, 6, 7}));
    std::memset(Rec().Bytes() + 254, 0, 7);
    ASSERT_EQ(Item(0xA0), 1);
    EXPECT_EQ(Rec().U16(257), 0x0405);
    EXPECT_EQ(Rec().U8(260), 7);

    for (size_t i = 0; i < 15; ++i) Rec().U8(1140 + i) = static_cast<uint8_t>(i + 1);
    ASSERT_EQ(Item(0xAB), 1);
    EXPECT_EQ(Blocks().back().size(), 17u);
    std::memset(Rec().Bytes() + 1140, 0, 15);
    ASSERT_EQ(Item(0xAA), 1);
    EXPECT_EQ(Rec().U8(1154), 15);

    // The date is a word sent high byte first. The 0x09 after it goes into none of the values
    // checked here; hour and minute follow as plain binary numbers.
    card.subReplies[0xA2] = {0xA2, 0x00, 0xE4, 0x5A, 0x09, 13, 45};
    ASSERT_EQ(Item(0xA2), 1);
    EXPECT_EQ(CardClockReading.status, 0);
    EXPECT_EQ(CardClockReading.date, 0xE45A);
    EXPECT_EQ(CardClockReading.hour, 13);
    EXPECT_EQ(CardClockReading.minute, 45);

    ASSERT_EQ(Item(0xE0, 0xFF), 1);
    EXPECT_EQ(Blocks().back(), (Bytes{2, 0xE0, 0xFF}));
    EXPECT_EQ(CardRequestBuffer[1], 0xE0);  // the answer stays for the caller
}

// Every configuration write marks device data as written (the save-and-transmit reminder
// depends on it); reads and measurements do not.
TEST_F(CardSubCommandTest, WritesMarkDeviceDataWritten) {
    struct Case {
        uint8_t type;
        int item;
        bool writes;
    };
    const Case cases[] = {
        {118, 0x11, true},  {118, 0x22, true},    {118, 0x13, true},  {120, 0x23, true},
        {120, 0x25, true},  {118, 0x35, true},    {118, 0x43, true},  {87, 0xA1, true},
        {120, 0xAB, true},  {219, 0xB2, true},    {219, 0xB3, true},  {224, 0xFF11, true},
        {118, 0x10, false}, {118, 0x36, false},   {118, 0x46, false}, {120, 0xFF22, false},
        {120, 0xAA, false}, {224, 0xFF12, false}, {120, 0x48, false},
    };
    for (const Case& c : cases) {
        Place(c.type, 0x30);
        // Writes only raise the mark, so it is reset for each row; otherwise a read after a write
        // would seem to have set it.
        DeviceDataWritten = 0;
        ASSERT_EQ(Item(c.item), 1) << std::hex << c.item;
        EXPECT_EQ(DeviceDataWritten, c.writes ? 1 : 0) << std::hex << c.item;
    }
}

TEST_F(CardSubCommandTest, UnsupportedSubCommandFailsAndKeepsTheRecord) {
    sim::Card& card = Place(120);
    card.subCommands.unsupported.insert(0xAA);
    for (size_t i = 0; i < 15; ++i) Rec().U8(1140 + i) = 0x33;
    // The simulated card refuses the code, which raises this message. Answered with No, the item
    // returns 0, and the 0x33 pattern shows that the failed read stored nothing.
    host.Expect("Communication error! (0x02)", IDNO);
    EXPECT_EQ(Item(0xAA), 0);
    EXPECT_EQ(RecordBytes(1140, 15), Bytes(15, 0x33));
}

}  // namespace
}  // namespace koprana
