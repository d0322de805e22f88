/*
 * Drives the tuner input pages through their controls and checks what reaches the card's record
 * and data area, and what comes back from there. A test seeds stored bytes, opens a page, types or
 * clicks, then calls OnKillActive, which stores the controls, or OnSetActive, which fills them
 * again. Inputs count from 0 to 3; the names of 0 and 1 sit in Rec(), those of 2 and 3 in Data().
 * The input flag word has one layout throughout: bit 0 front end on, bit 1 lock, bits 2 and 3
 * search mode. Expected prompts are queued on host before the action that raises them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/routing/Karte_Router_Page.h"
#include "cards/routing/RoutingPageFixture.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/SignalQualityTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// Type puts the whole text in at once through SetWindowText. The checks on the 20-character limit
// and on a read-only field go through UserType instead, so the two ways of entering text are not
// interchangeable.
class TunerInputPageTest : public RoutingPageTest {
protected:
    static int Id(int k, int field) { return InputControlId(k, field); }
    static void Type(Window& page, int id, const std::string& text) {
        page.Ctrl<Edit>(id).SetWindowText(text);
    }
};

// Both words hold decimal digits as hex digits. The frequency keeps whole MHz, so 950,5 becomes
// 0x0950, and the symbol rate keeps two decimals, so 27,5 is 27,50 and becomes 0x2750. A comma and
// a point are read alike. A rate of 5 needs its leading zero, 0x0500, to come back as 05,00.
TEST_F(TunerInputPageTest, RouterSatelliteFieldsRoundTrip) {
    SetType(248);
    Unit(0).UnitType() = 2;
    struct Case {
        const char *frequency, *symbolRate;
        uint16_t frequencyWord, symbolWord;
        const char *frequencyShown, *symbolShown;
    } const cases[] = {
        {"950", "27,5", 0x0950, 0x2750, "950", "27,50"},
        {"1234", "5", 0x1234, 0x0500, "1234", "05,00"},
        {"950,5", "27.5", 0x0950, 0x2750, "950", "27,50"},
        // Not normalised: a rate of 100 MS/s is no satellite rate, and is kept as typed.
        {"1750", "100", 0x1750, 0x0100, "1750", "01,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbolRate);
        // The word goes back to front end on and search mode 0 for each case, because the case
        // before leaves 0x0009 and the page would otherwise open on mode 2.
        Data().SetInputFlags(1, 0x0001);
        Karte_Router_Page page;
        Open(page);
        EXPECT_TRUE(Shown(page, Id(1, TI_FREQUENCY)));
        EXPECT_FALSE(Shown(page, Id(1, TI_NAME_EDIT)));
        EXPECT_EQ(Sel(page, Id(1, TI_VITERBI)), 0);
        EXPECT_FALSE(Enabled(page, Id(1, TI_VITERBI)));
        Type(page, Id(1, TI_FREQUENCY), c.frequency);
        Type(page, Id(1, TI_SYMBOL_RATE), c.symbolRate);
        page.Ctrl<ComboBox>(Id(1, TI_INPUT)).SetCurSel(5);
        page.Ctrl<ComboBox>(Id(1, TI_SEARCH_MODE)).SetCurSel(2);
        page.Ctrl<ComboBox>(Id(1, TI_VITERBI)).SetCurSel(3);
        EXPECT_TRUE(page.OnKillActive());
        EXPECT_EQ(Rec().InputFrequency(1), c.frequencyWord);
        EXPECT_EQ(Rec().InputSymbolRate(1), c.symbolWord);
        EXPECT_EQ(Rec().U8(850), 5) << "card input";
        EXPECT_EQ(Rec().U8(844), 0x34) << "Viterbi rate";
        // The search mode selection sits in bits 2 and 3: 2 << 2 is 0x0008, and the on bit makes
        // it 0x0009.
        EXPECT_EQ(Data().InputFlags(1), 0x0009) << "search mode DVB-S2, front end on";
        // Filling the page again replaces the typed text with text made from the stored digits.
        // That is how 27.5 turns into 27,50 and 950,5 into 950 in the checks that follow.
        page.OnSetActive();
        EXPECT_EQ(page.GetDlgItemText(Id(1, TI_FREQUENCY)), c.frequencyShown);
        EXPECT_EQ(page.GetDlgItemText(Id(1, TI_SYMBOL_RATE)), c.symbolShown);
        EXPECT_EQ(Sel(page, Id(1, TI_INPUT)), 5);
        EXPECT_EQ(Sel(page, Id(1, TI_SEARCH_MODE)), 2);
    }
}

// A symbol rate or SAT frequency typed with a zero or a sign in front reaches the card as the
// number the page read: 027,5 and +27,5 are 27,50 MS/s, +950 is 950 MHz.
TEST_F(TunerInputPageTest, ValuesWithAZeroOrSignInFrontAreStoredAsRead) {
    // Both spellings must give the same word as a plain 27,5. A leading zero taken over as a digit
    // would use up one of the four places, and 0x2750 could not come out.
    for (const char* rate : {"027,5", "+27,5"}) {
        SCOPED_TRACE(rate);
        SetType(248);
        Unit(0).UnitType() = 2;
        Data().SetInputFlags(0, 0x0001);
        Karte_Router_Page page;
        Open(page);
        page.Ctrl<Edit>(InputControlId(0, TI_SYMBOL_RATE)).SetWindowText(rate);
        page.Ctrl<Edit>(InputControlId(0, TI_FREQUENCY)).SetWindowText("+950");
        ASSERT_TRUE(page.OnKillActive());
        EXPECT_EQ(Rec().InputSymbolRate(0), 0x2750);
        EXPECT_EQ(Rec().InputFrequency(0), 0x0950);
        page.OnSetActive();
        EXPECT_EQ(page.GetDlgItemText(InputControlId(0, TI_SYMBOL_RATE)), "27,50");
    }
}

// Traced by bits, 0x0007 is on, locked and mode 1, and 0x000B is on, locked and mode 2. 0x000D
// carries 3 in the mode bits, for which the list has no entry, hence selection -1. In the ASI row
// 0x000F keeps just bits 0 and 1, which gives 0x0003.
TEST_F(TunerInputPageTest, FlagWordsFromTheBoxesAndTheSearchMode) {
    SetType(248);
    struct Case {
        uint8_t kind;
        uint16_t stored;
        bool satellite;
        int searchSel;
        uint16_t after;  // leaving the page without a change
    } const cases[] = {
        {0x00, 0x0007, true, 1, 0x0007},
        // Bits above the search mode are not the page's: the satellite form rebuilds the word.
        {0x00, 0x030B, true, 2, 0x000B},
        // A search mode the list does not hold keeps its bits rather than spilling into others.
        {0x00, 0x000D, true, -1, 0x000D},
        // ASI: the name and the two boxes only.
        {0x04, 0x000F, false, -1, 0x0003},
        // A kind neither satellite nor ASI is shown as satellite, but only the boxes' bits
        // are stored: the rest of the word is the card's.
        {0x07, 0x0305, true, 1, 0x0305},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.stored);
        Data().InputKind(0) = c.kind;
        Data().SetInputFlags(0, c.stored);
        Karte_Router_Page page;
        Open(page);
        EXPECT_EQ(Shown(page, Id(0, TI_FREQUENCY)), c.satellite);
        EXPECT_EQ(Shown(page, Id(0, TI_NAME_TEXT)), c.satellite);
        EXPECT_EQ(Shown(page, Id(0, TI_NAME_EDIT)), !c.satellite);
        // The -1 in the ASI row is a filler that is not compared. In the 0x000D row it is a real
        // expectation, that nothing is selected.
        if (c.satellite) {
            EXPECT_EQ(Sel(page, Id(0, TI_SEARCH_MODE)), c.searchSel);
        }
        EXPECT_EQ(page.IsDlgButtonChecked(Id(0, TI_ACTIVE)), c.stored & 1);
        EXPECT_EQ(page.IsDlgButtonChecked(Id(0, TI_LOCK)), (c.stored >> 1) & 1);
        page.OnKillActive();
        EXPECT_EQ(Data().InputFlags(0), c.after);
    }
}

// The click writes the flag word at once, without OnKillActive: 0x0005 loses bit 0 and becomes
// 0x0004, so search mode 1 is still there when the front end is switched on again. The on box
// itself has to stay enabled, or there would be no way back.
TEST_F(TunerInputPageTest, FrontEndOffDisablesTheFieldsAndKeepsTheirValues) {
    SetType(248);
    Rec().SetInputFrequency(0, 0x1210);
    Data().SetInputFlags(0, 0x0005);
    Karte_Router_Page page;
    Open(page);
    EXPECT_TRUE(Enabled(page, Id(0, TI_FREQUENCY)));
    page.Ctrl<CheckBox>(Id(0, TI_ACTIVE)).UserClick();  // no routing entries: no question
    EXPECT_TRUE(host.Prompts().empty());
    for (int field :
         {TI_FREQUENCY, TI_SYMBOL_RATE, TI_INPUT, TI_SEARCH_MODE, TI_TS_ID, TI_LOCK, TI_QUALITY})
        EXPECT_FALSE(Enabled(page, Id(0, field))) << field;
    EXPECT_FALSE(Enabled(page, IDC_TI_HEX_DEC));
    EXPECT_TRUE(Enabled(page, Id(0, TI_ACTIVE)));
    EXPECT_EQ(page.GetDlgItemText(Id(0, TI_FREQUENCY)), "1210");
    EXPECT_EQ(Data().InputFlags(0), 0x0004);
}

// The four tables of input 2 are filled at four different first indices, 3, 0, 1 and 2, so a
// deletion that handled a single index would leave a count behind. The entry with second index 1
// belongs to another input and shows that the deletion does not reach too far.
TEST_F(TunerInputPageTest, SwitchingOffAFrontEndWithRoutingEntriesAsksOnce) {
    SetType(248);
    CardDataArea& d = Data();
    d.InputKind(0) = 0x04;
    d.InputKind(1) = 0x04;
    d.SetInputFlags(2, 0x0001);
    ServiceFilterOf(d, 3, 2).Mode() = 0x03;
    ServiceFilterOf(d, 3, 2).Count() = 2;
    PidFilterOf(d, 0, 2).Mode() = 0x01;
    PidFilterOf(d, 0, 2).Count() = 1;
    PidRemapOf(d, 1, 2).Count() = 3;
    ServiceRemapOf(d, 2, 2).Count() = 4;
    ServiceFilterOf(d, 0, 1).Count() = 9;  // another input: untouched
    Karte_Router_Page page;
    Open(page);

    host.Expect("All PID-Filter for Input C will be deleted!", IDCANCEL);
    // The box has already changed when the question comes up, so Cancel must set it again. Tables
    // and flag word may not be touched before the answer is known.
    page.Ctrl<CheckBox>(Id(2, TI_ACTIVE)).UserClick();
    EXPECT_EQ(page.IsDlgButtonChecked(Id(2, TI_ACTIVE)), 1) << "Cancel puts the mark back";
    EXPECT_EQ(ServiceFilterOf(d, 3, 2).Count(), 2);
    EXPECT_EQ(d.InputFlags(2), 0x0001);

    host.Expect("All PID-Filter for Input C will be deleted!", IDOK);
    page.Ctrl<CheckBox>(Id(2, TI_ACTIVE)).UserClick();
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts().back().caption, "Information");
    // Mode 0x03 loses bit 0 and keeps bit 1, giving 0x02; the PID filter's 0x01 becomes 0x00 by
    // the same step. Clearing the whole byte would pass for the PID filter and fail here.
    EXPECT_EQ(ServiceFilterOf(d, 3, 2).Mode(), 0x02) << "only the drop bit goes";
    EXPECT_EQ(ServiceFilterOf(d, 3, 2).Count(), 0);
    EXPECT_EQ(PidFilterOf(d, 0, 2).Mode(), 0x00);
    EXPECT_EQ(PidFilterOf(d, 0, 2).Count(), 0);
    EXPECT_EQ(PidRemapOf(d, 1, 2).Count(), 0);
    EXPECT_EQ(ServiceRemapOf(d, 2, 2).Count(), 0);
    EXPECT_EQ(ServiceFilterOf(d, 0, 1).Count(), 9);
    EXPECT_EQ(d.InputFlags(2), 0x0000);
    EXPECT_FALSE(Enabled(page, Id(2, TI_NAME_EDIT)));

    // Switching on never asks.
    page.Ctrl<CheckBox>(Id(2, TI_ACTIVE)).UserClick();
    EXPECT_EQ(d.InputFlags(2), 0x0001);
    // Two prompts came from the two attempts to switch off; a third would mean that switching on
    // had asked as well.
    EXPECT_EQ(host.Prompts().size(), 2u);
}

TEST_F(TunerInputPageTest, IdentitiesInEitherBase) {
    SetType(248);
    Karte_Router_Page page;
    Data().SetInputFlags(3, 1);
    struct Case {
        int hex;
        const char* typed;
        uint16_t stored;  // from 0x0101
    } const cases[] = {
        {1, "1a2B", 0x1A2B},
        {1, " 00ff ", 0x00FF},
        {0, "65535", 0xFFFF},
        {0, "0016", 0x0010},
        // An emptied field keeps the identity.
        {0, "", 0x0101},
        // Not wholly a number, or beyond 16 bits: refused with a message, and the page stays.
        {1, "12345", 0x0101},
        {0, "65536", 0x0101},
        {0, "70000", 0x0101},
        {0, "1a2B", 0x0101},
        {1, "12g", 0x0101},
        {0, "-5", 0x0101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        HexIdDisplay = c.hex;
        // Indices 2 and 3 fold to 0 here, so the record is written at 0 and 1 alone. The network
        // id of input 3 lives in the data area and is seeded separately, and typing into both
        // fields covers both places.
        for (int k = 0; k < 4; ++k) Rec().SetTransportStreamId(k < 2 ? k : 0, 0x0101);
        Data().SetU16(CardDataArea::InputRecordOffset(3) + CardDataArea::kInputRecordOnId, 0x0101);
        Open(page);
        Type(page, Id(0, TI_TS_ID), c.typed);
        Type(page, Id(3, TI_ON_ID), c.typed);
        host.ClearPrompts();
        // The seed 0x0101 doubles as the sign of an unchanged field: text that is not empty and
        // leaves the seed in place counts as refused. A new row whose accepted value is 0x0101
        // would therefore be taken for a refusal.
        const bool refused = c.typed[0] != 0 && c.stored == 0x0101;
        if (refused) host.Expect("Wrong input!", IDOK);
        EXPECT_EQ(page.OnKillActive(), !refused);
        // Both fields hold the bad text, yet one message is expected and not one for each field.
        EXPECT_EQ(host.Prompts().size(), refused ? 1u : 0u);
        EXPECT_EQ(Rec().TransportStreamId(0), c.stored);
        EXPECT_EQ(Data().U16(CardDataArea::InputRecordOffset(3) + CardDataArea::kInputRecordOnId),
                  c.stored);
    }

    // The toggle stores in the old base and shows in the new; the values stay.
    HexIdDisplay = 1;
    Data().SetInputFlags(0, 1);
    Data().SetInputFlags(1, 1);
    Open(page);
    EXPECT_EQ(page.GetDlgItemText(IDC_TI_HEX_DEC + 2), "hex.\n\nhex.");
    Type(page, Id(1, TI_TS_ID), "1a2B");
    // The text has to be read as hex before HexIdDisplay changes: 1a2B is 6699, but read as
    // decimal it would be refused, as in the table. The base is shared by the inputs, since
    // pressing either of two different buttons changes how input 1 is shown.
    page.Press(IDC_TI_HEX_DEC + 1);
    EXPECT_EQ(HexIdDisplay, 0);
    EXPECT_EQ(page.GetDlgItemText(Id(1, TI_TS_ID)), "6699");
    EXPECT_EQ(page.GetDlgItemText(IDC_TI_HEX_DEC + 3), "dec.\n\ndec.");
    EXPECT_EQ(Rec().TransportStreamId(1), 0x1A2B);
    page.Press(IDC_TI_HEX_DEC);
    EXPECT_EQ(page.GetDlgItemText(Id(1, TI_TS_ID)), "1A2B");
    EXPECT_EQ(Rec().TransportStreamId(1), 0x1A2B);
}

TEST_F(TunerInputPageTest, AsiNamesAndTheGlobalInputD) {
    SetType(248);
    CardDataArea& d = Data();
    d.InputKind(0) = 0x04;
    d.InputKind(1) = 0x04;
    // With byte 74 at 1 and byte 75 at 0 the page hides input 3 and clears its on bit while
    // opening, 0x0003 to 0x0002. Lock bit and name survive, so setting byte 75 to 1 later brings
    // the group back with its old name.
    d.bytes[74] = 1;
    d.bytes[75] = 0;
    d.SetInputFlags(0, 0x0001);
    d.SetInputFlags(2, 0x0001);
    d.SetInputFlags(3, 0x0003);
    d.SetInputName(3, "Global");
    Karte_Router_Page page;
    Open(page);
    EXPECT_FALSE(Shown(page, Id(3, TI_GROUP)));
    EXPECT_FALSE(Shown(page, Id(3, TI_NAME_EDIT)));
    EXPECT_FALSE(Shown(page, Id(3, TI_STATUS)));
    EXPECT_EQ(d.InputFlags(3), 0x0002) << "cleared when the page is shown";
    EXPECT_TRUE(Shown(page, Id(2, TI_GROUP)));

    // The name field takes 20 characters, and so does the record.
    page.Ctrl<Edit>(Id(0, TI_NAME_EDIT)).UserType("ABCDEFGHIJKLMNOPQRSTU");
    page.Ctrl<Edit>(Id(2, TI_NAME_EDIT)).UserType("Stream C");
    page.OnKillActive();
    EXPECT_EQ(Rec().NameText(0), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(d.InputName(2), "Stream C");
    EXPECT_EQ(d.InputName(3), "Global");

    d.bytes[75] = 1;
    page.OnSetActive();
    EXPECT_TRUE(Shown(page, Id(3, TI_GROUP)));
    EXPECT_EQ(page.GetDlgItemText(Id(3, TI_NAME_EDIT)), "Global");
}

// Program packet names are Windows-1252 in the records and UTF-8 on the page: the ASI inputs'
// edits and a satellite input's name field show the record's text, and a typed name goes back
// one byte a character, so a name of the edits' full 20 characters keeps its umlaut and its
// last character.
TEST_F(TunerInputPageTest, InputNamesAreWindows1252InTheRecords) {
    struct Case {
        int input, field;
        std::string stored, shown, typed, storedTyped;
    };
    // "Antenne Düsseldorf 1" is 20 characters in 21 bytes of UTF-8, and "Straßkirchen TV 50 €" is
    // 20 in 23, so a limit counted in bytes would cut the end. A \x escape swallows all hex digits
    // that follow it; a new name with a digit or a to f right behind an escape needs the literal
    // split there.
    const Case cases[] = {
        {0, TI_NAME_EDIT, "M\xFCnchen ASI", "M\xC3\xBCnchen ASI", "Antenne D\xC3\xBCsseldorf 1",
         "Antenne D\xFCsseldorf 1"},
        // A satellite input's name field is read-only.
        {1, TI_NAME_TEXT, "Stra\xDFkirchen 5 \x80", "Stra\xC3\x9Fkirchen 5 \xE2\x82\xAC",
         "Antenne D\xC3\xBCsseldorf 2", "Stra\xDFkirchen 5 \x80"},
        {2, TI_NAME_EDIT, "K\xF6ln ASI", "K\xC3\xB6ln ASI", "Antenne D\xC3\xBCsseldorf 3",
         "Antenne D\xFCsseldorf 3"},
        {3, TI_NAME_EDIT, "W\xFCrzburg ASI", "W\xC3\xBCrzburg ASI",
         "Stra\xC3\x9Fkirchen TV 50 \xE2\x82\xAC", "Stra\xDFkirchen TV 50 \x80"},
    };
    SetType(248);
    CardDataArea& d = Data();
    d.InputKind(0) = 0x04;
    for (int k = 0; k < 4; ++k) d.SetInputFlags(k, 0x0001);
    const auto name = [&](int k) { return k < 2 ? Rec().NameText(k) : d.InputName(k); };
    Karte_Router_Page page;
    Open(page);
    // This first store has to come before the names are set and the bytes copied. Whatever the
    // page rewrites in other fields is then already in the copies, and a later difference comes
    // from handling the names.
    page.OnKillActive();  // stores what the page makes of the rest
    for (const Case& c : cases)
        if (c.input < 2)
            Rec().SetName(c.input, c.stored);
        else
            d.SetInputName(c.input, c.stored);
    const std::vector<uint8_t> rec(Rec().Bytes(), Rec().Bytes() + sizeof Rec().bytes);
    const std::vector<uint8_t> data(d.Bytes(), d.Bytes() + sizeof d.bytes);
    page.OnSetActive();
    for (const Case& c : cases)
        EXPECT_EQ(page.GetDlgItemText(Id(c.input, c.field)), c.shown) << c.input;
    page.OnKillActive();
    EXPECT_EQ(std::vector<uint8_t>(Rec().Bytes(), Rec().Bytes() + sizeof Rec().bytes), rec)
        << "an untouched page changes no byte";
    EXPECT_EQ(std::vector<uint8_t>(d.Bytes(), d.Bytes() + sizeof d.bytes), data);

    page.OnSetActive();
    // Typing into the read-only field of input 1 must have no effect, so that row expects its
    // stored name again.
    for (const Case& c : cases) page.Ctrl<Edit>(Id(c.input, c.field)).UserType(c.typed);
    page.OnKillActive();
    for (const Case& c : cases) EXPECT_EQ(name(c.input), c.storedTyped) << c.input;
}

// Press returns after the queued Cancel has closed the dialog, and by then the flag is 1. Showing
// the page again resets it to 0.
TEST_F(TunerInputPageTest, SignalQualitySetsTheClosedFlag) {
    SetType(248);
    Data().SetInputFlags(1, 1);
    Karte_Router_Page page;
    Open(page);
    EXPECT_EQ(page.signalQualityClosed, 0);
    host.ExpectDialog(IDD_SIGNAL_QUALITY, [](Dialog& dialog) { dialog.Press(IDCANCEL); });
    page.Press(Id(1, TI_QUALITY));
    host.VerifyAllUsed();
    EXPECT_EQ(page.signalQualityClosed, 1);
    page.OnSetActive();
    EXPECT_EQ(page.signalQualityClosed, 0);
}

// Flags start at 0x000F, so an input stored as satellite keeps 0x000F and any other ends at
// 0x0003. For type 196 the kind 0x30 has low nibble 0, which makes input A satellite, while input
// B compares the whole byte and does not match.
TEST_F(TunerInputPageTest, ServiceFilterStoresByTypeAndCopiesTheIdentities) {
    struct Case {
        int type;
        uint8_t kindA, kindB;
        bool satelliteA, nameA, satelliteB;
    } const cases[] = {
        {249, 0x00, 0x00, true, false, true},
        // 249 and 251 always store the satellite values.
        {251, 0x04, 0x04, true, false, true},
        {250, 0x04, 0x04, false, true, false},
        // Input A's kind is its low nibble, input B's the whole byte.
        {196, 0x30, 0x30, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SetType(c.type);
        CardDataArea& d = Data();
        d.InputKind(0) = c.kindA;
        d.InputKind(1) = c.kindB;
        for (int k = 0; k < 2; ++k) {
            // The record outlives a pass of the loop, so flags, names and frequencies are seeded
            // anew. Otherwise 0x1100 or "ASI name" from an earlier type could pass for a value
            // stored by this one.
            d.SetInputFlags(k, 0x000F);
            Rec().SetName(k, "old");
            Rec().SetInputFrequency(k, 0);
        }
        Karte_ServFilter_Input page;
        Open(page);
        for (int k : {2, 3}) EXPECT_FALSE(Shown(page, Id(k, TI_GROUP)));
        for (int k = 0; k < 2; ++k) {
            Type(page, Id(k, TI_FREQUENCY), "1100");
            Type(page, Id(k, TI_NAME_EDIT), "ASI name");
            Type(page, Id(k, TI_TS_ID), "0513");
            Type(page, Id(k, TI_ON_ID), "0001");
        }
        page.OnKillActive();
        EXPECT_EQ(Rec().InputFrequency(0) == 0x1100, c.satelliteA);
        EXPECT_EQ(Rec().InputFrequency(1) == 0x1100, c.satelliteB);
        EXPECT_EQ(Rec().NameText(0), c.nameA ? "ASI name" : "old");
        EXPECT_EQ(d.InputFlags(0), c.satelliteA ? 0x000F : 0x0003);
        EXPECT_EQ(d.InputFlags(1), c.satelliteB ? 0x000F : 0x0003);
        for (int k = 0; k < 2; ++k) {
            // The expected 513 is the decimal reading of "0513"; in hex the same text would be
            // 1299. The transport stream id must be found twice, in the record and in the input's
            // own entry in the data area.
            EXPECT_EQ(Rec().TransportStreamId(k), 513);
            EXPECT_EQ(d.U16(CardDataArea::InputRecordOffset(k) + CardDataArea::kInputRecordTsId),
                      513);
            EXPECT_EQ(d.U16(CardDataArea::InputRecordOffset(k) + CardDataArea::kInputRecordOnId),
                      1);
        }
    }
}

TEST_F(TunerInputPageTest, TranscoderShowsSatelliteOnlyAndNeverLocks) {
    SetType(198);
    CardDataArea& d = Data();
    d.InputKind(0) = 0x04;  // not read by this page
    // Storing clears the lock bit although its box is hidden: 0x0007 becomes 0x0005 and 0x0002
    // becomes 0x0000.
    d.SetInputFlags(0, 0x0007);
    d.SetInputFlags(1, 0x0002);
    Rec().SetTransportStreamId(0, 0x0044);
    Project().cardStatus[0].SetValidMark(2, 0, 1);
    Project().cardStatus[0].StatusByte(2, 0) = 0x0F;
    Karte_Quad_TC_Input page;
    Open(page);
    EXPECT_TRUE(Shown(page, Id(0, TI_FREQUENCY)));
    EXPECT_FALSE(Shown(page, Id(0, TI_NAME_EDIT)));
    EXPECT_FALSE(Shown(page, Id(0, TI_LOCK)));
    EXPECT_FALSE(Shown(page, Id(2, TI_GROUP)));
    EXPECT_FALSE(Enabled(page, Id(0, TI_TS_ID)));
    EXPECT_FALSE(Enabled(page, IDC_TI_HEX_DEC));
    // 0x0044 is 68, shown with four decimal digits. The field is disabled, and the store at the
    // end must leave the id as it was.
    EXPECT_EQ(page.GetDlgItemText(Id(0, TI_TS_ID)), "0068");
    EXPECT_TRUE(Enabled(page, Id(0, TI_FREQUENCY)));
    EXPECT_FALSE(Enabled(page, Id(1, TI_FREQUENCY)));
    // Of the status 0x0F the mask 0xF2 leaves 0x02, which is enough for the message.
    EXPECT_EQ(page.GetDlgItemText(Id(0, TI_STATUS)), "No Input-Signal!") << "status & 0xF2";
    page.OnKillActive();
    EXPECT_EQ(d.InputFlags(0), 0x0005);
    EXPECT_EQ(d.InputFlags(1), 0x0000);
    EXPECT_EQ(Rec().TransportStreamId(0), 0x0044);
}

}  // namespace
}  // namespace koprana
