#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "comm/CardParameters.h"
#include "comm/DeviceRequest.h"
#include "project/CardHelpers.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "project/XmlCardState.h"
#include "resources/BaseUnitTemplate.h"
#include "satdb/SatDbFixture.h"
#include "sim/AvEncoderCard.h"
#include "sim/XmlCard.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/Ac3Capability.h"
#include "units/OutputChannels.h"
#include "units/R_SystemDlg.h"
#include "units/UnitWindowFixture.h"

namespace koprana {

namespace {

using UnitReadCardsTest = UnitWindowTest;

TEST_F(UnitReadCardsTest, ReadRecordsWhatTheCardsOfEveryFamilyHold) {
    // Slot 0: an analog card; its names are the card's, so the planned one goes.
    PlaceCard(0, 0, 64).config[13] = 0x07;  // sub-code
    Card(0, 0).SetName(0, "Planned");
    // Slot 1: the four-output analog card keeps its names and program lists.
    PlaceCard(0, 1, 88).hardware = 0x41;
    Card(0, 1).SetName(0, "Hall A");
    Card(0, 1).SetName(1, "Hall B");
    Card(0, 1).SetProgramName(0, 2, "Third");
    // Slot 2: a PID twin card with its identifiers in the network information.
    sim::Card& pid = PlaceCard(0, 2, 118);
    pid.subReplies[0x42] = Answer(0x42, {0x12, 0x34, 0x01, 0x00, 1, 0x56, 0x78, 0x9A, 0xBC, 1});
    // Slot 3: a twin digital-to-PAL card: TV norms, names of both channels.
    sim::Card& pal = PlaceCard(0, 3, 211);
    pal.receiver->channels[0].tvNorm = 2;
    pal.receiver->channels[1].tvNorm = 5;
    pal.subReplies[0x05] = Answer(0x05, Bytes(30, 'N'));  // longer than the field
    pal.subReplies[0x85] = Answer(0x85, {'S', 'e', 'c', 'o', 'n', 'd'});
    Bytes block(12, 0x11);
    block[11] = 0x42;
    pal.subReplies[0x86] = Answer(0x86, block);
    block[11] = 0x24;
    pal.subReplies[0x06] = Answer(0x06, block);
    // Slot 4: an FM program card.
    sim::Card& fm = PlaceCard(0, 4, 128);
    for (int i = 0; i < 4; ++i) fm.config[8 + i] = static_cast<uint8_t>(0x11 * (i + 1));
    for (int i = 0; i < 4; ++i) fm.config[21 + i] = static_cast<uint8_t>(0x51 + i);  // channel B
    // Slot 5: a table-configured card.
    sim::Card& table = PlaceCard(0, 5, 150);
    // Slot 6: a transcoder that decodes AC-3.
    sim::Card& xml = PlaceCard(0, 6, 203, 0x20);
    xml.xml = std::make_shared<sim::XmlCard>();
    xml.xml->sections["hardware_info"] = "<decoder>h61_ac3</decoder>\n";
    // Slot 7: empty and planned empty.
    Open();
    owner.count.clear();
    window.ReadBaseUnit();
    host.Pump();
    EXPECT_TRUE(host.Prompts().empty()) << host.Prompts().front().text;

    CardStatusArea& status = Project().cardStatus[0];
    EXPECT_EQ(Card(0, 0).Type(), 64);
    EXPECT_EQ(Card(0, 0).NameText(0), "");
    EXPECT_EQ(status.ValidMark(0, 0), 1);
    EXPECT_EQ(status.StatusByte(0, 0), 0x07);

    EXPECT_EQ(Card(0, 1).NameText(0), "Hall A");
    EXPECT_EQ(Card(0, 1).NameText(1), "Hall B");
    EXPECT_EQ(Card(0, 1).ProgramName(0, 2), "Third");
    EXPECT_EQ(Card(0, 1).U8(320) & 1, 1);
    EXPECT_NE(Card(0, 1).Label(0), "FM");

    EXPECT_EQ(Card(0, 2).TransportStreamId(0), 0x1234);
    EXPECT_EQ(Card(0, 2).OriginalNetworkId(0), 0x0100);
    EXPECT_EQ(Card(0, 2).TransportStreamId(1), 0);  // channel B's are not the PID card's
    EXPECT_EQ(pid.subCommands.onlineModes, (Bytes{1, 0}));
    const std::vector<int> pidSubs = Subs(2);
    // Online on, the lists of A, those of B, NIT settings, network name, network
    // information, online off.
    EXPECT_EQ(pidSubs, (std::vector<int>{0x44, 0x79, 0x68, 0x6A, 0x74, 0x76, 0x6A, 0x6C, 0x36, 0x40,
                                         0x42, 0x79}));

    EXPECT_EQ(Card(0, 3).U8(TvNormOffset(211, 0)), 2);
    EXPECT_EQ(Card(0, 3).U8(TvNormOffset(211, 1)), 5);
    EXPECT_EQ(Card(0, 3).Text(852, 21), std::string(20, 'N'));
    EXPECT_EQ(Card(0, 3).U8(852 + 20), 0);
    EXPECT_EQ(Card(0, 3).Text(936, 21), "Second");
    EXPECT_EQ(Card(0, 3).U8(838), 0x42);
    EXPECT_EQ(Card(0, 3).U8(32), 0x24);
    EXPECT_EQ(Card(0, 3).U8(1161), 1);
    EXPECT_EQ(Card(0, 3).U8(1160), 1);

    // The program table keeps channel A's frequency and output (+286) and channel B's (+290).
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Card(0, 4).U8(286 + i), 0x11 * (i + 1));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Card(0, 4).U8(290 + i), 0x51 + i);
    EXPECT_EQ(Card(0, 4).Label(0), "FM");
    EXPECT_EQ(Card(0, 4).Label(1), "FM");

