#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectFixture.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/BaseUnitTemplate.h"
#include "support/UiTest.h"
#include "toolkit/SmallControls.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/BaseUnitWindow.h"
#include "units/OutputChannels.h"
#include "units/R_SystemDlg.h"
#include "units/WindowOwner.h"

namespace koprana {

namespace {

class BaseUnitWindowTest : public UiTest {
protected:
    void SetUp() override {
        StartNewProject();
        Settings().SetI32(ProjectSettings::kUnitCount, 2);
        CurrentUnit = 1;
        CardSetupFlags = 0;
        ReplacementMode = 0;
        MissingNamesNoticeSuppressed = 0;
        for (CardTypeRow& row : Project().cardTypes.rows) row.Offered() = 1;
    }
    void TearDown() override {
        if (window.HasHandle()) window.DestroyWindow();
        ReplacementMode = 0;
    }
    CardRecord& Place(int slot, int type, const char* label = "K 21") {
        CardRecord& c = Card(CurrentUnit, slot);
        c.Clear();
        c.Type() = static_cast<uint8_t>(type);
        c.SetLabel(0, label);
        return c;
    }
    void Open(int unitType) {
        Unit(CurrentUnit).UnitType() = static_cast<uint8_t>(unitType);
        window.SelectBaseUnit(CurrentUnit);
        window.Create();
        host.Pump();
    }
    void ChooseDevice(int entry) { window.Ctrl<ComboBox>(IDC_BU_DEVICE_TYPE).UserSelect(entry); }
    bool Shown(int id) { return window.GetDlgItem(id)->IsWindowVisible(); }
    bool Enabled(int id) { return window.GetDlgItem(id)->IsWindowEnabled(); }
    // Chooses a card type in a slot's combo, as a person does.
    void ChooseType(int slot, int type) {
        ComboBox& combo = window.CardTypeCombo(slot);
        const int row = CardTypeIndex(type, 0);
        const int i = combo.FindStringExact(-1, Cp1252ToUtf8(Project().cardTypes.rows[row].Name()));
        ASSERT_GE(i, 0) << "type " << type << " not offered";
        combo.UserSelect(i);
    }

