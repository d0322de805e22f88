#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "comm/CommFixture.h"
#include "resources/BaseUnitTemplate.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/OutputChannels.h"
#include "units/R_SystemDlg.h"
#include "units/WindowOwner.h"

namespace koprana {

namespace {

// The base-unit window over a project whose unit 0 sits at bus address 5 of the simulator.
class UnitReadTest : public CommTest {
protected:
    void SetUp() override {
        for (CardTypeRow& row : Project().cardTypes.rows) row.Offered() = 1;
        MissingNamesNoticeSuppressed = 1;
        CurrentUnit = 0;
    }
    void TearDown() override {
        if (window.HasHandle()) window.DestroyWindow();
    }
    void Open() {
        window.SelectBaseUnit(0);
        window.Create();
        host.Pump();
    }
    WindowOwner owner;
    R_SystemDlg window{&owner};
};

TEST_F(UnitReadTest, IdentificationAdaptsTheProjectToTheDevice) {
    struct Case {
        const char* name;
        uint8_t planned;  // unit type in the project
        uint16_t device;
        int answer;  // to the question, 0: none asked
        int result, slots, factor, unitType;
        bool modified;  // the project is marked for saving
    };
    const Case cases[] = {
        {"R-3 on eight slots, Yes", 1, 0x6001, IDYES, 1, 5, 2, 0, true},
        {"R-3 on eight slots, No", 1, 0x6001, IDNO, 0, 8, 0, 1, false},
        {"M24 on eight slots", 2, 0x6004, 0, 1, 8, 1, 1, true},
        {"R-6 on five slots", 0, 0x6005, IDOK, 1, 8, 1, 2, true},
        {"R-1 twin, Yes", 2, 0x6006, IDYES, 1, 2, 5, 4, true},
        {"N8, Yes", 2, 0x6008, IDYES, 1, 1, 3, 3, true},
        {"N8 planned as N8", 3, 0x6008, 0, 1, 1, 3, 3, false},
        {"R-3 planned with one slot keeps its layout", 3, 0x6001, 0, 1, 5, 2, 3, false},
        {"incompatible", 2, 0x6002, IDOK, 0, 0, 13, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        ProgressSlotFactor = 0;
        sim::BaseUnit& unit = AddUnit(0, 5, c.planned);
        unit.deviceType = c.device;
        for (int slot = 0; slot < 8; ++slot) Card(0, slot).Clear();
        Card(0, 0).Type() = 64;   // slot 6's record goes (at most 112)
        Card(0, 1).Type() = 118;  // slot 7's record stays
        Card(0, 5).Type() = 64;
        Card(0, 5).SetName(0, "Six");
        Card(0, 6).Type() = 64;
        Card(0, 6).SetName(0, "Seven");
        Open();
        owner.count.clear();
        if (c.answer) host.Expect("Information", c.answer);
        EXPECT_EQ(window.IdentifyConnectedUnit(255), c.result);
        host.VerifyAllUsed();
        EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], c.modified ? 1 : 0);
        EXPECT_EQ(ShownSlotCount, c.slots);
        EXPECT_EQ(ProgressSlotFactor, c.factor);
        EXPECT_EQ(IdentifiedDeviceType, c.device);
        EXPECT_EQ(Unit(0).UnitType(), c.unitType);
        if (c.device == 0x6001 && c.answer == IDYES) {
            EXPECT_EQ(Card(0, 5).Type(), 0);
            EXPECT_EQ(Card(0, 5).NameText(0), "");
            EXPECT_EQ(Card(0, 6).NameText(0), "Seven");
        }
        window.DestroyWindow();
        host.ClearPrompts();
    }
}

// A smaller device takes the card types of the slots it lacks, and the whole record of slot
// k + 5 where slot k holds a type of at most 112; an R-1 twin takes the whole records of the
// slots it lacks. The other records stay as planned.
TEST_F(UnitReadTest, ASmallerDeviceDeletesWhatItsRuleNames) {
    struct Case {
        const char* name;
        uint16_t device;
        uint8_t types[3];  // planned in slots 1-3
        bool kept[3];      // the records of slots 6-8 that keep their name
        int wholeFrom;     // the first slot whose whole record goes
    };
    const Case cases[] = {
        {"R-3, 112 counts as at most 112", 0x6001, {64, 118, 112}, {false, true, false}, 8},
        {"R-3, a digital card in slot 1", 0x6001, {113, 64, 200}, {true, false, true}, 8},
        {"N8, a digital card in slot 1", 0x6008, {118, 113, 200}, {true, false, false}, 8},
        {"N8, an analog card in slot 1", 0x6008, {64, 118, 118}, {false, false, false}, 8},
        {"R-1 twin", 0x6006, {64, 118, 118}, {true, true, true}, 2},
    };
    const char* const names[kSlotCount] = {"One",  "Two", "Three", "Four",
                                           "Five", "Six", "Seven", "Eight"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd = sim::HeadEnd();
        AddUnit(0, 5, 2).deviceType = c.device;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            Card(0, slot).Clear();
            Card(0, slot).Type() = slot < 3 ? c.types[slot] : 64;
            Card(0, slot).SetName(0, names[slot]);
        }
        Open();
        host.Expect("Information", IDYES);
        EXPECT_EQ(window.IdentifyConnectedUnit(255), 1);
        host.VerifyAllUsed();
        const int shown = c.device == 0x6001 ? 5 : c.device == 0x6006 ? 2 : 1;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            SCOPED_TRACE(slot);
            const int planned = slot < 3 ? c.types[slot] : 64;
            EXPECT_EQ(Card(0, slot).Type(), slot < shown ? planned : 0);
            const bool cleared = slot >= c.wholeFrom || (slot >= 5 && !c.kept[slot - 5]);
            EXPECT_EQ(Card(0, slot).NameText(0), cleared ? "" : names[slot]);
        }
        window.DestroyWindow();
        host.ClearPrompts();
    }
}