    EXPECT_FALSE(table.configTables.requests.empty());
    EXPECT_EQ(CardData(0, 6).HardwareFlags() & kHardwareAc3, kHardwareAc3);
    EXPECT_EQ(Card(0, 7).Type(), 0);

    EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], 1);  // sent at once
    EXPECT_FALSE(window.Busy());
    EXPECT_EQ(window.Ctrl<ProgressBar>(IDC_BU_PROGRESS).GetPos(), 0);
}

// A transmodulator's identifiers come from its network information: channel A from data
// bytes 0-4, channel B from 5-9, each only where its status byte says they are valid.
TEST_F(UnitReadCardsTest, TheNetworkInformationFillsTheChannelsItReports) {
    struct Case {
        const char* name;
        Bytes data;
        uint16_t tsA, onA, tsB, onB;
    };
    const Case cases[] = {
        {"both channels",
         {0x12, 0x34, 0x01, 0x00, 1, 0x56, 0x78, 0x9A, 0xBC, 1},
         0x1234,
         0x0100,
         0x5678,
         0x9ABC},
        {"channel A not valid",
         {0x12, 0x34, 0x01, 0x00, 0, 0x56, 0x78, 0x9A, 0xBC, 1},
         0,
         0,
         0x5678,
         0x9ABC},
        {"channel B not valid",
         {0x12, 0x34, 0x01, 0x00, 1, 0x56, 0x78, 0x9A, 0xBC, 0},
         0x1234,
         0x0100,
         0,
         0},
        {"channel B not carried", {0x12, 0x34, 0x01, 0x00, 1, 0x56, 0x78}, 0x1234, 0x0100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceCard(0, 0, 120).subReplies[0x42] = Answer(0x42, c.data);
        if (!window.HasHandle()) Open();
        window.ReadBaseUnit();
        EXPECT_EQ(Card(0, 0).TransportStreamId(0), c.tsA);
        EXPECT_EQ(Card(0, 0).OriginalNetworkId(0), c.onA);
        EXPECT_EQ(Card(0, 0).TransportStreamId(1), c.tsB);
        EXPECT_EQ(Card(0, 0).OriginalNetworkId(1), c.onB);
    }
}

TEST_F(UnitReadCardsTest, TheDigitalToPalSubCommandsGoInTheirOrder) {
    PlaceCard(0, 0, 211);
    Open();
    window.ReadBaseUnit();
    // TV norm, name, parameter block of A; then of B.
    std::vector<int> subs = Subs(0);
    std::vector<int> channel;
    for (int s : subs)
        if ((s & 0x7F) == 0x20 || (s & 0x7F) == 0x05 || (s & 0x7F) == 0x06) channel.push_back(s);
    EXPECT_EQ(channel, (std::vector<int>{0x20, 0x05, 0x06, 0xA0, 0x85, 0x86}));
}

// The A/V twins' norms are not in their record; the unit's Program sends them, so its Read
// takes them too, or a project read from the head-end would send norm 0 to both channels.
TEST_F(UnitReadCardsTest, TheAvTwinsNormsOfBothChannelsAreRead) {
    for (int slot : {0, 1}) {
        sim::Card& card = PlaceCard(0, slot, static_cast<uint8_t>(91 + slot));
        card.receiver->channels[0].tvNorm = 3;
        card.receiver->channels[1].tvNorm = 6;
    }
    Open();
    window.ReadBaseUnit();
    host.Pump();
    EXPECT_TRUE(host.Prompts().empty()) << host.Prompts().front().text;
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Card(0, slot).U8(TvNormOffset(91 + slot, 0)), 3);
        EXPECT_EQ(Card(0, slot).U8(TvNormOffset(91 + slot, 1)), 6);
    }
}

TEST_F(UnitReadCardsTest, ShortAnswersLeaveTheirFieldsAlone) {
    sim::Card& pal = PlaceCard(0, 0, 211);
    pal.config[9] = 7;  // the record read already brings channel A's TV norm (+45)
    pal.subReplies[0x20] = Answer(0x20, {});
    Open();
    window.ReadBaseUnit();
    EXPECT_EQ(Card(0, 0).U8(45), 7);
}

