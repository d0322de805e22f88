/*
 * Exercises the two-channel card editor Karte_D_TWIN_Sheet against a simulated head end: a card
 * record is built, the editor is opened on it, user input is played in, and the controls, the
 * stored record and the sent telegrams are checked. The usual path is Twin(), then changes to
 * Rec() or the status area, then Open(), then input, then OK, Read or Program. Twin() reads
 * CardSetupFlags and the unit type while it fills the record, so both have to be set before it.
 * Work the editor does on its timer shows after host.RunFor(100), which the tests take as one
 * tick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/digital/CardErrorInfo.h"
#include "cards/digital/Karte_D_TWIN_Sheet.h"
#include "cards/digital/TwinTypes.h"
#include "project/BcdText.h"
#include "project/ValueSets.h"
#include "resources/TransmodulatorTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/PropertySheet.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

// 0x81 has bits 7 and 0 set, so the pair gives two lines per byte, first byte first and the line
// of bit 7 ahead of that of bit 0. In 0x30 bits 5 and 4 are set, yet one line comes out.
TEST(CardErrorInfoTest, OneLinePerSetBitFromTheTopBitDown) {
    EXPECT_EQ("", CardErrorInfoText(0, 0));
    EXPECT_EQ("TSP-SRAM interface\nTSP: Hardware\nModulator: No software\nModulator: Hardware\n",
              CardErrorInfoText(0x81, 0x81));
    // Bit 4 of the second byte has no line.
    EXPECT_EQ("Oszillator frequency\n", CardErrorInfoText(0, 0x30));
    // Sixteen bits are set and one has no text, which leaves 15. Counting line ends rather than
    // lines also requires the last line to be terminated.
    EXPECT_EQ(15u, [] {
        const std::string all = CardErrorInfoText(0xFF, 0xFF);
        return static_cast<size_t>(std::count(all.begin(), all.end(), '\n'));
    }());
}

// Tells whether byte 261 keeps CAT bits for a type. For the five exceptions Twin() puts 0 there,
// and OK has to write 0 even when the record held 0x80 before, as the options visibility test
// checks for some of them.
bool CatStored(int type) {
    return !IsOneOf(type, {112, 120, 146, 208, 245});
}
// Types where channel B has CA system and operator words of its own at 1058 and 1060. Twin() gives
// them 0x0D00 and 0x0043, different from channel A's 0x0B00 and 0x0042, so a mix-up of the
// channels shows as a changed record.
bool OwnCatB(int type) {
    return IsOneOf(type, {121, 122, 123, 144, 145, 147, 148, 242, 246});
}
// Types whose remap count is written by OK: 1 for type 112, otherwise 4. For the five exceptions
// Twin() stores 7, a count that matches neither, and the round trip then requires it to come back
// untouched.
bool RemapRows(int type) {
    return !IsOneOf(type, {113, 114, 115, 116, 124});
}
// Types that can have the adaptive rate, bit 3 of bytes 43 and 845. The type alone is not enough:
// Twin() also wants bit 2 of CardSetupFlags, so type 121 gets the bit with flags 0x05 but not with
// 0x01.
bool Adaptive(int type) {
    return IsOneOf(type, {113, 120, 121, 123, 124, 208, 242, 245, 246}) ||
           (type >= 144 && type <= 148);
}

// Holds the one editor under test and builds records in the form the editor itself stores, so that
// a byte which differs after OK comes from the test's own input. Page(), Opt() and Tabs() go
// through editor_ and therefore need an Open() before them.
class TwinSheetTest : public CardDialogTest {
protected:
    // These globals outlive a test, so they get a known start here. HexIdDisplay starts at 1:
    // identity fields read hexadecimal until a test switches the base.
    TwinSheetTest() {
        ReopenEditorFlag = 0;
        UnitSettingsPending = 0;
        CardSetupFlags = 0;
        HexIdDisplay = 1;
        UnlockFieldSwitch = 0;
        Settings().NitFlags() = 0;
    }
    // HexIdDisplay goes back to 0, not to the 1 the constructor chose, so tests run later in the
    // same process do not inherit the hexadecimal display or a setup flag.
    ~TwinSheetTest() override {
        CardSetupFlags = 0;
        HexIdDisplay = 0;
        UnlockFieldSwitch = 0;
    }

    // A card of `type` whose record is as the editor stores it back (the form a show and
    // collect leaves unchanged), with channel A at 306,0 and B at 314,0 MHz.
    sim::Card& Twin(uint8_t type) {
        sim::Card& card = Place(type);
        CardRecord& r = Rec();
        // The table entry is dereferenced unchecked, so the type has to be one of the twin types.
        const TwinType& t = *FindTwinType(type);
        // Units of type 0 and 4 are marked in the low bits of bytes 29 and 835, other units in
        // bytes 38 and 850. For a satellite type without RF filter, unit type 0 makes byte 29 0x28
        // | 2 = 0x2A; unit type 2 leaves it at 0x28 and sets byte 38 to 3.
        const bool unitFlags = Unit(0).UnitType() == 0 || Unit(0).UnitType() == 4;
        for (int ch = 0; ch < 2; ++ch) {
            r.SetName(ch, ch == 0 ? "ASTRA 1" : "ASTRA 2");
            r.SetOutputSymbolRate(ch, 0x6900);
            r.SetTransportStreamId(ch, static_cast<uint16_t>(0x1001 + ch));
            // 40000 and 40001 lie above 32767, so the round trip with decimal display would catch
            // an identity squeezed through a signed 16-bit number.
            r.SetOriginalNetworkId(ch, static_cast<uint16_t>(40000 + ch));
            switch (t.input) {
                case TwinInput::Satellite:
                    r.SetInputFrequency(ch, ch == 0 ? 0x1218 : 0x1195);
                    r.SetInputSymbolRate(ch, 0x2750);
                    // The code has to be one that OK writes back as it is. 0xFF returns as 0xFF on
                    // a type with search mode, while 0x12 would come back as 0x80 and spoil the
                    // round trip.
                    r.U8(CardRecord::Channel(ch).fec) = t.searchMode ? 0xFF : 0x34;
                    break;
                case TwinInput::DvbT:
                    // Frequencies are packed decimal with tenths of a MHz in the last digit:
                    // 0x4740 is 474,0 MHz, just as 0x4745 is shown as 474,5 in the channel table
                    // test.
                    r.SetInputFrequency(ch, 0x4740);
                    r.U8(CardRecord::Channel(ch).inputSymbolRate + 1) = 0x62;
                    break;
                case TwinInput::DvbC:
                    r.SetInputFrequency(ch, 0x3460);
                    r.SetInputSymbolRate(ch, 0x6900);
                    r.U8(CardRecord::Channel(ch).fec) = 3;
                    break;
                case TwinInput::Asi: break;
            }
        }
        // Bit 4 of byte 29 means output off and bit 6 set means RF filter "No". 0x28 leaves bit 4
        // clear, so channel A starts switched on, while the 0x10 in byte 835 starts channel B
        // switched off.
        r.U8(29) = static_cast<uint8_t>(0x28 | (unitFlags ? 2 : 0) | (t.rfFilter ? 0x40 : 0));
        r.U8(835) = static_cast<uint8_t>(0x10 | (unitFlags ? 1 : 0));
        if (!unitFlags) r.U8(38) = 3, r.U8(850) = 1;
        // An ASI input carries neither form of the unit mark. This has to come after the lines
        // above, which may just have set the bits and bytes cleared here.
        if (t.input == TwinInput::Asi)
            r.U8(29) &= 0xFC, r.U8(835) &= 0xFC, r.U8(38) = r.U8(850) = 0;
        // The two outputs lie 8,0 MHz apart, a distance at which the first timer tick leaves
        // channel B at 314,0. The OutputChannelText() calls at the end take the labels from these
        // frequencies, so they must stay behind these two lines.
        r.SetOutputFrequency(0, 0x3060);
        r.SetOutputFrequency(1, 0x3140);
        // Grid entry 3, the 8 MHz one, fills the two low bits of byte 43. Type 114 has them just
        // while bit 1 of CardSetupFlags is set; without it the bits are stored as 0, whichever
        // entry its list shows.
        const bool grid = t.grid || (type == 114 && (CardSetupFlags & 0x02));
        const bool adaptive = Adaptive(type) && (CardSetupFlags & 0x04);
        r.U8(43) = static_cast<uint8_t>(0x30 | (grid ? 3 : 0) | (adaptive ? 8 : 0));
        r.U8(845) = static_cast<uint8_t>(0x40 | (adaptive ? 8 : 0));
        // Each word gets its own value, 0x0100 to 0x0103 for channel A's filters and 0x0200 to
        // 0x0203 for channel B's, so a swapped or shifted field cannot go unnoticed.
        for (int i = 0; i < 4; ++i) {
            r.SetU16(236 + 2 * i, static_cast<uint16_t>(0x100 + i));
            r.SetU16(1042 + 2 * i, static_cast<uint16_t>(0x200 + i));
        }
        const int rows = type == 112 ? 1 : 4;
        // The eight words are four remap rows, a "from" word followed by a "to" word. Row 2 of
        // channel A thus has its "from" at 756 with 0x0302 and its "to" at 758 with 0x0303.
        for (int i = 0; i < 8; ++i) {
            r.SetU16(752 + 2 * i, static_cast<uint16_t>(0x300 + i));
            r.SetU16(1562 + 2 * i, static_cast<uint16_t>(0x400 + i));
        }
        r.SetU16(750, static_cast<uint16_t>(RemapRows(type) ? rows : 7));
        r.SetU16(1560, static_cast<uint16_t>(RemapRows(type) ? rows : 7));
        r.SetU16(262, 0x0B00);
        r.SetU16(264, 0x0042);
        // Bit 7 of byte 261 is channel A's CAT processing and bit 5 is channel B's. Types with a
        // shared CAT store just channel A's bit, and types with own channel B words start with B
        // off, so that a test can switch it on and see 0x80 become 0xA0. The remaining types that
        // store a CAT start with both bits, except type 98.
        const bool sharedCat = IsOneOf(type, {115, 116, 124});
        const bool catA = type == 98 || sharedCat || OwnCatB(type);
        r.U8(261) = CatStored(type) ? (catA ? 0x80 : 0xA0) : 0;
        r.SetU16(1058, OwnCatB(type) ? 0x0D00 : 0x0B00);
        r.SetU16(1060, OwnCatB(type) ? 0x0043 : 0x0042);
        // Type 98 has no options page for channel B, so nothing can edit these words and OK has to
        // leave them alone. Values unlike channel A's would expose a copy made from channel A.
        if (type == 98) r.SetU16(1058, 0x0777), r.SetU16(1060, 0x0888);
        // The labels as the output frequencies give them.
        OutputChannelText(0, 0, kSlot, 1);
        OutputChannelText(1, 0, kSlot, 1);
        return card;
    }
    // Replaces the editor of an earlier round: the assignment destroys the old one before Create()
    // runs on the new one. The returned reference is good until the next Open() or
    // editor_.reset(). Changes to the record belong before this call, since the pages are filled
    // from it.
    Karte_D_TWIN_Sheet& Open() {
        editor_ = std::make_unique<Karte_D_TWIN_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    Karte_D_Twin_Page& Page(int ch) { return editor_->ChannelPage(ch); }
    Karte_D_Twin_Page_opt& Opt(int ch) { return editor_->OptionsPage(ch); }
    std::vector<std::string> Tabs() {
        std::vector<std::string> tabs;
        for (int i = 0; i < editor_->Sheet()->GetPageCount(); ++i)
            tabs.push_back(editor_->Sheet()->GetTabText(i));
        return tabs;
    }
    // The sub-commands sent since the last clear.
    std::vector<int> SubCommands() {
        // A 0xE7 telegram carries its sub-command in byte 8, behind the request code in byte 4.
        std::vector<int> out;
        for (const Bytes& t : Sent(0xE7)) out.push_back(t[8]);
        return out;
    }
    int Count(int sub) {
        int n = 0;
        for (int s : SubCommands()) n += s == sub;
        return n;
    }
    // The request codes sent since the last clear, with the sub-command for 0xE7.
    std::vector<int> Requests() {
        // Folding the sub-command into the code lets one list show the whole order of a transfer:
        // 0xE7 with sub-command 0x44 becomes 0xE744, while the record's 0x03 stays 0x03.
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received())
            out.push_back(t[4] == 0xE7 ? 0xE700 | t[8] : t[4]);
        return out;
    }
    // Program card on an opened editor: the requests from the version request on.
    std::vector<int> ProgramRequests(Karte_D_TWIN_Sheet& d) {
        headEnd.ClearReceived();
        d.Press(IDC_TWS_PROGRAM);
        EXPECT_TRUE(host.Prompts().empty());
        std::vector<int> requests = Requests();
        // Whatever is sent ahead of the version request is cut off, so expected lists begin with
        // 0xE6. If no 0xE6 went out, find() returns the end, the list becomes empty and the
        // caller's comparison fails.
        requests.erase(requests.begin(), std::find(requests.begin(), requests.end(), 0xE6));
        return requests;
    }

    std::unique_ptr<Karte_D_TWIN_Sheet> editor_;
};

TEST_F(TwinSheetTest, RegisteredForItsTwentyTypes) {
    RegisterCardEditors();
    int registered = 0;
    // The counter runs along with the table pointer, so the check behind the loop pins the table's
    // length as well: a type added to the table has to be reflected in the 20.
    for (const TwinType* t = TwinTypesBegin(); t != TwinTypesEnd(); ++t, ++registered)
        EXPECT_EQ("Karte_D_TWIN_Sheet", FindCardEditor(t->type)->className) << t->type;
    EXPECT_EQ(20, registered);
}

TEST_F(TwinSheetTest, PagesTabsAndLayoutsPerTypeGroup) {
    const std::vector<std::string> four{"Channel A", "Channel B", "Options of channel A",
                                        "Options of channel B"};
    // One row per layout. Flags that do not apply to a row's input kind are not looked at:
    // searchLocked counts for satellite types, and inputLabel is skipped for ASI, where the
    // frequency label is hidden.
    struct Case {
        uint8_t type;
        std::vector<std::string> tabs;
        bool satellite, asi, searchLocked, gridEnabled, rfFilter, level;
        const char* inputLabel;
    } const cases[] = {
        {98, {"Parameters", "Options"}, true, false, false, false, false, true, "SAT-Frequency:"},
        {113, {"Channel A", "Channel B"}, true, false, true, true, false, true, "SAT-Frequency:"},
        {120, four, true, false, true, true, false, true, "SAT-Frequency:"},
        {112, four, true, false, true, false, false, false, "SAT-Frequency:"},
        {114, four, true, false, true, true, false, false, "SAT-Frequency:"},
        {122, four, false, true, false, true, true, true, "SAT-Frequency:"},
        {145, four, false, false, false, true, false, true, "Input Channel:"},
        {147, four, false, false, false, true, false, true, "Input Channel:"},
        {245, four, true, false, false, true, false, true, "SAT-Frequency:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Twin(c.type);
        Karte_D_TWIN_Sheet& d = Open();
        EXPECT_EQ(c.tabs, Tabs());
        Karte_D_Twin_Page& a = Page(0);
        EXPECT_EQ(c.satellite, a.GetDlgItem(IDC_TWP_SAT_FREQUENCY)->IsWindowVisible());
        EXPECT_EQ(c.satellite, a.GetDlgItem(IDC_TWP_PACKET)->IsWindowVisible());
        EXPECT_EQ(!c.satellite, a.GetDlgItem(IDC_TWP_PACKET_EDIT)->IsWindowVisible());
        // The input channel list belongs to the terrestrial and cable inputs, which are the types
        // that are neither satellite nor ASI in the table above.
        EXPECT_EQ(!c.satellite && !c.asi, a.GetDlgItem(IDC_TWP_INPUT_CHANNEL)->IsWindowVisible());
        if (!c.asi) {
            EXPECT_EQ(c.inputLabel, a.GetDlgItemText(IDC_TWP_FREQUENCY_LABEL));
        }
        if (c.asi) {
            EXPECT_EQ("ASI", a.Ctrl<ComboBox>(IDC_TWP_INPUT).Text());
            EXPECT_FALSE(a.GetDlgItem(IDC_TWP_INPUT)->IsWindowEnabled());
            EXPECT_FALSE(a.GetDlgItem(IDC_TWP_FREQUENCY_LABEL)->IsWindowVisible());
        }
        if (c.type == 145) {
            EXPECT_EQ("FFT-Mode:", a.GetDlgItemText(IDC_TWP_ROW3_LABEL));
            EXPECT_TRUE(a.GetDlgItem(IDC_TWP_GUARD)->IsWindowVisible());
            EXPECT_FALSE(a.GetDlgItem(IDC_TWP_KSPS)->IsWindowVisible());
        }
        if (c.type == 147) {
            EXPECT_EQ("Modulation:", a.GetDlgItemText(IDC_TWP_ROW3_LABEL));
            EXPECT_TRUE(a.GetDlgItem(IDC_TWP_KSPS)->IsWindowVisible());
            EXPECT_FALSE(a.GetDlgItem(IDC_TWP_GUARD)->IsWindowVisible());
            EXPECT_FALSE(a.GetDlgItem(IDC_TWP_ROW4_LABEL)->IsWindowVisible());
        }
        if (c.satellite) {
            EXPECT_EQ(!c.searchLocked, a.GetDlgItem(IDC_TWP_SEARCH_MODE)->IsWindowEnabled());
            EXPECT_FALSE(a.GetDlgItem(IDC_TWP_VITERBI)->IsWindowEnabled());
        }
        EXPECT_EQ(c.gridEnabled, a.GetDlgItem(IDC_TWP_GRID)->IsWindowEnabled());
        EXPECT_EQ(c.type != 98, a.GetDlgItem(IDC_TWP_GRID)->IsWindowVisible());
        // A grid that cannot be chosen still shows 8,00. For type 112 this agrees with the fixed 8
        // MHz distance at which channel B follows channel A.
        if (!c.gridEnabled) {
            EXPECT_EQ("8,00", a.Ctrl<ComboBox>(IDC_TWP_GRID).Text());
        }
        EXPECT_EQ(c.rfFilter, a.GetDlgItem(IDC_TWP_RF_FILTER)->IsWindowVisible());
        EXPECT_EQ(c.level, a.GetDlgItem(IDC_TWP_LEVEL)->IsWindowVisible());
        EXPECT_FALSE(a.GetDlgItem(IDC_TWP_ERROR_INFO)->IsWindowVisible());
        if (c.type != 98) {
            // Page B shows the grid and the card's RF filter, but they are channel A's.
            EXPECT_FALSE(Page(1).GetDlgItem(IDC_TWP_GRID)->IsWindowEnabled());
            EXPECT_EQ(a.Ctrl<ComboBox>(IDC_TWP_GRID).Text(),
                      Page(1).Ctrl<ComboBox>(IDC_TWP_GRID).Text());
            if (c.rfFilter) {
                EXPECT_FALSE(Page(1).GetDlgItem(IDC_TWP_RF_FILTER)->IsWindowEnabled());
                EXPECT_EQ("No", Page(1).Ctrl<ComboBox>(IDC_TWP_RF_FILTER).Text());
            }
        }
        // Closes the window without OK, so the record is not stored and the next round can open
        // its own editor.
        d.DestroyWindow();
    }
}

// Runs 20 types, 2 unit types, 5 setup values and 2 number bases, 400 rounds in total. With no
// input between Open() and OK, a single changed byte means that a page shows a field in one way
// and collects it in another.
TEST_F(TwinSheetTest, ShowAndCollectGiveTheRecordBackForEveryTypeAndSwitch) {
    for (const TwinType* t = TwinTypesBegin(); t != TwinTypesEnd(); ++t) {
        for (uint8_t unitType : {uint8_t{0}, uint8_t{2}}) {
            // 1, 2 and 4 try the three setup bits one at a time and 7 tries them together: bit 0
            // can bring up the CAT group, bit 1 changes the grid handling and bit 2 offers the
            // adaptive rate.
            for (int setup : {0, 1, 2, 4, 7}) {
                for (int hex : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << t->type << " unit " << int(unitType)
                                                    << " setup " << setup << " hex " << hex);
                    // The flags and the unit type come before Twin(), which chooses bits of the
                    // record by them. Set afterwards, the record would no longer have the form
                    // that OK produces.
                    CardSetupFlags = static_cast<uint8_t>(setup);
                    HexIdDisplay = hex;
                    Unit(0).UnitType() = unitType;
                    Twin(static_cast<uint8_t>(t->type));
                    const CardRecord before = Rec();
                    Karte_D_TWIN_Sheet& d = Open();
                    d.Press(IDOK);
                    EXPECT_FALSE(d.HasHandle());
                    EXPECT_TRUE(host.Prompts().empty());
                    int differing = 0;
                    // Compares byte by byte so that a failure names the offset and both values. It
                    // stops after five differences to keep the output of one faulty combination
                    // short.
                    for (size_t off = 0; off < sizeof(CardRecord) && differing < 5; ++off)
                        if (before.U8(off) != Rec().U8(off)) {
                            ++differing;
                            ADD_FAILURE() << "+" << off << ": " << int(before.U8(off)) << " -> "
                                          << int(Rec().U8(off));
                        }
                    editor_.reset();
                }
            }
        }
    }
}

TEST_F(TwinSheetTest, StoringFollowsTheFieldsTyped) {
    // A satellite DVB-S twin with remap lists and its CAT group.
    CardSetupFlags = 0x05;
    Twin(121);
    Karte_D_TWIN_Sheet& d = Open();
    Karte_D_Twin_Page& a = Page(0);
    a.Ctrl<ComboBox>(IDC_TWP_MODULATION).SetCurSel(1);
    a.Ctrl<ComboBox>(IDC_TWP_GRID).SetCurSel(1);
    a.Ctrl<ComboBox>(IDC_TWP_ADAPTIVE).SetCurSel(0);
    a.Ctrl<ComboBox>(IDC_TWP_RF_FILTER).SetCurSel(1);
    a.CheckRadioButton(IDC_TWP_SPECTRUM_NORM, IDC_TWP_SPECTRUM_INV, IDC_TWP_SPECTRUM_NORM);
    a.CheckDlgButton(IDC_TWP_ACTIVE, BST_UNCHECKED);
    Page(1).Ctrl<ComboBox>(IDC_TWP_MODULATION).SetCurSel(-1);  // no choice: bits kept
    Opt(0).Ctrl<Edit>(IDC_TWO_PID1).UserType("1FFF");
    Opt(0).Ctrl<Edit>(IDC_TWO_REMAP4_TO).UserType("12");
    Opt(1).Press(IDC_TWO_CAT);
    Opt(1).Ctrl<Edit>(IDC_TWO_CA_SYSTEM).UserType("0500");
    d.Press(IDOK);
    ASSERT_FALSE(d.HasHandle());
    const CardRecord& r = Rec();
    // Byte 43 started with 0x30 in its upper half and the adaptive bit set. Modulation entry 1
    // gives 0x10, grid entry 1 gives 0x01, and the adaptive bit is gone.
    EXPECT_EQ(0x11, r.U8(43));   // modulation entry 1, grid 4 MHz, not adaptive
    EXPECT_EQ(0x18, r.U8(29));   // kept bit 3, off; RF filter on, norm
    EXPECT_EQ(0x48, r.U8(845));  // no modulation chosen: kept, with B's adaptive rate
    EXPECT_EQ(0x1FFF, r.U16(236));
    // Offset 14 is the eighth word, the "to" of row 4. The typed 12 is read as hexadecimal.
    EXPECT_EQ(0x12, r.U16(752 + 14));
    EXPECT_EQ(4, r.U16(750));
    // Twin() stored 0x80 for this type, and switching on channel B adds 0x20. Channel A's bit is
    // left as it was.
    EXPECT_EQ(0xA0, r.U8(261));  // B's CAT processing switched on
    EXPECT_EQ(0x0500, r.U16(1058));

    // Type 112: one remap pair; types with a shared CAT keep channel A's setting only.
    CardSetupFlags = 0;
    Twin(112);
    Open().Press(IDOK);
    EXPECT_EQ(1, Rec().U16(750));
    EXPECT_EQ(1, Rec().U16(1560));
    EXPECT_EQ(0x0302, Rec().U16(756)) << "rows 2-4 keep their values";
    Twin(116);
    // Bit 5 is planted although type 116 has a shared CAT. OK drops it again, which shows that
    // channel B's bit is not simply carried over.
    Rec().U8(261) = 0xA0;
    Open().Press(IDOK);
    EXPECT_EQ(0x80, Rec().U8(261));
}

// Selection -1 means that a list has nothing chosen. OK must then leave the list's bits as the
// record has them rather than write -1 or entry 0 into them, so before and after are equal in each
// row. Offset 843 is channel B's counterpart of 41.
TEST_F(TwinSheetTest, ListsWithoutAChoiceLeaveTheirBits) {
    struct Case {
        uint8_t type;
        int page;
        int list;
        size_t offset;
        uint8_t before, after;
    } const cases[] = {
        {120, 0, IDC_TWP_MODULATION, 43, 0xF3, 0xF3},
        {120, 0, IDC_TWP_GRID, 43, 0x32, 0x32},
        {145, 0, IDC_TWP_BANDWIDTH, 41, 0x76, 0x76},
        {145, 1, IDC_TWP_FFT, 843, 0xC2, 0xC2},
        {145, 0, IDC_TWP_GUARD, 41, 0x67, 0x67},
        {147, 0, IDC_TWP_INPUT_MODULATION, 42, 0x07, 0x07},
        {245, 0, IDC_TWP_SEARCH_MODE, 42, 0x12, 0x12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " +" << c.offset);
        Twin(c.type);
        // Planted after Twin() and before Open(), so the page meets the value when it is filled.
        // The search code 0x12 stays here because the selection is removed; with the "auto" entry
        // left selected, OK turns the same code into 0x80.
        Rec().U8(c.offset) = c.before;
        Karte_D_TWIN_Sheet& d = Open();
        Page(c.page).Ctrl<ComboBox>(c.list).SetCurSel(-1);
        d.Press(IDOK);
        EXPECT_EQ(c.after, Rec().U8(c.offset));
    }
}

TEST_F(TwinSheetTest, SearchModeViterbiRateAndTheUnlockSwitch) {
    // Byte 42 holds one code that feeds two lists. On type 245, 0xFF reads as DVB-S2, 0x00 as
    // DVB-S and other codes as "auto", stored as 0x80. On type 120 the code is the Viterbi rate:
    // 0x56 shows 5/6 and 0x00 shows "auto", and both are stored unchanged.
    struct Case {
        uint8_t type, code;
        const char* search;
        const char* viterbi;
        uint8_t stored;  // the code OK stores back
    } const cases[] = {{245, 0xFF, "DVB-S2", "auto", 0xFF}, {245, 0x80, "auto", "auto", 0x80},
                       {245, 0x12, "auto", "auto", 0x80},   {245, 0x00, "DVB-S", "auto", 0x00},
                       {120, 0x56, "DVB-S", "5/6", 0x56},   {120, 0x00, "DVB-S", "auto", 0x00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << int(c.code));
        Twin(c.type);
        Rec().U8(42) = c.code;
        Karte_D_TWIN_Sheet& d = Open();
        EXPECT_EQ(c.search, Page(0).Ctrl<ComboBox>(IDC_TWP_SEARCH_MODE).Text());
        EXPECT_EQ(c.viterbi, Page(0).Ctrl<ComboBox>(IDC_TWP_VITERBI).Text());
        d.Press(IDOK);
        EXPECT_EQ(c.stored, Rec().U8(42));
        if (d.HasHandle()) d.DestroyWindow();
    }
    // Without this switch the Viterbi list of a satellite type is disabled, as the layout test
    // checks. The destructor sets the switch back to 0.
    UnlockFieldSwitch = 1;
    Twin(120);
    Open();
    for (int id : {IDC_TWP_SAT_FREQUENCY, IDC_TWP_INPUT, IDC_TWP_SYMBOL_RATE, IDC_TWP_VITERBI,
                   IDC_TWP_OUTPUT_FREQUENCY})
        for (int ch = 0; ch < 2; ++ch) EXPECT_TRUE(Page(ch).GetDlgItem(id)->IsWindowEnabled());
}

TEST_F(TwinSheetTest, TerrestrialInputChannelFromTheChannelTable) {
    // A row whose two names differ: the list shows, selects and looks up the second name.
    ChannelRow& row = Project().channels.rows[30];
    const std::string second = row.Name(1);
    Twin(145);
    // Channel A gets a frequency from the table's second column and so finds its channel. A
    // recognised channel locks the frequency field, while "free" opens it for typing.
    Rec().SetInputFrequency(0, row.Frequency(1));
    Rec().SetInputFrequency(1, 0x4745);  // no channel at 474,5
    Karte_D_TWIN_Sheet& d = Open();
    ComboBox& channelsA = Page(0).Ctrl<ComboBox>(IDC_TWP_INPUT_CHANNEL);
    EXPECT_EQ(second, channelsA.Text());
    EXPECT_FALSE(Page(0).GetDlgItem(IDC_TWP_INPUT_FREQUENCY)->IsWindowEnabled());
    EXPECT_EQ("free", Page(1).Ctrl<ComboBox>(IDC_TWP_INPUT_CHANNEL).Text());
    EXPECT_TRUE(Page(1).GetDlgItem(IDC_TWP_INPUT_FREQUENCY)->IsWindowEnabled());
    EXPECT_EQ("474,5", Page(1).GetDlgItemText(IDC_TWP_INPUT_FREQUENCY));

    // Choosing a channel puts its frequency in at the next tick, with 7 MHz below 300 MHz.
    const ChannelTable& table = Project().channels;
    // Selects by the second name, since that is what the list holds, and then lets one tick pass,
    // because the selection itself does not yet fill in the frequency. The row is returned by
    // value.
    auto chooseRow = [&](int page, int r) {
        ComboBox& list = Page(page).Ctrl<ComboBox>(IDC_TWP_INPUT_CHANNEL);
        list.UserSelect(list.FindStringExact(-1, table.rows[r].Name(1)));
        host.RunFor(100);
        return table.rows[r];
    };
    // Finds one channel on either side of the 300 MHz border. The upper byte of a packed decimal
    // frequency holds the hundreds and tens of MHz, so 0x10 to 0x2F covers 100 to 299 MHz and 0x30
    // upwards starts at 300 MHz. Rows named "----" are passed over.
    int low = -1, high = -1;
    for (int r = 0; r < table.rowCount; ++r) {
        if (table.rows[r].Name(1) == "----") continue;
        const int top = table.rows[r].Frequency(1) >> 8;
        if (top >= 0x10 && top < 0x30 && low < 0) low = r;
        if (top >= 0x30 && high < 0) high = r;
    }
    // Both indexes are used to address table rows below, so the test has to stop here if one is
    // still -1.
    ASSERT_GE(low, 0);
    ASSERT_GE(high, 0);
    ChannelRow lowRow = chooseRow(1, low);
    EXPECT_EQ(lowRow.FrequencyText(1), Page(1).GetDlgItemText(IDC_TWP_INPUT_FREQUENCY));
    EXPECT_EQ("7 MHz", Page(1).Ctrl<ComboBox>(IDC_TWP_BANDWIDTH).Text());
    EXPECT_FALSE(Page(1).GetDlgItem(IDC_TWP_INPUT_FREQUENCY)->IsWindowEnabled());
    chooseRow(1, high);
    EXPECT_EQ("8 MHz", Page(1).Ctrl<ComboBox>(IDC_TWP_BANDWIDTH).Text());
    ComboBox& channelsB = Page(1).Ctrl<ComboBox>(IDC_TWP_INPUT_CHANNEL);
    // The last entry of the list is "free". Choosing it opens the frequency field again but leaves
    // the frequency of the channel chosen before, which is why OK stores the value of the high
    // row.
    channelsB.UserSelect(channelsB.GetCount() - 1);
    host.RunFor(100);
    EXPECT_TRUE(Page(1).GetDlgItem(IDC_TWP_INPUT_FREQUENCY)->IsWindowEnabled());
    d.Press(IDOK);
    EXPECT_EQ(table.rows[high].Frequency(1), Rec().InputFrequency(1));
}

// Channel B is set to channel A's frequency plus the grid spacing: 306,0 with entry 0 (2 MHz)
// gives 308,0, and 450,0 with entry 2 (6 MHz) gives 456,0. The rows typed as 306,3 fit quarter MHz
// steps shown without their second decimal: 306,25 plus 8,75 is 315,0 and 306,25 plus 8,25 is
// 314,5.
TEST_F(TwinSheetTest, ChannelBFollowsChannelAOneTickAfterTheFieldIsLeft) {
    struct Case {
        uint8_t type;
        int setup;
        const char* typed;
        int grid;
        const char* a;
        const char* b;
        // The two low bits of byte 43 after OK. With setup value 2, entries 2 and 4 are both
        // stored as 3; type 114 without that flag stores 0.
        uint8_t gridBits;
    } const cases[] = {
        {120, 0, "306,0", 3, "306,0", "314,0", 3},
        {120, 0, "306,0", 0, "306,0", "308,0", 0},
        {113, 0, "450,0", 2, "450,0", "456,0", 2},
        {114, 0, "306,3", 4, "306,2", "315,0", 0},
        {120, 2, "306,3", 4, "306,2", "315,0", 3},
        {120, 2, "306,3", 2, "306,2", "314,5", 3},
        {120, 2, "306,6", 2, "306,5", "314,7", 3},
        {120, 0, "995,0", 3, "995,0", "314,0", 3},  // past 999,9 MHz: channel B stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.typed << " grid " << c.grid);
        CardSetupFlags = static_cast<uint8_t>(c.setup);
        Twin(c.type);
        // Has to follow Twin(), which has just given the label that belongs to 306,0. The tests
        // that type an output frequency on page A put "free" here first.
        Rec().SetLabel(0, "free");
        Karte_D_TWIN_Sheet& d = Open();
        host.RunFor(100);  // the first tick puts B on A's grid once
        EXPECT_EQ("314,0", Page(1).GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
        Page(0).Ctrl<ComboBox>(IDC_TWP_GRID).UserSelect(c.grid);
        Page(0).Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserFocus();
        Page(0).Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserType(c.typed);
        // While the field still has the focus, a half-typed frequency must not move channel B.
        // Giving the focus to the modulation list ends the typing, and the tick after that does
        // the work.
        EXPECT_EQ("314,0", Page(1).GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
        Page(0).Ctrl<ComboBox>(IDC_TWP_MODULATION).UserFocus();  // the field is left
        host.RunFor(100);
        EXPECT_EQ(c.a, Page(0).GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
        EXPECT_EQ(c.b, Page(1).GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
        d.Press(IDOK);
        EXPECT_EQ(c.gridBits, Rec().U8(43) & 3);
        EXPECT_EQ(std::string(c.b), FormatBcdFrequency(Rec().U8(849), Rec().U8(848), false));
    }
    CardSetupFlags = 0;

    // Fixed distance: channel A "free" at 450,0 puts channel B at 458,0.
    Twin(112);
    Rec().SetLabel(0, "free");
    Open();
    host.RunFor(100);
    Page(0).Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserType("450,0");
    host.RunFor(100);
    EXPECT_EQ("458,0", Page(1).GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
}

// When the tick rewrites channel B's output fields, choices made on page B and not yet stored must
// survive. Otherwise moving channel A would switch channel B off again or put back its old
// modulation.
TEST_F(TwinSheetTest, ChannelBFollowingChannelAKeepsWhatWasChosenOnPageB) {
    struct Case {
        uint8_t type;
        int setup;
        const char* typed;  // channel A's new output frequency (nullptr: none)
        int grid;           // channel A's new grid entry (-1: none)
        int rfFilter;       // channel A's new RF filter entry (-1: none)
        const char* b;      // channel B's output frequency that follows
    } const cases[] = {
        {120, 0, "322,0", -1, -1, "330,0"}, {120, 0, nullptr, 0, -1, "308,0"},
        {121, 0, nullptr, -1, 1, "314,0"},  {114, 0, "306,3", 4, -1, "315,0"},
        {120, 2, "306,3", 2, -1, "314,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " setup " << c.setup);
        CardSetupFlags = static_cast<uint8_t>(c.setup);
        Twin(c.type);
        Rec().SetLabel(0, "free");
        // The button on page B toggles, so channel B has to start switched off for the press below
        // to switch it on.
        ASSERT_TRUE(Rec().OutputOff(1));
        Karte_D_TWIN_Sheet& d = Open();
        host.RunFor(100);
        // Channel B switched on with another modulation, then channel A's output changed.
        d.Sheet()->SetActivePage(1);
        Page(1).Press(IDC_TWP_ACTIVE);
        Page(1).Ctrl<ComboBox>(IDC_TWP_MODULATION).UserSelect(2);
        d.Sheet()->SetActivePage(0);
        Karte_D_Twin_Page& a = Page(0);
        if (c.grid >= 0) a.Ctrl<ComboBox>(IDC_TWP_GRID).UserSelect(c.grid);
        if (c.rfFilter >= 0) a.Ctrl<ComboBox>(IDC_TWP_RF_FILTER).UserSelect(c.rfFilter);
        if (c.typed) {
            a.Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserFocus();
            a.Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserType(c.typed);
            a.Ctrl<ComboBox>(IDC_TWP_MODULATION).UserFocus();
        }
        host.RunFor(100);
        Karte_D_Twin_Page& b = Page(1);
        EXPECT_EQ(c.b, b.GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
        // The record's label for channel B already matches the page at this point, before OK: the
        // tick updates the label together with the frequency.
        EXPECT_EQ(Rec().Label(1), b.GetDlgItemText(IDC_TWP_OUTPUT_CHANNEL));
        EXPECT_EQ(a.Ctrl<ComboBox>(IDC_TWP_GRID).Text(), b.Ctrl<ComboBox>(IDC_TWP_GRID).Text());
        EXPECT_EQ(a.Ctrl<ComboBox>(IDC_TWP_RF_FILTER).Text(),
                  b.Ctrl<ComboBox>(IDC_TWP_RF_FILTER).Text());
        EXPECT_EQ(BST_CHECKED, b.IsDlgButtonChecked(IDC_TWP_ACTIVE));
        EXPECT_EQ(2, b.Ctrl<ComboBox>(IDC_TWP_MODULATION).GetCurSel());
        d.Press(IDOK);
        ASSERT_FALSE(d.HasHandle());
        EXPECT_FALSE(Rec().OutputOff(1));
        // The modulation sits in the upper half of byte 845. Twin() stored entry 4 there and entry
        // 2 was chosen, so 0x40 has become 0x20.
        EXPECT_EQ(0x20, Rec().U8(845) & 0xF0);
        EXPECT_EQ(std::string(c.b), FormatBcdFrequency(Rec().U8(849), Rec().U8(848), false));
        if (c.rfFilter >= 0) {
            EXPECT_EQ(0, Rec().U8(29) & 0x40) << "RF filter switched on";
        }
    }
    CardSetupFlags = 0;
}

TEST_F(TwinSheetTest, OneTimerActionPerTick) {
    // An input channel chosen and the format switched on one tick: the channel first, the
    // format at the next tick.
    Twin(145);
    Open();
    host.RunFor(100);
    ComboBox& list = Page(0).Ctrl<ComboBox>(IDC_TWP_INPUT_CHANNEL);
    list.UserSelect(0);
    Opt(0).Press(IDC_TWO_TS_FORMAT);
    host.RunFor(100);
    EXPECT_EQ(Project().channels.rows[0].FrequencyText(1),
              Page(0).GetDlgItemText(IDC_TWP_INPUT_FREQUENCY));
    EXPECT_EQ(1, HexIdDisplay);
    host.RunFor(100);
    EXPECT_EQ(0, HexIdDisplay);
}

TEST_F(TwinSheetTest, OptionsVisibilityByTypeChannelAndCapability) {
    // The CAT group shows in three ways. Types with a shared CAT show it regardless of the flags.
    // Type 121 shows it when setup bit 0 is set or the record already has CAT bits. Types that
    // store no CAT hide it even when both hold, as the first row checks.
    struct Case {
        uint8_t type;
        int setup;
        uint8_t cat;
        bool group, remapRow1, remapRow2, filter, ids;
    } const cases[] = {
        {120, 1, 0x80, false, true, true, true, false},
        {121, 0, 0x00, false, true, true, true, false},
        {121, 1, 0x00, true, true, true, true, false},
        {121, 0, 0x80, true, true, true, true, false},
        {112, 0, 0x00, false, true, false, true, false},
        {114, 0, 0x00, false, false, false, true, false},
        {115, 0, 0x00, true, false, false, true, false},
        {116, 0, 0x00, true, false, false, false, false},
        {124, 0, 0x00, true, false, false, false, false},
        {122, 0, 0x00, false, true, true, true, true},
        {146, 1, 0x80, false, true, true, true, true},
        {245, 0, 0x80, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " setup " << c.setup);
        CardSetupFlags = static_cast<uint8_t>(c.setup);
        Twin(c.type);
        Rec().U8(261) = c.cat;
        Karte_D_TWIN_Sheet& d = Open();
        Karte_D_Twin_Page_opt& a = Opt(0);
        EXPECT_EQ(c.group, a.GetDlgItem(IDC_TWO_CA_GROUP)->IsWindowVisible());
        EXPECT_EQ(c.group, a.GetDlgItem(IDC_TWO_OPERATOR)->IsWindowVisible());
        EXPECT_EQ(c.remapRow1, a.GetDlgItem(IDC_TWO_REMAP1_FROM)->IsWindowEnabled());
        EXPECT_EQ(c.remapRow2, a.GetDlgItem(IDC_TWO_REMAP2_TO)->IsWindowEnabled());
        EXPECT_EQ(c.filter, a.GetDlgItem(IDC_TWO_PID4)->IsWindowEnabled());
        EXPECT_EQ(c.ids, a.GetDlgItem(IDC_TWO_TS_ID)->IsWindowEnabled());
        EXPECT_EQ(c.ids, Opt(1).GetDlgItem(IDC_TWO_ON_ID)->IsWindowEnabled());
        if (!c.remapRow1) {
            EXPECT_EQ("", a.GetDlgItemText(IDC_TWO_REMAP1_FROM));
        }
        if (c.remapRow1 && !c.remapRow2) {
            EXPECT_EQ("", a.GetDlgItemText(IDC_TWO_REMAP2_FROM));
        }
        const bool internet = c.type == 116 || c.type == 124;
        EXPECT_EQ(internet ? "Parameter of the internet service"
                           : "Parameter of the processed CA_descriptor()",
                  a.GetDlgItemText(IDC_TWO_CA_GROUP));
        if (internet) {
            EXPECT_EQ("Internet ID editing", a.GetDlgItemText(IDC_TWO_CAT));
            EXPECT_EQ("Net provider ID:", a.GetDlgItemText(IDC_TWO_CA_SYSTEM_LABEL));
            EXPECT_EQ("Net ID:", a.GetDlgItemText(IDC_TWO_OPERATOR_LABEL));
        }
        // With a shared CAT the setting is edited on channel A's page alone; channel B's page
        // shows the same controls disabled.
        if (IsOneOf(c.type, {115, 116, 124})) {
            EXPECT_TRUE(a.GetDlgItem(IDC_TWO_CAT)->IsWindowEnabled());
            EXPECT_FALSE(Opt(1).GetDlgItem(IDC_TWO_CAT)->IsWindowEnabled());
            EXPECT_FALSE(Opt(1).GetDlgItem(IDC_TWO_CA_SYSTEM)->IsWindowEnabled());
        }
        // A type without CAT processing stores none, whatever the card reported.
        if (!CatStored(c.type)) {
            d.Press(IDOK);
            host.VerifyAllUsed();
            EXPECT_EQ(0x00, Rec().U8(261));
        }
        if (d.HasHandle()) d.DestroyWindow();
    }
}

TEST_F(TwinSheetTest, CatSettingsOfChannelAMirroredOnChannelBWhileItsTabIsShown) {
    Twin(115);
    Karte_D_TWIN_Sheet& d = Open();
    Opt(0).Ctrl<Edit>(IDC_TWO_CA_SYSTEM).UserType("1234");
    host.RunFor(100);
    EXPECT_EQ("0B00", Opt(1).GetDlgItemText(IDC_TWO_CA_SYSTEM)) << "only on tab 3";
    // Tab 3 holds the options of channel B. The copy is made by the tick while this tab is the
    // active one, so the value typed earlier on channel A arrives only now.
    d.Sheet()->SetActivePage(3);
    host.RunFor(100);
    EXPECT_EQ("1234", Opt(1).GetDlgItemText(IDC_TWO_CA_SYSTEM));
    Opt(0).Ctrl<Edit>(IDC_TWO_OPERATOR).UserType("0077");
    Opt(0).Press(IDC_TWO_CAT);  // off
    host.RunFor(100);
    EXPECT_EQ(BST_UNCHECKED, Opt(1).IsDlgButtonChecked(IDC_TWO_CAT));
    EXPECT_EQ("0077", Opt(1).GetDlgItemText(IDC_TWO_OPERATOR));
    d.Press(IDOK);
    // Twin() stored 0x80 for type 115. Switching off channel A's CAT clears the byte, while the CA
    // system typed earlier is still stored.
    EXPECT_EQ(0x00, Rec().U8(261));
    EXPECT_EQ(0x1234, Rec().U16(262));
}

TEST_F(TwinSheetTest, IdentitiesSwitchBetweenHexAndDecimalOnBothPages) {
    Twin(145);
    Open();
    // 0x1001 is 4097, the text expected after the switch to decimal. The 2A typed on channel B is
    // hexadecimal for 42; were it not read before the base changes, its text would be taken for a
    // decimal number.
    EXPECT_EQ("1001", Opt(0).GetDlgItemText(IDC_TWO_TS_ID));
    EXPECT_EQ("hex", Opt(0).GetDlgItemText(IDC_TWO_TS_FORMAT));
    Opt(1).Ctrl<Edit>(IDC_TWO_TS_ID).UserType("2A");
    Opt(1).Press(IDC_TWO_ON_FORMAT);
    host.RunFor(100);
    EXPECT_EQ(0, HexIdDisplay);
    EXPECT_EQ("4097", Opt(0).GetDlgItemText(IDC_TWO_TS_ID));
    EXPECT_EQ("0042", Opt(1).GetDlgItemText(IDC_TWO_TS_ID)) << "the typed id taken first";
    EXPECT_EQ("dec", Opt(0).GetDlgItemText(IDC_TWO_TS_FORMAT));
    EXPECT_EQ("dec", Opt(1).GetDlgItemText(IDC_TWO_ON_FORMAT));
    // Decimal identifiers above 32767 are kept whole; one past 65535 is refused with a
    // message, at the next switch of the base and at OK, and the editor stays open.
    const uint16_t onId = Rec().OriginalNetworkId(0);
    Opt(0).Ctrl<Edit>(IDC_TWO_TS_ID).UserType("40000");
    Opt(0).Ctrl<Edit>(IDC_TWO_ON_ID).UserType("70000");
    // The refusal comes from the timer tick after the button press, so the expected message is
    // registered before both.
    host.Expect("Wrong input!", IDOK);
    Opt(0).Press(IDC_TWO_ON_FORMAT);
    host.RunFor(100);
    EXPECT_EQ(0, HexIdDisplay) << "the base stays while an identity is refused";
    EXPECT_EQ("70000", Opt(0).GetDlgItemText(IDC_TWO_ON_ID));
    host.Expect("Wrong input!", IDOK);
    editor_->Press(IDOK);
    EXPECT_TRUE(editor_->HasHandle());
    // The refused OK leaves the original identity in the record, and the 70000 stays in its field
    // for correction.
    EXPECT_EQ(onId, Rec().OriginalNetworkId(0));
    Opt(0).Ctrl<Edit>(IDC_TWO_ON_ID).UserType("65535");
    editor_->Press(IDOK);
    EXPECT_FALSE(editor_->HasHandle());
    EXPECT_EQ(40000, Rec().TransportStreamId(0));
    EXPECT_EQ(65535, Rec().OriginalNetworkId(0));
}

// A PID has 13 bits, so 0x1FFF is the largest. Larger input is refused and not masked: E001 would
// otherwise turn into PID 1. The message names the channel whose page holds the field.
TEST_F(TwinSheetTest, PidsAbove1FFFAreRefusedAndTheEditorStaysOpen) {
    Twin(120);
    Karte_D_TWIN_Sheet& d = Open();
    Opt(1).Ctrl<Edit>(IDC_TWO_REMAP2_TO).UserType("2000");
    host.Expect("Wrong input (Channel B)!", IDOK);
    d.Press(IDOK);
    EXPECT_TRUE(d.HasHandle());
    // Offset 6 is the "to" word of row 2. It still has the value from Twin(), so the refused input
    // did not reach the record.
    EXPECT_EQ(0x0403, Rec().U16(1562 + 6));
    Opt(1).Ctrl<Edit>(IDC_TWO_REMAP2_TO).UserType("1FFF");
    Opt(0).Ctrl<Edit>(IDC_TWO_PID3).UserType("E001");
    host.Expect("Wrong input (Channel A)!", IDOK);
    d.Press(IDOK);
    EXPECT_TRUE(d.HasHandle());
    Opt(0).Ctrl<Edit>(IDC_TWO_PID3).UserType("");  // an emptied field keeps its value
    d.Press(IDOK);
    EXPECT_FALSE(d.HasHandle());
    EXPECT_EQ(0x1FFF, Rec().U16(1562 + 6));
    EXPECT_EQ(0x0102, Rec().U16(240));
    host.VerifyAllUsed();
}

TEST_F(TwinSheetTest, ErrorInfoButtonByTheStatusBitsAndTheCardsErrorBytes) {
    // The button needs both a status flag and a nonzero error byte. Page A goes by 0x10 in its own
    // status, and page B shows the button for 0x80 in its status or for channel A's flag. The last
    // row has flags but error bytes of 0, so both buttons stay hidden.
    struct Case {
        uint8_t statusA, statusB, first, second;
        bool shownA, shownB;
    } const cases[] = {
        {0x10, 0x00, 0x04, 0x81, true, true},  // page B also asks channel A's byte
        {0x00, 0x80, 0x04, 0x00, false, true},
        {0x00, 0x00, 0x04, 0x81, false, false},
        {0x90, 0x00, 0x00, 0x00, false, false},  // flagged, but no error: stays hidden
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.statusA) << "/" << int(c.statusB));
        Twin(121);
        CardStatusArea& status = Project().cardStatus[0];
        status.SetValidMark(kSlot, 0, 1);
        status.SetValidMark(kSlot, 1, 1);
        status.StatusByte(kSlot, 0) = c.statusA;
        status.StatusByte(kSlot, 1) = c.statusB;
        status.U8(CardStatusArea::FurtherStatusOffset(kSlot)) = c.first;
        status.U8(CardStatusArea::FurtherStatusOffset(kSlot) + 1) = c.second;
        Karte_D_TWIN_Sheet& d = Open();
        EXPECT_EQ(c.shownA, Page(0).GetDlgItem(IDC_TWP_ERROR_INFO)->IsWindowVisible());
        EXPECT_EQ(c.shownB, Page(1).GetDlgItem(IDC_TWP_ERROR_INFO)->IsWindowVisible());
        d.DestroyWindow();
    }
    Twin(121);
    Project().cardStatus[0].StatusByte(kSlot, 0) = 0x10;
    Project().cardStatus[0].SetValidMark(kSlot, 0, 1);
    Project().cardStatus[0].U8(CardStatusArea::FurtherStatusOffset(kSlot)) = 0x04;
    Project().cardStatus[0].U8(CardStatusArea::FurtherStatusOffset(kSlot) + 1) = 0x81;
    Open();
    // The caption gives the two error bytes in hexadecimal. The text is built from them as in the
    // first test: 0x04 gives one TSP line and 0x81 gives two modulator lines.
    host.Expect("Error info (0x04/0x81)", IDOK);
    Page(0).Press(IDC_TWP_ERROR_INFO);
    ASSERT_EQ(1u, host.Prompts().size());
    EXPECT_EQ("TSP: Software version\nModulator: No software\nModulator: Hardware\n",
              host.Prompts()[0].text);
}

TEST_F(TwinSheetTest, ReadCardOfATypeWithOptions) {
    sim::Card& card = Twin(121);
    card.status = {0x10, 0x02, 0x04, 0x81};
    // Filter words arrive with the high byte first and bit 15 as the used mark: 0x81, 0x11 is
    // 0x8111, and 0x0111 goes into the record.
    card.subCommands.blocks[{0x10, 0}] = {0x81, 0x11, 0x81, 0x12};  // with the used mark
    card.subCommands.blocks[{0x36, 0}] = {0x05, 0x00, 0x12, 0x34};
    card.subCommands.lists[{0x6C, 0}] = {1, {0x0100, 0x0200}};
    sim::CardSubCommands::NetworkInfo& info = card.subCommands.networkInfo;
    info.tsId = {0x1089, 0x1090};
    info.onId = {0x0001, 0x0002};
    info.status = {0x01, 0x03};
    // With the stored status emptied, the error button can appear after the read only through the
    // status that the read itself fetched.
    Project().cardStatus[0].Clear();
    Karte_D_TWIN_Sheet& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_TWS_READ);
    EXPECT_TRUE(host.Prompts().empty());
    // The order matters as well as the content: the version request 0xE6 comes ahead of the
    // sub-commands, and 0xE8 closes the transfer. The read sub-commands have write partners one
    // number apart, such as 0x44 and 0x43, 0x10 and 0x11, or 0x36 and 0x35, which the Program
    // tests expect.
    const std::vector<int> expected{0x40,   0xE6,   0x00,   0xE744, 0xE710, 0xE721, 0xE76C,
                                    0xE76C, 0xE736, 0xE740, 0xE742, 0xE7A4, 0xE8};
    std::vector<int> requests = Requests();
    // The unit's identification (0x42 first) is not the card's.
    ASSERT_FALSE(requests.empty());
    requests.erase(requests.begin(), std::find(requests.begin(), requests.end(), 0x40));
    EXPECT_EQ(expected, requests);
    const CardRecord& r = Rec();
    EXPECT_EQ(0x0111, r.U16(236));
    EXPECT_EQ(0x0112, r.U16(238));
    EXPECT_EQ(1, r.U16(750));
    EXPECT_EQ(0x0100, r.U16(752));
    // The answer to 0x36 supplies both settings: its first byte becomes the NIT flags and its last
    // two bytes the network id 0x1234.
    EXPECT_EQ(0x05, Settings().NitFlags());
    EXPECT_EQ(0x1234, Settings().I32(ProjectSettings::kNetworkId));
    EXPECT_EQ(0x1089, r.TransportStreamId(0)) << "state 1: read";
    EXPECT_EQ(0x1002, r.TransportStreamId(1)) << "state 3: no signal, kept";
    EXPECT_EQ(1, r.U8(CardRecord::kReadMark));
    EXPECT_TRUE(Page(0).GetDlgItem(IDC_TWP_ERROR_INFO)->IsWindowVisible());
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_TWS_PROGRESS).GetPos());
    EXPECT_EQ("", d.GetDlgItemText(IDC_TWS_STATUS_LINE));
    EXPECT_EQ("1089", Opt(0).GetDlgItemText(IDC_TWO_TS_ID));
}

TEST_F(TwinSheetTest, ReadCardShortStreamIdentificationAndRestrictedTypes) {
    // An answer of four bytes carries no state: nothing is taken, whatever was read before.
    // The network name's answer before it leaves ones in the request buffer.
    sim::Card& card = Twin(120);
    // An answer normally has five bytes per channel: two for each identity, then the state. State
    // 1 means read, so if a leftover 0x01 were taken as the state of this short answer, 0x1089
    // would replace the stored 0x1001.
    card.subCommands.queued[0x42] = {{0x10, 0x89, 0x00, 0x01}};
    card.subCommands.blocks[{0x40, 0}] = std::vector<uint8_t>(17, 0x01);
    Open().Press(IDC_TWS_READ);
    EXPECT_EQ(0x1001, Rec().TransportStreamId(0));
    EXPECT_EQ(0x1002, Rec().TransportStreamId(1));

    // Type 116 reads no filters, no network settings and no stream identities.
    Twin(116);
    Open();
    headEnd.ClearReceived();
    editor_->Press(IDC_TWS_READ);
    EXPECT_EQ((std::vector<int>{0x44}), SubCommands());

    // The typed program packet names of the input kinds that type them stay over a read.
    Twin(122);
    Open();
    Page(0).Ctrl<Edit>(IDC_TWP_PACKET_EDIT).UserType("Bouquet A");
    Page(1).Ctrl<Edit>(IDC_TWP_PACKET_EDIT).UserType("Bouquet B");
    editor_->Press(IDC_TWS_READ);
    EXPECT_EQ("Bouquet A", Page(0).GetDlgItemText(IDC_TWP_PACKET_EDIT));
    EXPECT_EQ("Bouquet B", Rec().NameText(1));
}

TEST_F(TwinSheetTest, TypedNamesStayWhenAnotherInstalledTypeIsTakenOver) {
    for (uint8_t type : {122, 144, 146}) {
        SCOPED_TRACE(int{type});
        sim::Card& card = Twin(type);
        Open();
        Page(0).Ctrl<Edit>(IDC_TWP_PACKET_EDIT).UserType("Bouquet A");
        Page(1).Ctrl<Edit>(IDC_TWP_PACKET_EDIT).UserType("Bouquet B");
        // The card in the slot changes its type while the editor for the old type is open. Read
        // notices this and asks; after "yes" it asks for a new editor through ReopenEditorFlag,
        // and the typed names have to be in the record by then.
        card.type = 121;
        host.Expect("Continue?", IDYES);
        editor_->Press(IDC_TWS_READ);
        host.VerifyAllUsed();
        EXPECT_EQ(1, ReopenEditorFlag);
        EXPECT_EQ("Bouquet A", Rec().NameText(0));
        EXPECT_EQ("Bouquet B", Rec().NameText(1));
        // Cleared by hand because the constructor does it once per test, not once per round. A
        // flag left at 1 would let the next round pass without a new request.
        ReopenEditorFlag = 0;
        if (editor_->HasHandle()) editor_->DestroyWindow();
    }
}

TEST_F(TwinSheetTest, ProgramCardWithNetworkInformationOff) {
    Twin(121);
    // Set to the value that a finished read leaves, so Program treats the card as already read and
    // raises no prompt.
    Rec().U8(CardRecord::kReadMark) = 1;
    Karte_D_TWIN_Sheet& d = Open();
    const std::vector<int> expected{0xE6,   0xE743, 0xE711, 0xE722, 0xE76D,
                                    0xE76D, 0xE735, 0xE7A5, 0x03,   0xE8};
    EXPECT_EQ(expected, ProgramRequests(d));
    // Index 5 is the sixth 0xE7 telegram: 0x43, 0x11, 0x22 and 0x6D twice come before 0x35. With
    // NitFlags at 0, its two flag bytes are 0 as well.
    const Bytes nit = Sent(0xE7)[5];
    EXPECT_EQ((Bytes{5, 0x35, 0x00, 0x00}), Bytes(nit.begin() + 7, nit.begin() + 11));
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_TWS_PROGRESS).GetPos());
}

// The internet and shared-CAT types keep no filters, remaps or network information of their
// own: Program card sends their identifiers, the level adjustment where the card has one, and
// the record.
TEST_F(TwinSheetTest, ProgramCardOfTheTypesWithoutFilters) {
    struct Case {
        uint8_t type;
        std::vector<int> requests;
    };
    const Case cases[] = {{116, {0xE6, 0xE743, 0x03, 0xE8}},
                          {124, {0xE6, 0xE743, 0xE7A5, 0x03, 0xE8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Twin(c.type);
        Rec().U8(CardRecord::kReadMark) = 1;
        Karte_D_TWIN_Sheet& d = Open();
        EXPECT_EQ(c.requests, ProgramRequests(d));
        d.DestroyWindow();
    }
}

TEST_F(TwinSheetTest, NetworkInformationStepByTheCardsStates) {
    using Script = std::deque<std::vector<uint8_t>>;
    // Two groups of five zero bytes, one per channel. State 0 means that the card has not
    // finished, so the editor has to ask again.
    const std::vector<uint8_t> waiting(10, 0);
    struct Case {
        const char* what;
        uint8_t firmware;
        Script script;
        bool nameB;
        int polls;
        const char* message;  // caption and reason, or none
        const char* reason;
        // The identities expected in the record. 0x1001 and 0x1002 are the values from Twin(), so
        // they mean that nothing was taken for that channel.
        uint16_t tsA, tsB;
    } const cases[] = {
        {"both read at the second poll", 0x30,
         Script{waiting, {0x10, 0x89, 0, 1, 1, 0x10, 0x90, 0, 1, 1}}, true, 2, nullptr, nullptr,
         0x1089, 0x1090},
        {"no signal on B", 0x30, Script{{0x10, 0x89, 0, 1, 1, 0, 0, 0, 0, 2}}, true, 1,
         "1. Base-unit / 3. Plug-in card / Channel B", "Reason: No SAT-Signal!", 0x1089, 0x1002},
        {"special version", 0x50, Script{{0, 0, 0, 0, 2, 0, 0, 0, 0, 2}}, true, 1,
         "1. Base-unit / 3. Plug-in card / Channel A / Channel B",
         "Reason: Special software version!", 0x1001, 0x1002},
        {"special mode on B", 0x30, Script{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10}}, true, 1,
         "1. Base-unit / 3. Plug-in card / Channel A / Channel B", "Reason: Special software mode!",
         0x1001, 0x1002},
        {"identities in special mode on B are not taken", 0x30,
         Script{{0x10, 0x89, 0, 1, 1, 0x10, 0x90, 0, 1, 0x11}}, true, 1,
         "1. Base-unit / 3. Plug-in card / Channel B", "Reason: Special software mode!", 0x1089,
         0x1002},
        {"B without a name is not waited for", 0x30, Script{{0x10, 0x89, 0, 1, 1}}, false, 1,
         nullptr, nullptr, 0x1089, 0x1002},
        {"never", 0x30, Script{waiting}, true, 25,
         "1. Base-unit / 3. Plug-in card / Channel A / Channel B", nullptr, 0x1001, 0x1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Card& card = Twin(120);
        card.firmware = c.firmware;
        card.subCommands.queued[0x42] = c.script;
        Rec().U8(CardRecord::kReadMark) = 1;
        // Twin() leaves channel B switched off. The channel has to be on here so that its state
        // takes part in the step.
        Rec().U8(835) = 0;  // channel B on
        if (!c.nameB) Rec().SetName(1, "");
        Settings().NitFlags() = 0x01;
        Settings().SetI32(ProjectSettings::kNetworkId, 0x1234);
        Karte_D_TWIN_Sheet& d = Open();
        headEnd.ClearReceived();
        host.ClearPrompts();
        // The prompts are expected in this order: first the failure message, if the row has one,
        // then the general hint, which comes in each case.
        if (c.message) host.Expect(c.message, IDOK);
        host.Expect("Information!", IDOK);
        const uint32_t start = clock.TickCount();
        d.Press(IDC_TWS_PROGRAM);
        host.VerifyAllUsed();
        // With usable or final states in the first answer, one poll is enough; a waiting answer
        // costs one more. A card that stays at state 0 is given up after 25 polls.
        EXPECT_EQ(c.polls, Count(0x42));
        // The record goes out twice when the network step runs, against once when the network
        // information is off.
        EXPECT_EQ(2u, Sent(0x03).size());
        const Bytes preparation = Sent(0xE7)[0];
        // The flag byte sent here is 0x80 and not the 0x01 from the settings, followed by the
        // network id 0x1234 with its high byte first.
        EXPECT_EQ((Bytes{5, 0x35, 0x80, 0x00, 0x12, 0x34}),
                  Bytes(preparation.begin() + 7, preparation.begin() + 13));
        if (c.message) {
            const std::string& text = host.Prompts()[0].text;
            EXPECT_EQ(0u, text.find("It was not possible to read the network information!\n"
                                    "The network information of the database will be taken.\n\n"));
            if (c.reason)
                EXPECT_NE(std::string::npos, text.find(c.reason));
            else
                EXPECT_EQ(std::string::npos, text.find("Reason"));
        }
        EXPECT_EQ(c.tsA, Rec().TransportStreamId(0));
        EXPECT_EQ(c.tsB, Rec().TransportStreamId(1));
        if (c.polls == 25) {
            // 2 s before the first poll, then 25 polls of 500 + 1500 ms, the restart waits.
            const uint32_t took = clock.TickCount() - start;
            // The waiting alone is 2 s + 25 x 2 s = 52 s on the test clock. The upper bound adds
            // 12 s for the restart and the remaining traffic, giving 64 s.
            EXPECT_GE(took, 2000u + 25 * 2000u);
            EXPECT_LT(took, 2000u + 25 * 2000u + 7000u + 5000u);
        }
        EXPECT_EQ(
            "To update the network information'\nof all plug-in cards, please use now\nthe "
            "function 'Program System!",
            host.Prompts().back().text);
        d.DestroyWindow();
    }
}

TEST_F(TwinSheetTest, ProgramCardHintRulesAndARefusedOutputRate) {
    // Bit 3 suppresses the step and the hint.
    Twin(120);
    Rec().U8(CardRecord::kReadMark) = 1;
    // 0x09 is bit 0, which asks for the network step, together with bit 3, which overrides it. No
    // 0x42 poll is sent.
    Settings().NitFlags() = 0x09;
    Karte_D_TWIN_Sheet& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_TWS_PROGRAM);
    EXPECT_EQ(0, Count(0x42));
    EXPECT_TRUE(host.Prompts().empty());

    // A refused output rate sends nothing and still shows the hint.
    Settings().NitFlags() = 0x01;
    Page(0).Ctrl<ComboBox>(IDC_TWP_OUTPUT_SYMBOL_RATE).UserType("9,000");
    headEnd.ClearReceived();
    host.Expect("Error RF-Output A !", IDOK);
    host.Expect("Information!", IDOK);
    d.Press(IDC_TWS_PROGRAM);
    host.VerifyAllUsed();
    EXPECT_TRUE(headEnd.Received().empty());
    EXPECT_TRUE(d.HasHandle());
}

TEST_F(TwinSheetTest, ProgramCardThroughAPseudoTerminal) {
    Twin(113);
    Rec().U8(CardRecord::kReadMark) = 1;
    // Switched over before the editor opens, so the transfer of the Program button runs through a
    // real terminal device. The test ends here if none can be set up.
    ASSERT_TRUE(UsePseudoTerminal());
    Karte_D_TWIN_Sheet& d = Open();
    d.Press(IDC_TWS_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(1u, Sent(0x03).size());
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_TWS_PROGRESS).GetPos());
}

// Channel B is put one spacing from channel A as A is stored: "95,25" is kept as 95,2 MHz.
TEST_F(TwinSheetTest, ChannelBFollowsChannelAAsStored) {
    Twin(120);
    Rec().SetLabel(0, "free");
    Karte_D_TWIN_Sheet& d = Open();
    host.RunFor(100);
    Page(0).Ctrl<ComboBox>(IDC_TWP_GRID).UserSelect(0);  // 2 MHz
    Page(0).Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserFocus();
    Page(0).Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserType("95,25");
    Page(0).Ctrl<ComboBox>(IDC_TWP_MODULATION).UserFocus();
    host.RunFor(100);
    d.Press(IDOK);
    // 95,25 is cut to 95,2, which is 0x0952. Adding the 2,0 MHz grid to that value gives 97,2,
    // stored as 0x0972.
    EXPECT_EQ(0x0952, Rec().OutputFrequency(0));
    EXPECT_EQ(0x0972, Rec().OutputFrequency(1));  // 2,0 MHz above A
}

TEST_F(TwinSheetTest, FixedDistanceFollowsChannelAAsStored) {
    Twin(112);
    Rec().SetLabel(0, "free");
    Karte_D_TWIN_Sheet& d = Open();
    host.RunFor(100);
    // Four digits without a comma are read with the last one as tenths. Channel B then lies at
    // 450,2 + 8,0 = 458,2 MHz.
    Page(0).Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserType("4502");  // kept as 450,2 MHz
    host.RunFor(100);
    EXPECT_EQ("458,2", Page(1).GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
    d.Press(IDOK);
    EXPECT_EQ(0x4502, Rec().OutputFrequency(0));
    EXPECT_EQ(0x4582, Rec().OutputFrequency(1));  // 8,0 MHz above A
}

// The output frequency typed on channel A's page is left for a button of the editor itself
// (Read, Program, the level window): the field has lost the focus, and channel B follows at
// the next tick as it does when the person goes on to another field of the page.
TEST_F(TwinSheetTest, ChannelBFollowsWhenTheTypedFrequencyIsLeftForAButtonOfTheEditor) {
    Twin(120);
    Rec().SetLabel(0, "free");
    Karte_D_TWIN_Sheet& d = Open();
    host.RunFor(100);
    ASSERT_EQ("314,0", Page(1).GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
    Page(0).Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserFocus();
    Page(0).Ctrl<Edit>(IDC_TWP_OUTPUT_FREQUENCY).UserType("322,0");
    Control* button = nullptr;
    // Takes the first visible button that belongs to the sheet itself and not to a page. Which one
    // it is does not matter, since it just receives the focus and is not pressed.
    for (Control* c : d.Controls())
        if (!button && c->Kind() == ControlKind::Button && c->IsWindowVisible()) button = c;
    ASSERT_NE(nullptr, button);
    button->UserFocus();
    host.RunFor(100);
    EXPECT_EQ("330,0", Page(1).GetDlgItemText(IDC_TWP_OUTPUT_FREQUENCY));
}

}  // namespace
}  // namespace koprana