    WindowOwner owner;
    R_SystemDlg window{&owner};
};

TEST_F(BaseUnitWindowTest, LayoutsByUnitType) {
    struct Case {
        int unitType, entry, slots;
        bool compact, hardware, deviceButtons;
    };
    const Case cases[] = {
        {0, 0, 5, true, false, true}, {1, 2, 8, false, true, true},  {2, 1, 8, false, true, true},
        {3, 3, 1, false, true, true}, {4, 4, 2, false, false, true}, {16, 5, 8, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unitType);
        Open(c.unitType);
        EXPECT_EQ(ShownSlotCount, c.slots);
        EXPECT_EQ(window.Ctrl<ComboBox>(IDC_BU_DEVICE_TYPE).GetCurSel(), c.entry);
        EXPECT_EQ(window.CompactLayout(), c.compact);
        for (int slot = 0; slot < 8; ++slot) {
            EXPECT_EQ(Shown(BaseUnitCardTypeId(slot)), slot < c.slots) << slot;
            EXPECT_EQ(window.CardTypeCombo(slot).GetCount() > 0, slot < c.slots) << slot;
        }
        EXPECT_EQ(Shown(IDC_BU_READ_TYPES), !c.compact);
        EXPECT_EQ(Shown(IDC_BU_READ_TYPES_COMPACT), c.compact);
        EXPECT_EQ(Shown(IDC_BU_CLOSE_COMPACT), c.compact);
        EXPECT_EQ(Enabled(IDC_BU_PROGRAM), c.deviceButtons);
        EXPECT_EQ(Enabled(IDC_BU_READ), c.deviceButtons);
        EXPECT_EQ(Enabled(IDC_BU_HARDWARE), c.hardware);
        window.DestroyWindow();
    }
}

TEST_F(BaseUnitWindowTest, CompactHeightIsCutAndRestoredOnce) {
    Open(0);
    window.MoveWindow(10, 10, 700, 600);  // the cut height of the open window
    host.ClearPrompts();
    ChooseDevice(1);
    EXPECT_EQ(window.GetWindowRect().height, 720);
    EXPECT_EQ(Unit(CurrentUnit).UnitType(), 2);
    ChooseDevice(2);  // M 24: no second restore
    EXPECT_EQ(window.GetWindowRect().height, 720);
    ChooseDevice(0);  // R-3 Serie, nothing to lose
    EXPECT_EQ(window.GetWindowRect().height, 600);
    EXPECT_EQ(ShownSlotCount, 5);
    // A five-slot layout after an External unit enables the device buttons again.
    ChooseDevice(5);
    EXPECT_FALSE(Enabled(IDC_BU_PROGRAM));
    ChooseDevice(0);
    EXPECT_TRUE(Enabled(IDC_BU_PROGRAM));
    EXPECT_TRUE(Enabled(IDC_BU_READ));
    host.Pump();
    EXPECT_GE(owner.count[WM_PROJECT_MODIFIED], 1);
}

TEST_F(BaseUnitWindowTest, DeviceTypeLossQuestions) {
    // R-3 Serie with No: nothing changes and the old entry and slot count come back.
    Place(0, 118);
    Place(5, 103).SetName(0, "Keep");
    Place(6, 64);
    Open(1);
    host.Expect("Possible loss of data!", IDNO);
    ChooseDevice(0);
    EXPECT_EQ(Unit(CurrentUnit).UnitType(), 1);
    EXPECT_EQ(window.Ctrl<ComboBox>(IDC_BU_DEVICE_TYPE).GetCurSel(), 2);
    EXPECT_EQ(ShownSlotCount, 8);
    EXPECT_EQ(Card(CurrentUnit, 5).Type(), 103);

    // Yes: slots 6-8 lose their types; a record goes where the slot five places before
    // holds a type of at most 112.
    host.Expect("Possible loss of data!", IDYES);
    ChooseDevice(0);
    EXPECT_EQ(Unit(CurrentUnit).UnitType(), 0);
    EXPECT_EQ(ShownSlotCount, 5);
    for (int slot = 5; slot < 8; ++slot) EXPECT_EQ(Card(CurrentUnit, slot).Type(), 0) << slot;
    EXPECT_EQ(Card(CurrentUnit, 5).NameText(0), "Keep");  // slot 1 holds a type above 112
    EXPECT_EQ(Card(CurrentUnit, 6).Label(0), "");         // slot 2 is empty: cleared
    // Hidden rows keep no choice.
    EXPECT_EQ(window.CardTypeCombo(6).GetCount(), 0);
    host.VerifyAllUsed();
}

TEST_F(BaseUnitWindowTest, N8OnEmptySlotsAsksNothing) {
    Place(0, 64);
    Card(CurrentUnit, 5).SetName(0, "Leftover");
    Open(1);
    ChooseDevice(3);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(ShownSlotCount, 1);
    EXPECT_EQ(Unit(CurrentUnit).UnitType(), 3);
    EXPECT_EQ(Card(CurrentUnit, 5).NameText(0), "");  // slot 1 holds 64 (at most 112)
    EXPECT_EQ(Card(CurrentUnit, 0).Type(), 64);
}

TEST_F(BaseUnitWindowTest, CardTypeChoiceChangesTheRecord) {
    Open(1);
    CardRecord& c = Place(2, 103);
    c.SetName(0, "Prog");
    window.SelectCardTypeEntry(2);
    // To type 105: its defaults, and the TV-norm bytes of a transmodulator are not touched.
    ChooseType(2, 105);
    EXPECT_EQ(c.Type(), 105);
    EXPECT_EQ(c.U8(33), 1);
    EXPECT_EQ(c.U8(34), 1);
    EXPECT_EQ(c.U8(35), 20);
    EXPECT_EQ(window.ProgramACombo(2).GetCount(), 1);
    EXPECT_EQ(window.ProgramACombo(2).Text(), "Prog");
    EXPECT_FALSE(window.ProgramBCombo(2).IsWindowEnabled());
    // An analog card becoming a twin transmodulator gets its TV-norm bytes.
    CardRecord& d = Place(3, 64);
    window.SelectCardTypeEntry(3);
    ChooseType(3, 120);
    EXPECT_EQ(d.U8(43), '3');
    EXPECT_EQ(d.U8(45), 'i');
    EXPECT_EQ(d.U8(847), 'i');
    // A service filter becoming a router: the input kinds and own output identities start
    // from the router's defaults; the same type chosen again keeps them.
    Place(4, 196);
    CardDataArea& filter = CardData(CurrentUnit, 4);
    filter.U8(72) = 5;
    filter.SetI32(36, 1);
    window.SelectCardTypeEntry(4);
    const size_t marks[] = {CardRecord::kReadMark, CardRecord::kSoundStandardReadMark,
                            CardRecord::kParameterBlocksReadMark};
    for (size_t at : marks) Card(CurrentUnit, 4).U8(at) = 1;
    ChooseType(4, 196);
    EXPECT_EQ(filter.U8(72), 5);
    for (size_t at : marks) EXPECT_EQ(Card(CurrentUnit, 4).U8(at), 1) << at;
    ChooseType(4, 248);
    EXPECT_EQ(filter.U8(72), 0);
    EXPECT_EQ(filter.I32(36), 0);
    // The old card's levels and parameter blocks were read, the new one's not: its first
    // programming reads them.
    for (size_t at : marks) EXPECT_EQ(Card(CurrentUnit, 4).U8(at), 0) << at;
    // A card with four outputs chosen starts with outputs 3 and 4 on.
    for (int type : {192, 198, 206}) {
        SCOPED_TRACE(type);
        ChooseType(4, 64);
        ChooseType(4, type);
        EXPECT_EQ(filter.OutputFlags(2) & 1, 1);
        EXPECT_EQ(filter.OutputFlags(3) & 1, 1);
    }
    // "unknown" clears the record and the data area of a shown slot.
    CardData(CurrentUnit, 3).U8(100) = 7;
    ChooseType(3, 0);
    EXPECT_EQ(d.Type(), 0);
    EXPECT_EQ(d.U8(43), 0);
    EXPECT_EQ(CardData(CurrentUnit, 3).U8(100), 0);
    host.Pump();
    EXPECT_GE(owner.count[WM_PROJECT_MODIFIED], 3);
}

TEST_F(BaseUnitWindowTest, RebuildNeverChangesATypeTheSlotDoesNotOffer) {
    // 149 has no row of the card-type table; 250 is not offered in a five-slot unit.
    Place(0, 149).SetName(0, "Q");
    Place(1, 250);
    Open(0);
    window.ShowBaseUnit();
    window.ApplyAllSlots();
    EXPECT_EQ(Card(CurrentUnit, 0).Type(), 149);
    EXPECT_EQ(Card(CurrentUnit, 0).NameText(0), "Q");
    EXPECT_EQ(Card(CurrentUnit, 1).Type(), 250);
    EXPECT_EQ(window.CardTypeCombo(0).Text(), "Type 149");

    // Once another type is chosen the slot no longer holds the old one: its entry goes.
    const std::string old = window.CardTypeCombo(1).Text();
    ChooseType(1, 120);
    EXPECT_EQ(Card(CurrentUnit, 1).Type(), 120);
    EXPECT_EQ(window.CardTypeCombo(1).FindStringExact(-1, old), CB_ERR);
    EXPECT_EQ(window.CardTypeCombo(1).Text(),
              Cp1252ToUtf8(Project().cardTypes.rows[CardTypeIndex(120, 0)].Name()));
}

TEST_F(BaseUnitWindowTest, ARebuildListsEachChoiceOnce) {
    // Read System shows the unit again without the frame emptying the lists first.
    Place(0, 64, ChannelRowName(10, 0).c_str());  // the first channel its list offers
    Place(1, 118, "");
    Open(1);
    auto texts = [](const ComboBox& combo) {
        std::vector<std::string> t;
        for (const ListItem& item : combo.Items()) t.push_back(item.text);
        return t;
    };
    const std::vector<std::string> outputs0 = texts(window.OutputACombo(0));
    const std::vector<std::string> outputs1 = texts(window.OutputACombo(1));
    const std::vector<std::string> types = texts(window.CardTypeCombo(2));
    const std::string chosen = window.OutputACombo(0).Text();
    ASSERT_GT(outputs0.size(), 1u);
    ASSERT_FALSE(chosen.empty());
    ASSERT_GT(outputs1.size(), 1u);
    window.ShowBaseUnit();
    window.ShowBaseUnit();
    EXPECT_EQ(texts(window.OutputACombo(0)), outputs0);
    EXPECT_EQ(texts(window.OutputACombo(1)), outputs1);
    EXPECT_EQ(texts(window.CardTypeCombo(2)), types);
    EXPECT_EQ(window.OutputACombo(0).Text(), chosen);

    // A type no longer offered leaves the lists of the next rebuild, and comes back.
    const int row = CardTypeIndex(118, 0);
    const std::string name = Cp1252ToUtf8(Project().cardTypes.rows[row].Name());
    const int unused = CardTypeIndex(65, 0);
    ASSERT_GT(unused, 0);
    const std::string unusedName = Cp1252ToUtf8(Project().cardTypes.rows[unused].Name());
    Project().cardTypes.rows[unused].Offered() = 0;
    window.ShowBaseUnit();
    EXPECT_EQ(window.CardTypeCombo(2).FindStringExact(-1, unusedName), CB_ERR);
    EXPECT_EQ(window.CardTypeCombo(1).Text(), name);
    Project().cardTypes.rows[unused].Offered() = 1;
    window.ShowBaseUnit();
    EXPECT_EQ(texts(window.CardTypeCombo(2)), types);
    EXPECT_EQ(window.CardTypeCombo(1).Text(), name);
}

TEST_F(BaseUnitWindowTest, RebuildKeepsAnEarlierModifiedMark) {
    Open(1);
    host.Pump();
    owner.count.clear();
    ProjectModified = 1;
    window.ShowBaseUnit();
    host.Pump();
    EXPECT_EQ(owner.count[WM_PROJECT_UNMODIFIED], 0);
    ProjectModified = 0;
    window.ShowBaseUnit();
    host.Pump();
    EXPECT_EQ(owner.count[WM_PROJECT_UNMODIFIED], 1);
}

// The frame's timer initialises the window again in place while a card editor may be open,
// and that editor finds its card through CurrentUnit and CurrentCard: showing the same unit
// again leaves both on the edited card. Another unit is shown as a new window shows it, the
// walk over its rows ending on its last slot.
TEST_F(BaseUnitWindowTest, RebuildInPlaceKeepsTheCardOfTheShownUnit) {
    Unit(0).UnitType() = 0;  // five slots
    Unit(1).UnitType() = 1;  // eight slots
    for (int slot : {2, 7}) Place(slot, 64);
    struct Case {
        int shown;
        int unitAfter, cardAfter;
    } const cases[] = {
        {1, 1, 2},
        {0, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.shown + 1 << " shown next");
        BaseUnitWindow unitWindow(&owner);
        unitWindow.SelectBaseUnit(1);
        unitWindow.Create();
        host.Pump();
        ASSERT_TRUE(unitWindow.Exists());
        // The editor of the third card of unit 2 is open.
        CurrentCard = 2;
        unitWindow.SelectBaseUnit(c.shown);
        unitWindow.Create();
        host.Pump();
        EXPECT_EQ(unitWindow.Dialog().ShownUnit(), c.shown);
        EXPECT_EQ(CurrentUnit, c.unitAfter);
        EXPECT_EQ(CurrentCard, c.cardAfter);
        unitWindow.Destroy();
    }
}

TEST_F(BaseUnitWindowTest, MissingProgramNamesAndTheNoticeOnce) {
    Place(0, 64).SetName(0, "Gone");
    Place(1, 64).SetName(0, "There");
    Open(1);
    TransponderList& list = Project().transponders[CurrentUnit];
    auto e = std::make_unique<TransponderEntry>();
    e->Clear();
    e->SetText(TransponderEntry::kName, TransponderEntry::kNameWidth, "There");
    list.entries[0] = std::move(e);
    list.count = 1;
    window.ApplyAllSlots();
    EXPECT_EQ(window.ProgramACombo(0).Text(), "?Gone?");
    EXPECT_EQ(window.ProgramACombo(1).Text(), "There");
    EXPECT_EQ(window.MissingNameCount(), 1);
    EXPECT_TRUE(Shown(IDC_BU_MISSING_NAMES));
    // Another type of the same lists shows the name again, counted once.
    ChooseType(0, 65);
    EXPECT_EQ(window.MissingNameCount(), 1);
    host.Expect("Information!", IDOK);
    host.RunFor(R_SystemDlg::kTimerMs * 3);
    EXPECT_EQ(host.Prompts().size(), 1u);
    host.VerifyAllUsed();
    // The text between question marks is never stored back.
    window.StoreSlotTexts();
    EXPECT_EQ(Card(CurrentUnit, 0).NameText(0), "Gone");
}

TEST_F(BaseUnitWindowTest, ProgramListsByKindInputAndSlot) {
    using Names = std::vector<std::string>;
    // Digital and analog cards (both lists), digital/S2 cards (list A only, both, and a
    // router whose input A is not fed from the list: B only).
    const int types[kSlotCount] = {118, 80, 118, 98, 242, 64, 118, 250};
    for (int slot = 0; slot < kSlotCount; ++slot) Place(slot, types[slot], "");
    CardData(CurrentUnit, 7).U8(72) = 1;
    Open(1);
    // Kinds 0 analog, 1 digital, 2 S2; the input each entry comes from.
    const struct {
        const char* name;
        int kind, input;
    } entries[] = {{"Ana 0", 0, 0},        {"Dig 0", 1, 0},   {"S2 1", 2, 1},    {nullptr, 0, 0},
                   {"Dig 8", 1, 8},        {"Dig 12", 1, 12}, {"Dig 14", 1, 14}, {"Dig 20", 1, 20},
                   {"Gr\xFC\xDF 3", 1, 3}, {"Odd 0", 3, 0},   {"Ana 13", 0, 13}};
    TransponderList& list = Project().transponders[CurrentUnit];
    list.count = 0;
    for (const auto& e : entries) {
        std::unique_ptr<TransponderEntry>& entry = list.entries[list.count++];
        entry.reset();
        if (!e.name) continue;
        entry = std::make_unique<TransponderEntry>();
        entry->Clear();
        entry->SetText(TransponderEntry::kName, TransponderEntry::kNameWidth, e.name);
        entry->bytes[TransponderEntry::kKind] = static_cast<uint8_t>(e.kind);
        entry->bytes[TransponderEntry::kSatInput] = static_cast<uint8_t>(e.input);
    }
    const std::string gruess = "Gr\xC3\xBC\xC3\x9F 3";
    // The unit's input setting: bit 1 opens every input; bit 0 gives slots 1 and 2 inputs
    // 14 and up instead of 13 and 14 (numbered from 1).
    const struct Case {
        uint8_t config;
        Names digitalLow, analogLow, digital, analog, both;
    } cases[] = {
        {0x00,
         {"Dig 0", "Dig 12", gruess},
         {"Ana 0", "Ana 13"},
         {"Dig 0", "Dig 12", gruess},
         {"Ana 0", "Ana 13"},
         {"Dig 0", "S2 1", "Dig 12", gruess}},
        {0x01,
         {"Dig 0", "Dig 14", "Dig 20", gruess},
         {"Ana 0"},
         {"Dig 0", "Dig 12", gruess},
         {"Ana 0", "Ana 13"},
         {"Dig 0", "S2 1", "Dig 12", gruess}},
        {0x02,
         {"Dig 0", "Dig 8", "Dig 12", "Dig 14", "Dig 20", gruess},
         {"Ana 0", "Ana 13"},
         {"Dig 0", "Dig 8", "Dig 12", "Dig 14", "Dig 20", gruess},
         {"Ana 0", "Ana 13"},
         {"Dig 0", "S2 1", "Dig 8", "Dig 12", "Dig 14", "Dig 20", gruess}},
    };
    auto texts = [](const ComboBox& combo) {
        Names t;
        for (const ListItem& item : combo.Items()) {
            EXPECT_EQ(item.data, 0u) << item.text;
            t.push_back(item.text);
        }
        return t;
    };
    auto lists = [&] {
        std::vector<Names> all;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            all.push_back(texts(window.ProgramACombo(slot)));
            all.push_back(texts(window.ProgramBCombo(slot)));
            EXPECT_EQ(window.ProgramACombo(slot).GetCurSel(), -1) << slot;
            EXPECT_EQ(window.ProgramBCombo(slot).GetCurSel(), -1) << slot;
        }
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "input setting " << int{c.config});
        Unit(CurrentUnit).settings[0] = c.config;
        window.ApplyAllSlots();
        const std::vector<Names> shown = lists();
        const std::vector<Names> expected = {c.digitalLow, c.digitalLow, c.analogLow, c.analogLow,
                                             c.digital,    c.digital,    c.both,      {},
                                             c.both,       c.both,       c.analog,    {},
                                             c.digital,    c.digital,    {},          c.both};
        for (int k = 0; k < 2 * kSlotCount; ++k)
            EXPECT_EQ(shown[k], expected[k]) << "slot " << k / 2 + 1 << (k % 2 ? " B" : " A");
        // A slot filled on its own (a card-type choice) lists what the whole pass listed.
        for (int slot = kSlotCount - 1; slot >= 0; --slot) window.ApplySlotCardType(slot);
        EXPECT_EQ(lists(), shown);
        window.ApplyAllSlots();
        EXPECT_EQ(lists(), shown);
    }
}