TEST_F(UnitReadTest, IdentifyingAnotherUnitChangesNothingButTheCounts) {
    AddUnit(0, 5, 1);
    sim::BaseUnit& other = AddUnit(1, 6, 1);
    other.deviceType = 0x6008;
    Open();
    owner.count.clear();
    EXPECT_EQ(window.IdentifyConnectedUnit(1), 1);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], 0);
    EXPECT_EQ(Unit(1).UnitType(), 1);
    EXPECT_EQ(ShownSlotCount, 1);
    EXPECT_EQ(ProgressSlotFactor, 3);
    // An external unit is not asked.
    Unit(2).UnitType() = 16;
    headEnd.ClearReceived();
    EXPECT_EQ(window.IdentifyConnectedUnit(2), 1);
    EXPECT_TRUE(headEnd.Received().empty());
}

TEST_F(UnitReadTest, ReadCardTypesTakesTypesAndAsksAboutAMissingCard) {
    AddUnit(0, 5, 1);
    PlaceCard(0, 0, 118);
    PlaceCard(0, 1, 67).config[13] = '8';  // the sub-code installed
    Card(0, 1).SubCode() = '6';
    PlaceCard(0, 2, 64);
    Card(0, 2).Type() = 80;  // planned as another type
    Card(0, 2).SetName(0, "Kept");
    CardData(0, 2).U8(72) = 5;  // the planned card's input kind
    CardData(0, 0).U8(72) = 5;  // the same type found: kept
    const size_t marks[] = {CardRecord::kReadMark, CardRecord::kSoundStandardReadMark,
                            CardRecord::kParameterBlocksReadMark};
    for (int slot : {0, 2})
        for (size_t at : marks) Card(0, slot).U8(at) = 1;
    Card(0, 3).Type() = 64;  // planned, but no card answers there
    Card(0, 3).SubCode() = '2';
    Card(0, 4).Type() = 103;  // passed over
    for (int slot = 5; slot < 8; ++slot) PlaceCard(0, slot, 64);
    Card(0, 6).Type() = 65;
    Open();
    owner.count.clear();
    host.Expect("4. Plug-in card", IDNO);
    window.ReadCardTypes();
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().at(0).text, "This card is not addessable!\n\nContinue?");
    EXPECT_EQ(Card(0, 0).Type(), 118);
    EXPECT_EQ(Card(0, 2).Type(), 64);
    EXPECT_EQ(Card(0, 2).NameText(0), "Kept");
    EXPECT_EQ(CardData(0, 2).U8(72), 0) << "the card found starts from its type's settings";
    for (size_t at : marks)
        EXPECT_EQ(Card(0, 2).U8(at), 0) << at << ": and its levels and blocks were never read";
    EXPECT_EQ(CardData(0, 0).U8(72), 5);
    for (size_t at : marks) EXPECT_EQ(Card(0, 0).U8(at), 1) << at;
    EXPECT_EQ(Card(0, 1).SubCode(), '8');
    EXPECT_EQ(Card(0, 3).Type(), 0);
    EXPECT_EQ(Card(0, 3).SubCode(), 0);
    EXPECT_EQ(Card(0, 4).Type(), 103);
    EXPECT_EQ(Card(0, 6).Type(), 65);  // No stopped the loop
    EXPECT_FALSE(window.Busy());
    EXPECT_EQ(window.Ctrl<ProgressBar>(IDC_BU_PROGRESS).GetPos(), 0);
    EXPECT_EQ(owner.count[WM_PROJECT_MODIFIED], 1);  // sent at once
}