TEST_F(UnitReadCardsTest, ReadLaysTheRecordOutByTheTypeTheCardReports) {
    // Read clears the slot's record before asking for it; the answer must still land where
    // an editor's Read card, which asks with the planned type in place, puts it.
    struct Field {
        size_t configIndex;  // the simulated card's record byte: telegram byte configIndex + 7
        uint8_t sent;
        size_t offset;  // where it belongs in the project's record
        uint8_t expected;
    };
    struct Case {
        const char* name;
        uint8_t type, firmware;
        std::vector<Field> fields;
    };
    const Case cases[] = {
        // Channel B's tail, and the symbol rate that travels in telegram byte 14.
        {"twin PAL",
         209,
         0x30,
         {{7, 0x1A, 44, 0x1A},
          {20, 0x33, 846, 0x33},
          {21, 0x50, 840, 0x50},
          {22, 0x27, 841, 0x27}}},
        // The card sends class 2 at +35, the record keeps its value; byte 14 is +842.
        {"type 104 below firmware 24", 104, 0x10, {{7, 0x2B, 842, 0x2B}, {9, 2, 35, 17}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 2);
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        sim::Card& card = PlaceCard(0, 0, c.type, c.firmware);
        card.config[8] = 0x07;  // telegram byte 15, next to byte 14
        for (const Field& f : c.fields) card.config[f.configIndex] = f.sent;
        Card(0, 0).SetLabel(0, "K 40");
        Open();
        host.AnswerUnexpectedCautiously(true);

        const CardRecord planned = Card(0, 0);
        ASSERT_EQ(DeviceRequest(0, Card(0, 0).Bytes() + CardRecord::kType, &window, 0x00, 0, 5),
                  result::kOk);
        for (const Field& f : c.fields)
            EXPECT_EQ(Card(0, 0).U8(f.offset), f.expected) << "editor's read, +" << f.offset;
        Card(0, 0) = planned;

        window.ReadBaseUnit();
        EXPECT_EQ(Card(0, 0).Type(), c.type);
        for (const Field& f : c.fields)
            EXPECT_EQ(Card(0, 0).U8(f.offset), f.expected) << "window's read, +" << f.offset;
        window.DestroyWindow();
        host.ClearPrompts();
    }
}

// A card of another type than the planned one starts from its type's card settings: what its
// read does not fill is not the planned card's (a router's input kinds and hardware options
// would reach the new card's tables).
TEST_F(UnitReadCardsTest, ACardOfAnotherTypeFoundStartsFromItsTypesSettings) {
    PlaceCard(0, 0, 64);
    PlaceCard(0, 1, 64);
    for (int slot : {0, 1}) {
        Card(0, slot).SetLabel(0, "K 40");
        CardData(0, slot).U8(72) = 4;  // the planned card's input kind
        CardData(0, slot).U8(74) = 1;  // and its hardware option
    }
    Card(0, 0).Type() = 248;  // planned as a router
    Open();
    host.AnswerUnexpectedCautiously(true);
    window.ReadBaseUnit();
    EXPECT_EQ(Card(0, 0).Type(), 64);
    EXPECT_EQ(CardData(0, 0).U8(72), 0);
    EXPECT_EQ(CardData(0, 0).U8(74), 0);
    EXPECT_EQ(CardData(0, 1).U8(72), 4) << "the planned type found keeps them";
}

TEST_F(UnitReadCardsTest, MissingCardsByWhatTheProjectPlans) {
    // Slot 0 planned empty and empty: nothing asked. Slot 1 planned but missing: asked,
    // Yes goes on and the slot becomes empty. Slot 2 likewise, No stops the loop.
    Card(0, 1).Type() = 64;
    Card(0, 1).SetName(0, "Gone");
    Card(0, 2).Type() = 64;
    Card(0, 3).Type() = 65;
    PlaceCard(0, 3, 66);
    Card(0, 3).Type() = 65;
    Open();
    owner.count.clear();
    host.Expect("2. Plug-in card", IDYES);
    host.Expect("3. Plug-in card", IDNO);
    window.ReadBaseUnit();
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().size(), 2u);
    EXPECT_EQ(host.Prompts().at(0).text, "This card is not addessable!\n\nContinue?");
    EXPECT_EQ(Card(0, 1).Type(), 0);
    EXPECT_EQ(Card(0, 1).NameText(0), "");
    EXPECT_EQ(Card(0, 3).Type(), 65);                // not reached
    EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], 1);  // the rows were still rebuilt
    EXPECT_FALSE(window.Busy());
}

// A read counts the names missing from the database anew, also when it breaks off: a name the
// read replaced no longer counts.
TEST_F(UnitReadCardsTest, AReadCountsTheMissingNamesAnew) {
    for (bool breaksOff : {false, true}) {
        SCOPED_TRACE(breaksOff ? "broken off at slot 2" : "whole read");
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 2);
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        PlaceCard(0, 0, 64);
        Card(0, 0).SetName(0, "Gone");
        PlaceCard(0, 1, 64);
        Open();
        window.ApplyAllSlots();
        ASSERT_EQ(window.MissingNameCount(), 1);
        ASSERT_TRUE(window.GetDlgItem(IDC_BU_MISSING_NAMES)->IsWindowVisible());
        if (breaksOff) headEnd.Inject(sim::Fault::On(0x00, 2, sim::Fault::NoAnswer(1000)));
        host.AnswerUnexpectedCautiously(true);
        window.ReadBaseUnit();
        host.AnswerUnexpectedCautiously(false);
        EXPECT_EQ(Card(0, 0).NameText(0), "");
        EXPECT_EQ(window.MissingNameCount(), 0);
        EXPECT_FALSE(window.GetDlgItem(IDC_BU_MISSING_NAMES)->IsWindowVisible());
        window.DestroyWindow();
        host.ClearPrompts();
    }
}

// A unit found with more slots than its planned layout shows keeps that layout: the rows it
// hides show no lamps either.
TEST_F(UnitReadCardsTest, HiddenRowsShowNoLampsAfterARead) {
    headEnd.UnitAt(5)->deviceType = 0x6001;  // an R-3 where an N8 is planned
    for (int slot = 0; slot < 5; ++slot) PlaceCard(0, slot, 76);
    Unit(0).UnitType() = 3;
    Open();
    window.ReadBaseUnit();
    ASSERT_EQ(ShownSlotCount, 5);
    EXPECT_TRUE(window.GetDlgItem(BaseUnitLampId(0, 0))->IsWindowVisible());
    for (int slot = 1; slot < kSlotCount; ++slot)
        EXPECT_FALSE(window.GetDlgItem(BaseUnitLampId(slot, 0))->IsWindowVisible()) << slot;
}