// The names come as the records keep them (Windows-1252) and the entry is UTF-8: every cut
// counts characters, so an umlaut neither costs a character nor is split.
TEST_F(BaseUnitWindowTest, PairedProgramText) {
    struct Case {
        const char *a, *b, *text;
    };
    const Case cases[] = {
        {"", "", ""},
        {"ZDF", "3sat", "ZDF | 3sat"},
        {"Das Erste (HD)", "arte", "Das Erste | arte"},
        {"Bayerisches Fernsehen", "BR alpha", "Bayerisches..| BR alpha"},
        {"Bayerisches Fernsehen", "Bayerischer Rundfunk", "Bayerische..| Bayerische"},
        {"Antenne D\xFCsseldorf", "SWR Fernsehen", "Antenne D\xC3\xBC..| SWR Fernse"},
        {"K\xF6ln 1 (HD)", "M\xFCnchen Stadtfernsehen", "K\xC3\xB6ln 1 | M\xC3\xBCnchen Stadtfe"},
        // A short second name leaves the first the room its characters do not take.
        {"Bayerisches Fernsehen", "K\xF6ln \x80", "Bayerisches Fe..| K\xC3\xB6ln \xE2\x82\xAC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(R_SystemDlg::PairedProgramText(c.a, c.b), c.text) << c.a << " / " << c.b;

    // The window pairs the names where each kind of card keeps them; entry A holds the first
    // pair with an umlaut above, entry B the last.
    const Case& pairA = cases[5];
    const Case& pairB = cases[7];
    struct Layout {
        int type;
        size_t a1, a2, b1, b2;
        bool bInData;
    };
    const Layout layouts[] = {
        {88, 0, 46, 806, 852, false},
        {150, 0, 806, 142, 170, true},
        {162, 46, 67, 88, 109, false},
    };
    for (int slot = 0; slot < 3; ++slot) {
        const Layout& l = layouts[slot];
        CardRecord& card = Place(slot, l.type);
        CardDataArea& data = CardData(CurrentUnit, slot);
        data.Clear();
        card.SetText(l.a1, 21, pairA.a);
        card.SetText(l.a2, 21, pairA.b);
        if (l.bInData) {
            data.SetText(l.b1, 21, pairB.a);
            data.SetText(l.b2, 21, pairB.b);
        } else {
            card.SetText(l.b1, 21, pairB.a);
            card.SetText(l.b2, 21, pairB.b);
        }
    }
    Open(1);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(window.ProgramACombo(slot).Text(), pairA.text) << layouts[slot].type;
        EXPECT_EQ(window.ProgramBCombo(slot).Text(), pairB.text) << layouts[slot].type;
    }
}

TEST_F(BaseUnitWindowTest, Lamps) {
    struct Case {
        const char* name;
        int type;
        int valid, status;
        uint8_t flags29;
        const char* lamp0;
        bool lamp1Shown;
    };
    const Case cases[] = {
        {"no lamp", 64, 1, 0, 0, nullptr, false},
        {"not read", 103 + 15, 0, 0, 0, "lamp_grey", true},
        {"in order", 118, 1, 0, 0, "lamp_green", true},
        {"fault", 118, 1, 3, 0, "lamp_red", true},
        {"switched off", 118, 1, 0, 0x10, "lamp_dark", true},
        {"single QAM", 96, 1, 0, 0, "lamp_green", false},
    };
    Open(1);
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardRecord& card = Place(4, c.type);
        card.U8(29) = c.flags29;
        for (int k = 0; k < 2; ++k) {
            status.SetValidMark(4, k, c.valid);
            status.StatusByte(4, k) = static_cast<uint8_t>(c.status);
        }
        window.UpdateSlotLamps(4);
        auto& lamp0 = window.Ctrl<Picture>(BaseUnitLampId(4, 0));
        EXPECT_EQ(lamp0.IsWindowVisible(), c.lamp0 != nullptr);
        if (c.lamp0) {
            EXPECT_EQ(lamp0.Bitmap(), c.lamp0);
        }
        EXPECT_EQ(window.Ctrl<Picture>(BaseUnitLampId(4, 1)).IsWindowVisible(), c.lamp1Shown);
    }
}