TEST_F(UnitReadTest, CardsDeletedForAnR3StayDeletedAfterClose) {
    // The window shows eight slots, the device answers as an R-3 and the installer agrees to
    // lose the cards 6-8: their rows are hidden, and Close writes nothing of their old texts
    // back into the cleared records.
    AddUnit(0, 5, 2).deviceType = 0x6001;
    for (int slot = 0; slot < kSlotCount; ++slot) Card(0, slot).Clear();
    for (int slot = 0; slot < 5; ++slot) PlaceCard(0, slot, 64);
    const int row = RowOfName("K 21", 0);
    ASSERT_GE(row, 0);
    Card(0, 5).Type() = 76;
    Card(0, 5).SetName(0, "Sixth");
    Card(0, 5).SetOutputFrequency(0, Project().channels.rows[row].Frequency(0));
    Card(0, 5).SetLabel(0, "K 21");
    Open();
    ASSERT_EQ(ShownSlotCount, 8);
    ASSERT_EQ(window.ProgramACombo(5).Text(), "Sixth");
    host.Expect("Information", IDYES);  // the inputs of the cards 6-8 will be deleted
    window.ReadCardTypes();
    host.VerifyAllUsed();
    ASSERT_EQ(ShownSlotCount, 5);
    ASSERT_EQ(Card(0, 5).Type(), 0);
    const CardRecord cleared = Card(0, 5);
    // The R-3 layout's Close.
    ASSERT_TRUE(window.GetDlgItem(IDC_BU_CLOSE_COMPACT)->IsWindowVisible());
    window.Press(IDC_BU_CLOSE_COMPACT);
    EXPECT_EQ(std::memcmp(Card(0, 5).bytes, cleared.bytes, sizeof cleared.bytes), 0);
    EXPECT_EQ(Card(0, 5).NameText(0), "");
    EXPECT_EQ(Card(0, 5).Label(0), "");
}

// Reading the card types keeps the channels of the cards whose type the read confirms, also a
// channel their lists do not offer (a row outside the card's own, no row at all).
TEST_F(UnitReadTest, ReadingTheTypesKeepsTheChannelsOfTheCardsRead) {
    AddUnit(0, 5, 1);
    PlaceCard(0, 0, 64);
    Card(0, 0).SetLabel(0, "K 21");
    Card(0, 0).SetOutputFrequency(0, 0x4740);
    PlaceCard(0, 1, 76);
    Card(0, 1).SetLabel(0, "R 99");
    Card(0, 1).SetOutputFrequency(0, 0x8550);
    Open();
    host.Expect("3. Plug-in card", IDNO);  // slots 3-8 are empty
    window.ReadCardTypes();
    host.Pump();
    for (auto [slot, label, code] : {std::tuple{0, "K 21", 0x4740}, {1, "R 99", 0x8550}}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(Card(0, slot).Label(0), label);
        EXPECT_EQ(Card(0, slot).OutputFrequency(0), code);
    }
}

}  // namespace

}  // namespace koprana