TEST_F(UnitReadCardsTest, ASlotWhoseReadFailsKeepsItsPlannedCard) {
    // Slot 0 is read; slot 1's record read gets no answer and the installer gives up. Slot 1
    // stays as planned, and what slot 0 read is shown and marked for saving.
    PlaceCard(0, 0, 65);
    Card(0, 0).Type() = 64;
    PlaceCard(0, 1, 64);
    Card(0, 1).Type() = 64;
    Card(0, 1).SetName(0, "Planned");
    Card(0, 1).SetLabel(0, "K21");
    Open();
    const CardRecord planned = Card(0, 1);
    owner.count.clear();
    headEnd.Inject(sim::Fault::On(0x00, 2, sim::Fault::NoAnswer(1000)));
    host.AnswerUnexpectedCautiously(true);
    window.ReadBaseUnit();
    EXPECT_FALSE(host.Prompts().empty());
    EXPECT_EQ(Card(0, 0).Type(), 65);
    EXPECT_EQ(std::memcmp(Card(0, 1).bytes, planned.bytes, sizeof planned.bytes), 0);
    EXPECT_EQ(Card(0, 1).NameText(0), "Planned");
    EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], 1);
    const int row = CardTypeIndex(65, Card(0, 0).SubCode());
    ASSERT_GT(row, 0);
    EXPECT_EQ(window.CardTypeCombo(0).Text(), Cp1252ToUtf8(Project().cardTypes.rows[row].Name()));
    EXPECT_FALSE(window.Busy());
}

// The unit's SAT inputs are read one by one before the cards: a read that breaks off among
// them leaves the planned inputs as they were, not half the device's.
TEST_F(UnitReadCardsTest, AUnitReadThatBreaksOffInTheSatInputsKeepsThePlannedOnes) {
    Unit(0).satInputs[0].SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, "Astra");
    Unit(0).satInputs[1].SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, "Hotbird");
    sim::BaseUnit& device = *headEnd.UnitAt(5);
    for (auto& input : device.satInputs) input.fill(0);
    std::memcpy(device.satInputs[0].data(), "Eutelsat", 8);
    std::memcpy(device.satInputs[1].data(), "Thor", 4);
    host.AnswerUnexpectedCautiously(true);  // the planned satellites' files are not here
    Open();
    host.Pump();
    const BaseUnitRecord planned = Unit(0);
    owner.count.clear();
    headEnd.Inject(sim::Fault::On(0x50, 3, sim::Fault::Status(0x01, 50)));
    window.ReadBaseUnit();
    host.Pump();
    EXPECT_FALSE(host.Prompts().empty());
    EXPECT_EQ(std::memcmp(Unit(0).Bytes(), planned.Bytes(), sizeof planned), 0);
    EXPECT_EQ(Unit(0).satInputs[0].Text(SatInputEntry::kName, SatInputEntry::kNameWidth), "Astra");
    EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], 0);
    EXPECT_FALSE(window.Busy());
}

// The unit's settings read whole are kept when the first card's read fails after them, as
// the cards read before a failure are: they are marked for saving.
TEST_F(UnitReadCardsTest, UnitSettingsReadBeforeAFailedCardAreMarked) {
    Unit(0).satInputs[0].SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, "Astra");
    PlaceCard(0, 0, 64);
    Card(0, 0).SetLabel(0, "K21");
    sim::BaseUnit& device = *headEnd.UnitAt(5);
    for (auto& input : device.satInputs) input.fill(0);
    std::memcpy(device.satInputs[0].data(), "Eutelsat", 8);
    host.AnswerUnexpectedCautiously(true);
    Open();
    host.Pump();
    owner.count.clear();
    headEnd.Inject(sim::Fault::On(0x00, 1, sim::Fault::NoAnswer(1000)));
    window.ReadBaseUnit();
    host.Pump();
    EXPECT_EQ(Unit(0).satInputs[0].Text(SatInputEntry::kName, SatInputEntry::kNameWidth),
              "Eutelsat");
    EXPECT_GE(owner.count[WM_PROJECT_MODIFIED], 1);
}

TEST_F(UnitReadCardsTest, ReadTypesThatBreaksOffShowsTheTypesItTook) {
    PlaceCard(0, 0, 97);
    Card(0, 0).Type() = 96;  // planned as another type
    Card(0, 0).SetLabel(0, "K 40");
    PlaceCard(0, 1, 96);
    Card(0, 1).SetLabel(0, "K 42");
    Open();
    headEnd.Inject(sim::Fault::On(0x00, 2, sim::Fault::NoAnswer(20)));
    host.AnswerUnexpectedCautiously(true);
    window.ReadCardTypes();
    EXPECT_FALSE(host.Prompts().empty());
    ASSERT_EQ(Card(0, 0).Type(), 97);
    const int row = CardTypeIndex(97, Card(0, 0).SubCode());
    ASSERT_GT(row, 0);
    EXPECT_EQ(window.CardTypeCombo(0).Text(), Cp1252ToUtf8(Project().cardTypes.rows[row].Name()));
    // A later rebuild of the row takes what the row shows.
    window.ApplySlotCardType(0);
    EXPECT_EQ(Card(0, 0).Type(), 97);
    EXPECT_EQ(Card(0, 1).Type(), 96);
}

