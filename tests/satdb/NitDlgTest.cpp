/*
 * Exercises the NIT settings dialog together with the project settings behind it and the simulated
 * bus controller in front of it. A test prepares cards, settings and bus controller replies, opens
 * the dialog, works its controls and then checks three places: the stored settings, the requests
 * sent and the dialog's own Changed state. Data goes from the controls into the settings through
 * StoreNitSettings, from there to the device on programming, and back again on reading. Settings
 * must be in place before Open, because the dialog fills its controls from them, and expected
 * prompts must be announced before the action that raises them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "NitFixture.h"
#include "project/ProjectTables.h"
#include "resources/NetworkDialogs.h"
#include "satdb/NetzwerkDLG.h"
#include "toolkit/Controls.h"
#include "toolkit/Grid.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using PS = ProjectSettings;

// Builds one request from a command byte and its payload, or one command list from several pieces,
// keeping the order of the parts. An empty part adds nothing.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class NitDlgTest : public NitTest {
protected:
    // Several tests leave the dialog open on purpose. It is closed here, before the members of
    // this class and then those of the base fixture are destroyed, so the window does not outlive
    // what it uses.
    ~NitDlgTest() override {
        if (dialog && dialog->HasHandle()) dialog->DestroyWindow();
    }
    // Three transponders: 346.0, 354.0 and 114.0 MHz.
    void ThreeTransponders() {
        // Output frequencies are packed decimal in tenths of a MHz, so 0x3460 is 346.0. The first
        // two arguments are unit and card, the fifth is the transport stream ID, and the optional
        // ones are modulation and symbol rate.
        Transponder(0, 0, "Astra TP 1", 0x3460, 0x0401);
        Transponder(0, 1, "Astra TP 2", 0x3540, 0x0402, 5);
        Transponder(0, 2, "Hotbird", 0x1140, 0x0403, 1, 0x2750);
    }
    // The three in their stored order, read from tuner 1 of the unit at bus address 5, as the
    // dialog shows them.
    void ThreeTranspondersStoredInOrder() {
        ThreeTransponders();
        Settings().NitRowCount() = 3;
        // A row code is the frequency without its tenths: 0x3460 becomes 0x346. The codes have to
        // match the cards above, or storing would change the settings even without an edit.
        Settings().SetNitRowCode(0, 0x346);
        Settings().SetNitRowCode(1, 0x354);
        Settings().SetNitRowCode(2, 0x114);
        Settings().U8(PS::kNitSourceBusAddress) = 5;
        Settings().U8(PS::kNitSourceTuner) = 1;
    }
    NetzwerkDLG& Open() {
        // Assigning drops the previous dialog object, so tests that open repeatedly call
        // DestroyWindow first. Create makes the dialog without a modal loop, and the test can work
        // it from outside.
        dialog = std::make_unique<NetzwerkDLG>(&frame);
        dialog->Create(nullptr);
        return *dialog;
    }
    bool Enabled(int id) const { return dialog->GetDlgItem(id)->IsWindowEnabled(); }
    bool Visible(int id) const { return dialog->GetDlgItem(id)->IsWindowVisible(); }
    bool Ticked(int id) const { return dialog->IsDlgButtonChecked(id) == BST_CHECKED; }
    std::vector<std::string> Column(int col) const {
        std::vector<std::string> out;
        const Grid& g = dialog->TransponderGrid();
        // The two heading rows are skipped, so element 0 is the first transponder.
        for (int r = 2; r < g.GetRows(); ++r) out.push_back(g.GetTextMatrix(r, col));
        return out;
    }
    // Settings of a full dynamic NIT with LCN, name and ID.
    void DynamicSettings(const std::string& name = "Kabelnetz Nord GmbH") {
        PS& ps = Settings();
        // 0x8F joins 0x80 for LCN, 0x09 for a NIT of all transponders and 0x06 for replacing name
        // and ID.
        ps.NitFlags() = 0x8F;
        ps.SetI32(PS::kNetworkId, 0x1234);
        ps.SetText(PS::kNetworkName, 51, name);
        ps.SetU16(PS::kNitPid, 0x0010);
    }

    std::unique_ptr<NetzwerkDLG> dialog;
};

TEST_F(NitDlgTest, ShowsTheTransponderGridAndTheSources) {
    ThreeTransponders();
    Card(0, 1).SetName(1, "Second input");
    Settings().U8(PS::kNitSourceBusAddress) = 5;
    // The low bits count the cards from 1 and 0x80 marks the second input, so 0x82 is the second
    // input of card index 1, the one named just above.
    Settings().U8(PS::kNitSourceTuner) = 0x82;
    Open();
    const Grid& g = dialog->TransponderGrid();
    // Two heading rows and four transponders. The second input follows the first one of its own
    // card, ahead of the next card, which fixes the order checked below.
    EXPECT_EQ(g.GetRows(), 6);
    EXPECT_EQ(g.GetTextMatrix(0, 1), "Program packet");
    EXPECT_EQ(g.GetTextMatrix(1, 5), "[MS/s]");
    EXPECT_EQ(g.GetColWidth(1), 1800);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Column(1),
              (std::vector<std::string>{"Astra TP 1", "Astra TP 2", "Second input", "Hotbird"}));
    EXPECT_EQ(Column(4)[0], "346,0");
    EXPECT_EQ(Column(5)[3], "2,750");
    EXPECT_EQ(Column(6), (std::vector<std::string>{"64 QAM", "256 QAM", "QPSK", "16 QAM"}));
    EXPECT_EQ(Column(2)[1], "0402");
    // The sources by name; the stored one is selected.
    const auto& combo = dialog->Ctrl<ComboBox>(IDC_NIT_SOURCE);
    ASSERT_EQ(combo.GetCount(), 4);
    EXPECT_EQ(combo.GetLBText(0), "Astra TP 1");
    EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), "Second input");
    EXPECT_EQ(dialog->Ctrl<PushButton>(IDC_NIT_POS_DOWN).Bitmap(), "POS--");
    EXPECT_FALSE(dialog->Changed()) << "filling its own controls is no edit";
}

TEST_F(NitDlgTest, WithoutTranspondersTheGridAndSourcesSaySo) {
    Card(0, 3).Type() = 144;
    Card(0, 3).SetName(1, "Tuner B");
    // With both outputs off the card gives no row in the grid, but its tuner can still receive a
    // NIT and so stays in the source list.
    Card(0, 3).Flags(0) = CardRecord::kFlagOutputOff;
    Card(0, 3).Flags(1) = CardRecord::kFlagOutputOff;
    Settings().U8(PS::kNitSourceBusAddress) = 5;
    Settings().U8(PS::kNitSourceTuner) = 0x84;
    Open();
    const Grid& g = dialog->TransponderGrid();
    EXPECT_EQ(g.GetRows(), 3);
    EXPECT_EQ(g.GetTextMatrix(2, 1), "No NIT present!");
    auto& combo = dialog->Ctrl<ComboBox>(IDC_NIT_SOURCE);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetLBText(1), "No TP present!");
    // The placeholder row is no transponder; the extra item stands for no source.
    dialog->StoreNitSettings();
    EXPECT_EQ(Settings().NitRowCount(), 0);
    EXPECT_EQ(Settings().U8(PS::kNitSourceTuner), 0x84);
    // Choosing an item writes the source into the settings at once; no call of StoreNitSettings
    // lies between this line and the checks.
    combo.UserSelect(1);
    EXPECT_EQ(Settings().U8(PS::kNitSourceBusAddress), 0);
    EXPECT_EQ(Settings().U8(PS::kNitSourceTuner), 0);
    // With no selection at all the stored source stays.
    Settings().U8(PS::kNitSourceBusAddress) = 9;
    // Index -1 means no selection, which differs from the item for no source: that one writes
    // zeros, this one must leave the 9 alone.
    combo.SetCurSel(-1);
    dialog->StoreNitSettings();
    EXPECT_EQ(Settings().U8(PS::kNitSourceBusAddress), 9);
    EXPECT_TRUE(dialog->Changed());
    EXPECT_TRUE(Ticked(IDC_NIT_TRANSFER)) << "choosing a source shows the transfer view";
}

TEST_F(NitDlgTest, ViewsByFlagsGenerationAndBusController) {
    ThreeTransponders();
    // Powers of two, so that one number can name the ticked box and 0 can stand for none.
    enum { kStatic = 1, kTransfer = 2, kAll = 4 };
    struct Case {
        const char* what;
        uint8_t flags;
        int generation;
        bool hasBc;
        int ticked;  // mode boxes
        bool dynamicUsable, gridShown, lcnUsable, transmitShown;
        const char* tq;
    };
    // The dynamic modes need a bus controller of generation 2 or later. Without one, flags 0x89
    // and 0x19 fall back to the static view, although the stored LCN flag still ticks its box.
    // Flags 0x08 and 0x00 have bit 0x01 clear and tick no mode. Generations below 3 share the TQ 6
    // texts.
    const Case cases[] = {
        {"static", 0x01, 2, true, kStatic, true, true, false, false, "TQ 6"},
        {"transfer", 0x19, 2, true, kTransfer, true, false, false, false, "TQ 6"},
        {"all with LCN", 0x89, 2, true, kAll, true, true, true, false, "TQ 6"},
        {"off", 0x08, 2, true, 0, true, true, true, false, "TQ 6"},
        {"TQ 7 all", 0x09, 3, true, kAll, true, true, true, true, "TQ 7"},
        {"no bus controller", 0x89, 2, false, kStatic, false, true, false, false, "TQ 6"},
        {"TQ 4", 0x19, 0, true, kStatic, false, true, false, false, "TQ 6"},
        {"TQ 5 off", 0x00, 1, true, 0, false, true, false, false, "TQ 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().NitFlags() = c.flags;
        Settings().SetI32(PS::kBusController, c.hasBc ? 1 : 0);
        Project().busController.Generation() = static_cast<uint8_t>(c.generation);
        // The dialog reads flags, bus controller and generation while it opens, so each case needs
        // a fresh one after the three are set.
        Open();
        EXPECT_EQ(Ticked(IDC_NIT_STATIC), (c.ticked & kStatic) != 0);
        EXPECT_EQ(Ticked(IDC_NIT_TRANSFER), (c.ticked & kTransfer) != 0);
        EXPECT_EQ(Ticked(IDC_NIT_ALL_TRANSPONDERS), (c.ticked & kAll) != 0);
        EXPECT_EQ(Enabled(IDC_NIT_TRANSFER), c.dynamicUsable);
        EXPECT_EQ(Enabled(IDC_NIT_PROGRAM), c.dynamicUsable);
        EXPECT_EQ(Enabled(IDC_NIT_TRANSMIT), c.dynamicUsable);
        // With no mode chosen the controls stay as they are.
        EXPECT_EQ(Enabled(IDC_NIT_SOURCE),
                  c.ticked == kTransfer || (c.ticked == 0 && c.dynamicUsable));
        EXPECT_EQ(Visible(IDC_NIT_GRID), c.gridShown);
        EXPECT_EQ(Visible(IDC_NIT_POS_UP), c.gridShown);
        EXPECT_EQ(Enabled(IDC_NIT_LCN_EDITING), c.lcnUsable);
        EXPECT_EQ(Ticked(IDC_NIT_WITH_LCN), (c.flags & 0x80) != 0);
        // Transmit and Program take each other's place: a TQ 7 gets the whole project, the others
        // get the NIT configuration alone.
        EXPECT_EQ(Visible(IDC_NIT_TRANSMIT), c.transmitShown);
        EXPECT_EQ(Visible(IDC_NIT_PROGRAM), !c.transmitShown);
        EXPECT_EQ(dialog->GetDlgItemText(IDC_NIT_PROGRAM),
                  std::string("Program NIT-Configuration in ") + c.tq);
        EXPECT_EQ(dialog->GetDlgItemText(IDC_NIT_DYNAMIC_GROUP),
                  std::string("Generate dynamic CABLE-NIT with the ") + c.tq);
        EXPECT_EQ(dialog->GetDlgItemText(IDC_NIT_GRID_TITLE),
                  c.ticked == kTransfer ? "The CABLE-NIT is received of the indicated PID!"
                                        : "Overview of the CABLE-NIT:");
        dialog->DestroyWindow();
    }
}

TEST_F(NitDlgTest, ClicksAndBoxesMakeTheFlags) {
    ThreeTransponders();
    struct Case {
        const char* what;
        std::function<void(NetzwerkDLG&)> act;
        uint8_t flags;
    };
    auto click = [](std::vector<int> ids) {
        // The list is captured by value because the returned function is called long after the
        // parameter has gone; a reference would dangle.
        return [ids](NetzwerkDLG& d) {
            for (int id : ids) d.Ctrl<CheckBox>(id).UserClick();
        };
    };
    // Bit 0x01 is set in all three modes. All transponders adds 0x08, transfer adds 0x10 on top of
    // that, giving 0x19, and LCN adds 0x80. The modes exclude each other, so a later click
    // replaces the earlier mode, and clicking the active one again clears it.
    const Case cases[] = {
        {"nothing", click({}), 0x00},
        {"static", click({IDC_NIT_STATIC}), 0x01},
        {"transfer", click({IDC_NIT_TRANSFER}), 0x19},
        {"all", click({IDC_NIT_ALL_TRANSPONDERS}), 0x09},
        {"all with LCN", click({IDC_NIT_ALL_TRANSPONDERS, IDC_NIT_WITH_LCN}), 0x89},
        {"LCN goes with the next view",
         click({IDC_NIT_ALL_TRANSPONDERS, IDC_NIT_WITH_LCN, IDC_NIT_STATIC}), 0x01},
        {"static cleared again", click({IDC_NIT_STATIC, IDC_NIT_STATIC}), 0x00},
        {"name and ID", click({IDC_NIT_REPLACE_NAME, IDC_NIT_REPLACE_ID}), 0x06},
        {"transfer then all", click({IDC_NIT_TRANSFER, IDC_NIT_ALL_TRANSPONDERS}), 0x09},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().NitFlags() = 0;
        Open();
        c.act(*dialog);
        dialog->StoreNitSettings();
        EXPECT_EQ(Settings().NitFlags(), c.flags);
        // A mode click counts as a change even when the flags end where they began, as with static
        // clicked twice. The two replace boxes are stored as 0x06 without counting as one.
        EXPECT_EQ(dialog->Changed(),
                  std::string(c.what) != "nothing" && std::string(c.what) != "name and ID");
        dialog->DestroyWindow();
    }
}

// A field without a number keeps the stored value.
TEST_F(NitDlgTest, TypedIdsTakeTheirLeadingHexDigits) {
    // Reading stops at the first character that is no hex digit: 12G4 gives 0x12. With no digit at
    // the start there is no number, and the stored 0x4321 remains.
    const std::pair<const char*, uint16_t> cases[] = {
        {"1A2F", 0x1A2F}, {"", 0x4321}, {"zz", 0x4321}, {"12G4", 0x12}, {"00ff", 0xFF}};
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        Settings().SetI32(PS::kNetworkId, 0x74321);
        Settings().SetU16(PS::kNitPid, 0x4321);
        Open();
        dialog->Ctrl<Edit>(IDC_NIT_NETWORK_ID).UserType(text);
        dialog->Ctrl<Edit>(IDC_NIT_PID).UserType(text);
        dialog->StoreNitSettings();
        // The network ID lies in a 32-bit field but the edit box covers 16 bits. Typing 12G4 over
        // 0x74321 therefore has to give 0x70012.
        EXPECT_EQ(Settings().I32(PS::kNetworkId), 0x70000 | value) << "the upper half stays";
        EXPECT_EQ(Settings().U16(PS::kNitPid), value);
        // Typing alone makes the change, even where the text holds no number and the stored value
        // is kept.
        EXPECT_TRUE(dialog->Changed());
        dialog->DestroyWindow();
    }
}

TEST_F(NitDlgTest, RowsMoveInsideTheTransponders) {
    ThreeTransponders();
    Open();
    Grid& g = dialog->TransponderGrid();
    const auto before = Column(1);
    // The three presses below hit the limits: the first transponder, the last one and a heading.
    // Each must leave both the order and the Changed state as they are.
    g.SetRow(2);
    dialog->Press(IDC_NIT_POS_UP);  // the first row goes nowhere
    g.SetRow(4);
    dialog->Press(IDC_NIT_POS_DOWN);  // nor does the last
    g.SetRow(1);
    dialog->Press(IDC_NIT_POS_DOWN);  // a heading row is no transponder
    EXPECT_EQ(Column(1), before);
    EXPECT_FALSE(dialog->Changed());

    // From TP 1, TP 2, Hotbird the first move gives TP 2, TP 1, Hotbird and the second, from row 4
    // upwards, gives TP 2, Hotbird, TP 1. The selection goes along with the moved row, so Hotbird
    // ends in row 3.
    g.SetRow(2);
    dialog->Press(IDC_NIT_POS_DOWN);
    EXPECT_EQ(g.GetRow(), 3);
    g.SetRow(4);
    dialog->Press(IDC_NIT_POS_UP);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"1", "2", "3"})) << "numbers stay";
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Astra TP 2", "Hotbird", "Astra TP 1"}));
    EXPECT_EQ(Column(4), (std::vector<std::string>{"354,0", "114,0", "346,0"}));
    EXPECT_TRUE(dialog->Changed());
    EXPECT_EQ(g.CellAt(3, 1)->back, RGB(208, 208, 208)) << "the moved row is highlighted";
    dialog->StoreNitSettings();
    EXPECT_EQ(Settings().NitRowCount(), 3);
    EXPECT_EQ(Settings().NitRowCode(0), 0x354);
    EXPECT_EQ(Settings().NitRowCode(1), 0x114);
    EXPECT_EQ(Settings().NitRowCode(2), 0x346);
    // Opened again, the grid keeps the order.
    dialog->DestroyWindow();
    // The stored row codes are the link between the two dialogs: the new one sorts the cards'
    // transponders by them.
    Open();
    EXPECT_EQ(Column(1), (std::vector<std::string>{"Astra TP 2", "Hotbird", "Astra TP 1"}));
}

TEST_F(NitDlgTest, MovingPastTheVisibleRowsScrolls) {
    // The step of 0x10 changes the digits that a row code keeps, so the codes run 0x100, 0x101 and
    // so on and no two transponders share one.
    for (int i = 0; i < 30; ++i)
        Transponder(i / 8, i % 8, "TP " + std::to_string(i), 0x1000 + i * 0x10);
    Open();
    Grid& g = dialog->TransponderGrid();
    const int visible = g.VisibleRows();
    ASSERT_LT(visible, 30);
    int row = 2;
    g.SetRow(row);
    // TP 0 is pushed down until the row below it is out of sight. The next press is then the first
    // that has to scroll, by exactly one row.
    while (g.RowIsVisible(row + 1)) {
        dialog->Press(IDC_NIT_POS_DOWN);
        ++row;
    }
    const int top = g.GetTopRow();
    dialog->Press(IDC_NIT_POS_DOWN);
    EXPECT_EQ(g.GetRow(), row + 1);
    EXPECT_EQ(g.GetTopRow(), top + 1);
    EXPECT_EQ(g.GetTextMatrix(row + 1, 1), "TP 0");
}

TEST_F(NitDlgTest, MoreThan112TranspondersKeepTheRecordBehindThem) {
    // 57 cards with both channels named: 114 transponders.
    for (int i = 0; i < 57; ++i) {
        Transponder(i / 8, i % 8, "A" + std::to_string(i), 0x1000 + i * 0x10);
        CardRecord& c = Card(i / 8, i % 8);
        c.SetName(1, "B" + std::to_string(i));
        c.SetOutputFrequency(1, static_cast<uint16_t>(0x5000 + i * 0x10));
    }
    // 57 cards at eight to a unit reach into the unit with index 7, so eight units have to be
    // counted.
    Settings().SetUnitCount(8);
    // The address acts as a marker behind the row codes. Storing 114 codes where 112 fit would run
    // on into it, so finding it unchanged shows that the surplus was left out.
    Settings().SetText(PS::kBcIpAddress, 16, "10.0.0.7");
    Open();
    // The grid shows all 114; the limit applies to what is stored.
    EXPECT_EQ(dialog->TransponderGrid().GetRows(), 2 + 114);
    host.Expect("112 transponders", IDOK);
    dialog->StoreNitSettings();
    dialog->StoreNitSettings();  // told once
    host.VerifyAllUsed();
    EXPECT_EQ(Settings().NitRowCount(), 112);
    EXPECT_EQ(Settings().Text(PS::kBcIpAddress, 16), "10.0.0.7");
}

TEST_F(NitDlgTest, ProgrammingSendsTheWholeConfiguration) {
    ThreeTransponders();
    Card(0, 1).SetName(1, "Second input");
    DynamicSettings();
    Settings().U8(PS::kNitSourceBusAddress) = 5;
    Settings().U8(PS::kNitSourceTuner) = 0x82;
    WriteLcnFile(12);
    AddUnit(1, 7);
    AddUnit(2, 9);
    Unit(2).UnitType() = 16;  // external: no address for the bus controller
    Open();
    host.Expect("TQ 6 was programmend successful!", IDOK);
    dialog->Press(IDC_NIT_PROGRAM);
    host.VerifyAllUsed();

    // The address list has 20 fixed places, and the ones not used hold 0xFF. The unit types matter
    // here: the third unit adds no address.
    Bytes addresses(20, 0xFF);
    addresses[0] = 5;
    addresses[1] = 7;
    // The second input has no output frequency of its own.
    Bytes rows{0x00, 0x03, 0x46, 0x03, 0x54, 0x00, 0x00, 0x01, 0x14};
    // A rows request carries a block number and eight codes of two bytes, high byte first, which
    // makes 17 bytes. The input without a frequency keeps its place with a zero code, so the row
    // count sent is 4 and not 3.
    rows.resize(17, 0);
    // One LCN request holds a block number and ten entries of eight bytes. Twelve entries need two
    // blocks: the second has entries 10 and 11 and then 64 zero bytes.
    auto lcnBlock = [](int block) {
        Bytes b{static_cast<uint8_t>(block)};
        for (int i = block * 10; i < block * 10 + 10; ++i) {
            if (i >= 12) {
                b.resize(b.size() + 8, 0);
                continue;
            }
            // The numbers go out low byte first, unlike PID and network ID in the 0xD1 request.
            // Entry 1 gives 01 00, 01 04 for 0x0401, 01 60 for 0x6001 and 02 80 for number 2 with
            // the HD mark.
            const int ts = 0x400 + i, sid = 0x6000 + i, lcn = i + 1;
            const uint8_t hd = i % 2 == 1 ? 0x80 : 0x00;  // IEC mode: HD-TV marked
            b.insert(b.end(), {0x01, 0x00, uint8_t(ts), uint8_t(ts >> 8), uint8_t(sid),
                               uint8_t(sid >> 8), uint8_t(lcn), uint8_t(hd | lcn >> 8)});
        }
        return b;
    };
    const std::string name = "Kabelnetz Nord GmbH";
    // Tag, length and 19 letters make 21 bytes. They are filled up to 32 and go out as two parts
    // of 16.
    Bytes descriptor{0x40, static_cast<uint8_t>(name.size())};
    descriptor.insert(descriptor.end(), name.begin(), name.end());
    descriptor.resize(32, 0);
    const std::vector<Bytes> expected{
        {0x40},
        Join({{0xE1}, addresses}),
        {0xD1, 0x8F, 4, 5, 0x82, 0x00, 0x10, 0x12, 0x34, 12, 1},
        Join({{0xD3}, rows}),
        {0x42},
        Join({{0xCF}, lcnBlock(0)}),
        Join({{0xCF}, lcnBlock(1)}),
        Join({{0xD5, 0}, Bytes(descriptor.begin(), descriptor.begin() + 16)}),
        Join({{0xD5, 1}, Bytes(descriptor.begin() + 16, descriptor.end())}),
    };
    // Comparing the whole list fixes the order of the requests too: identification first, then
    // addresses, settings, rows, LCN entries and name.
    EXPECT_EQ(Sent(), expected);
    EXPECT_FALSE(dialog->Changed());

    // What went out comes back.
    const Bytes saved(Settings().Bytes() + PS::kNitFlags, Settings().Bytes() + PS::kBcIpAddress);
    const LcnTable lcn = Project().lcn;
    PS& ps = Settings();
    ps.NitFlags() = 0;
    ps.SetI32(PS::kNetworkId, 0);
    ps.SetText(PS::kNetworkName, 51, "old");
    ps.NitRowCount() = 0;
    for (int r = 0; r < 3; ++r) ps.SetNitRowCode(r, 0);
    std::memset(&Project().lcn, 0, sizeof(LcnTable));
    headEnd.ClearReceived();
    dialog->Press(IDC_NIT_READ);
    // The counts in the 0xD0 reply decide how many blocks follow: four rows need one 0xD2, twelve
    // LCN entries two 0xCE, and the name's length asks for two 0xD4.
    EXPECT_EQ(Commands(), (Bytes{0x40, 0xD0, 0xD2, 0xCE, 0xCE, 0xD4, 0xD4, 0xF2}));
    EXPECT_EQ(Bytes(Settings().Bytes() + PS::kNitFlags, Settings().Bytes() + PS::kBcIpAddress),
              saved);
    EXPECT_EQ(Project().lcn.count, 12);
    EXPECT_EQ(Project().lcn.mode, 1);
    // The comparison covers the six bytes of stream ID, service ID and number, and leaves out the
    // first two bytes of each entry.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(0,
                  std::memcmp(Project().lcn.entries[i].Bytes() + 2, lcn.entries[i].Bytes() + 2, 6))
            << i;
    EXPECT_EQ(dialog->GetDlgItemText(IDC_NIT_NETWORK_NAME), name) << "shown again";
}

TEST_F(NitDlgTest, AnEmptyProjectSendsNoRowsAndABlankName) {
    Open();
    host.Expect("TQ 6 was programmend successful!", IDOK);
    dialog->Press(IDC_NIT_PROGRAM);
    // An empty name is sent as a single space: tag 0x40, length 1, character 0x20. Command, part
    // number and 16 bytes of descriptor make the 18.
    Bytes name{0xD5, 0, 0x40, 0x01, 0x20};
    name.resize(18, 0);
    const std::vector<Bytes> sent = Sent();
    // With no transponders there is no 0xD3 request at all, while the name goes out even here.
    ASSERT_EQ(Commands(), (Bytes{0x40, 0xE1, 0xD1, 0xD5}));
    EXPECT_EQ(sent[2], (Bytes{0xD1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(sent[3], name);
}

TEST_F(NitDlgTest, RefusalsStopTheProgramming) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::vector<const char*> messages;
        Bytes commands;
    };
    // The requests that have gone out by the time the LCN entries come up. A refusal at that point
    // cannot take them back, which is why they appear in the expected commands.
    const Bytes upToRows{0x40, 0xE1, 0xD1, 0xD3};
    const char* failed = "TQ 6 not programmend!";
    // A missing LCN table is noticed before anything is sent, an unknown device after the first
    // request, and an old version or too many entries after 0x42. Without the LCN flag 0x42 is
    // left out, but the table's one block still goes. 200 entries in blocks of ten give 20
    // requests; Bytes(20, 0xCF) needs its round brackets, as braces would make a list of two
    // values.
    const Case cases[] = {
        {"unknown bus controller",
         [this] { bc->typeWord = 0x1002; },
         {"TQ 6  not identified!"},
         {0x40}},
        {"no answer",
         [this] { headEnd.Inject(sim::Fault::NoAnswer(3)); },
         {"Retry", "TQ 6  not identified!"},
         {0x40, 0x40, 0x40}},
        {"LCN without a table",
         [this] { dir.Write("Site.lcn", "nothing"); },
         {"No valid LCN-Table found!", failed},
         {}},
        {"LCN on version xx.05",
         [this] {
             bc->version = {0x01, 0x05};
         },
         {"Actual bus controller version: xx.05", failed},
         Join({upToRows, {0x42}})},
        {"version xx.05 without LCN",
         [this] {
             bc->version = {0x01, 0x05};
             Settings().NitFlags() = 0x09;
         },
         {"TQ 6 was programmend successful!"},
         Join({upToRows, {0xCF, 0xD5, 0xD5}})},
        {"more than 200 LCN entries",
         [this] { WriteLcnFile(201); },
         {"Max. 200 programs can be handled by the R-TQ 6!", failed},
         Join({upToRows, {0x42}})},
        {"200 LCN entries are taken",
         [this] { WriteLcnFile(200); },
         {"TQ 6 was programmend successful!"},
         Join({upToRows, {0x42}, Bytes(20, 0xCF), {0xD5, 0xD5}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        headEnd.ClearReceived();
        headEnd.ClearFaults();
        bc->typeWord = 0x1003;
        bc->version = {0x01, 0x06};
        WriteLcnFile(3);
        ThreeTransponders();
        DynamicSettings();
        // Runs after the defaults above, so that a case overrides just what it needs, and before
        // Open, so that the dialog sees the result.
        c.setup();
        Open();
        for (const char* m : c.messages)
            host.Expect(m, std::string(m) == "Retry" ? IDCANCEL : IDOK);
        dialog->Press(IDC_NIT_PROGRAM);
        host.VerifyAllUsed();
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(dialog->Changed(), false);
        dialog->DestroyWindow();
    }
}

// The name descriptor (tag, length, name) goes out and comes back in 16-byte parts: as many
// as it fills, at least one.
TEST_F(NitDlgTest, TheNetworkNameTakesTheCountOfPartsItsDescriptorFills) {
    // The descriptor is two bytes longer than the name. 14 letters fill one part exactly and 15
    // need a second; 30 give 32 bytes and 31 again one too many. 50 letters are the most that fit
    // the 51-byte field with its terminating zero.
    const struct {
        size_t chars;
        int parts;
    } cases[] = {{1, 1}, {14, 1}, {15, 2}, {30, 2}, {31, 3}, {50, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chars);
        std::string name;
        for (size_t i = 0; i < c.chars; ++i) name += static_cast<char>('A' + i % 26);
        DynamicSettings(name);
        Settings().NitFlags() = 0x0F;
        Open();
        headEnd.ClearReceived();
        host.Expect("TQ 6 was programmend successful!", IDOK);
        dialog->Press(IDC_NIT_PROGRAM);
        host.VerifyAllUsed();
        const Bytes sent = Commands();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), 0xD5), c.parts);

        // A different name is stored first, so that the check below cannot pass on the value that
        // was sent.
        Settings().SetText(PS::kNetworkName, 51, "old");
        headEnd.ClearReceived();
        dialog->Press(IDC_NIT_READ);
        const Bytes read = Commands();
        EXPECT_EQ(std::count(read.begin(), read.end(), 0xD4), c.parts);
        EXPECT_EQ(Settings().Text(PS::kNetworkName, 51), name);
        dialog->DestroyWindow();
    }
}

TEST_F(NitDlgTest, SettingsCarryThisProjectsLcnTableAlsoWithoutLcn) {
    Project().lcn.count = 77;  // another project's table, loaded last
    Project().lcn.mode = 1;
    // The file of this project has three entries and mode 0, unlike the 77 and 1 in memory. Bytes
    // 9 and 10 of the settings request carry count and mode and must come from the file.
    WriteLcnFile(3, 0);
    Settings().NitFlags() = 0x09;
    Open();
    host.Expect("programmend successful", IDOK);
    dialog->Press(IDC_NIT_PROGRAM);
    const std::vector<Bytes> sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[2][9], 3);
    EXPECT_EQ(sent[2][10], 0);
}

TEST_F(NitDlgTest, ReadingTakesWhatTheNameFieldHolds) {
    // A name descriptor announcing 200 characters.
    bc->networkName.assign(80, 'x');
    bc->networkName[0] = 0x40;
    bc->networkName[1] = 200;
    for (int i = 0; i < 60; ++i)
        bc->networkName[2 + static_cast<size_t>(i)] = static_cast<uint8_t>('A' + i % 26);
    bc->nitSettings = {0x89, 0, 0, 0, 0x00, 0x10, 0x00, 0x05, 0, 1};
    Project().lcn.mode = 0;
    Open();
    dialog->Press(IDC_NIT_READ);
    EXPECT_EQ(Commands(), (Bytes{0x40, 0xD0, 0xD4, 0xD4, 0xD4, 0xD4, 0xF2}));
    const std::string name = Settings().Text(PS::kNetworkName, 51);
    ASSERT_EQ(name.size(), 50u);
    EXPECT_EQ(name.substr(0, 3), "ABC");
    EXPECT_EQ(Project().lcn.mode, 1);

    // An empty name; a bus controller that reports no LCN mode leaves the table's.
    bc->networkName = {0x40, 0x00};
    // The shorter reply ends before the mode, so the 0 set below has to survive, while the empty
    // name still costs one request and clears the stored one.
    bc->shortNitSettings = true;
    Project().lcn.mode = 0;
    headEnd.ClearReceived();
    dialog->Press(IDC_NIT_READ);
    EXPECT_EQ(Commands(), (Bytes{0x40, 0xD0, 0xD4, 0xF2}));
    EXPECT_EQ(Settings().Text(PS::kNetworkName, 51), "");
    EXPECT_EQ(Project().lcn.mode, 0);
}

// A bus controller without an LCN table reports the count 255: no table, and no LCN rows read.
TEST_F(NitDlgTest, AnLcnCountOf255ReadsAsNoTable) {
    bc->nitSettings = {0x89, 0, 0, 0, 0x00, 0x10, 0x00, 0x05, 255, 1};
    bc->networkName = {0x40, 0x00};
    // The old count of 12 must not remain, or a table that the device does not have would seem to
    // be loaded.
    Project().lcn.count = 12;
    Open();
    dialog->Press(IDC_NIT_READ);
    EXPECT_EQ(Commands(), (Bytes{0x40, 0xD0, 0xD4, 0xF2}));
    EXPECT_EQ(Project().lcn.count, 0);
}

TEST_F(NitDlgTest, AReadNitThatIsOffTicksNoModeAndStaysOff) {
    Settings().NitFlags() = 0x01;  // static
    // 0x08 has the all-transponders bit but not 0x01, which makes the NIT off. Ticking a mode for
    // it would switch it on at the next store.
    bc->nitSettings = {0x08, 0, 0, 0, 0x00, 0x10, 0x00, 0x05, 0, 1};
    Open();
    ASSERT_TRUE(Ticked(IDC_NIT_STATIC));
    dialog->Press(IDC_NIT_READ);
    EXPECT_EQ(Settings().NitFlags(), 0x08);
    for (int id : {IDC_NIT_STATIC, IDC_NIT_TRANSFER, IDC_NIT_ALL_TRANSPONDERS})
        EXPECT_FALSE(Ticked(id)) << id;
    // Closing may raise a question that is not the subject here, so it is answered without failing
    // the test; what counts is that OK does not set bit 0x01 again.
    host.AnswerUnexpectedCautiously(true);
    dialog->Press(IDOK);
    EXPECT_EQ(Settings().NitFlags() & 0x01, 0);
}

TEST_F(NitDlgTest, ReadingStopsSilentlyAtAFailedRequest) {
    // Nine rows would need two blocks of eight, so a reading that went on after the failure would
    // show up as further requests.
    bc->nitSettings = {0x89, 9, 0, 0, 0, 0, 0, 0, 0, 0};
    Settings().NitFlags() = 0x01;
    Open();
    // The first two requests, 0x40 and 0xD0, get their answers and the fault hits the three tries
    // that follow. Just the Retry prompt is expected, with no message of its own for the broken
    // reading.
    headEnd.Inject(sim::Fault::After(2, sim::Fault::NoAnswer(3)));
    host.Expect("Retry", IDCANCEL);
    dialog->Press(IDC_NIT_READ);
    host.VerifyAllUsed();
    EXPECT_EQ(Commands(), (Bytes{0x40, 0xD0, 0xD2, 0xD2, 0xD2}))
        << "three tries of the first block";
    EXPECT_EQ(Settings().NitFlags(), 0x89) << "what was read stays";
}

TEST_F(NitDlgTest, SeventhGenerationTransmitsTheProject) {
    Project().busController.Generation() = 3;
    bc->typeWord = 0x1004;
    ThreeTransponders();
    Settings().NitFlags() = 0x09;
    Open();
    const char* question = "Save current data and transmit project on TQ 7?";
    // Saved first; a cancelled save (or Save as) ends it with nothing sent.
    frame.cancelSave = true;
    ProjectModified = 1;
    host.Expect(question, IDYES);
    dialog->Press(IDC_NIT_TRANSMIT);
    // A cancelled save is counted as well, so this shows that the save was tried and that its
    // outcome stopped the export.
    EXPECT_EQ(frame.saves, 1);
    EXPECT_EQ(frame.exports, 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(ProjectModified, 1);

    // Saved, identified, transmitted; the link closes when asked. The edit is programmed now.
    frame.cancelSave = false;
    dialog->Ctrl<Edit>(IDC_NIT_NETWORK_NAME).UserType("Stadtnetz");
    ASSERT_TRUE(dialog->Changed());
    host.Expect(question, IDYES);
    host.Expect("Do \"Logout\" now?", IDYES);
    dialog->Press(IDC_NIT_TRANSMIT);
    EXPECT_FALSE(dialog->Changed());
    EXPECT_EQ(frame.exports, 1);
    EXPECT_EQ(frame.linkCloseRequests, 1);
    EXPECT_EQ(ProjectModified, 0);
    EXPECT_EQ(Commands(), (Bytes{0x40})) << "no NIT requests for a TQ 7";

    // An export result other than 0 counts as failure: the save has been made, but the logout
    // question does not come and the link stays open.
    frame.exportResult = 1;
    host.Expect(question, IDYES);
    host.Expect("TQ 7 not programmend!", IDOK);
    dialog->Press(IDC_NIT_TRANSMIT);
    EXPECT_EQ(frame.exports, 2);
    EXPECT_EQ(frame.linkCloseRequests, 1);

    host.Expect(question, IDNO);
    dialog->Press(IDC_NIT_TRANSMIT);
    // Three answers of Yes made the three saves; the No ends it before saving.
    EXPECT_EQ(frame.saves, 3);
    host.VerifyAllUsed();
}

TEST_F(NitDlgTest, ClosingAsksOnlyAfterEdits) {
    ThreeTranspondersStoredInOrder();
    Settings().NitFlags() = 0x09;
    // Runs the dialog modally once and hands it to drive in the meantime. Capturing drive by
    // reference works because DoModal returns before run does. Pump then lets posted messages
    // arrive, so the caller can count the marks on the frame straight away.
    auto run = [&](std::function<void(NetzwerkDLG&)> drive) {
        host.ExpectDialog(IDD_NIT_SETTINGS,
                          [&](Dialog& d) { drive(static_cast<NetzwerkDLG&>(d)); });
        NetzwerkDLG dlg(&frame);
        const int r = dlg.DoModal();
        host.Pump();
        return r;
    };
    // No edits: nothing asked, nothing marked.
    EXPECT_EQ(run([](NetzwerkDLG& d) { d.Press(IDOK); }), IDOK);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(frame.modifiedPosts, 0);

    // An edit, not programmed: asked; No closes and marks the project.
    host.Expect("was programmed not yet in the TQ 6!", IDNO);
    EXPECT_EQ(run([](NetzwerkDLG& d) {
                  d.Ctrl<Edit>(IDC_NIT_NETWORK_NAME).UserType("Stadtnetz");
                  d.Press(IDOK);
              }),
              IDOK);
    EXPECT_EQ(frame.modifiedPosts, 1);
    EXPECT_EQ(Settings().Text(PS::kNetworkName, 51), "Stadtnetz");

    // Yes with a cancelled save keeps the dialog open with nothing sent; the next Yes saves,
    // programs and still keeps it open.
    frame.cancelSave = true;
    run([&](NetzwerkDLG& d) {
        d.Ctrl<Edit>(IDC_NIT_NETWORK_ID).UserType("20");
        host.Expect("was programmed not yet", IDYES);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_TRUE(Sent().empty());
        frame.cancelSave = false;
        ProjectModified = 1;
        host.Expect("was programmed not yet", IDYES);
        host.Expect("TQ 6 was programmend successful!", IDOK);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded());
        // Saving cleared the mark and programming cleared the dialog's own Changed state, so the
        // third OK closes without a question.
        EXPECT_EQ(ProjectModified, 0);
        EXPECT_FALSE(d.Changed());
        d.Press(IDOK);  // programmed: no question
    });
    EXPECT_EQ(frame.modifiedPosts, 1) << "saved by the dialog itself";
    EXPECT_EQ(frame.saves, 2);

    // Without a bus controller a click on the static mode reminds of the cards.
    Settings().SetI32(PS::kBusController, 0);
    // This is the one prompt expected: with no bus controller there is nothing to program, so the
    // usual question stays away.
    host.Expect("update the NIT configuratuion of all plug-in cards!", IDOK);
    run([](NetzwerkDLG& d) {
        d.Ctrl<CheckBox>(IDC_NIT_STATIC).UserClick();
        d.Press(IDOK);
    });
    EXPECT_EQ(frame.modifiedPosts, 2);
    // Escape after a stored change marks the project too.
    run([](NetzwerkDLG& d) {
        d.Ctrl<Edit>(IDC_NIT_NETWORK_ID).UserType("77");
        // The explicit store puts the value into the settings before Escape. Leaving that way does
        // not undo it, so the project still has to be marked.
        d.StoreNitSettings();
        d.UserEscape();
    });
    EXPECT_EQ(frame.modifiedPosts, 3);
    host.VerifyAllUsed();
}

// The PID, the source tuner and the order of the rows are project data as much as the name:
// closing without programming them marks the project modified.
TEST_F(NitDlgTest, EditsOfThePidSourceAndOrderMarkTheProject) {
    ThreeTranspondersStoredInOrder();
    Settings().SetU16(PS::kNitPid, 0x0010);
    struct Case {
        const char* what;
        uint8_t flags;  // the view that offers the edit
        std::function<void(NetzwerkDLG&)> edit;
    };
    const Case cases[] = {
        {"PID", 0x19, [](NetzwerkDLG& d) { d.Ctrl<Edit>(IDC_NIT_PID).UserType("0020"); }},
        {"source", 0x19, [](NetzwerkDLG& d) { d.Ctrl<ComboBox>(IDC_NIT_SOURCE).UserSelect(1); }},
        {"order", 0x09,
         [](NetzwerkDLG& d) {
             d.TransponderGrid().SetRow(2);
             d.Press(IDC_NIT_POS_DOWN);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().NitFlags() = c.flags;
        // The copy is put back at the end, so each case starts with settings that match the dialog
        // and its mark can come from its own edit alone.
        const PS before = Settings();
        const int posts = frame.modifiedPosts;
        host.Expect("was programmed not yet in the TQ 6!", IDNO);
        host.ExpectDialog(IDD_NIT_SETTINGS, [&](Dialog& d) {
            c.edit(static_cast<NetzwerkDLG&>(d));
            d.Press(IDOK);
        });
        NetzwerkDLG dlg(&frame);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        host.Pump();
        host.VerifyAllUsed();
        EXPECT_EQ(frame.modifiedPosts, posts + 1);
        Settings() = before;
    }
}

TEST_F(NitDlgTest, LcnEditingNeedsAProjectFile) {
    Settings().NitFlags() = 0x09;
    // Two states count as having no file: the untitled flag with a wildcard path, and an empty
    // path with the flag cleared. Both must refuse, so the check cannot rest on the flag alone.
    for (bool untitled : {true, false}) {
        SCOPED_TRACE(untitled);
        ProjectUntitled = untitled ? 1 : 0;
        ProjectPath = untitled ? dir.File("*.m24") : "";
        Open();
        host.Expect("Please save project file first!", IDOK);
        dialog->Press(IDC_NIT_LCN_EDITING);
        host.VerifyAllUsed();
        EXPECT_FALSE(dialog->Changed());
        dialog->DestroyWindow();
    }
    ProjectUntitled = 0;
    ProjectPath = dir.File("Site.m24");
    Open();
    host.ExpectDialog(IDD_LCN_EDITOR, [&](Dialog& d) {
        host.Expect("Delete whole LCN-Selection?", IDNO);  // there is no database here
        d.Press(IDOK);
    });
    dialog->Press(IDC_NIT_LCN_EDITING);
    // Leaving the editor with OK counts as an edit of the dialog, whereas the refusals above did
    // not.
    EXPECT_TRUE(dialog->Changed());
}

}  // namespace
}  // namespace koprana