TEST_F(BaseUnitWindowTest, TimerKeepsPlacementAndShowsReplacements) {
    Settings().UnitBusAddress(3) = 5;
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    status.ReplacedBySpare(2) = 1;
    status.PartnerSlot(2) = 1;
    status.PartnerUnit(2) = 3;
    status.ReplacedBySpare(4) = 1;
    status.PartnerUnit(4) = 200;  // from the bus controller: kept inside the table
    ReplacementMode = 1;
    Open(1);
    window.MoveWindow(30, 40, 800, 700);
    host.RunFor(R_SystemDlg::kTimerMs);
    EXPECT_EQ(Settings().U8(ProjectSettings::kUnitWindowPlacement), 0x81);
    EXPECT_EQ(Settings().I16(ProjectSettings::kUnitWindowRect), 30);
    EXPECT_EQ(Settings().I16(ProjectSettings::kUnitWindowRect + 6), 700);
    EXPECT_TRUE(Shown(BaseUnitSpareId(2)));
    EXPECT_EQ(window.GetDlgItemText(1208), "->#2 in Adr.5");
    EXPECT_FALSE(Enabled(BaseUnitCardTypeId(2)));
    EXPECT_FALSE(Enabled(BaseUnitDetailsId(2)));
    EXPECT_TRUE(Shown(BaseUnitSpareId(4)));
    EXPECT_FALSE(Shown(BaseUnitSpareId(3)));
    EXPECT_FALSE(Enabled(IDC_BU_PROGRAM));
    EXPECT_FALSE(Enabled(IDC_BU_DEVICE_TYPE));

    // The login ends and the frame builds the window again: everything is free again.
    ReplacementMode = 0;
    window.OnInitDialog();
    host.RunFor(R_SystemDlg::kTimerMs);
    for (int id : {IDC_BU_PROGRAM, IDC_BU_DEVICE_TYPE, BaseUnitCardTypeId(2), BaseUnitDetailsId(2)})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Shown(BaseUnitSpareId(2)));
}