TEST_F(UnitReadCardsTest, RoutingCardsKeepTheirNamesOnlyFromNonSatelliteInputs) {
    struct Case {
        uint8_t type, inputKind;
        const char* expected;
    };
    const Case cases[] = {{196, 0x00, ""},
                          {196, 0x21, "Mine"},
                          {248, 0x10, ""},
                          {248, 0x01, "Mine"},
                          {105, 0x00, "Mine"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " kind " << int(c.inputKind));
        PlaceCard(0, 0, c.type);
        Card(0, 0).SetName(0, "Mine");
        CardData(0, 0).InputKind(0) = c.inputKind;
        if (!window.HasHandle()) Open();
        window.ReadBaseUnit();
        EXPECT_EQ(Card(0, 0).NameText(0), c.expected);
    }
}

TEST_F(UnitReadCardsTest, AFailingCallPassesOverTheRestOfItsSlotOnly) {
    // The router's table read fails after its online mode went on: it is switched off
    // again, and the next card is read.
    sim::Card& router = PlaceCard(0, 0, 248);
    router.configTables.corruptBlock = 0;
    router.configTables.corruptTimes = 1000;
    sim::Card& pid = PlaceCard(0, 1, 118);
    pid.subReplies[0x42] = Answer(0x42, {0x12, 0x34, 0x00, 0x01, 1, 0, 0, 0, 0, 0});
    Open();
    host.AnswerUnexpectedCautiously(true);
    window.ReadBaseUnit();
    // The router takes its online mode as a written table: on, and off after the failure.
    EXPECT_EQ(router.configTables.onlineModes, (Bytes{1, 0}));
    EXPECT_EQ(router.configTables.written.size(), 2u);
    EXPECT_EQ(CardOnlineModeState.mode, 0);
    EXPECT_EQ(Card(0, 1).TransportStreamId(0), 0x1234);
    EXPECT_EQ(pid.subCommands.onlineModes, (Bytes{1, 0}));
}

TEST_F(UnitReadCardsTest, ATableReadGivenUpOnBadBlocksIsReportedOnce) {
    // Every answer to the first table block carries a wrong CRC: the table read gives up
    // after its repeats and says so once; the rest of the card's tables are not asked for,
    // and the read goes on with the next card as after any failing call.
    for (uint8_t type : {uint8_t{110}, uint8_t{150}, uint8_t{196}}) {
        SCOPED_TRACE(int(type));
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 2);
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        sim::Card& table = PlaceCard(0, 0, type);
        table.configTables.corruptBlock = 0;
        table.configTables.corruptTimes = 1000;
        PlaceCard(0, 1, 64);
        Card(0, 1).Type() = 64;
        if (!window.HasHandle()) Open();
        owner.count.clear();
        host.Expect("The received configuration table is invalid?", IDOK);
        window.ReadBaseUnit();
        host.VerifyAllUsed();
        ASSERT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(host.Prompts()[0].caption, "Communication Error!");
        EXPECT_EQ(table.configTables.requests.size(), 1u);
        EXPECT_FALSE(Requests(1).empty());
        EXPECT_EQ(Card(0, 0).Type(), type);
        EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], 1);
        host.ClearPrompts();
    }
}

TEST_F(UnitReadCardsTest, APidTwinReadBrokenOffIsNotLeftOnline) {
    // One of the sub-commands after the online switch (the lists, the network name, the
    // identifiers) gets no answer and the installer gives up: the card goes offline again.
    for (int k = 2; k <= 10; ++k) {
        SCOPED_TRACE(k);
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 0);
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        CardOnlineModeState = {};
        sim::Card& pid = PlaceCard(0, 0, 118);
        if (!window.HasHandle()) Open();
        headEnd.Inject(sim::Fault::On(0xE7, 1, sim::Fault::After(k, sim::Fault::NoAnswer(3))));
        host.AnswerUnexpectedCautiously(true);
        window.ReadBaseUnit();
        EXPECT_FALSE(host.Prompts().empty());
        EXPECT_EQ(pid.subCommands.onlineModes, (Bytes{1, 0}));
        EXPECT_EQ(CardOnlineModeState.mode, 0);
        host.ClearPrompts();
    }
}

