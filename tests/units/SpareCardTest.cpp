// Switching a spare card into a failed card's place against the simulated head-end: the
// card lists, the refusals before any request, full replacements of each card family and
// what the project holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/CommFixture.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/SpareCardTemplate.h"
#include "sim/XmlCard.h"
#include "toolkit/Controls.h"
#include "units/Ersatzkartenschaltung.h"

namespace koprana {

namespace {

constexpr uint8_t kFailedAddress = 5, kSpareAddress = 6;
constexpr int kFailedSlot = 1, kSpareSlot = 3;
const char* const kSuccess = "The spare card was successful activated!";

class SpareCardTest : public CommTest {
protected:
    using Bytes = std::vector<uint8_t>;

    SpareCardTest() { AddUnits(); }
    // The two units on a fresh simulated head-end: a table test starts each case here.
    void AddUnits() {
        AddUnit(0, kFailedAddress, 2).deviceType = 0x6004;
        AddUnit(1, kSpareAddress, 2).deviceType = 0x6005;
    }
    // A fresh head-end and project slots for the next case of a table, with both cards of
    // `type`.
    void StartCase(uint8_t type) {
        headEnd = sim::HeadEnd();
        AddUnits();
        Card(0, kFailedSlot).Clear();
        Card(1, kSpareSlot).Clear();
        Place(type);
    }
    ~SpareCardTest() override {
        if (dialog.HasHandle()) dialog.DestroyWindow();
    }
    // The failed card in unit 0, the spare in unit 1, both of `type`.
    void Place(uint8_t type) {
        PlaceCard(0, kFailedSlot, type);
        PlaceCard(1, kSpareSlot, type);
    }
    sim::Card& SimCard(uint8_t address, int slot) {
        return headEnd.UnitAt(address)->slots[static_cast<size_t>(slot)];
    }
    void Open() {
        dialog.Create(nullptr);
        host.Pump();
    }
    ComboBox& Combo(int id) { return dialog.Ctrl<ComboBox>(id); }
    void Choose(int failedUnit, int failedSlot, int spareUnit, int spareSlot) {
        Combo(IDC_SPARE_FAILED_UNIT).UserSelect(failedUnit);
        Combo(IDC_SPARE_SPARE_UNIT).UserSelect(spareUnit);
        Combo(IDC_SPARE_FAILED_CARD).UserSelect(failedSlot + 1);
        Combo(IDC_SPARE_SPARE_CARD).UserSelect(spareSlot + 1);
    }
    void Activate() {
        headEnd.ClearReceived();
        dialog.Press(IDC_SPARE_ACTIVATE);
        host.Pump();
    }
    // Runs a replacement of slot 1 of unit 0 by slot 3 of unit 1 that must succeed.
    void Replace() {
        Open();
        Choose(0, kFailedSlot, 1, kSpareSlot);
        host.Expect(kSuccess, IDOK);
        Activate();
        host.VerifyAllUsed();
    }
    // The request codes sent to a card (or to the unit with slot -1: 0x40).
    std::vector<int> Requests(uint8_t address, int slot) {
        std::vector<int> codes;
        for (const Bytes& t : headEnd.Received()) {
            if (t[3] != address) continue;
            if (slot < 0 ? t[4] == 0x40 : (t.size() > 6 && t[6] == slot + 1 && t[4] != 0x40))
                codes.push_back(t[4]);
        }
        return codes;
    }
    bool Wrote(uint8_t address, int slot) {
        std::vector<int> r = Requests(address, slot);
        return std::count(r.begin(), r.end(), 0x03) > 0 ||
               std::count(r.begin(), r.end(), 0x04) > 0 || std::count(r.begin(), r.end(), 0x05) > 0;
    }
    std::vector<int> Subs(uint8_t address, int slot) {
        std::vector<int> subs;
        for (const Bytes& b : SimCard(address, slot).subRequests)
            subs.push_back(b.size() > 1 ? b[1] : -1);
        return subs;
    }
    std::string Status() const { return dialog.GetDlgItemText(IDC_SPARE_STATUS); }
    int Bar() const { return dialog.Ctrl<ProgressBar>(IDC_SPARE_PROGRESS).GetPos(); }