TEST_F(BaseUnitWindowTest, StoredPlacementOutsideTheScreensIsCentred) {
    host.SetScreen({1000, 800, 1});
    ProjectSettings& s = Settings();
    s.U8(ProjectSettings::kUnitWindowPlacement) = 0x81;
    struct Case {
        int left, top;
        bool kept;
    };
    const Case cases[] = {
        {100, 50, true}, {1200, 50, false}, {-5000, 50, false}, {100, 900, false}};
    for (const Case& c : cases) {
        s.SetI16(ProjectSettings::kUnitWindowRect, int16_t(c.left));
        s.SetI16(ProjectSettings::kUnitWindowRect + 2, int16_t(c.top));
        Open(1);
        const Window::Rect r = window.GetWindowRect();
        EXPECT_EQ(r.x == c.left && r.y == c.top, c.kept)
            << c.left << "," << c.top << " at " << r.x << "," << r.y;
        window.DestroyWindow();
    }
}

TEST_F(BaseUnitWindowTest, SegmentDefaultWhenSegmentsAreOn) {
    CardSetupFlags = 0x08;
    Open(1);
    EXPECT_TRUE(Shown(IDC_BU_OUTPUT_SEGMENTS));
    EXPECT_EQ(SegmentName(1), "Default");
    EXPECT_EQ(CardSegments(19, 7), (std::vector<int>{1}));
    CardSetupFlags = 0;
    window.ShowBaseUnit();
    EXPECT_FALSE(Shown(IDC_BU_OUTPUT_SEGMENTS));
}