TEST_F(UnitReadCardsTest, ACardReadBrokenOffKeepsTheOutputChannelItRead) {
    // A transmodulator on K 40, planned and installed. A call after its record was read gets
    // no answer and the installer gives up: the output channels are those a complete read
    // gives, and no free channel takes the place of the one read.
    const int row = RowOfName("K 40", 0);
    ASSERT_GE(row, 0);
    const uint16_t code = Project().channels.rows[row].Frequency(1);
    const std::string label = ChannelRowName(row, 1);
    struct Case {
        const char* name;
        uint8_t failing;  // the request that gets no answer, 0: none
    };
    const Case cases[] = {{"complete read", 0}, {"status request", 0xE8}, {"sub-command", 0xE7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 0);
        for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
        sim::Card& card = PlaceCard(0, 0, 112);
        card.config[10] = static_cast<uint8_t>(code);  // record +36
        card.config[11] = static_cast<uint8_t>(code >> 8);
        Card(0, 0).SetOutputFrequency(0, code);
        Card(0, 0).SetLabel(0, label);
        Card(0, 0).SetLabel(1, ChannelRowName(row + 1, 1));
        Open();
        if (c.failing) headEnd.Inject(sim::Fault::On(c.failing, 1, sim::Fault::NoAnswer(1000)));
        host.AnswerUnexpectedCautiously(true);  // No to "... does not reply! Retry?"
        window.ReadBaseUnit();
        ASSERT_EQ(host.Prompts().size(), c.failing ? 1u : 0u);
        if (c.failing) {
            EXPECT_EQ(host.Prompts()[0].text.rfind("Device with bus address 5 does not reply!", 0),
                      0u);
        }
        EXPECT_EQ(Card(0, 0).Type(), 112);
        EXPECT_EQ(Card(0, 0).OutputFrequency(0), code);
        EXPECT_EQ(Card(0, 0).Label(0), label);
        // The pair's second output is the channel above.
        EXPECT_EQ(Card(0, 0).OutputFrequency(1), Project().channels.rows[row + 1].Frequency(1));
        EXPECT_EQ(Card(0, 0).Label(1), ChannelRowName(row + 1, 1));
        EXPECT_EQ(window.OutputACombo(0).Text().rfind(label + " ", 0), 0u)
            << window.OutputACombo(0).Text();
        window.DestroyWindow();
        host.ClearPrompts();
    }
}

TEST_F(UnitReadCardsTest, ReadSystemPassesExternalUnitsOver) {
    AddUnit(1, 6, 16);
    AddUnit(2, 7, 2);
    PlaceCard(2, 0, 64);
    Open();
    headEnd.ClearReceived();
    window.ReadAllBaseUnits();
    std::vector<int> addresses;
    for (const Bytes& t : headEnd.Received())
        if (addresses.empty() || addresses.back() != t[3]) addresses.push_back(t[3]);
    EXPECT_EQ(addresses, (std::vector<int>{5, 7}));
    EXPECT_EQ(Card(2, 0).Type(), 64);
    EXPECT_EQ(CurrentUnit, 0);
    EXPECT_TRUE(host.Prompts().empty());
}

// The menu's Read base-unit, Program base-unit and Read card types reach the window's runs
// while it shows an external unit, whose own buttons are off: another device answering at
// the unit's address must neither fill the plan nor take its records.
TEST_F(UnitReadCardsTest, TheUnitRunsLeaveAnExternalUnitAlone) {
    using Run = void (R_SystemDlg::*)();
    const std::pair<const char*, Run> runs[] = {{"Read unit", &R_SystemDlg::ReadBaseUnit},
                                                {"Program unit", &R_SystemDlg::ProgramBaseUnit},
                                                {"Read card types", &R_SystemDlg::ReadCardTypes}};
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        headEnd = sim::HeadEnd();
        AddUnit(1, 6, 16);
        PlaceCard(1, 0, 64);  // another device's card at the external unit's address
        Card(1, 0).Type() = 65;
        Card(1, 0).SetName(0, "Planned");
        CurrentUnit = 1;
        Open();
        ProjectModified = 0;
        headEnd.ClearReceived();
        (window.*run)();
        EXPECT_TRUE(headEnd.Received().empty()) << headEnd.Received().size() << " telegrams";
        EXPECT_EQ(Card(1, 0).Type(), 65);
        EXPECT_EQ(Card(1, 0).NameText(0), "Planned");
        EXPECT_EQ(ProjectModified, 0);
        EXPECT_FALSE(window.Busy());
        window.DestroyWindow();
        host.ClearPrompts();
    }
}

// A read after one that found an incompatible device at the unit's address (wrong cable)
// adapts the window to the device then connected, as any read does: it started from no slot
// count, so an R-3 left the R-6 plan with its cards 6-8 and eight rows, of which Read took
// five and a later Program unit programmed five without a word.
TEST_F(UnitReadCardsTest, AReadAfterAnIncompatibleDeviceAdaptsTheWindow) {
    using Run = void (R_SystemDlg::*)();
    const std::pair<const char*, Run> runs[] = {{"Read unit", &R_SystemDlg::ReadBaseUnit},
                                                {"Read card types", &R_SystemDlg::ReadCardTypes}};
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 2);
        for (int slot = 0; slot < 5; ++slot) PlaceCard(0, slot, 64);
        Card(0, 6).Type() = 64;
        Open();
        ASSERT_EQ(Unit(0).UnitType(), 2);
        headEnd.UnitAt(5)->deviceType = 0x6002;
        host.Expect("The connected device is incompatible!", IDOK);
        (window.*run)();
        host.VerifyAllUsed();

        headEnd.UnitAt(5)->deviceType = 0x6001;
        host.Expect(
            "Device type \"R-3 Serie\" identified!\n\nThe inputs of the cards 6-8 will "
            "be deleted!\n\nContinue?",
            IDYES);
        (window.*run)();
        host.VerifyAllUsed();
        EXPECT_EQ(Unit(0).UnitType(), 0);
        EXPECT_EQ(ShownSlotCount, 5);
        EXPECT_EQ(Card(0, 6).Type(), 0);
        EXPECT_EQ(Card(0, 0).Type(), 64);
        window.DestroyWindow();
        host.ClearPrompts();
    }
}

// The window's timer is what closes an idle COM port: closing the window lets the port go at
// once, so that another program can use it.
TEST_F(UnitReadCardsTest, ClosingTheWindowReleasesTheComPort) {
    PlaceCard(0, 0, 64);
    Open();
    EXPECT_EQ(Request(0, 0xE8, 0), 0);
    const int opened = opens;
    EXPECT_EQ(Request(0, 0xE8, 0), 0);
    EXPECT_EQ(opens, opened) << "the port stays open while the window is";
    window.Press(IDC_BU_CLOSE);
    host.Pump();
    EXPECT_EQ(Request(0, 0xE8, 0), 0);
    EXPECT_EQ(opens, opened + 1);
}