    Ersatzkartenschaltung dialog;
};

TEST_F(SpareCardTest, CardListsFollowEachListsOwnUnitType) {
    Settings().SetUnitCount(3);
    Unit(0).UnitType() = 0;  // R-3 Serie: five cards
    Unit(1).UnitType() = 3;  // N8: one card
    Unit(2).UnitType() = 4;  // R-1 twin: two cards
    Open();
    for (int failed = 0; failed < 3; ++failed) {
        for (int spareUnit = 0; spareUnit < 3; ++spareUnit) {
            Combo(IDC_SPARE_FAILED_UNIT).UserSelect(failed);
            Combo(IDC_SPARE_SPARE_UNIT).UserSelect(spareUnit);
            const int cards[3] = {5, 1, 2};
            EXPECT_EQ(Combo(IDC_SPARE_FAILED_CARD).GetCount(), 1 + cards[failed]);
            EXPECT_EQ(Combo(IDC_SPARE_SPARE_CARD).GetCount(), 1 + cards[spareUnit]);
            EXPECT_EQ(Combo(IDC_SPARE_FAILED_CARD).GetLBText(0), "no selection");
        }
    }
    EXPECT_EQ(Combo(IDC_SPARE_FAILED_UNIT).GetLBText(2), "3. Base-unit");
}

TEST_F(SpareCardTest, CardEntryTexts) {
    Card(0, 0).Type() = 118;
    Card(0, 0).SetName(0, "Das Erste");
    Card(0, 1).Type() = 96;
    Card(0, 2).Type() = 67;
    Card(0, 2).SubCode() = '8';
    Card(0, 3).Type() = 118;
    Card(0, 4).Type() = 118;
    CardStatusArea& marks = Project().cardStatus[0];
    marks.ReplacedBySpare(3) = 1;
    marks.PartnerUnit(3) = 1;
    marks.PartnerSlot(3) = 6;
    marks.ActiveSpare(4) = 1;
    marks.PartnerUnit(4) = 200;  // from the bus controller, outside the project
    marks.PartnerSlot(4) = 0;
    Card(0, 5).Type() = 112;  // the lowest of the digital twins
    Card(0, 5).SetName(1, "ZDF");
    const std::string twin = Project().cardTypes.rows[CardTypeIndex(118, 0)].Name();
    EXPECT_EQ(Ersatzkartenschaltung::CardEntryText(0, 0),
              "1. Card - " + twin + " - Das Erste / unknown");
    EXPECT_EQ(Ersatzkartenschaltung::CardEntryText(0, 1),
              "2. Card - " + Project().cardTypes.rows[CardTypeIndex(96, 0)].Name() + " - unknown");
    const int row67 = CardTypeIndex(67, '8');
    ASSERT_GT(row67, 0);
    EXPECT_EQ(Ersatzkartenschaltung::CardEntryText(0, 2),
              "3. Card - " + Project().cardTypes.rows[row67].Name() + " - unknown");
    EXPECT_EQ(Ersatzkartenschaltung::CardEntryText(0, 3),
              "4. Card - " + twin + " - Replaced by Card #7 in Addr.6 (WEB-Interface)");
    EXPECT_EQ(
        Ersatzkartenschaltung::CardEntryText(0, 4),
        "5. Card - " + twin + " - Activated Replacement for Card #1 in Addr.0 (WEB-Interface)");
    EXPECT_EQ(
        Ersatzkartenschaltung::CardEntryText(0, 5),
        "6. Card - " + Project().cardTypes.rows[CardTypeIndex(112, 0)].Name() + " - unknown / ZDF");
}

// The card names are record bytes (Windows-1252); the lists show UTF-8.
TEST_F(SpareCardTest, CardNamesShowInUtf8) {
    Card(0, 0).Type() = 118;
    Card(0, 0).SetName(0, "M\xFCnchen");
    Card(0, 0).SetName(1, "Z\xFCrich \x80");
    const std::string twin = Project().cardTypes.rows[CardTypeIndex(118, 0)].Name();
    const std::string shown =
        "1. Card - " + twin + " - M\xC3\xBCnchen / Z\xC3\xBCrich \xE2\x82\xAC";
    EXPECT_EQ(Ersatzkartenschaltung::CardEntryText(0, 0), shown);
    Open();
    EXPECT_EQ(Combo(IDC_SPARE_FAILED_CARD).GetLBText(1), shown);
}

TEST_F(SpareCardTest, RefusalsBeforeAnyRequest) {
    Place(118);
    Unit(1).UnitType() = 2;
    struct Case {
        const char* what;
        int failedSlot, spareUnit, spareSlot;
        const char* message;
        std::function<void()> setup;
    };
    const Case cases[] = {
        {"no failed card", -1, 1, kSpareSlot, "Please select the failed plug-in card!", {}},
        {"no spare card", kFailedSlot, 1, -1, "Please select the spare card!", {}},
        {"the same slot twice",
         kFailedSlot,
         0,
         kFailedSlot,
         "The spare card must not be the failed plug-in card!",
         {}},
        // Two units of the project at one bus address: the same slot is the same card.
        {"the same card at one bus address", kFailedSlot, 1, kFailedSlot,
         "The spare card must not be the failed plug-in card!",
         [] { Settings().UnitBusAddress(1) = Settings().UnitBusAddress(0); }},
        {"an external spare unit", kFailedSlot, 1, kSpareSlot,
         "The connected device is incompatible!", [] { Unit(1).UnitType() = 16; }},
        {"the failed card is replaced", kFailedSlot, 1, kSpareSlot, "already part of a replacement",
         [] { Project().cardStatus[0].ReplacedBySpare(kFailedSlot) = 1; }},
        {"the spare card is an active spare", kFailedSlot, 1, kSpareSlot,
         "already part of a replacement",
         [] { Project().cardStatus[1].ActiveSpare(kSpareSlot) = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit(1).UnitType() = 2;
        Settings().UnitBusAddress(1) = kSpareAddress;
        Project().cardStatus[0] = {};
        Project().cardStatus[1] = {};
        std::memset(Project().cardStatus[0].bytes, 0, sizeof Project().cardStatus[0].bytes);
        std::memset(Project().cardStatus[1].bytes, 0, sizeof Project().cardStatus[1].bytes);
        if (c.setup) c.setup();
        if (!dialog.HasHandle()) Open();
        Combo(IDC_SPARE_FAILED_UNIT).UserSelect(0);
        Combo(IDC_SPARE_SPARE_UNIT).UserSelect(c.spareUnit);
        Combo(IDC_SPARE_FAILED_CARD).SetCurSel(c.failedSlot + 1);
        Combo(IDC_SPARE_SPARE_CARD).SetCurSel(c.spareSlot + 1);
        host.Expect(c.message, IDOK);
        Activate();
        host.VerifyAllUsed();
        EXPECT_TRUE(headEnd.Received().empty());
        EXPECT_EQ(Status(), "");
        EXPECT_EQ(Bar(), 0);
        EXPECT_FALSE(dialog.ProjectChanged());
    }
}

TEST_F(SpareCardTest, UnitsThatCannotTakePartAreRefusedAfterTheDeviceType) {
    const struct {
        uint16_t deviceType;
        int failedSlot;
        const char* message;
    } cases[] = {
        {0x6001, 5, "R-3 Serie identified!\n\nThe cards 6-8 will be ignored!"},
        {0x6008, 1, "The cards 2-8 will be ignored!"},
        {0x6006, 0, "The connected device is incompatible!"},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deviceType);
        headEnd.UnitAt(kFailedAddress)->deviceType = c.deviceType;
        Choose(0, c.failedSlot, 1, kSpareSlot);
        host.Expect(c.message, IDOK);
        Activate();
        host.VerifyAllUsed();
        EXPECT_EQ(headEnd.Received().size(), 1u);  // the device type only
        EXPECT_EQ(Requests(kFailedAddress, -1), std::vector<int>({0x40}));
        EXPECT_EQ(Status(), "");
    }
}

TEST_F(SpareCardTest, AnotherSpareTypeStopsBeforeTheFailedCardIsSwitchedOff) {
    PlaceCard(0, kFailedSlot, 118);
    PlaceCard(1, kSpareSlot, 97);
    Open();
    Choose(0, kFailedSlot, 1, kSpareSlot);
    host.Expect("Spare card is incompatible!", IDOK);
    Activate();
    host.VerifyAllUsed();
    EXPECT_FALSE(Wrote(kFailedAddress, kFailedSlot));
    EXPECT_FALSE(Wrote(kSpareAddress, kSpareSlot));
    EXPECT_EQ(Requests(kFailedAddress, kFailedSlot).front(), 0x00);  // it was read
    EXPECT_FALSE(dialog.ProjectChanged());
    EXPECT_EQ(Status(), "");
}

TEST_F(SpareCardTest, CardsThatDoNotAnswer) {
    // A failed card that is not there; then a spare card that is not there.
    Settings().SetUnitCount(2);
    Card(0, kFailedSlot).Type() = 97;
    Card(1, kSpareSlot).Type() = 97;
    Open();
    Choose(0, kFailedSlot, 1, kSpareSlot);
    host.Expect("The failed plug-in card ist not addressable!", IDOK);
    Activate();
    host.VerifyAllUsed();
    EXPECT_EQ(Status(), "");

    PlaceCard(0, kFailedSlot, 97);
    host.AnswerUnexpectedCautiously(false);
    host.Expect("The spare card is not addressable!", IDOK);
    Activate();
    host.VerifyAllUsed();
    EXPECT_FALSE(Wrote(kFailedAddress, kFailedSlot));
}

TEST_F(SpareCardTest, AFailedSwitchOffLeavesTheFailedCardsOutputsOnForTheNextAttempt) {
    // The failed card's unit stops answering its record write, the person gives up; the
    // card still runs, so its record keeps its outputs on, and the next attempt hands them
    // on to the spare card.
    const struct {
        const char* name;
        uint8_t type;
    } cases[] = {{"a TV card", 97}, {"an FM card", 128}, {"a card with four outputs", 150}};
    const size_t fmOffBytes[] = {34, 840, 286, 314};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(CardData(0, kFailedSlot).Bytes(), 0, CardDataArea::kSize);
        std::memset(CardData(1, kSpareSlot).Bytes(), 0, CardDataArea::kSize);
        Card(0, kFailedSlot).Clear();
        Card(1, kSpareSlot).Clear();
        Place(c.type);
        if (c.type == 150) {
            CardData(0, kFailedSlot).SetOutputFlags(2, 1);
            CardData(0, kFailedSlot).SetOutputFlags(3, 1);
        }
        CardRecord before = Card(0, kFailedSlot);
        if (!dialog.HasHandle()) Open();
        const bool changedBefore = dialog.ProjectChanged();
        dialog.CheckDlgButton(IDC_SPARE_KEEP_PROJECT, BST_CHECKED);
        Choose(0, kFailedSlot, 1, kSpareSlot);
        headEnd.Inject(sim::Fault::On(0x03, kFailedSlot + 1, sim::Fault::NoAnswer(3)));
        host.Expect("Interface Error!", IDNO);
        Activate();
        host.VerifyAllUsed();
        // The record as it was; only the RF level's valid mark (+395) may have come since.
        const CardRecord& failed = Card(0, kFailedSlot);
        before.U8(CardRecord::kReadMark) = failed.U8(CardRecord::kReadMark);
        EXPECT_EQ(std::memcmp(failed.bytes, before.bytes, sizeof before.bytes), 0);
        EXPECT_EQ(CardData(0, kFailedSlot).OutputFlags(2) & 1, c.type == 150 ? 1 : 0);
        EXPECT_EQ(CardData(0, kFailedSlot).OutputFlags(3) & 1, c.type == 150 ? 1 : 0);
        EXPECT_EQ(dialog.ProjectChanged(), changedBefore);

        host.Expect(kSuccess, IDOK);
        Activate();
        host.VerifyAllUsed();
        const CardRecord& spare = Card(1, kSpareSlot);
        if (c.type == 128) {
            for (size_t off : fmOffBytes) EXPECT_EQ(spare.U8(off) & 0x80, 0) << off;
        } else {
            EXPECT_EQ(spare.Flags(0) & CardRecord::kFlagOutputOff, 0);
            EXPECT_EQ(spare.Flags(1) & CardRecord::kFlagOutputOff, 0);
        }
        if (c.type == 150) {
            EXPECT_EQ(CardData(1, kSpareSlot).OutputFlags(2) & 1, 1);
            EXPECT_EQ(CardData(1, kSpareSlot).OutputFlags(3) & 1, 1);
        }
        host.ClearPrompts();
    }
}

// The failed card is off, but the spare card stops answering while it is programmed and the
// person gives up: the failed card's record keeps the outputs of the plan, and the next
// attempt without reading the failed card hands them on, not a spare switched off.
TEST_F(SpareCardTest, ASparesProgrammingThatBreaksOffLeavesTheNextAttemptItsOutputs) {
    StartCase(211);
    CardRecord& failed = Card(0, kFailedSlot);
    failed.SetLabel(0, "K 21");
    failed.SetLabel(1, "K 22");
    const uint8_t flags[2] = {failed.Flags(0), failed.Flags(1)};
    if (dialog.HasHandle()) dialog.DestroyWindow();
    Open();
    dialog.CheckDlgButton(IDC_SPARE_KEEP_PROJECT, BST_CHECKED);
    Choose(0, kFailedSlot, 1, kSpareSlot);
    headEnd.Inject(sim::Fault::On(0xE7, static_cast<uint8_t>(kSpareSlot + 1),
                                  sim::Fault::After(2, sim::Fault::NoAnswer(3))));
    host.Expect("Interface Error!", IDNO);
    Activate();
    host.VerifyAllUsed();
    EXPECT_EQ(failed.Flags(0), flags[0]);
    EXPECT_EQ(failed.Flags(1), flags[1]);

    headEnd.ClearFaults();
    host.Expect(kSuccess, IDOK);
    Activate();
    host.VerifyAllUsed();
    EXPECT_EQ(Card(1, kSpareSlot).Flags(0) & CardRecord::kFlagOutputOff, 0);
    EXPECT_EQ(Card(1, kSpareSlot).Flags(1) & CardRecord::kFlagOutputOff, 0);
}

TEST_F(SpareCardTest, AFailedCardAlreadySwitchedOffAsksWhetherToSwitchTheSpareOn) {
    // The failed card reports channel A off (+29 bit 4; with channel B, +835 bit 4 too). Yes
    // switches the spare's channel A on; channel B stays as the failed card had it. No ends
    // before either card is written.
    const struct {
        const char* what;
        uint8_t type;
        bool channelBOff;
        int answer;
    } cases[] = {{"a single-channel card, yes", 97, false, IDYES},
                 {"a twin card, yes", 211, true, IDYES},
                 {"a single-channel card, no", 97, false, IDNO}};
    constexpr size_t kConfigA = 29 - 26, kConfigB = 835 - 833 + 14;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartCase(c.type);
        sim::Card& failedSim = SimCard(kFailedAddress, kFailedSlot);
        failedSim.config[kConfigA] = 0x10;
        if (c.channelBOff) failedSim.config[kConfigB] = 0x10;
        if (!dialog.HasHandle()) Open();
        const bool changedBefore = dialog.ProjectChanged();
        const CardRecord spareBefore = Card(1, kSpareSlot);
        Choose(0, kFailedSlot, 1, kSpareSlot);
        host.Expect("already deactivated", c.answer);
        if (c.answer == IDYES) host.Expect(kSuccess, IDOK);
        Activate();
        host.VerifyAllUsed();
        const CardRecord& spare = Card(1, kSpareSlot);
        const sim::Card& spareSim = SimCard(kSpareAddress, kSpareSlot);
        if (c.answer == IDNO) {
            EXPECT_FALSE(Wrote(kFailedAddress, kFailedSlot));
            EXPECT_FALSE(Wrote(kSpareAddress, kSpareSlot));
            EXPECT_EQ(dialog.ProjectChanged(), changedBefore);
            EXPECT_EQ(std::memcmp(spare.bytes, spareBefore.bytes, sizeof spare.bytes), 0);
            continue;
        }
        EXPECT_EQ(spare.Flags(0) & CardRecord::kFlagOutputOff, 0);
        EXPECT_EQ(spareSim.config[kConfigA] & 0x10, 0);
        if (c.channelBOff) {
            EXPECT_EQ(spare.Flags(1) & CardRecord::kFlagOutputOff, CardRecord::kFlagOutputOff);
            EXPECT_EQ(spareSim.config[kConfigB] & 0x10, 0x10);
        }
        // The failed card itself went out switched off.
        EXPECT_EQ(failedSim.config[kConfigA] & 0x10, 0x10);
    }
}

TEST_F(SpareCardTest, APidTwinCardIsNotLeftOnlineByASwitchThatBreaksOff) {
    // A sub-command after a card's online switch gets no answer and the installer gives up,
    // on the failed card's read and on the spare card's programming: that card goes offline.
    struct Case {
        uint8_t address;
        int slot;
        int k;  // the sub-commands to that card answered before the silence
    };
    const Case cases[] = {{kFailedAddress, kFailedSlot, 2},
                          {kFailedAddress, kFailedSlot, 6},
                          {kSpareAddress, kSpareSlot, 2},
                          {kSpareAddress, kSpareSlot, 6},
                          {kSpareAddress, kSpareSlot, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.address} << " after " << c.k);
        headEnd = sim::HeadEnd();
        AddUnits();
        Place(118);
        CardOnlineModeState = {};
        if (!dialog.HasHandle()) Open();
        Choose(0, kFailedSlot, 1, kSpareSlot);
        headEnd.Inject(sim::Fault::On(0xE7, static_cast<uint8_t>(c.slot + 1),
                                      sim::Fault::After(c.k, sim::Fault::NoAnswer(3))));
        host.AnswerUnexpectedCautiously(true);
        Activate();
        const Bytes& modes = SimCard(c.address, c.slot).subCommands.onlineModes;
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.back(), 0);
        host.ClearPrompts();
    }
}