// Showing the unit changes no card's channel, and neither does what follows: leaving a slot's
// channel list, the Details of another slot, closing the window. Neither a channel the lists
// do not offer (no row of the channel table, or a row outside the card's own) nor a card's
// without a channel, for which the lists show an entry all the same.
TEST_F(BaseUnitWindowTest, ChannelsTheListsOnlyShowStayAsTheyAre) {
    struct Case {
        const char* what;
        std::function<void()> act;
    } const cases[] = {
        {"showing", [] {}},
        {"leaving the lists",
         [this] {
             for (int slot : {0, 2, 3, 0}) window.OutputACombo(slot).UserFocus();
         }},
        {"Details of another slot", [this] { window.DispatchCardEditor(6); }},
        {"Close", [this] { window.Press(IDC_BU_CLOSE); }},
    };
    auto records = [] {
        std::vector<uint8_t> bytes;
        for (int slot = 0; slot < 4; ++slot) {
            const CardRecord& c = Card(CurrentUnit, slot);
            bytes.insert(bytes.end(), c.bytes, c.bytes + sizeof c.bytes);
        }
        return bytes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(0, 76, "R 99").SetOutputFrequency(0, 0x8550);  // no row of the channel table
        Place(1, 76, ChannelRowName(0, 0).c_str())
            .SetOutputFrequency(0, Project().channels.rows[0].Frequency(0));
        Place(2, 76, "");
        Place(3, 64, "K 21").SetOutputFrequency(0, 0x4740);  // a row outside the card's own
        Place(5, 119, "K 30");                               // a type without an editor
        const std::vector<uint8_t> before = records();
        Open(2);
        // A label that names no row shows no channel of the list: the card sends its own.
        EXPECT_EQ(window.OutputACombo(0).GetCurSel(), -1);
        c.act();
        host.Pump();
        EXPECT_EQ(records(), before);
        if (window.HasHandle()) window.DestroyWindow();
    }
}