TEST_F(UnitReadCardsTest, ReadSystemLeavesTheHiddenSlotsOfTheShownUnitAlone) {
    // Unit 0, an R-3, is shown again after unit 1, an R-6 with a card in slot 6. The rows
    // unit 1 filled are hidden again: neither Close nor an editor's opening writes their
    // texts into unit 0's slots 6-8.
    struct Case {
        const char* name;
        bool details;  // else Close
    };
    const Case cases[] = {{"Close", false}, {"Details of an empty slot", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 0).deviceType = 0x6001;
        AddUnit(1, 6, 2).deviceType = 0x6005;
        for (int unit = 0; unit < 2; ++unit)
            for (int slot = 0; slot < kSlotCount; ++slot) Card(unit, slot).Clear();
        const int row = RowOfName("K 21", 0);
        ASSERT_GE(row, 0);
        const uint16_t code = Project().channels.rows[row].Frequency(0);
        sim::Card& sixth = PlaceCard(1, 5, 76);
        sixth.config[10] = static_cast<uint8_t>(code);  // record +36
        sixth.config[11] = static_cast<uint8_t>(code >> 8);
        Card(1, 5).SetName(0, "Sixth");  // type 76 keeps its names over a read
        Card(1, 5).SetOutputFrequency(0, code);
        Card(1, 5).SetLabel(0, "K 21");
        CurrentUnit = 0;
        Open();
        window.ReadAllBaseUnits();
        ASSERT_TRUE(host.Prompts().empty());
        ASSERT_EQ(CurrentUnit, 0);
        ASSERT_EQ(ShownSlotCount, 5);
        ASSERT_EQ(Card(1, 5).NameText(0), "Sixth");
        std::vector<CardRecord> hidden;
        for (int slot = 5; slot < kSlotCount; ++slot) hidden.push_back(Card(0, slot));
        if (c.details) {
            host.Expect("Unknown card type!", IDNO);
            window.DispatchCardEditor(1);
        } else {
            // The R-3 layout's Close.
            ASSERT_TRUE(window.GetDlgItem(IDC_BU_CLOSE_COMPACT)->IsWindowVisible());
            window.Press(IDC_BU_CLOSE_COMPACT);
        }
        host.VerifyAllUsed();
        for (int slot = 5; slot < kSlotCount; ++slot)
            EXPECT_EQ(
                std::memcmp(Card(0, slot).bytes, hidden[slot - 5].bytes, sizeof hidden[0].bytes), 0)
                << "slot " << slot + 1;
        EXPECT_EQ(Card(0, 5).NameText(0), "");
        EXPECT_EQ(Card(0, 5).Label(0), "");
        window.DestroyWindow();
        host.ClearPrompts();
    }
}

TEST_F(UnitReadCardsTest, AnEncodersIdentifiersReadFromItsTablesReachTheRecordsCopies) {
    // The record read has no TS-ID or ON-ID of an encoder's stream; its tables have them, and
    // the assigned-program list (NIT rows, spare-card switch) reads the record's copies.
    for (uint8_t type : {uint8_t{110}, uint8_t{111}}) {
        SCOPED_TRACE(static_cast<int>(type));
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 2);
        auto rec = std::make_unique<CardRecord>();
        auto area = std::make_unique<CardDataArea>();
        rec->Clear();
        area->Clear();
        rec->Type() = type;
        area->SetU16(kEncoderTsId, 0x0042);
        area->SetU16(kEncoderOnId, 0x0043);
        sim::PlaceEncoderCard(*headEnd.UnitAt(5), 0, *rec, *area, 0, 0);
        Card(0, 0).Clear();
        Card(0, 0).Type() = type;
        Card(0, 0).SetName(0, "Hotel Info");
        Card(0, 0).SetTransportStreamId(0, 0x0011);
        Card(0, 0).SetOriginalNetworkId(0, 0x0012);
        CardData(0, 0).SetU16(kEncoderTsId, 0x0011);
        CardData(0, 0).SetU16(kEncoderOnId, 0x0012);
        if (window.HasHandle()) window.DestroyWindow();
        Open();
        window.ReadBaseUnit();
        host.Pump();
        EXPECT_EQ(CardData(0, 0).U16(kEncoderTsId), 0x0042);
        EXPECT_EQ(Card(0, 0).TransportStreamId(0), 0x0042);
        EXPECT_EQ(Card(0, 0).OriginalNetworkId(0), 0x0043);
        host.ClearPrompts();
    }
}

TEST_F(UnitReadCardsTest, ReadSystemOfOneUnitAsksForTheBusAddresses) {
    Open();
    headEnd.ClearReceived();
    host.Expect("Information", IDNO);
    window.ReadAllBaseUnits();
    host.VerifyAllUsed();
    EXPECT_TRUE(headEnd.Received().empty());
}

