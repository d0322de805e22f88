#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "comm/CardParameters.h"
#include "comm/SubCommandFixture.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "toolkit/Window.h"

namespace koprana {
namespace {

class CardParameterTest : public SubCommandTest {
protected:
    CardParameterTest() {
        CardOnlineModeState = {};
        BcLinkOpen = 0;
    }
    ~CardParameterTest() override { BcLinkOpen = 0; }

    // The sub-commands and first data bytes (program numbers, part indices) sent.
    std::vector<std::pair<int, int>> Requests() {
        std::vector<std::pair<int, int>> r;
        for (const Bytes& b : Blocks()) r.emplace_back(b[1], b.size() > 2 ? b[2] : -1);
        return r;
    }
    // A failing exchange: no answer, and No at the prompt.
    void FailNext() {
        headEnd.Inject(sim::Fault::NoAnswer(3));
        host.Expect("Interface Error!", IDNO);
    }
    std::string Name(size_t off, size_t width) { return Rec().Text(off, width); }
};

TEST_F(CardParameterTest, FmLoopsAskForTheCardsPrograms) {
    Window owner;
    ProgressBar bar(owner, ControlTemplate{.id = 1, .kind = ControlKind::Progress});
    bar.SetStep(1);
    struct Case {
        uint8_t type;
        int programs;
    };
    for (Case c : {Case{130, 2}, Case{220, 2}, Case{162, 4}, Case{131, 4}, Case{128, 8}}) {
        Place(c.type);
        bar.SetPos(0);
        ASSERT_EQ(ReadFmProgramNames(nullptr, &bar, 0, 0), 0);
        std::vector<std::pair<int, int>> want;
        for (int k = 1; k <= c.programs; ++k) want.emplace_back(0x04, k);
        EXPECT_EQ(Requests(), want) << int(c.type);
        EXPECT_EQ(bar.GetPos(), c.programs + 1);  // stepped before the limit check too
        bar.SetPos(0);
        ASSERT_EQ(ReadFmProgramTexts(nullptr, &bar, 0, 0), 0);
        EXPECT_EQ(bar.GetPos(), c.programs);
    }
}

TEST_F(CardParameterTest, ProgramNameBlocksFollowTheVersion) {
    struct Case {
        uint8_t type, software;
        size_t length;
    };
    for (Case c : {Case{128, 0x15, 4}, Case{128, 0x16, 6}, Case{162, 0x10, 7 + 5}}) {
        Place(c.type, c.software);
        Rec().SetU16(622, 0x1234);
        Rec().SetU16(1432, 0x5678);
        Rec().SetText(46, 21, "Radio");
        ASSERT_EQ(WriteFmProgramNames(nullptr, nullptr, 0, 0), 0);
        const Bytes& first = Blocks()[0];
        EXPECT_EQ(first[0], c.length) << int(c.type) << " " << int(c.software);
        EXPECT_EQ(Bytes(first.begin() + 1, first.begin() + 5), (Bytes{0x03, 1, 0x12, 0x34}));
    }
    // Type 162: identifiers, a zero byte, then the name.
    EXPECT_EQ(Blocks()[0],
              (Bytes{12, 0x03, 1, 0x12, 0x34, 0x56, 0x78, 0, 'R', 'a', 'd', 'i', 'o'}));
    EXPECT_EQ(DeviceDataWritten, 1);
    // A name that fills its field goes out whole.
    Rec().SetText(46, 21, "Zwanzig Zeichen lang");
    SimCard().subRequests.clear();
    ASSERT_EQ(WriteFmProgramNames(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Blocks()[0][0], 27);
    EXPECT_EQ(Bytes(Blocks()[0].end() - 4, Blocks()[0].end()), (Bytes{'l', 'a', 'n', 'g'}));
    Rec().SetText(46, 21, "Radio");

    // Reading them back gives the names, and programs 1 and 2 name the two channels.
    Rec().SetText(46 + 21, 21, "Zwei");
    ASSERT_EQ(WriteFmProgramNames(nullptr, nullptr, 0, 0), 0);
    for (size_t k = 0; k < 4; ++k) Rec().SetText(46 + 21 * k, 21, "");
    Rec().SetU16(622, 0);
    ASSERT_EQ(ReadFmProgramNames(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Name(46, 21), "Radio");
    EXPECT_EQ(Rec().U16(622), 0x1234);
    EXPECT_EQ(Rec().NameText(0), "Radio");
    EXPECT_EQ(Rec().NameText(1), "Zwei");
}

TEST_F(CardParameterTest, OverlongProgramNameIsCutAtItsField) {
    Place(130);
    Bytes answer{1, 0, 1, 0, 2, 0};
    for (int i = 0; i < 30; ++i) answer.push_back(static_cast<uint8_t>('a' + i % 26));
    SimCard().subCommands.blocks[{0x04, 1}] = answer;
    Rec().SetText(46 + 21, 21, "next");
    ASSERT_EQ(ReadFmProgramNames(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Name(46, 21), "abcdefghijklmnopqrst");
    EXPECT_EQ(Rec().U8(46 + 20), 0);
    // Program 2 answered with its own (empty) name.
    EXPECT_EQ(Name(46 + 21, 21), "");

    // An answer that carries no name leaves the stored one.
    SimCard().subReplies[0x04] = {0x04, 1, 0, 1, 0, 2, 0};
    Rec().SetText(46, 21, "keep");
    ASSERT_EQ(ReadFmProgramNames(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Name(46, 21), "keep");
}

TEST_F(CardParameterTest, ProgramEntriesAndTexts) {
    Place(128, 0x18);
    for (size_t i = 0; i < 5; ++i) Rec().U8(1082 + 5 + i) = static_cast<uint8_t>(0x50 + i);
    Rec().U8(1163 + 2) = 0xE1;
    Rec().U8(1163 + 3) = 0xE2;
    ASSERT_EQ(WriteFmProgramEntries(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Blocks()[1], (Bytes{9, 0x23, 2, 0x50, 0x51, 0x52, 0x53, 0x54, 0xE1, 0xE2}));
    std::memset(Rec().Bytes() + 1082, 0, 40);
    ASSERT_EQ(ReadFmProgramEntries(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Rec().U8(1082 + 9), 0x54);
    EXPECT_EQ(Rec().U8(1163 + 3), 0xE2);

    // Before 0x18 the card has no extension: 5 bytes go out and the field is cleared.
    Place(128, 0x17);
    ASSERT_EQ(WriteFmProgramEntries(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Blocks()[0].size(), 8u);
    ASSERT_EQ(ReadFmProgramEntries(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Rec().U8(1163 + 3), 0);

    Rec().SetU16(786 + 2, 0x0105);
    std::memcpy(Rec().Bytes() + 852 + 21, "News\x0A\x0D at nine!", 16);
    Rec().SetU16(754 + 4, 0x1111);
    Rec().SetU16(752 + 4, 0x2222);
    ASSERT_EQ(WriteFmProgramTexts(nullptr, nullptr, 0, 0), 0);
    const Bytes& text = Blocks()[Blocks().size() - 7];
    ASSERT_EQ(text.size(), 24u);
    EXPECT_EQ(Bytes(text.begin(), text.begin() + 4), (Bytes{23, 0x27, 2, 0x05}));
    EXPECT_EQ(text[8], 0);  // LF
    EXPECT_EQ(Bytes(text.end() - 4, text.end()), (Bytes{0x11, 0x11, 0x22, 0x22}));
    std::memset(Rec().Bytes() + 852 + 21, 'x', 16);
    ASSERT_EQ(ReadFmProgramTexts(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Name(852 + 21, 4), "News");
    EXPECT_EQ(Rec().U8(852 + 21 + 4), 0);
    EXPECT_EQ(Rec().U8(852 + 21 + 6), ' ');
    EXPECT_EQ(Rec().U16(786 + 2), 0x0005);
    EXPECT_EQ(Rec().U16(752 + 4), 0x2222);

    // Control characters that the card sends are stored as 0.
    Bytes answer{1, 0x07, 'A', 0x09, 'b', 0x1F, ' '};
    answer.resize(22, 'z');
    SimCard().subCommands.blocks[{0x26, 1}] = answer;
    ASSERT_EQ(ReadFmProgramTexts(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(RecordBytes(852, 6), (Bytes{'A', 0, 'b', 0, ' ', 'z'}));
}

TEST_F(CardParameterTest, FmRoutinesStopAtTheFirstFailure) {
    Place(129);
    Rec().SetText(46, 21, "keep");
    SimCard().subCommands.unsupported.insert(0x04);
    host.Expect("Communication error! (0x02)", IDNO);
    EXPECT_EQ(ReadFmProgramNames(nullptr, nullptr, 0, 0), 2);
    EXPECT_EQ(Blocks().size(), 5u);  // the program-1 request and its four retries
    EXPECT_EQ(Name(46, 21), "keep");
}

TEST_F(CardParameterTest, SettingsAndTimeSourceGates) {
    for (uint8_t type : {130, 220}) {
        Place(type, 0x18);
        EXPECT_EQ(ReadFmCardSettings(nullptr, 0, 0), 0);
        EXPECT_EQ(WriteFmCardSettings(nullptr, 0, 0), 0);
        EXPECT_TRUE(headEnd.Received().empty()) << int(type);
    }

    Place(128, 0x17);
    EXPECT_EQ(ReadRdsTimeSource(nullptr, nullptr, 0, 0), 0);
    EXPECT_TRUE(headEnd.Received().empty());
    for (size_t i = 0; i < 24; ++i) Rec().U8(294 + i) = static_cast<uint8_t>(i);
    ASSERT_EQ(WriteFmCardSettings(nullptr, 0, 0), 0);
    EXPECT_EQ(Blocks().back().size(), 26u);
    std::memset(Rec().Bytes() + 294, 0, 24);
    ASSERT_EQ(ReadFmCardSettings(nullptr, 0, 0), 0);
    EXPECT_EQ(Rec().U8(294 + 23), 23);

    Place(162, 0x10);
    Rec().U8(1162) = 3;
    ASSERT_EQ(WriteRdsTimeSource(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Blocks().back(), (Bytes{2, 0xA3, 3}));
    Rec().U8(1162) = 0;
    ASSERT_EQ(ReadRdsTimeSource(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Rec().U8(1162), 3);
    // An answer without data leaves the source alone.
    SimCard().subReplies[0xA2] = {0xA2};
    Rec().U8(1162) = 9;
    ASSERT_EQ(ReadRdsTimeSource(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Rec().U8(1162), 9);

    // Other program cards have the source from software version 0x18 on.
    Place(128, 0x18);
    Rec().U8(1162) = 2;
    ASSERT_EQ(WriteRdsTimeSource(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(Blocks(), (std::vector<Bytes>{{2, 0xA3, 2}}));
}

TEST_F(CardParameterTest, RfLevelsByCardType) {
    Place(230);
    for (size_t k = 0; k < 10; ++k) Rec().U8(396 + k) = static_cast<uint8_t>(40 + k);
    ASSERT_EQ(WriteRfLevelAdjust(nullptr, 0, 0), 0);
    EXPECT_EQ(Blocks().back(), (Bytes{11, 0xA5, 40, 0, 0, 43, 44, 45, 0, 0, 48, 49}));
    EXPECT_EQ(Rec().U8(395), 1);

    // An over-long answer fills the ten level bytes and no more.
    Bytes reply{0xA4};
    for (int k = 0; k < 14; ++k) reply.push_back(static_cast<uint8_t>(20 + k));
    SimCard().subReplies[0xA4] = reply;
    Rec().U8(406) = 0x77;
    ASSERT_EQ(ReadRfLevelAdjust(nullptr, 0, 0), 0);
    EXPECT_EQ(Rec().U8(405), 29);
    EXPECT_EQ(Rec().U8(406), 0x77);

    SimCard().subReplies[0xA4] = {0xA4};
    EXPECT_EQ(ReadRfLevelAdjust(nullptr, 0, 0), 2);

    // A refused write fails and does not mark the levels as the card's.
    Rec().U8(395) = 0;
    FailNext();
    EXPECT_EQ(WriteRfLevelAdjust(nullptr, 0, 0), 2);
    EXPECT_EQ(Rec().U8(395), 0);
    // A card whose versions cannot be read is not asked for its levels.
    Place(128);
    FailNext();
    EXPECT_EQ(ReadRfLevelAdjust(nullptr, 0, 0), 1);
    EXPECT_TRUE(Blocks().empty());
    EXPECT_EQ(Rec().U8(395), 0);

    Place(88);
    SimCard().subReplies[0xA4] = {0xA4, 1, 2, 3, 4, 5, 6, 7};
    std::memset(Rec().Bytes() + 396, 0, 10);
    ASSERT_EQ(ReadRfLevelAdjust(nullptr, 0, 0), 0);
    EXPECT_EQ(RecordBytes(396, 6), (Bytes{1, 0, 0, 0, 0, 6}));

    // Eight level bytes for these types, ten for the others.
    const std::pair<uint8_t, uint8_t> lengths[] = {{128, 9}, {162, 9}, {220, 9},
                                                   {221, 9}, {77, 11}, {242, 11}};
    for (const auto& [type, length] : lengths) {
        Place(type);
        ASSERT_EQ(WriteRfLevelAdjust(nullptr, 0, 0), 0);
        ASSERT_EQ(Blocks().size(), 1u);
        EXPECT_EQ(Blocks()[0].size(), length + 1u) << int(type);
        EXPECT_EQ(Blocks()[0][0], length) << int(type);
    }

    Place(150);
    Rec().U8(395) = 0;
    EXPECT_EQ(ReadRfLevelAdjust(nullptr, 0, 0), 0);
    EXPECT_EQ(Rec().U8(395), 0);
    EXPECT_EQ(WriteRfLevelAdjust(nullptr, 0, 0), 0);
    EXPECT_EQ(Rec().U8(395), 1);
    EXPECT_TRUE(Blocks().empty());
}

TEST_F(CardParameterTest, RaisedLevelsNeedNewEnoughVersions) {
    Place(128, 0x30, 0x12);
    Rec().U8(396 + 7) = 61;
    host.Expect("1. Base-unit - 1. Plug-in Card - Version 12.30A", IDOK);
    EXPECT_EQ(WriteRfLevelAdjust(nullptr, 0, 0), 1);
    EXPECT_NE(host.Prompts().back().text.find("Hardwareversion 13.xx!"), std::string::npos);
    EXPECT_TRUE(Blocks().empty());
    EXPECT_EQ(headEnd.Received().back()[4], 0xE6);

    Place(128, 0x22, 0x13);
    SimCard().letter = 0x20;  // no letter shown
    host.Expect("1. Base-unit - 1. Plug-in Card - Version 13.22", IDOK);
    EXPECT_EQ(WriteRfLevelAdjust(nullptr, 0, 0), 1);
    EXPECT_NE(host.Prompts().back().text.find("Softwareversion xx.23!"), std::string::npos);
    // Reading is never refused: the card's levels replace the raised ones.
    const size_t prompts = host.Prompts().size();
    SimCard().subReplies[0xA4] = {0xA4, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ReadRfLevelAdjust(nullptr, 0, 0), 0);
    EXPECT_EQ(host.Prompts().size(), prompts);
    EXPECT_EQ(RecordBytes(396, 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Rec().U8(395), 1);

    // Level 60 is the highest plain one; only the card's outputs count.
    Rec().U8(396 + 7) = 60;
    ASSERT_EQ(WriteRfLevelAdjust(nullptr, 0, 0), 0);
    EXPECT_EQ(Blocks().back()[0], 9);
    const std::pair<uint8_t, size_t> outputs[] = {{130, 2}, {220, 2}, {131, 4}};
    for (const auto& [type, count] : outputs) {
        Place(type, 0x22, 0x13);
        std::memset(Rec().Bytes() + 396, 0, 10);
        Rec().U8(396 + count) = 99;
        EXPECT_EQ(WriteRfLevelAdjust(nullptr, 0, 0), 0) << int(type);
    }
    // Hardware 13 with software 23 takes raised levels.
    Place(128, 0x23, 0x13);
    Rec().U8(396) = 99;
    ASSERT_EQ(WriteRfLevelAdjust(nullptr, 0, 0), 0);
    EXPECT_EQ(Blocks().back()[2], 99);
}

TEST_F(CardParameterTest, NitTransportEntryOfAnAssignedProgram) {
    Place(118);
    Rec().SetName(0, "Erstes");
    Rec().SetTransportStreamId(0, 0x0101);
    Rec().SetOriginalNetworkId(0, 0x0202);
    Rec().SetOutputFrequency(0, 0x4742);  // 474,2 MHz
    Rec().SetOutputSymbolRate(0, 0x6900);
    Rec().SetModulation(0, 3);
    Rec().Flags(1) = CardRecord::kFlagOutputOff;

    EXPECT_EQ(SendNitTransportEntries(nullptr, 0, 0), 0);
    EXPECT_TRUE(headEnd.Received().empty());

    Settings().NitFlags() = 0x01;
    ASSERT_EQ(SendNitTransportEntries(nullptr, 0, 0), 1);
    EXPECT_EQ(Blocks().back(),
              (Bytes{21,   0x37, 0,    0x01, 0x01, 0x02, 0x02, 0xF0, 0x0D, 0x44, 0x0B,
                     0x04, 0x74, 0x20, 0x00, 0xFF, 0xF2, 0x03, 0x00, 0x69, 0x00, 0x0F}));
    EXPECT_EQ(DeviceDataWritten, 1);

    // Each assigned program goes out under its own index.
    Rec().Flags(1) = 0;
    Rec().SetName(1, "Zweites");
    SimCard().subRequests.clear();
    ASSERT_EQ(SendNitTransportEntries(nullptr, 0, 0), 2);
    ASSERT_EQ(Blocks().size(), 2u);
    EXPECT_EQ(Blocks()[0][2], 0);
    EXPECT_EQ(Blocks()[1][2], 1);

    FailNext();
    EXPECT_EQ(SendNitTransportEntries(nullptr, 0, 0), 255);
}

TEST_F(CardParameterTest, NetworkNameInSixteenByteParts) {
    Place(118);
    EXPECT_EQ(SendNetworkName(nullptr, 0, 0), 1);
    EXPECT_TRUE(headEnd.Received().empty());

    Settings().NitFlags() = 0x04;
    ASSERT_EQ(SendNetworkName(nullptr, 0, 0), 1);
    ASSERT_EQ(Blocks().size(), 1u);
    Bytes empty{18, 0x39, 0, 0x40, 0x01, 0x20};
    empty.resize(19, 0);
    EXPECT_EQ(Blocks()[0], empty);

    const std::string name = "Kabelnetz Musterstadt Nord-West 1234567";  // 39 characters
    Settings().SetText(ProjectSettings::kNetworkName, 51, name);
    SimCard().subRequests.clear();
    ASSERT_EQ(SendNetworkName(nullptr, 0, 0), 1);
    ASSERT_EQ(Blocks().size(), 3u);
    EXPECT_EQ(Blocks()[2][2], 2);
    EXPECT_EQ(Blocks()[2][3], 't');  // descriptor byte 32: name character 30

    Settings().SetText(ProjectSettings::kNetworkName, 51, "");
    SimCard().subRequests.clear();
    ASSERT_EQ(ReadNetworkName(nullptr, 0, 0), 1);
    EXPECT_EQ(Requests(), (std::vector<std::pair<int, int>>{{0x40, 0}, {0x40, 1}, {0x40, 2}}));
    EXPECT_EQ(Settings().Text(ProjectSettings::kNetworkName, 51), name);
}

// The descriptor (tag, length, name) goes out in as many 16-byte parts as it fills.
TEST_F(CardParameterTest, NetworkNamePartsFollowTheDescriptorLength) {
    Place(118);
    Settings().NitFlags() = 0x04;
    const std::pair<size_t, size_t> cases[] = {{1, 1}, {14, 1}, {15, 2}, {30, 2}, {31, 3}, {50, 4}};
    for (const auto& [length, parts] : cases) {
        const std::string name(length, 'N');
        Settings().SetText(ProjectSettings::kNetworkName, 51, name);
        SimCard().subRequests.clear();
        ASSERT_EQ(SendNetworkName(nullptr, 0, 0), 1);
        ASSERT_EQ(Blocks().size(), parts) << length;
        EXPECT_EQ(Blocks().back()[2], parts - 1) << length;
        EXPECT_EQ(Blocks()[0][4], length) << length;
        // Read back, it is asked for in as many parts.
        Settings().SetText(ProjectSettings::kNetworkName, 51, "");
        SimCard().subRequests.clear();
        ASSERT_EQ(ReadNetworkName(nullptr, 0, 0), 1);
        EXPECT_EQ(Blocks().size(), parts) << length;
        EXPECT_EQ(Settings().Text(ProjectSettings::kNetworkName, 51), name);
    }
}

// A card naming a descriptor longer than the project's 50-character field: the name is cut
// there, the byte after the field stays, and no part past the descriptor buffer is asked for.
TEST_F(CardParameterTest, OverlongNetworkNameIsCutAtItsField) {
    Place(118);
    for (uint8_t part = 0; part < 6; ++part) {
        Bytes data{part};
        for (int i = 0; i < 16; ++i) data.push_back(static_cast<uint8_t>('A' + part));
        if (part == 0) {
            data[1] = 0x40;
            data[2] = 90;
        }
        SimCard().subCommands.blocks[{0x40, part}] = data;
    }
    Settings().U8(247) = 3;  // the modem port beyond the name field
    ASSERT_EQ(ReadNetworkName(nullptr, 0, 0), 1);
    EXPECT_EQ(Requests().size(), 4u);
    const std::string stored = Settings().Text(ProjectSettings::kNetworkName, 51);
    EXPECT_EQ(stored.size(), 50u);
    EXPECT_EQ(stored.substr(0, 16), "AAAAAAAAAAAAAABB");
    EXPECT_EQ(Settings().U8(247), 3);
}

TEST_F(CardParameterTest, OnlineModeIsRememberedOnlyWhenTheCardTookIt) {
    Place(244);
    EXPECT_EQ(SetCardOnlineMode(0, nullptr, 0, 0, 0), 1);
    EXPECT_TRUE(headEnd.Received().empty());

    // The card refuses the switch: the person declines further retries.
    SimCard().subCommands.unsupported.insert(0x79);
    host.Expect("Communication error! (0x02)", IDNO);
    EXPECT_EQ(SetCardOnlineMode(1, nullptr, 0, 0, 0), 0);
    EXPECT_EQ(CardOnlineModeState.mode, 0);
    // The retry goes out again.
    SimCard().subCommands.unsupported.clear();
    SimCard().subRequests.clear();
    ASSERT_EQ(SetCardOnlineMode(1, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(SimCard().subCommands.onlineModes, (Bytes{1}));
    EXPECT_EQ(CardOnlineModeState.mode, 1);
    EXPECT_EQ(SetCardOnlineMode(1, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(SimCard().subCommands.onlineModes.size(), 1u);

    // A switch-off whose answer is lost may have been taken: the next switch-on goes out,
    // where the card left online by the program's count would have stayed offline.
    FailNext();
    EXPECT_EQ(SetCardOnlineMode(0, nullptr, 0, 0, 0), 0);
    host.VerifyAllUsed();
    ASSERT_EQ(SimCard().subCommands.onlineModes.back(), 0);
    ASSERT_EQ(SetCardOnlineMode(1, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(SimCard().subCommands.onlineModes.back(), 1);
    SimCard().subCommands.onlineModes = {1};

    // Forced, or reached through the bus controller; the switch is no configuration write.
    BcLinkOpen = 1;
    DeviceDataWritten = 0;
    ASSERT_EQ(SetCardOnlineMode(1, nullptr, 0, 0, 1), 1);
    ASSERT_EQ(SetCardOnlineMode(0, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(SimCard().subCommands.onlineModes, (Bytes{1, 0x82, 0}));
    EXPECT_EQ(DeviceDataWritten, 0);

    Place(120);
    EXPECT_EQ(SetCardOnlineMode(1, nullptr, 0, 0, 1), 1);
    EXPECT_TRUE(Blocks().empty());
}

// The remembered switch is one card's: another card of the unit gets its own telegram, and a
// failed switch-off of another card does not make the program forget this one is online.
TEST_F(CardParameterTest, OnlineModeIsRememberedPerCard) {
    for (uint8_t type : {118, 244, 247}) {
        Place(type);
        CardOnlineModeState = {};
        ASSERT_EQ(SetCardOnlineMode(1, nullptr, 0, 0, 0), 1);
        EXPECT_EQ(Blocks(), (std::vector<Bytes>{{2, 0x79, 1}})) << int(type);
    }
    sim::Card& second = PlaceCard(0, 1, 244);
    ASSERT_EQ(SetCardOnlineMode(1, nullptr, 0, 1, 0), 1);
    EXPECT_EQ(second.subCommands.onlineModes, (Bytes{1}));

    ASSERT_EQ(SetCardOnlineMode(1, nullptr, 0, 0, 0), 1);
    FailNext();
    EXPECT_EQ(SetCardOnlineMode(0, nullptr, 0, 1, 0), 0);
    host.VerifyAllUsed();
    SimCard().subCommands.onlineModes.clear();
    ASSERT_EQ(SetCardOnlineMode(0, nullptr, 0, 0, 0), 1);
    EXPECT_EQ(SimCard().subCommands.onlineModes, (Bytes{0}));
}

TEST_F(CardParameterTest, OnlineModeOfTheRouterGoesAsATable) {
    Place(248);
    ASSERT_EQ(SetCardOnlineMode(1, nullptr, 0, 0, 1), 1);
    ASSERT_EQ(SimCard().configTables.written.size(), 1u);
    const Bytes& table = SimCard().configTables.written[0];
    ASSERT_GE(table.size(), 7u);
    EXPECT_EQ(table[0], 6);
    EXPECT_EQ(Bytes(table.begin() + 4, table.begin() + 7), (Bytes{6, 1, 1}));  // not forced
    EXPECT_TRUE(Blocks().empty());
}

}  // namespace
}  // namespace koprana
