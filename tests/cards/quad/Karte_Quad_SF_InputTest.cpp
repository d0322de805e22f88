/*
 * Drives the input pages of the Dive SF, Dive TC and Dive R cards as a user would and compares
 * what ends up in the stored bytes. A test prepares the card record (Rec) and the data area
 * (Data), opens a page, acts on its controls and lets OnKillActive store them; OnSetActive shows
 * the records again. Front ends 1 and 2 keep name, tuning and identities in the card record, 3 and
 * 4 in the data area, so the expectations look in both places. SetType has to come before Open,
 * because the type decides which controls and front ends the page offers.
 */
#include <gtest/gtest.h>

#include <memory>

#include "QuadPageFixture.h"
#include "cards/common/BitfehlermessungDlg.h"
#include "cards/quad/Karte_Quad_SF_Input.h"
#include "project/RoutingTables.h"
#include "resources/QuadInputTemplates.h"
#include "resources/SignalQualityTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

// The four named SAT inputs are the common ground for the list lengths below. Input 2 is named
// "open" and is therefore left out of the lists, so a plain list has four entries: the fixed
// "open", then inputs 1, 3 and 10. The letter gives polarisation and band: 'H' is shown as "horz./
// High", 'v' as "vert./ Low".
class SatInputPage : public QuadPageTest {
protected:
    SatInputPage() {
        NameSatInput(1, "Astra 19.2", 'H');
        NameSatInput(2, "open", 'h');
        NameSatInput(3, "Hotbird 13", 'v');
        NameSatInput(10, "Eutelsat 16", 'V');
        Unit(0).SwitchByte() = 0x02;  // no SAT-input switch installed
    }
    // The controls of one kind have consecutive ids, one per front end, so the zero-based front
    // end number is simply added to the base id.
    ComboBox& In(Karte_Quad_SF_Input& p, int n) { return p.Ctrl<ComboBox>(IDC_QSI_CARD_INPUT + n); }
    ComboBox& Packet(Karte_Quad_SF_Input& p, int n) { return p.Ctrl<ComboBox>(IDC_QSI_PACKET + n); }
    // An empty result means that nothing is selected, since GetCurSel returns -1 then and must not
    // be passed on to GetLBText.
    std::string Selected(const ComboBox& c) {
        return c.GetCurSel() < 0 ? "" : c.GetLBText(c.GetCurSel());
    }
};

TEST_F(SatInputPage, CardInputListsOfferTheNamedSatInputsAndSelectTheStoredOne) {
    SetType(149);
    Data().SetInputSatCode(0, 3);
    Data().SetInputSatCode(1, 0);
    // 0x20 | 10 is 0x2A; masking with 0x1F leaves 10, so the entry of SAT input 10 has to be
    // selected in spite of the extra bit.
    Data().SetInputSatCode(2, 0x20 | 10);  // only the low five bits are the code
    auto& page = Open<Karte_Quad_SF_Input>();
    const std::vector<std::string> all{"open", "Astra 19.2 - horz./ High",
                                       "Hotbird 13 - vert./ Low", "Eutelsat 16 - vert./ High"};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(all, Items(In(page, n))) << n;
    EXPECT_EQ("Hotbird 13 - vert./ Low", Selected(In(page, 0)));
    // Code 0 stands for a card input without a satellite. The codes of real SAT inputs start at 1.
    EXPECT_EQ("open", Selected(In(page, 1)));
    EXPECT_EQ("Eutelsat 16 - vert./ High", Selected(In(page, 2)));
}

TEST_F(SatInputPage, AnInstalledSwitchGivesIn3AndIn4TheFirstEightInputsOnly) {
    SetType(149);
    // Clearing bit 0x02 turns the switch on, the reverse of what the fixture sets. It must happen
    // before Open, as the lists are filled when the page is shown.
    Unit(0).SwitchByte() = 0x00;
    NameSatInput(8, "Thor 0.8", 'H');
    auto& page = Open<Karte_Quad_SF_Input>();
    // Named are now 1, 3, 8 and 10, which with "open" makes five entries. In3 and In4 lose input
    // 10 and keep four, while input 8 is still within their range.
    EXPECT_EQ(5, In(page, 0).GetCount());
    EXPECT_EQ(5, In(page, 1).GetCount());
    const std::vector<std::string> firstEight{"open", "Astra 19.2 - horz./ High",
                                              "Hotbird 13 - vert./ Low", "Thor 0.8 - horz./ High"};
    EXPECT_EQ(firstEight, Items(In(page, 2)));
    EXPECT_EQ(firstEight, Items(In(page, 3)));
}