TEST_F(UnitReadCardsTest, ReadThroughAPseudoTerminal) {
    sim::Card& pid = PlaceCard(0, 1, 118);
    pid.subReplies[0x42] = Answer(0x42, {0x12, 0x34, 0x00, 0x01, 1, 0, 0, 0, 0, 0});
    PlaceCard(0, 2, 64).config[13] = 0x03;
    Open();
    if (!UsePseudoTerminal()) GTEST_SKIP() << "no pseudo-terminal";
    window.ReadBaseUnit();
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(Card(0, 1).TransportStreamId(0), 0x1234);
    EXPECT_EQ(Project().cardStatus[0].StatusByte(2, 0), 0x03);
    EXPECT_EQ(pid.subCommands.onlineModes, (Bytes{1, 0}));
}

TEST_F(UnitReadCardsTest, Ac3Capability) {
    struct Case {
        const char* name;
        uint8_t type, firmware;
        const char* hardware;  // hardware_info section; nullptr: no telegram expected
        uint8_t own;           // the card's flags before
        int programming, result;
        uint8_t flags;  // after
    };
    const Case cases[] = {
        {"not a decoder with AC-3", 201, 0x30, nullptr, 0x20, 1, 0, 0x20},
        {"old firmware", 203, 0x1F, nullptr, 0x20, 1, 0, 0x20},
        {"capable", 203, 0x20, "<decoder>h61_ac3</decoder>", 0x00, 0, 0, 0x20},
        {"not capable", 204, 0x20, "<decoder>mpeg</decoder>", 0x20, 0, 0, 0x00},
        {"refused when programming", 205, 0x20, "<decoder>mpeg</decoder>", 0x20, 1, 2, 0x20},
        {"CI bit from the answer", 202, 0x20, "<ci_interface>yes</ci_interface>", 0x00, 0, 0, 0x80},
        // The answer names no decoder: the card keeps its own bit, not another card's.
        {"answer without decoder", 202, 0x20, "<ci_interface>no</ci_interface>", 0x20, 0, 0, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Card& card = PlaceCard(0, 2, c.type, c.firmware);
        card.xml = std::make_shared<sim::XmlCard>();
        if (c.hardware) card.xml->sections["hardware_info"] = std::string(c.hardware) + "\n";
        CardData(0, 2).HardwareFlags() = c.own;
        XmlHardwareInfo = static_cast<uint8_t>(~c.own);  // another card's answer
        headEnd.ClearReceived();
        if (c.result == 2) host.Expect("1. Base-unit - 3. Plug-In Card", IDOK);
        EXPECT_EQ(CheckAc3Capability(nullptr, 0, 2, c.programming), c.result);
        EXPECT_EQ(headEnd.Received().empty(), c.hardware == nullptr);
        EXPECT_EQ(CardData(0, 2).HardwareFlags(), c.flags);
        host.ClearPrompts();
    }
}

// A card read keeps the channel it runs on, also one its list does not offer.
TEST_F(UnitReadCardsTest, AReadCardKeepsAChannelItsListDoesNotOffer) {
    const int row = 45;  // outside type 64's rows 10-37
    const uint16_t code = Project().channels.rows[row].Frequency(0);
    sim::Card& c = PlaceCard(0, 0, 64);
    c.config[10] = static_cast<uint8_t>(code);  // record +36
    c.config[11] = static_cast<uint8_t>(code >> 8);
    Card(0, 0).SetLabel(0, ChannelRowName(row, 0));
    Card(0, 0).SetOutputFrequency(0, code);
    Open();
    window.ReadBaseUnit();
    host.Pump();
    EXPECT_EQ(Card(0, 0).Label(0), ChannelRowName(row, 0));
    EXPECT_EQ(Card(0, 0).OutputFrequency(0), code);
}

}  // namespace

// A terrestrial digital-to-PAL card in VHF band III keeps its frequency in tenths of MHz
// ("1786" for 178,6 MHz), which reads like a satellite IF: a Read leaves its multiplex name
// alone, as it does for every card without a satellite input (the card does not keep it).
TEST_F(UnitReadCardsTest, ATerrestrialTwinIsNotMatchedWithASatelliteTransponder) {
    std::filesystem::create_directories(std::filesystem::path(ProgramDir) / "Satelliten");
    std::ofstream(std::filesystem::path(ProgramDir) / "Satelliten" / "Astra.sat", std::ios::binary)
        << DbText("", PacketLine('D', "SatPacket", 'h', "11536", "1101", "1", "27500", "3/4"),
                  "");  // 11536 MHz horizontal, low band: IF 1786
    sim::BaseUnit& device = *headEnd.UnitAt(5);
    device.satInputs[0].fill(0);
    std::memcpy(device.satInputs[0].data(), "Astra", 5);
    device.satInputs[0][15] = 'h';
    std::memcpy(device.satInputs[0].data() + 16, "9750", 4);
    // The service filters 249 and 251 with a cable/terrestrial tuner as well.
    for (uint8_t type : {214, 229, 212, 249, 251}) {
        SCOPED_TRACE(int{type});
        sim::Card& card = PlaceCard(0, 0, type);
        if (type < 249) {
            card.config[1] = 0x86;  // 178,6 MHz
            card.config[2] = 0x17;
            card.config[12] = 0;  // SAT input 1
        } else {
            CardData(0, 0).InputKind(0) = 0x15;
        }
        Card(0, 0).SetName(0, "Mux VHF");
        if (!window.HasHandle()) Open();
        host.AnswerUnexpectedCautiously(true);
        window.ReadBaseUnit();
        host.Pump();
        host.AnswerUnexpectedCautiously(false);
        ASSERT_EQ(Card(0, 0).Type(), type);
        EXPECT_EQ(Card(0, 0).NameText(0), "Mux VHF");
    }
}

}  // namespace koprana