// A channel the lists chose for one slot (a new card type) is that slot's: leaving another
// slot's list takes nothing for the card there.
TEST_F(BaseUnitWindowTest, AChannelChosenForOneSlotIsNotTakenForAnother) {
    Place(0, 76, "R 99").SetOutputFrequency(0, 0x8550);
    Place(1, 76, "");
    Place(2, 76, "");
    Open(2);
    ChooseType(2, 64);
    ASSERT_FALSE(Card(CurrentUnit, 2).Label(0).empty()) << "a channel for the new type";
    const CardRecord slot0 = Card(CurrentUnit, 0), slot1 = Card(CurrentUnit, 1);
    for (int slot : {0, 1, 0}) window.OutputACombo(slot).UserFocus();
    window.CardTypeCombo(0).UserFocus();
    host.Pump();
    EXPECT_TRUE(
        std::equal(std::begin(slot0.bytes), std::end(slot0.bytes), Card(CurrentUnit, 0).bytes));
    EXPECT_TRUE(
        std::equal(std::begin(slot1.bytes), std::end(slot1.bytes), Card(CurrentUnit, 1).bytes));

    // Nor for its own slot once the unit was shown again: a channel file of another norm
    // leaves the list showing its first entry, which nobody chose.
    const CardRecord slot2 = Card(CurrentUnit, 2);
    ChannelTable& table = Project().channels;
    for (int row = 0; row < table.rowCount; ++row)
        table.rows[row].SetText(ChannelRow::kName1, ChannelRow::kTextWidth,
                                "X" + std::to_string(row));
    window.ResetSlotLists();
    window.ShowBaseUnit();
    window.OutputACombo(2).UserFocus();
    window.CardTypeCombo(0).UserFocus();
    host.Pump();
    EXPECT_TRUE(
        std::equal(std::begin(slot2.bytes), std::end(slot2.bytes), Card(CurrentUnit, 2).bytes));
}