// A packet list offers the transponders of the SAT inputs that the card inputs use, the
// sixteenth included (the low five bits of the stored code).
TEST_F(SatInputPage, PacketListsOfferTheTranspondersOfTheChosenSatInputs) {
    SetType(149);
    NameSatInput(16, "Turksat 42", 'H');
    // A transponder counts SAT inputs from 0 while the stored code counts from 1, so 15 here
    // belongs to input 16. The Hotbird entry with 2 belongs to input 3, which no card input uses,
    // and so it must be missing from the lists.
    AddTransponder({15, 2, "Turksat TP", "1100", "30000", "1", "1", {}});
    AddTransponder({2, 1, "Hotbird TP", "1200", "27500", "2", "2", {}});
    // 0x20 | 16 is 0x30, and its low five bits give 16. A mask of four bits would give 0 and show
    // "open" instead.
    Data().SetInputSatCode(1, 0x20 | 16);
    auto& page = Open<Karte_Quad_SF_Input>();
    EXPECT_EQ("Turksat 42 - horz./ High", Selected(In(page, 1)));
    // Card input 2 alone uses the satellite, yet all four packet lists offer its transponder: a
    // list depends on the card inputs together, not on the one with its own number.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ((std::vector<std::string>{"Turksat TP"}), Items(Packet(page, n))) << n;
}

TEST_F(SatInputPage, DiveTcAndDiveROfferARepeatedSatelliteOnce) {
    NameSatInput(5, "Hotbird 13", 'v');  // same as input 3
    // Same name as inputs 3 and 5 but another letter, so it counts as a different entry and stays
    // in the shortened list.
    NameSatInput(6, "Hotbird 13", 'h');  // other band
    SetType(200);
    {
        auto& page = Open<Karte_Quad_TC_Input_4>();
        EXPECT_EQ(5, In(page, 0).GetCount()) << "open, 1, 3, 6, 10";
        EXPECT_EQ("Input C", page.GetDlgItemText(IDC_QSI_GROUP + 2));
        EXPECT_FALSE(page.GetDlgItem(IDC_QSI_LOCK)->IsWindowVisible());
    }
    SetType(149);
    auto& sf = Open<Karte_Quad_SF_Input>();
    // The Dive SF does not merge repeats: "open" and inputs 1, 3, 5, 6 and 10 make six entries,
    // one more than the Dive TC shows for the same names.
    EXPECT_EQ(6, In(sf, 0).GetCount());
}

// One row of the table for the show-and-store test. The flag four tells whether the type has four
// front ends or two, and lockStored whether the lock bit survives a store for this type.
struct RoundTrip {
    int type;
    int unitType;
    int family;  // 0 Dive SF, 1 Dive TC, 2 Dive R
    bool four;
    bool lockStored;
};

// The Dive TC and Dive R pages derive from the Dive SF page, so one pointer type serves the three
// families. The caller hands the new page on to Open together with its ownership.
std::unique_ptr<Karte_Quad_SF_Input> MakePage(int family) {
    if (family == 1) return std::make_unique<Karte_Quad_TC_Input_4>();
    if (family == 2) return std::make_unique<Karte_Quad_R_Input>();
    return std::make_unique<Karte_Quad_SF_Input>();
}