TEST_F(SpareCardTest, AFailedCardWhoseTablesOrXmlCannotBeReadIsNotSwitched) {
    // The configuration read of the failed card breaks off: the data area holds only part of
    // the card's tables, so neither card is written and nothing is reported as activated. A
    // read that goes through (the card serves its tables, none holding anything) switches.
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<sim::Fault> faults;
        bool corruptBlocks;  // every answer block of the failed card's tables is bad
        std::vector<std::pair<const char*, int>> prompts;
        bool switched;
    };
    using sim::Fault;
    const uint8_t card = kFailedSlot + 1;
    const Case cases[] = {
        {"no answer to a table block, not retried",
         150,
         {Fault::On(0x04, card, Fault::NoAnswer(1000))},
         false,
         {{"Interface Error!", IDNO}},
         false},
        {"a card status to a table block, not retried",
         150,
         {Fault::On(0x04, card, Fault::Status(0x05))},
         false,
         {{"Communication error! (0x05)", IDNO}},
         false},
        {"a table given up after its bad blocks",
         150,
         {},
         true,
         {{"The received configuration table is invalid?", IDOK}},
         false},
        {"no answer to an XML block, not retried",
         198,
         {Fault::On(0x05, card, Fault::NoAnswer(1000))},
         false,
         {{"Interface Error!", IDNO}},
         false},
        {"the tables read", 150, {}, false, {{kSuccess, IDOK}}, true},
        {"the XML sections read", 198, {}, false, {{kSuccess, IDOK}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase(c.type);
        if (c.corruptBlocks) {
            SimCard(kFailedAddress, kFailedSlot).configTables.corruptBlock = 0;
            SimCard(kFailedAddress, kFailedSlot).configTables.corruptTimes = 1000;
        }
        if (!dialog.HasHandle()) Open();
        const bool changedBefore = dialog.ProjectChanged();
        const CardRecord spareBefore = Card(1, kSpareSlot);
        Choose(0, kFailedSlot, 1, kSpareSlot);
        for (const Fault& f : c.faults) headEnd.Inject(f);
        for (const auto& [prompt, answer] : c.prompts) host.Expect(prompt, answer);
        Activate();
        host.VerifyAllUsed();
        const std::vector<int> failed = Requests(kFailedAddress, kFailedSlot);
        EXPECT_EQ(std::count(failed.begin(), failed.end(), 0x03) > 0, c.switched);
        EXPECT_EQ(Wrote(kSpareAddress, kSpareSlot), c.switched);
        EXPECT_EQ(Card(0, kFailedSlot).Label(0) == "free", c.switched);
        if (!c.switched) {
            EXPECT_TRUE(Requests(kSpareAddress, kSpareSlot).empty());
            EXPECT_TRUE(SimCard(kFailedAddress, kFailedSlot).configTables.written.empty());
            EXPECT_EQ(dialog.ProjectChanged(), changedBefore);
            EXPECT_EQ(
                std::memcmp(Card(1, kSpareSlot).bytes, spareBefore.bytes, sizeof spareBefore.bytes),
                0);
            EXPECT_EQ(Status(), "");
        }
        host.ClearPrompts();
    }
}

TEST_F(SpareCardTest, AConfigurationWriteThatIsLostEndsTheSwitch) {
    // The tables or XML sections sent to a card get lost and the installer gives up the
    // retry. Lost on the way to the failed card, it still runs with every output: its
    // record keeps them on, as after a lost record write, and neither card is written
    // further. Lost on the way to the spare card, that card runs its former configuration:
    // the switch ends as after its other programming steps, the failed card switched off in
    // its slot (its record keeps the plan's outputs for the next attempt), and nothing is
    // reported as activated.
    enum class Lost { nothing, failedCard, spareCard };
    struct Case {
        const char* name;
        uint8_t type;
        Lost lost;
        sim::Fault fault;
    };
    using sim::Fault;
    const uint8_t failedCard = kFailedSlot + 1, spareCard = kSpareSlot + 1;
    const Case cases[] = {
        {"the spare card's tables", 150, Lost::spareCard,
         Fault::On(0x04, spareCard, Fault::Unheard(1000))},
        {"the spare card's XML sections", 198, Lost::spareCard,
         Fault::On(0x05, spareCard, Fault::Unheard(1000))},
        {"the failed card's tables", 150, Lost::failedCard,
         Fault::On(0x04, failedCard, Fault::NoAnswer(1000))},
        {"the failed card's XML sections", 198, Lost::failedCard,
         Fault::On(0x05, failedCard, Fault::Unheard(1000))},
        {"nothing, tables", 150, Lost::nothing, {}},
        {"nothing, XML sections", 198, Lost::nothing, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase(c.type);
        CardRecord& failed = Card(0, kFailedSlot);
        failed.SetName(0, "Astra");
        std::memset(CardData(0, kFailedSlot).Bytes(), 0, CardDataArea::kSize);
        CardData(0, kFailedSlot).SetOutputFlags(2, 1);
        CardData(0, kFailedSlot).SetOutputFlags(3, 1);
        CardRecord before = failed;
        if (!dialog.HasHandle()) Open();
        const bool changedBefore = dialog.ProjectChanged();
        dialog.CheckDlgButton(IDC_SPARE_KEEP_PROJECT, BST_CHECKED);
        Choose(0, kFailedSlot, 1, kSpareSlot);
        if (c.lost != Lost::nothing) {
            headEnd.Inject(c.fault);
            host.Expect("Interface Error!", IDNO);
        } else {
            host.Expect(kSuccess, IDOK);
        }
        Activate();
        host.VerifyAllUsed();
        const std::vector<int> failedRequests = Requests(kFailedAddress, kFailedSlot);
        const std::vector<int> spareRequests = Requests(kSpareAddress, kSpareSlot);
        const auto records = [](const std::vector<int>& r) {
            return std::count(r.begin(), r.end(), 0x03);
        };
        const bool freed = failed.Label(0) == "free";
        EXPECT_EQ(freed, c.lost == Lost::nothing);
        if (c.lost == Lost::nothing) {
            EXPECT_EQ(records(spareRequests), 1);
            EXPECT_EQ(Card(1, kSpareSlot).NameText(0), "Astra");
            continue;
        }
        EXPECT_EQ(records(spareRequests), 0);
        if (c.lost == Lost::failedCard) {
            // Still running: not a byte of its record changed but the RF level's valid mark.
            EXPECT_EQ(records(failedRequests), 0);
            before.U8(CardRecord::kReadMark) = failed.U8(CardRecord::kReadMark);
            EXPECT_EQ(std::memcmp(failed.bytes, before.bytes, sizeof before.bytes), 0);
            EXPECT_EQ(CardData(0, kFailedSlot).OutputFlags(2) & 1, 1);
            EXPECT_EQ(CardData(0, kFailedSlot).OutputFlags(3) & 1, 1);
            EXPECT_FALSE(Wrote(kSpareAddress, kSpareSlot));
            EXPECT_EQ(dialog.ProjectChanged(), changedBefore);
        } else {
            // Switched off and still in its slot; the spare card's record holds the copy it
            // was being programmed with.
            EXPECT_EQ(records(failedRequests), 1);
            EXPECT_EQ(failed.NameText(0), "Astra");
            EXPECT_EQ(failed.Flags(0), before.Flags(0));
            EXPECT_EQ(failed.Flags(1), before.Flags(1));
            EXPECT_EQ(Card(1, kSpareSlot).NameText(0), "Astra");
            EXPECT_TRUE(dialog.ProjectChanged());
        }
        host.ClearPrompts();
    }
}

TEST_F(SpareCardTest, ReplacingAnFmCard) {
    Place(128);
    sim::Card& failedSim = SimCard(kFailedAddress, kFailedSlot);
    // The failed card's program entries 1-8 as the FM card keeps them.
    for (uint8_t k = 1; k <= 8; ++k)
        failedSim.subCommands.blocks[{0x22, k}] = {k,    0x00, 0x08, static_cast<uint8_t>(0x75 + k),
                                                   0x01, 0x02, 0x03};
    Replace();
    // The failed card's settings went out with every program off; the spare card got the
    // failed card's programs.
    EXPECT_TRUE(Wrote(kFailedAddress, kFailedSlot));
    sim::Card& spareSim = SimCard(kSpareAddress, kSpareSlot);
    for (uint8_t k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const Bytes& sent = spareSim.subCommands.blocks[std::make_pair(uint8_t{0x22}, k)];
        const Bytes& kept = failedSim.subCommands.blocks[std::make_pair(uint8_t{0x22}, k)];
        ASSERT_GE(sent.size(), kept.size());
        EXPECT_TRUE(std::equal(kept.begin(), kept.end(), sent.begin()));
    }
    const CardRecord& failed = Card(0, kFailedSlot);
    const CardRecord& spare = Card(1, kSpareSlot);
    EXPECT_EQ(failed.Type(), 128);
    EXPECT_EQ(failed.Label(0), "FM");
    EXPECT_EQ(failed.Label(1), "FM");
    for (size_t off : {size_t{34}, size_t{840}, size_t{286}, size_t{314}})
        EXPECT_EQ(failed.U8(off) & 0x80, 0x80) << off;
    EXPECT_EQ(spare.U8(286) & 0x80, 0);  // on again where the failed card had it on
    EXPECT_TRUE(dialog.ProjectChanged());
    EXPECT_EQ(Combo(IDC_SPARE_FAILED_CARD).GetCurSel(), kFailedSlot + 1);
    EXPECT_EQ(Combo(IDC_SPARE_SPARE_CARD).GetCurSel(), kSpareSlot + 1);
    EXPECT_EQ(Status(), "");
}

TEST_F(SpareCardTest, AnFmCardThatCannotBeSwitchedOffStillHandsOver) {
    Place(128);
    SimCard(kFailedAddress, kFailedSlot).subCommands.unsupported = {0x01};
    Open();
    Choose(0, kFailedSlot, 1, kSpareSlot);
    host.AnswerUnexpectedCautiously(true);  // the device request's own prompt and the notice
    Activate();
    bool notice = false, success = false;
    for (const auto& p : host.Prompts()) {
        notice |= p.text.find("Die HF-Kan") != std::string::npos;
        success |= p.text.find(kSuccess) != std::string::npos;
    }
    EXPECT_TRUE(notice);
    EXPECT_TRUE(success);
    EXPECT_TRUE(dialog.ProjectChanged());
}

TEST_F(SpareCardTest, ReplacingAPidTwinCardWithItsListsAndNetworkInformation) {
    Place(118);
    Settings().NitFlags() = 0x01;
    Settings().SetI32(ProjectSettings::kNetworkId, 0x1234);
    // Two assigned programs for the network information the spare card sends.
    for (int i = 0; i < 2; ++i) {
        CardRecord& c = Card(0, 5 + i);
        c.Type() = 97;
        c.SetName(0, i == 0 ? "Das Erste" : "ZDF");
        c.SetOutputFrequency(0, i == 0 ? 0x4740 : 0x3065);
        c.SetTransportStreamId(0, static_cast<uint16_t>(0x0401 + i));
        c.SetOutputSymbolRate(0, 0x6900);
        c.SetModulation(0, 3);
    }
    CardRecord& failed = Card(0, kFailedSlot);
    failed.SetTransportStreamId(1, 0x1001);
    failed.SetOriginalNetworkId(1, 0x0085);
    sim::Card& failedSim = SimCard(kFailedAddress, kFailedSlot);
    // The NIT settings the failed card reports: generation on, network id 0x1234.
    failedSim.subCommands.blocks[{0x36, 0}] = {0x01, 0x00, 0x12, 0x34};
    failedSim.subCommands.lists[{0x6A, 0}] = {2, {0x0100, 0x0101}};  // a read list of channel A
    Replace();
    sim::Card& spareSim = SimCard(kSpareAddress, kSpareSlot);
    const auto listA = std::make_pair(uint8_t{0x6A}, 0);
    EXPECT_EQ(spareSim.subCommands.lists[listA].words, failedSim.subCommands.lists[listA].words);
    // Online around the failed card's lists, and on and off again around the spare's.
    EXPECT_EQ(failedSim.subCommands.onlineModes, std::vector<uint8_t>({1, 0}));
    ASSERT_GE(spareSim.subCommands.onlineModes.size(), 2u);
    EXPECT_EQ(spareSim.subCommands.onlineModes.back(), 0);

    // The NIT entry blocks, byte for byte, and the closing block.
    BuildAssignedProgramList();
    const AssignedProgramEntry& e0 = Project().assignedPrograms.entries[0];
    ASSERT_FALSE(e0.Name().empty());
    std::vector<Bytes> nit;
    for (const Bytes& b : spareSim.subRequests)
        if (b.size() > 1 && (b[1] == 0x37 || b[1] == 0x35)) nit.push_back(b);
    ASSERT_EQ(nit.size(), 3u);
    const Bytes expectedFirst = {17,   0x37,      0,    0x04,      0x01,      0x44,
                                 0x0B, 0x04,      0x74, 0x00,      0x00,      0xFF,
                                 0xF2, e0.U8(37), 0x00, e0.U8(35), e0.U8(36), 0x0F};
    EXPECT_EQ(nit[0], expectedFirst);
    // 306,5 MHz: every frequency digit lands in its own nibble.
    const AssignedProgramEntry& e1 = Project().assignedPrograms.entries[1];
    ASSERT_EQ(e1.Name(), "ZDF");
    const Bytes expectedSecond = {17,   0x37,      1,    0x04,      0x02,      0x44,
                                  0x0B, 0x03,      0x06, 0x50,      0x00,      0xFF,
                                  0xF2, e1.U8(37), 0x00, e1.U8(35), e1.U8(36), 0x0F};
    EXPECT_EQ(nit[1], expectedSecond);
    EXPECT_EQ(nit[2], Bytes({5, 0x35, 0x01, 2, 0x12, 0x34}));
    EXPECT_EQ(Card(0, kFailedSlot).Label(0), "free");
    EXPECT_EQ(Card(1, kSpareSlot).TransportStreamId(1), 0x1001);
    // The cards generate the network information (bit 3 clear): no active-spare mark.
    EXPECT_EQ(Card(1, kSpareSlot).Flags(0) & 0x40, 0);
    EXPECT_EQ(Card(1, kSpareSlot).Flags(1) & 0x40, 0);
}

TEST_F(SpareCardTest, PidFilterRefusalWritesNothing) {
    Place(118);
    CardRecord& failed = Card(0, kFailedSlot);
    failed.SetU16(1364, 1);  // a pass filter that no drop list covers
    failed.SetU16(1366, 100);
    dialog.KeepProjectData = 1;
    Open();
    dialog.CheckDlgButton(IDC_SPARE_KEEP_PROJECT, BST_CHECKED);
    Choose(0, kFailedSlot, 1, kSpareSlot);
    host.Expect("All Pass-Filters are not drop!", IDNO);
    Activate();
    host.VerifyAllUsed();
    EXPECT_FALSE(Wrote(kFailedAddress, kFailedSlot));
    EXPECT_FALSE(Wrote(kSpareAddress, kSpareSlot));
    EXPECT_TRUE(SimCard(kFailedAddress, kFailedSlot).subRequests.empty());
    EXPECT_TRUE(SimCard(kSpareAddress, kSpareSlot).subRequests.empty());
    EXPECT_FALSE(dialog.ProjectChanged());
}

TEST_F(SpareCardTest, KeepingTheProjectDataSkipsReadingTheFailedCard) {
    Place(97);
    Card(0, kFailedSlot).SetName(0, "From the project");
    Open();
    dialog.CheckDlgButton(IDC_SPARE_KEEP_PROJECT, BST_CHECKED);
    Choose(0, kFailedSlot, 1, kSpareSlot);
    host.Expect(kSuccess, IDOK);
    Activate();
    host.VerifyAllUsed();
    // The unit's device type and the switch-off write: nothing read, no second write.
    EXPECT_EQ(Requests(kFailedAddress, -1), std::vector<int>({0x40}));
    EXPECT_EQ(Requests(kFailedAddress, kFailedSlot), std::vector<int>({0x03}));
    EXPECT_EQ(Card(1, kSpareSlot).NameText(0), "From the project");
}

TEST_F(SpareCardTest, ReplacingATvCardCarriesItsNormAndSoundStandard) {
    Place(211);
    sim::Card& failedSim = SimCard(kFailedAddress, kFailedSlot);
    failedSim.receiver->channels[0].tvNorm = 3;
    failedSim.receiver->channels[1].tvNorm = 5;
    Bytes sound(15);
    for (size_t i = 0; i < sound.size(); ++i) sound[i] = static_cast<uint8_t>(0x10 + i);
    failedSim.subCommands.blocks[{0xAA, 0}] = sound;
    Replace();
    sim::Card& spareSim = SimCard(kSpareAddress, kSpareSlot);
    EXPECT_EQ(spareSim.receiver->channels[0].tvNorm, 3);
    EXPECT_EQ(spareSim.receiver->channels[1].tvNorm, 5);
    EXPECT_EQ(spareSim.subCommands.blocks[std::make_pair(uint8_t{0xAA}, uint8_t{0})], sound);
    const std::vector<int> subs = Subs(kSpareAddress, kSpareSlot);
    const std::vector<int> order = {0x21, 0x23, 0xAB, 0x11, 0xA1, 0x91};
    auto at = subs.begin();
    for (int sub : order) {
        at = std::find(at, subs.end(), sub);
        EXPECT_NE(at, subs.end()) << std::hex << sub;
    }
    EXPECT_EQ(Card(0, kFailedSlot).Flags(0) & 0x10, 0x10);
    EXPECT_EQ(Card(0, kFailedSlot).Flags(1) & 0x10, 0x10);
}

// The twins with ASI or FM outputs have no TV norm: neither card is asked or sent one.
TEST_F(SpareCardTest, TwinsWithoutATvNormGetNoNormCommands) {
    for (uint8_t type : {129, 217, 222}) {
        SCOPED_TRACE(int(type));
        StartCase(type);
        if (dialog.HasHandle()) dialog.DestroyWindow();
        Replace();
        // Channel A's norm commands; those of B share their codes with other items.
        const std::vector<int> failed = Subs(kFailedAddress, kFailedSlot);
        const std::vector<int> spare = Subs(kSpareAddress, kSpareSlot);
        EXPECT_EQ(std::count(failed.begin(), failed.end(), 0x20), 0);
        EXPECT_EQ(std::count(spare.begin(), spare.end(), 0x21), 0);
        host.ClearPrompts();
    }
}

TEST_F(SpareCardTest, ReplacingATableCardMovesItsRecordAndDataArea) {
    Place(150);
    CardRecord& failed = Card(0, kFailedSlot);
    CardDataArea& area = CardData(0, kFailedSlot);
    area.SetOutputFlags(2, 1);
    area.SetInputName(2, "Astra");
    failed.Flags(1) |= 0x10;  // channel B was off
    Open();
    dialog.CheckDlgButton(IDC_SPARE_KEEP_PROJECT, BST_CHECKED);
    Choose(0, kFailedSlot, 1, kSpareSlot);
    const CardRecord before = failed;
    host.Expect(kSuccess, IDOK);
    Activate();
    host.VerifyAllUsed();
    const CardRecord& spare = Card(1, kSpareSlot);
    // The former record; only the RF level's valid mark (+395) is the programming's own.
    CardRecord former = before;
    former.U8(CardRecord::kReadMark) = spare.U8(CardRecord::kReadMark);
    EXPECT_EQ(std::memcmp(spare.bytes, former.bytes, sizeof former.bytes), 0);
    EXPECT_EQ(CardData(1, kSpareSlot).InputName(2), "Astra");
    EXPECT_EQ(CardData(1, kSpareSlot).OutputFlags(2) & 1, 1);
    EXPECT_EQ(CardData(0, kFailedSlot).OutputFlags(2) & 1, 0);
    const CardRecord& freed = Card(0, kFailedSlot);
    EXPECT_EQ(freed.Type(), 150);
    EXPECT_EQ(freed.Flags(0), 0x10);
    EXPECT_EQ(freed.Flags(1), 0x10);
    EXPECT_EQ(freed.Label(0), "free");
    CardRecord expected{};
    expected.Clear();
    expected.Type() = 150;
    expected.Flags(0) = expected.Flags(1) = 0x10;
    expected.SetLabel(0, "free");
    EXPECT_EQ(std::memcmp(freed.bytes, expected.bytes, sizeof expected.bytes), 0);
    EXPECT_FALSE(SimCard(kSpareAddress, kSpareSlot).configTables.written.empty());
}

TEST_F(SpareCardTest, ReplacingAnXmlCard) {
    Place(198);
    Replace();
    EXPECT_TRUE(Wrote(kSpareAddress, kSpareSlot));
    EXPECT_EQ(Card(1, kSpareSlot).Type(), 198);
    EXPECT_EQ(Card(0, kFailedSlot).Label(0), "free");
}

// The transmodulators with PID remapping keep them in lists on both channels, as a unit's
// Read and Program move them: the spare must carry the failed card's, not its own.
TEST_F(SpareCardTest, ATransmodulatorsPidRemapsGoToTheSpare) {
    for (uint8_t type : {uint8_t{121}, uint8_t{123}}) {
        SCOPED_TRACE(static_cast<int>(type));
        StartCase(type);
        sim::Card& failedSim = SimCard(kFailedAddress, kFailedSlot);
        failedSim.subCommands.lists[{0x6C, 0}] = {2, {0x0100, 0x0200, 0x0101, 0x0201}};
        failedSim.subCommands.lists[{0x6C, 1}] = {1, {0x0300, 0x0400}};
        sim::Card& spareSim = SimCard(kSpareAddress, kSpareSlot);
        spareSim.subCommands.lists[{0x6C, 0}] = {1, {0x0777, 0x0888}};
        if (dialog.HasHandle()) dialog.DestroyWindow();
        Replace();
        for (int ch = 0; ch < 2; ++ch) {
            SCOPED_TRACE(ch);
            const auto key = std::make_pair(uint8_t{0x6C}, ch);
            EXPECT_EQ(spareSim.subCommands.lists[key].count,
                      failedSim.subCommands.lists[key].count);
            EXPECT_EQ(spareSim.subCommands.lists[key].words,
                      failedSim.subCommands.lists[key].words);
        }
        host.ClearPrompts();
    }
}

// A project that never asked the failed FM card its software version (an older file, a
// firmware update since): the card is asked first, or its program entries' extensions and
// its RDS time source would be read as those of an old card, empty.
TEST_F(SpareCardTest, TheFailedFmCardIsAskedItsVersionBeforeItsProgramsAreRead) {
    StartCase(128);
    Project().unitInfo[0].cards[kFailedSlot].SoftwareVersion() = 0;
    sim::Card& failedSim = SimCard(kFailedAddress, kFailedSlot);
    for (uint8_t k = 1; k <= 8; ++k)
        failedSim.subCommands.blocks[{0x22, k}] = {k,    0x00, 0x09, static_cast<uint8_t>(0x40 + k),
                                                   0x11, 0x22, 0x33};
    failedSim.subCommands.blocks[{0xA2, 0}] = {0x02};
    const auto presets = failedSim.subCommands.blocks;
    Replace();
    sim::Card& spareSim = SimCard(kSpareAddress, kSpareSlot);
    for (uint8_t k = 1; k <= 8; ++k) {
        // The entry as the card gave it; the write carries one byte more.
        const Bytes& read = presets.at(std::make_pair(uint8_t{0x22}, k));
        const Bytes written = spareSim.subCommands.blocks[std::make_pair(uint8_t{0x22}, k)];
        ASSERT_GE(written.size(), read.size());
        EXPECT_EQ(Bytes(written.begin(), written.begin() + read.size()), read) << int{k};
    }
    EXPECT_EQ(spareSim.subCommands.blocks[std::make_pair(uint8_t{0xA2}, uint8_t{0})],
              Bytes({0x02}));
}

// A spare the project never asked its version is asked before its settings go out: an old
// QPSK/PAL card takes its audio level as a class, and an old single digital-to-PAL card has no
// second parameter block, and the spare must not be treated as one.
TEST_F(SpareCardTest, ASpareNeverAskedItsVersionGetsTheFailedCardsLevelAndSecondBlock) {
    StartCase(104);
    SimCard(kFailedAddress, kFailedSlot).config[35 - 26] = 16;  // -4 dB
    Project().unitInfo[1].cards[kSpareSlot].SoftwareVersion() = 0;
    Replace();
    EXPECT_EQ(SimCard(kSpareAddress, kSpareSlot).config[35 - 26], 16);

    for (uint8_t type : {105, 108}) {
        SCOPED_TRACE(int{type});
        if (dialog.HasHandle()) dialog.DestroyWindow();
        StartCase(type);
        Bytes first(24, 0x11);
        first[0] = 0x41;  // a second block follows
        Bytes second(24);
        for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<uint8_t>(0x30 + i);
        sim::Card& failedSim = SimCard(kFailedAddress, kFailedSlot);
        failedSim.subCommands.blocks[{0x22, 0}] = first;
        failedSim.subCommands.blocks[{0x24, 0}] = second;
        Project().unitInfo[1].cards[kSpareSlot].SoftwareVersion() = 0;
        Replace();
        // A single card's second block is twelve bytes long.
        EXPECT_EQ(SimCard(kSpareAddress, kSpareSlot)
                      .subCommands.blocks[std::make_pair(uint8_t{0x24}, uint8_t{0})],
                  Bytes(second.begin(), second.begin() + 12));
        EXPECT_EQ(Card(1, kSpareSlot).U8(1082) & 0x40, 0x40);
    }
}

// The program-filter PIDs of every transmodulator with a filter go to its spare (114 as 112).
TEST_F(SpareCardTest, TheProgramFilterOfATransmodulatorGoesToTheSpare) {
    const uint8_t words[] = {0x81, 0x00, 0x82, 0x00, 0x83, 0x00, 0x84, 0x00};
    for (uint8_t type : {112, 114}) {
        SCOPED_TRACE(int{type});
        if (dialog.HasHandle()) dialog.DestroyWindow();
        StartCase(type);
        Bytes pids(28, 0);
        std::copy(std::begin(words), std::end(words), pids.begin());
        SimCard(kFailedAddress, kFailedSlot).subCommands.blocks[{0x10, 0}] = pids;
        Bytes other(28, 0);
        other[0] = 0x87;
        other[1] = 0x77;
        sim::Card& spareSim = SimCard(kSpareAddress, kSpareSlot);
        spareSim.subCommands.blocks[{0x10, 0}] = other;
        Replace();
        const Bytes& got = spareSim.subCommands.blocks[{0x10, 0}];
        ASSERT_GE(got.size(), 8u);
        EXPECT_EQ(Bytes(got.begin(), got.begin() + 8), Bytes(std::begin(words), std::end(words)));
    }
}

// The QPSK/PAL receiver's norm, which its record does not carry, goes to the spare as the
// single digital-to-PAL cards' does, and the project keeps it.
TEST_F(SpareCardTest, TheNormOfAQpskPalReceiverGoesToTheSpare) {
    for (uint8_t type : {105, 104}) {
        SCOPED_TRACE(int{type});
        if (dialog.HasHandle()) dialog.DestroyWindow();
        StartCase(type);
        Card(0, kFailedSlot).U8(TvNormOffset(type, 0)) = 1;
        SimCard(kFailedAddress, kFailedSlot).receiver->channels[0].tvNorm = 1;  // SECAM
        sim::Card& spareSim = SimCard(kSpareAddress, kSpareSlot);
        spareSim.receiver->channels[0].tvNorm = 0;  // PAL
        Replace();
        EXPECT_EQ(spareSim.receiver->channels[0].tvNorm, 1);
        EXPECT_EQ(Card(1, kSpareSlot).U8(TvNormOffset(type, 0)), 1);
    }
}

// On the digital-to-PAL twins bit 6 of the first parameter block's first byte is a setting
// like any other: the second parameter block goes to the spare whatever it holds, read from
// the failed card or taken from the project.
TEST_F(SpareCardTest, TheSecondParameterBlockOfATvCardGoesToTheSpareWhateverBit6OfTheFirst) {
    Bytes first(24, 0x11);
    first[0] = 0x01;
    Bytes second(24);
    for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<uint8_t>(0x30 + i);
    // The A/V twins keep their PAL output options there as well.
    for (const auto& [type, keep] : {std::pair{211, false}, {211, true}, {91, false}, {92, true}}) {
        SCOPED_TRACE(std::to_string(type) + (keep ? " project" : " read"));
        StartCase(type);
        sim::Card& failedSim = SimCard(kFailedAddress, kFailedSlot);
        failedSim.subCommands.blocks[{0x22, 0}] = first;
        failedSim.subCommands.blocks[{0x24, 0}] = second;
        SimCard(kSpareAddress, kSpareSlot).subCommands.blocks[{0x24, 0}] = Bytes(24, 0x77);
        std::memcpy(Card(0, kFailedSlot).bytes + 1082, first.data(), first.size());
        std::memcpy(Card(0, kFailedSlot).bytes + 1107, second.data(), second.size());
        Open();
        if (keep) dialog.CheckDlgButton(IDC_SPARE_KEEP_PROJECT, BST_CHECKED);
        Choose(0, kFailedSlot, 1, kSpareSlot);
        host.Expect(kSuccess, IDOK);
        Activate();
        host.VerifyAllUsed();
        EXPECT_EQ(SimCard(kSpareAddress, kSpareSlot)
                      .subCommands.blocks[std::make_pair(uint8_t{0x24}, uint8_t{0})],
                  second);
        if (dialog.HasHandle()) dialog.DestroyWindow();
    }
}

// A filtering twin card that passes the NIT PID on channel B runs without NIT generation
// (the flags' low bits cleared when they are sent); the spare card taken from the project
// runs the same way.
TEST_F(SpareCardTest, ASpareOfATwinCardPassingTheNitPidGetsTheFailedCardsNitFlags) {
    StartCase(244);
    Settings().NitFlags() = 0x01;
    CardRecord& failed = Card(0, kFailedSlot);
    failed.SetU16(1364, 1);
    failed.SetU16(1366, 0x0010);
    failed.U8(1363) = 1;  // the card's SI check off
    failed.SetTransportStreamId(1, 0x1001);
    failed.SetOriginalNetworkId(1, 0x0085);
    ASSERT_EQ(CardPassesNitPid(kFailedSlot, 0), 1);
    // What the card editor's Program card and the unit programming send to this card.
    ASSERT_EQ(ExtendedCardCommand(kFailedSlot, 0, nullptr, 0x35, 0), 1);
    const Bytes runningFlags = SimCard(kFailedAddress, kFailedSlot)
                                   .subCommands.blocks[std::make_pair(uint8_t{0x36}, uint8_t{0})];
    ASSERT_FALSE(runningFlags.empty());
    ASSERT_EQ(runningFlags[0] & 0x07, 0);
    Open();
    dialog.CheckDlgButton(IDC_SPARE_KEEP_PROJECT, BST_CHECKED);
    Choose(0, kFailedSlot, 1, kSpareSlot);
    host.Expect("All Pass-Filters are not drop!", IDYES);
    host.Expect(kSuccess, IDOK);
    Activate();
    host.VerifyAllUsed();
    const Bytes spareFlags = SimCard(kSpareAddress, kSpareSlot)
                                 .subCommands.blocks[std::make_pair(uint8_t{0x36}, uint8_t{0})];
    ASSERT_FALSE(spareFlags.empty());
    EXPECT_EQ(spareFlags[0], runningFlags[0]);
}

}  // namespace

}  // namespace koprana