TEST_F(BaseUnitWindowTest, CloseStoresTextsAndAsksTheOwner) {
    Place(0, 64, "K 5").SetName(0, "");
    Open(1);
    window.ProgramACombo(0).SetCurSel(window.ProgramACombo(0).AddString("Picked"));
    window.Press(IDC_BU_CLOSE);
    host.Pump();
    EXPECT_EQ(Card(CurrentUnit, 0).NameText(0), "Picked");
    EXPECT_EQ(owner.count[WM_SYSTEM_WINDOW_CLOSED], 1);
}

// A name the window shows unchanged is not written again: the bytes behind its end (an
// earlier, longer name's) stay, and looking at a unit leaves the project as it was.
TEST_F(BaseUnitWindowTest, CloseKeepsAnUnchangedNameAsItIsStored) {
    CardRecord& card = Place(0, 64, "K 5");
    card.SetName(0, "Lobby");
    card.U8(10) = 'x';
    Open(1);
    window.ProgramACombo(0).SetCurSel(window.ProgramACombo(0).AddString("Lobby"));
    const CardRecord before = Card(CurrentUnit, 0);
    window.Press(IDC_BU_CLOSE);
    host.Pump();
    EXPECT_EQ(0, std::memcmp(before.bytes, Card(CurrentUnit, 0).bytes, sizeof before.bytes));
    EXPECT_EQ(Card(CurrentUnit, 0).U8(10), 'x');
}

}  // namespace

// The four-input table cards 152-156 and the ASI service filter light their lamps from the
// status tables as 149-151 and 249 do: a fault an output reports shows red.
TEST_F(BaseUnitWindowTest, EveryFourInputTableCardShowsItsOutputFault) {
    Open(1);
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    for (int type : {151, 152, 153, 154, 155, 156, 196, 249}) {
        SCOPED_TRACE(type);
        Place(4, type);
        for (int k = 0; k < 4; ++k) {
            status.SetValidMark(4, k, 1);
            status.StatusByte(4, k) = 0;
            status.U8(225 + 4 * 4 + k) = 0;
            status.U8(257 + 4 * 4 + k) = 0;
        }
        status.U8(257 + 4 * 4 + 0) = 1;  // output A reports a fault
        window.UpdateSlotLamps(4);
        EXPECT_EQ(window.Ctrl<Picture>(BaseUnitLampId(4, 0)).Bitmap(), "lamp_red");
    }
}

// A twin whose channel B carries channel A's stream offers no program of its own on B; the
// twin with an ASI input (216) too.
TEST_F(BaseUnitWindowTest, ATwinSendingStreamAOnBOffersNoProgramB) {
    for (int type : {215, 216}) {
        SCOPED_TRACE(type);
        CardRecord& card = Place(2, type);
        card.SetText(806, 21, "Other");
        card.U8(835) = 0x20;
        Open(1);
        EXPECT_FALSE(window.ProgramBCombo(2).IsWindowEnabled());
        EXPECT_EQ(window.ProgramBCombo(2).GetCount(), 0);
        window.DestroyWindow();
    }
}

}  // namespace koprana