// Each case fills the records with known values, opens the page without touching a control and
// stores at once. Names, frequencies, symbol rates and identities must come back unchanged, while
// the flag words are built anew from the controls, which drops bits the page has no control for.
TEST_F(SatInputPage, ShowAndStoreKeepTheRecordsAndRebuildTheFlagWords) {
    for (const RoundTrip& c :
         {RoundTrip{149, 2, 0, true, false}, RoundTrip{151, 3, 0, true, false},
          RoundTrip{152, 2, 0, false, false}, RoundTrip{152, 0, 0, false, false},
          RoundTrip{192, 2, 0, true, true}, RoundTrip{195, 0, 0, true, true},
          RoundTrip{200, 2, 1, true, false}, RoundTrip{193, 3, 2, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.type << " on unit type " << c.unitType);
        Rec().Clear();
        Data().Clear();
        SetType(c.type, c.unitType);
        AddTransponder({0, 1, "Astra TP 1", "1178", "27500", "1051", "1", {"Das Erste"}});
        for (int n = 0; n < 4; ++n) {
            // Card input 1 is on SAT input 1 and the others on SAT input 3. The transponder added
            // above belongs to SAT input 1, so a four-input page can find "Astra TP 1" but not
            // "Gone TP".
            Data().SetInputSatCode(n, n == 0 ? 1 : 3);
            // active, lock, DVB-S2, card input 3, and a stray bit the page does not keep
            Data().SetInputFlags(n,
                                 static_cast<uint16_t>(0x0001 | 0x0002 | 0x0008 | 0x0300 | 0x0020));
        }
        Rec().SetName(0, "Astra TP 1");
        Rec().SetName(1, "Gone TP");
        Data().SetInputName(2, "Astra TP 1");
        for (int ch = 0; ch < 2; ++ch) {
            // Frequency and symbol rate are BCD: 0x1178 is shown as "1178" and 0x2750 as "27,50".
            Rec().SetInputFrequency(ch, 0x1178);
            Rec().SetInputSymbolRate(ch, 0x2750);
            // A value other than 0 is put in on purpose. The Viterbi list is fixed to "auto", so
            // the store must reset the byte to 0x00.
            Rec().U8(CardRecord::Channel(ch).fec) = 0x80;
            // This selection counts from 0, so 2 names SAT input 3. A type with two inputs shows
            // this one in place of the card input's code, which is 1 for the first front end.
            Rec().SatInput(ch) = 2;
            // On unit type 0 the channel's SAT selection is looked up in the low two bits of the
            // flags byte, so the same 2 is stored there as well.
            Rec().U8(CardRecord::Channel(ch).flags) = 0x02;
        }
        Data().SetU16(CardDataArea::InputTuningOffset(2), 0x0950);
        Data().SetU16(CardDataArea::InputTuningOffset(2) + 2, 0x2200);
        Rec().SetTransportStreamId(0, 0x0441);
        Rec().SetOriginalNetworkId(0, 0x0001);
        Data().SetInputTsId(3, 0xBEEF);

        Karte_Quad_SF_Input* page = &static_cast<Karte_Quad_SF_Input&>(Open(MakePage(c.family)));
        if (c.four) {
            EXPECT_EQ("Astra TP 1", Selected(Packet(*page, 0)));
            // A stored name that no offered transponder has is shown between question marks, so
            // that the user sees it is lost. The marks belong to the display and must not reach
            // the record.
            EXPECT_EQ("?Gone TP?", Selected(Packet(*page, 1)));
        } else {
            EXPECT_EQ((std::vector<std::string>{"Gone TP"}), Items(Packet(*page, 1)));
            EXPECT_FALSE(page->GetDlgItem(IDC_QSI_GROUP + 2)->IsWindowVisible());
            EXPECT_FALSE(In(*page, 3).IsWindowVisible());
            EXPECT_FALSE(In(*page, 0).IsWindowEnabled());
            EXPECT_EQ("A:", In(*page, 0).Label());
            EXPECT_EQ("Channel B", page->GetDlgItemText(IDC_QSI_GROUP + 1));
            EXPECT_EQ("Hotbird 13 - vert./ Low", Selected(In(*page, 0)))
                << "the SAT input that the channel's own selection names";
        }
        EXPECT_EQ("1178", page->GetDlgItemText(IDC_QSI_FREQUENCY));
        EXPECT_EQ("27,50", page->GetDlgItemText(IDC_QSI_SYMBOL_RATE));
        // Identities are binary, unlike the BCD tuning values: 0x0441 is 4 * 256 + 65 = 1089 in
        // the decimal display.
        EXPECT_EQ("1089", page->GetDlgItemText(IDC_QSI_TS_ID));
        EXPECT_EQ("auto", Selected(page->Ctrl<ComboBox>(IDC_QSI_VITERBI)));
        EXPECT_FALSE(page->GetDlgItem(IDC_QSI_VITERBI)->IsWindowEnabled());
        EXPECT_EQ(c.family != 1, page->GetDlgItem(IDC_QSI_TS_ID)->IsWindowEnabled());
        EXPECT_EQ(c.type == 151   ? "Channel A3"
                  : c.family == 0 ? "Channel B1"
                                  : "Input C",
                  page->GetDlgItemText(IDC_QSI_GROUP + 2));

        ASSERT_TRUE(page->OnKillActive());
        // With four inputs this gives 0x030B when the lock is kept and 0x0309 when it is not. A
        // type with two inputs has no card input to choose, so bits 8 and 9 are cleared and 0x0009
        // remains.
        const uint16_t expected = static_cast<uint16_t>(0x0001 | (c.lockStored ? 0x0002 : 0) |
                                                        0x0008 | (c.four ? 0x0300 : 0));
        for (int n = 0; n < (c.four ? 4 : 2); ++n) EXPECT_EQ(expected, Data().InputFlags(n)) << n;
        if (!c.four) {
            // The untouched 0x032B, stray bit included, shows that the store stops after the front
            // ends the type really has.
            EXPECT_EQ(0x032B, Data().InputFlags(2)) << "front end 3 is not there";
        }
        EXPECT_EQ("Astra TP 1", Rec().NameText(0));
        EXPECT_EQ("Gone TP", Rec().NameText(1)) << "a marked name is never stored back";
        EXPECT_EQ(0x1178, Rec().InputFrequency(0));
        EXPECT_EQ(0x2750, Rec().InputSymbolRate(1));
        EXPECT_EQ(0x00, Rec().U8(CardRecord::kChannelA.fec));
        EXPECT_EQ(0x00, Rec().U8(CardRecord::kChannelB.fec));
        EXPECT_EQ(0x0441, Rec().TransportStreamId(0));
        EXPECT_EQ(0x0001, Rec().OriginalNetworkId(0));
        if (c.four) {
            EXPECT_EQ(0x0950, Data().U16(CardDataArea::InputTuningOffset(2)));
            EXPECT_EQ(0x2200, Data().U16(CardDataArea::InputTuningOffset(2) + 2));
            EXPECT_EQ(0xBEEF, Data().InputTsId(3));
            EXPECT_EQ(1, Data().InputSatCode(0));
            EXPECT_EQ(3, Data().InputSatCode(1));
            // With four inputs the channel's zero-based selection follows from the card input's
            // code: code 1 gives 0 and code 3 gives 2. The 2 written beforehand is overwritten for
            // the first channel.
            EXPECT_EQ(0, Rec().SatInput(0));
            EXPECT_EQ(2, Rec().SatInput(1));
        } else if (c.unitType == 0) {
            EXPECT_EQ(2, Rec().U8(CardRecord::kChannelA.flags) & 0x03);
        } else {
            EXPECT_EQ(2, Rec().SatInput(0)) << "the channel's own SAT input";
        }
        // The word at offset 4 of an output's identity block receives the transport stream id. On
        // the Dive SF it is filled from the input with the same number; with two inputs output 4
        // has no such input and stays 0.
        const size_t out0 = RoutingLayout::OutputId(0), out3 = RoutingLayout::OutputId(3);
        if (c.family == 0) {
            EXPECT_EQ(0x0441, Data().U16(out0 + 4))
                << "an output without identities takes the input's";
            EXPECT_EQ(c.four ? 0xBEEF : 0, Data().U16(out3 + 4));
        } else {
            EXPECT_EQ(0, Data().U16(out0 + 4));
            EXPECT_EQ(0, Data().InputTsId(0)) << "inputs 1 and 2 stay in the card record";
            EXPECT_EQ(0xBEEF, Data().U16(out3 + 4));
        }
        // The project outlives the loop pass, so the transponder has to go before the next case
        // adds its own.
        Project().transponders[0].Clear();
    }
}

// The records keep names as Windows-1252 bytes; the lists hold UTF-8. A packet is found by
// its name, and what the page stores back is the record bytes again.
TEST_F(SatInputPage, RecordNamesShowInUtf8AndAreStoredBackAsTheyWere) {
    NameSatInput(1, "T\xFCrksat 42", 'H');
    const std::string packet = "Gr\xFC\xDF Gott M\xFCnchen 1";  // 20 bytes, 23 in UTF-8
    const std::string packetShown = "Gr\xC3\xBC\xC3\x9F Gott M\xC3\xBCnchen 1";
    const struct {
        const char* name;
        int family;  // 0 Dive SF, 1 Dive TC
        int type;
        bool four;
    } cases[] = {{"Dive SF", 0, 149, true},
                 {"Dive SF with two inputs", 0, 152, false},
                 {"Dive TC", 1, 200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rec().Clear();
        Data().Clear();
        SetType(c.type);
        // The program name is given in record bytes as well. It is later compared unconverted,
        // because it goes from transponder to record without passing through a control.
        AddTransponder({0, 1, packet, "1234", "27500", "1", "1", {"Bayern \xDC"}});
        for (int n = 0; n < 4; ++n) {
            Data().SetInputSatCode(n, 1);
            Data().SetInputFlags(n, 0x0001);
        }
        Rec().SetName(0, "Alt");
        // This name is in no transponder and holds an umlaut, so it checks marking and conversion
        // together: shown as UTF-8 between question marks, stored again as the single byte 0xFC.
        Rec().SetName(1, "Z\xFCrich alt");
        Karte_Quad_SF_Input* page = &static_cast<Karte_Quad_SF_Input&>(Open(MakePage(c.family)));
        if (c.four) {
            EXPECT_EQ("T\xC3\xBCrksat 42 - horz./ High", Selected(In(*page, 0)));
            EXPECT_EQ("?Z\xC3\xBCrich alt?", Selected(Packet(*page, 1)));
            ComboBox& list = Packet(*page, 0);
            // The entry is searched by its text because the list can also hold the marked old
            // name, so its position is not fixed. The search text has to be UTF-8, as the list is.
            const int at = list.FindStringExact(-1, packetShown);
            ASSERT_GE(at, 0);
            list.UserSelect(at);
            EXPECT_EQ("Bayern \xDC", Rec().ProgramName(0, 0)) << "the packet is found by its name";
        } else {
            EXPECT_EQ((std::vector<std::string>{"Z\xC3\xBCrich alt"}), Items(Packet(*page, 1)));
        }
        ASSERT_TRUE(page->OnKillActive());
        // With four inputs the user's choice replaced "Alt". With two inputs nothing was chosen,
        // so the old name has to survive the store.
        EXPECT_EQ(c.four ? packet : "Alt", Rec().NameText(0));
        EXPECT_EQ("Z\xFCrich alt", Rec().NameText(1));
        Project().transponders[0].Clear();
    }
}

// The danger is a store that takes "no selection" for an entry and overwrites a valid code with
// it. Each case puts one card input on a code its list lacks and the other three on code 1, then
// checks that the one keeps its code and the others are written normally.
TEST_F(SatInputPage, AStoredSatInputTheListDoesNotOfferIsKept) {
    // The Dive TC and Dive R offer a repeated satellite once; an installed switch gives In3
    // and In4 the first eight SAT inputs. A card input stored on one of those (a Read card
    // brings them) shows no entry and keeps its SAT input; the other card inputs store
    // theirs as before.
    NameSatInput(5, "Hotbird 13", 'v');  // the same satellite and band as input 3
    struct Case {
        const char* name;
        int family;  // 0 Dive SF, 1 Dive TC, 2 Dive R
        int type;
        bool switchInstalled;
        int input;
        uint16_t code;
    };
    const Case cases[] = {
        {"Dive TC, In1 on a repeated satellite", 1, 200, false, 0, 5},
        {"Dive R, In2 on a repeated satellite", 2, 193, false, 1, 5},
        {"Dive TC, In3 beyond the switch", 1, 200, true, 2, 10},
        {"Dive SF, In4 beyond the switch", 0, 149, true, 3, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rec().Clear();
        Data().Clear();
        SetType(c.type);
        Unit(0).SwitchByte() = c.switchInstalled ? 0x00 : 0x02;
        for (int n = 0; n < 4; ++n) Data().SetInputSatCode(n, n == c.input ? c.code : 1);
        // 0x07 is a marker no card input here would produce. It must survive for the channel whose
        // list has no selection, while the others get 0, which is code 1 less one.
        Rec().SatInput(0) = Rec().SatInput(1) = 0x07;
        Karte_Quad_SF_Input* page = &static_cast<Karte_Quad_SF_Input&>(Open(MakePage(c.family)));
        // The second pass guards against a selection left over from an earlier showing: the list
        // first stands on SAT input 3, and the second OnSetActive must clear that. Otherwise the
        // store would write 3 over the kept code.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "opened on it" : "shown again after another input");
            if (pass == 1) {
                // Shown on a SAT input the list offers, then again after a read changed it.
                Data().SetInputSatCode(c.input, 3);
                page->OnSetActive();
                ASSERT_EQ("Hotbird 13 - vert./ Low", Selected(In(*page, c.input)));
                Data().SetInputSatCode(c.input, c.code);
                page->OnSetActive();
            }
            EXPECT_EQ(-1, In(*page, c.input).GetCurSel());
            ASSERT_TRUE(page->OnKillActive());
            for (int n = 0; n < 4; ++n)
                EXPECT_EQ(n == c.input ? c.code : 1, Data().InputSatCode(n)) << n;
            for (int n = 0; n < 2; ++n) EXPECT_EQ(n == c.input ? 0x07 : 0, Rec().SatInput(n)) << n;
        }
    }
}

// Choosing a packet works in two steps: the selection fills the controls and writes the program
// names at once, and OnKillActive later stores name, tuning, flags and identities from the
// controls.
TEST_F(SatInputPage, AProgramPacketFillsTheFieldsAndTheProgramNames) {
    SetType(192);
    Data().SetInputSatCode(0, 1);
    Data().SetInputSatCode(1, 3);
    Data().SetInputSatCode(3, 3);
    AddTransponder(
        {9, 2, "Other", "1000", "22000", "1", "1", {}});  // SAT input no card input takes
    // It has the same name and SAT input as the next transponder but other values, so a lookup
    // that ignored the kind would show 1100 instead of 1234.
    AddTransponder({2, 3, "Hot HD", "1100", "27500", "2", "2", {}});  // kind 3: not offered
    AddTransponder({2,
                    2,
                    "Hot HD",
                    "1234",
                    "27500",
                    "1089",
                    "318",
                    {"Rai 1", "Rai 2", "Rai 3", "", "A name of twenty-five chars"}});
    // All nine names are filled beforehand, which shows that a packet with five names also clears
    // the remaining four.
    for (int i = 0; i < 9; ++i) Data().SetProgramName(2, i, "old");
    Data().SetInputFlags(2, 0x0001);
    auto& page = Open<Karte_Quad_SF_Input>();
    EXPECT_EQ((std::vector<std::string>{"Hot HD"}), Items(Packet(page, 2)));
    Packet(page, 2).UserSelect(0);
    EXPECT_EQ("1089", page.GetDlgItemText(IDC_QSI_TS_ID + 2));
    EXPECT_EQ("0318", page.GetDlgItemText(IDC_QSI_ON_ID + 2));
    EXPECT_EQ("1234", page.GetDlgItemText(IDC_QSI_FREQUENCY + 2));
    EXPECT_EQ("27,50", page.GetDlgItemText(IDC_QSI_SYMBOL_RATE + 2));
    // SAT input 3 is connected to In2 and In4, and the page takes the higher one.
    EXPECT_EQ("In4", Selected(page.Ctrl<ComboBox>(IDC_QSI_INPUT + 2))) << "the highest card input";
    EXPECT_EQ("DVB-S2", Selected(page.Ctrl<ComboBox>(IDC_QSI_SEARCH_MODE + 2)));
    EXPECT_EQ("Rai 1", Data().ProgramName(2, 0));
    EXPECT_EQ("", Data().ProgramName(2, 3));
    // A program name holds 20 characters, so the longer text is cut after "fiv".
    EXPECT_EQ("A name of twenty-fiv", Data().ProgramName(2, 4));
    for (int i = 5; i < 9; ++i) EXPECT_EQ("", Data().ProgramName(2, i)) << i;

    // Puts the word back to the active bit alone, so the result must come from the store: 0x0300
    // for In4, 0x0008 for DVB-S2 and 0x0001 for active make 0x0309.
    Data().SetInputFlags(2, 0x0001);
    page.OnKillActive();
    EXPECT_EQ("Hot HD", Data().InputName(2));
    EXPECT_EQ(0x1234, Data().U16(CardDataArea::InputTuningOffset(2)));
    EXPECT_EQ(0x0309, Data().InputFlags(2));
    EXPECT_EQ(1089, Data().InputTsId(2));
}

TEST_F(SatInputPage, ChangingACardInputRefillsThePacketListsAndMarksLostNames) {
    SetType(149);
    Data().SetInputSatCode(0, 3);
    Data().SetInputFlags(0, 0x0001);
    Rec().SetName(0, "Hot HD");
    AddTransponder({2, 1, "Hot HD", "1234", "27500", "1", "1", {}});
    auto& page = Open<Karte_Quad_SF_Input>();
    EXPECT_EQ("Hot HD", Selected(Packet(page, 0)));
    // The choice is written to the data area at once, without waiting for OnKillActive. As no card
    // input uses SAT input 3 any more, the packet lists lose its transponder.
    In(page, 0).UserSelect(0);  // "open"
    EXPECT_EQ(0, Data().InputSatCode(0));
    EXPECT_TRUE(Items(Packet(page, 1)).empty());
    EXPECT_EQ("?Hot HD?", Selected(Packet(page, 0)));
    // Position 2 is SAT input 3, because input 2 is unnamed and not listed. A list position must
    // therefore never be taken for the SAT code.
    In(page, 0).UserSelect(2);
    EXPECT_EQ((std::vector<std::string>{"Hot HD"}), Items(Packet(page, 3)));
    EXPECT_EQ("Hot HD", Selected(Packet(page, 0)));
    Packet(page, 0).UserSelect(0);
    EXPECT_EQ("Hot HD", Rec().NameText(0));
}

TEST_F(SatInputPage, IdentitiesTypedInDecimalUseTheWholeSixteenBits) {
    SetType(192);
    Data().SetInputFlags(0, 1);
    Rec().SetTransportStreamId(0, 7);
    Rec().SetOriginalNetworkId(0, 8);
    auto& page = Open<Karte_Quad_SF_Input>();
    struct Case {
        const char* text;
        uint16_t stored;
    };
    // The cases share one page and build on each other: after "65535" is stored, the refused texts
    // must leave that value in place. 40000 lies above 32767 and would go wrong if read as a
    // signed 16-bit number.
    for (const Case& c : {Case{"40000", 40000}, Case{"65535", 65535}, Case{"65536", 65535},
                          Case{"abc", 65535}, Case{"", 65535}, Case{"12", 12}}) {
        SCOPED_TRACE(c.text);
        page.Ctrl<Edit>(IDC_QSI_TS_ID).UserType(c.text);
        // A text that is no 16-bit number is refused with a message, and the page stays.
        const bool refused = c.text == std::string("65536") || c.text == std::string("abc");
        // Drops the prompts of the earlier cases, so that the count below covers this case alone.
        host.ClearPrompts();
        if (refused) host.Expect("Wrong input!", IDOK);
        EXPECT_EQ(page.OnKillActive(), !refused);
        EXPECT_EQ(host.Prompts().size(), refused ? 1u : 0u);
        EXPECT_EQ(c.stored, Rec().TransportStreamId(0));
    }
    page.OnSetActive();
    EXPECT_EQ("0012", page.GetDlgItemText(IDC_QSI_TS_ID));
}

TEST_F(SatInputPage, TheHexDecButtonStoresFirstAndThenShowsInTheOtherBase) {
    SetType(192);
    HexIdDisplay = 1;
    Data().SetInputFlags(0, 1);
    Rec().SetTransportStreamId(0, 0x0441);
    auto& page = Open<Karte_Quad_SF_Input>();
    EXPECT_EQ("0441", page.GetDlgItemText(IDC_QSI_TS_ID));
    EXPECT_EQ("hex.\n\nhex.", page.GetDlgItemText(IDC_QSI_HEX_DEC + 3));
    // Valid in hexadecimal only, which proves the order: were the base switched before storing,
    // the text would be refused. 0x1A2B then appears as 6699.
    page.Ctrl<Edit>(IDC_QSI_ON_ID).UserType("1a2B");
    page.Ctrl<PushButton>(IDC_QSI_HEX_DEC).UserClick();
    EXPECT_EQ(0, HexIdDisplay);
    EXPECT_EQ("1089", page.GetDlgItemText(IDC_QSI_TS_ID));
    EXPECT_EQ("6699", page.GetDlgItemText(IDC_QSI_ON_ID));
    EXPECT_EQ("dec.\n\ndec.", page.GetDlgItemText(IDC_QSI_HEX_DEC));
    EXPECT_EQ(0x0441, Rec().TransportStreamId(0));
    EXPECT_EQ(0x1A2B, Rec().OriginalNetworkId(0));
}

// Another page may switch the display base while this one keeps its fields: they are read in
// the base they were shown in, typed or not, and shown in the new base when the page returns.
TEST_F(SatInputPage, IdentitiesAreReadInTheBaseTheyWereShownIn) {
    struct Case {
        int shownHex;
        const char* typed;
        uint16_t tsId;
        const char* onShown;  // ON-ID 16, left as it is
        const char* reshown;
    };
    // The untouched ON-ID is the sharper check: "0016" read as hexadecimal would give 22, and
    // "0010" read as decimal would give 10, where 16 is expected both times.
    for (const Case& c :
         {Case{0, "1000", 1000, "0016", "03E8"}, Case{1, "0400", 0x0400, "0010", "1024"}}) {
        SCOPED_TRACE(c.typed);
        SetType(192);
        HexIdDisplay = c.shownHex;
        Data().SetInputFlags(0, 1);
        Rec().SetTransportStreamId(0, 7);
        Rec().SetOriginalNetworkId(0, 16);
        auto& page = Open<Karte_Quad_SF_Input>();
        EXPECT_EQ(c.onShown, page.GetDlgItemText(IDC_QSI_ON_ID));
        page.Ctrl<Edit>(IDC_QSI_TS_ID).UserType(c.typed);
        // Changes the global directly, as another page would, so this page gets no notice and has
        // to remember the base of its fields itself.
        HexIdDisplay = 1 - c.shownHex;
        page.OnKillActive();
        EXPECT_EQ(c.tsId, Rec().TransportStreamId(0));
        EXPECT_EQ(c.tsId, Data().InputTsId(0));
        EXPECT_EQ(16, Rec().OriginalNetworkId(0));
        page.OnSetActive();
        EXPECT_EQ(c.reshown, page.GetDlgItemText(IDC_QSI_TS_ID));
        // Storing once more checks that the remembered base moved along with the new display:
        // "03E8" must be read as 1000 again.
        page.OnKillActive();
        EXPECT_EQ(c.tsId, Rec().TransportStreamId(0));
    }
}

TEST_F(SatInputPage, AnInactiveFrontEndDisablesItsFieldsAndKeepsItsSettings) {
    SetType(149);
    Data().SetInputFlags(2, 0x0004);  // DVB-S, off
    Data().SetU16(CardDataArea::InputTuningOffset(2), 0x1100);
    auto& page = Open<Karte_Quad_SF_Input>();
    for (int id : {IDC_QSI_PACKET, IDC_QSI_FREQUENCY, IDC_QSI_TS_ID, IDC_QSI_QUALITY})
        EXPECT_FALSE(page.GetDlgItem(id + 2)->IsWindowEnabled()) << id;
    page.OnKillActive();
    // Bit 0 is clear, so the front end is off, and its disabled controls must not overwrite the
    // flag word or the tuning.
    EXPECT_EQ(0x0004, Data().InputFlags(2));
    EXPECT_EQ(0x1100, Data().U16(CardDataArea::InputTuningOffset(2)));
}

TEST_F(SatInputPage, SignalQualityAndErrorInfoButtons) {
    Place(149);
    SetType(149);
    Data().SetInputFlags(1, 1);
    auto& page = Open<Karte_Quad_SF_Input>();
    // Starts at -1, so a dialog that never opened is not mistaken for input 0. The dialog receives
    // the zero-based input number.
    int shownInput = -1;
    host.ExpectDialog(IDD_SIGNAL_QUALITY, [&](Dialog& d) {
        shownInput = static_cast<BitfehlermessungDlg&>(d).m_Input;
        d.EndDialog(IDOK);
    });
    page.Ctrl<PushButton>(IDC_QSI_QUALITY + 1).UserClick();
    EXPECT_EQ(1, shownInput);
    EXPECT_EQ(1, page.m_StatusRefresh);
    EXPECT_FALSE(page.GetDlgItem(IDC_QSI_ERROR_INFO)->IsWindowVisible()) << "the frame shows it";
}

TEST_F(SatInputPage, DiveTcShowsItsInputStatusMasked) {
    SetType(200);
    CardStatusArea& st = Project().cardStatus[0];
    st.SetValidMark(kSlot, 0, 1);
    // 0x06 without the masked 0x04 leaves 0x02, which is reported as a missing signal. Input 2 has
    // no valid mark, so its text stays empty.
    st.StatusByte(kSlot, 0) = 0x02 | 0x04;  // the decoder bit is masked off
    st.SetValidMark(kSlot, 2, 1);
    st.StatusByte(kSlot, 2) = 0x30;
    auto& page = Open<Karte_Quad_TC_Input_4>();
    page.ShowInputStatus();
    EXPECT_EQ("No Input-Signal!", page.GetDlgItemText(IDC_QSI_STATUS));
    EXPECT_EQ("", page.GetDlgItemText(IDC_QSI_STATUS + 1));
    EXPECT_EQ(" (0x30) -> Hardware Error!", page.GetDlgItemText(IDC_QSI_STATUS + 2));
}

// a symbol rate of one digit typed with a blank behind it is read as 5 MS/s (its
// whole part is 1-99), but its text "5 " becomes "5 ,00" and is stored as 50,00 MS/s.
TEST_F(SatInputPage, SymbolRateWithABlankBehindIsStoredAsRead) {
    SetType(149);
    Data().SetInputFlags(0, 0x0001);  // input 1 switched on: its fields can be typed in
    auto& page = Open<Karte_Quad_SF_Input>();
    ASSERT_TRUE(page.GetDlgItem(IDC_QSI_SYMBOL_RATE)->IsWindowEnabled());
    page.Ctrl<Edit>(IDC_QSI_SYMBOL_RATE).UserType("5 ");
    ASSERT_TRUE(page.OnKillActive());
    // The value is BCD with two decimals: 5,00 is 0x0500, whereas 50,00 would be 0x5000.
    EXPECT_EQ(0x0500, Rec().InputSymbolRate(0)) << "5,00 MS/s, not 50,00";
}

// Switching a front end off deletes its filters after the question; when another front
// end's identity text is then refused, the page keeps the untick and the typed text to be
// corrected, instead of showing the front end active again with its filters gone.
TEST_F(SatInputPage, SwitchingAFrontEndOffIsNotUndoneByARefusedIdentity) {
    SetType(192);
    Data().SetInputFlags(0, 0x01);
    Data().SetInputFlags(1, 0x01);
    // Gives the first front end something to delete; the question about the PID filters is
    // expected because of it.
    ServiceFilterOf(Data(), 0, 0).Count() = 2;
    auto& page = Open<Karte_Quad_SF_Input>();
    CheckBox& active = page.Ctrl<CheckBox>(IDC_QSI_ACTIVE);
    ASSERT_EQ(BST_CHECKED, active.GetCheck());
    page.Ctrl<Edit>(IDC_QSI_TS_ID + 1).UserType("abc");  // decimal display
    // The prompts are expected in this order: first the question about the filters, then the
    // refusal raised when the click makes the page store the other front end's "abc".
    host.Expect("All PID-Filter for Input A will be deleted!", IDOK);
    host.Expect("Wrong input!", IDOK);
    active.UserClick();
    host.VerifyAllUsed();
    EXPECT_EQ(0, ServiceFilterOf(Data(), 0, 0).Count()) << "the filters were deleted";
    EXPECT_EQ(BST_UNCHECKED, active.GetCheck()) << "the confirmed switch-off was shown undone";
}

}  // namespace
}  // namespace koprana
