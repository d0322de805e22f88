/*
 * Covers the tuner and ASI inputs of the multi-tuner cards, from the delivery system through
 * channel, bandwidth and packet names to status and signal quality. As on the SAT pages, a test
 * fills the records, opens the page, acts on controls and compares the bytes after OnKillActive.
 * The tuner byte steers much of the page: its high half names the delivery system and decides
 * which rows are visible and how the symbol-rate bytes are used. Frequencies are matched against
 * the project's channel table, which the fixture loads before and after each test.
 */
#include <gtest/gtest.h>

#include "QuadPageFixture.h"
#include "cards/common/Bitfehler_Multi_Dlg.h"
#include "cards/common/BitfehlermessungDlg.h"
#include "cards/quad/Karte_Quad_SF_M_Input.h"
#include "resources/QuadInputTemplates.h"
#include "resources/SignalQualityTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

class TunerInputPage : public QuadPageTest {
protected:
    TunerInputPage() { LoadBuiltInChannelTable(Project().channels); }
    // Loads the table again because a test may rename channel rows in the shared project, and
    // those changes must not reach the next test.
    ~TunerInputPage() override { LoadBuiltInChannelTable(Project().channels); }
    ComboBox& List(Karte_Quad_SF_M_Input& p, int base, int n) { return p.Ctrl<ComboBox>(base + n); }
    static std::string Selected(const ComboBox& c) {
        return c.GetCurSel() < 0 ? "" : c.GetLBText(c.GetCurSel());
    }
    // For terrestrial reception the second byte of the symbol-rate field holds the bandwidth code,
    // shifted left by three bits: 7 MHz is code 3, stored as 0x18.
    uint8_t Bandwidth(int ch) { return Rec().U8(CardRecord::Channel(ch).inputSymbolRate + 1); }
};

// One row gives the stored bytes and what the page should make of them. The high half of the tuner
// byte is 0 for DVB-C, 1 for DVB-T and 2 for DVB-T2, so 0x25 is DVB-T2; the low half must pass
// through a store unchanged.
struct TunerCase {
    int type;
    uint8_t tuner;       // tuner byte of input A
    uint16_t frequency;  // stored, tenths of MHz in BCD
    uint8_t code;        // bandwidth code
    const char* channel;
    const char* bandwidth;  // shown; "" for none
    uint8_t storedCode;     // after the store; 0xFF: the symbol-rate bytes cleared (DVB-C/ASI)
};

// Opens and stores the page without input. Most values come back as they were, but the page
// normalises some: a bandwidth it does not offer becomes 8 MHz, and without terrestrial reception
// the symbol-rate and FEC bytes are cleared.
TEST_F(TunerInputPage, ShowAndStoreOverTypesAndDeliverySystems) {
    for (const TunerCase& c : {
             TunerCase{154, 0x05, 0x1130, 0, "free", "", 0xFF},         // DVB-C, no channel
             TunerCase{155, 0x15, 0x4740, 3, "K 21", "7 MHz", 3 << 3},  // DVB-T
             TunerCase{155, 0x25, 0x4740, 5, "K 21", "5 MHz", 5 << 3},  // DVB-T2 offers 5 MHz
             TunerCase{155, 0x15, 0x4740, 5, "K 21", "8 MHz", 2 << 3},  // DVB-T: no 5 MHz
             TunerCase{155, 0x15, 0x1355, 0, "S 5", "8 MHz", 2 << 3},   // code 0 shows 8 MHz
             TunerCase{251, 0x15, 0x4740, 4, "K 21", "6", 4 << 3},      // bare digits
             TunerCase{252, 0x15, 0x4740, 3, "K 21", "7", 3 << 3},
             TunerCase{156, 0x04, 0x4740, 3, "K 21", "", 0xFF},  // ASI
             TunerCase{204, 0x15, 0x4740, 3, "K 21", "7 MHz", 3 << 3},
             TunerCase{248, 0x05, 0x4740, 0, "K 21", "", 0xFF},
         }) {
        SCOPED_TRACE(::testing::Message() << c.type << " tuner 0x" << std::hex << int{c.tuner}
                                          << " code " << int{c.code});
        Rec().Clear();
        Data().Clear();
        SetType(c.type);
        Data().InputKind(0) = c.tuner;
        Rec().SetName(0, "Mux A");
        Rec().SetInputFrequency(0, c.frequency);
        // The first byte of the field is no part of the bandwidth. A terrestrial store has to
        // leave 0x69 alone, and the other systems clear it together with the second byte.
        Rec().U8(CardRecord::kChannelA.inputSymbolRate) = 0x69;
        Rec().U8(CardRecord::kChannelA.inputSymbolRate + 1) = static_cast<uint8_t>(c.code << 3);
        Rec().U8(CardRecord::kChannelA.fec) = 0x34;
        Data().SetInputFlags(0, 0x00F7);  // active, lock, supply, bits 4-7
        Rec().SetTransportStreamId(0, 0x1001);
        auto& page = Open<Karte_Quad_SF_M_Input>();
        EXPECT_EQ("Mux A", page.GetDlgItemText(IDC_QTI_PACKET));
        EXPECT_EQ(c.channel, Selected(List(page, IDC_QTI_CHANNEL, 0)));
        // A channel fixes the frequency, so the field can be edited only while "free" is selected.
        EXPECT_EQ(std::string(c.channel) == "free",
                  page.GetDlgItem(IDC_QTI_FREQUENCY)->IsWindowEnabled());
        // Anything above 15 has a high half other than 0 and is therefore DVB-T or DVB-T2.
        const bool terrestrial = c.tuner > 15;
        EXPECT_EQ(terrestrial, page.GetDlgItem(IDC_QTI_BANDWIDTH)->IsWindowVisible());
        if (terrestrial) {
            EXPECT_EQ(c.bandwidth, Selected(List(page, IDC_QTI_BANDWIDTH, 0)));
        }
        if (c.type == 156) {
            EXPECT_EQ((std::vector<std::string>{"ASI"}), Items(List(page, IDC_QTI_TUNER_MODE, 0)));
            EXPECT_FALSE(page.GetDlgItem(IDC_QTI_TUNER_MODE)->IsWindowEnabled());
            EXPECT_FALSE(page.GetDlgItem(IDC_QTI_CHANNEL)->IsWindowVisible());
        } else if (!terrestrial) {
            EXPECT_EQ("auto", page.GetDlgItemText(IDC_QTI_SYMBOL_RATE));
            EXPECT_EQ("Modulation:", page.GetDlgItemText(IDC_QTI_MODE_LABEL));
        } else {
            EXPECT_EQ("Bandwidth:", page.GetDlgItemText(IDC_QTI_RATE_LABEL));
            EXPECT_EQ((c.tuner >> 4) == 1, page.GetDlgItem(IDC_QTI_GUARD)->IsWindowVisible());
        }
        EXPECT_EQ(c.type != 204, page.GetDlgItem(IDC_QTI_TS_ID)->IsWindowEnabled());
        EXPECT_EQ(c.type == 248, page.GetDlgItem(IDC_QTI_LOCK)->IsWindowVisible());
        EXPECT_EQ(c.type == 248, page.GetDlgItem(IDC_QTI_GROUP + 3)->IsWindowVisible());

        ASSERT_TRUE(page.OnKillActive());
        EXPECT_EQ("Mux A", Rec().NameText(0));
        EXPECT_EQ(c.tuner, Data().InputKind(0)) << "delivery system and hardware type kept";
        EXPECT_EQ(c.frequency, Rec().InputFrequency(0));
        if (c.storedCode == 0xFF) {
            EXPECT_EQ(0, Rec().InputSymbolRate(0));
            EXPECT_EQ(0, Rec().U8(CardRecord::kChannelA.fec));
        } else {
            EXPECT_EQ(c.storedCode, Bandwidth(0));
            EXPECT_EQ(0x69, Rec().U8(CardRecord::kChannelA.inputSymbolRate));
        }
        // Active and bits 4-7 are always kept, which gives 0x00F1. The supply bit 0x04 remains for
        // terrestrial reception only and the lock bit 0x02 on type 248 only, so a DVB-T tuner on
        // type 155 ends with 0x00F5.
        const uint16_t flags = static_cast<uint16_t>(
            0x00F1 | (terrestrial && c.type != 156 ? 0x04 : 0) | (c.type == 248 ? 0x02 : 0));
        EXPECT_EQ(flags, Data().InputFlags(0));
        EXPECT_EQ(0x1001, Rec().TransportStreamId(0));
    }
}

// Another page may switch the display base while this one keeps its fields: they are read in
// the base they were shown in, typed or not.
TEST_F(TunerInputPage, IdentitiesAreReadInTheBaseTheyWereShownIn) {
    struct Case {
        int shownHex;
        const char* typed;
        uint16_t tsId;
        const char* reshown;
    };
    // 1000 reappears as "03E8" and 0x0400 as "1024", so a value read in the wrong base cannot
    // pass.
    for (const Case& c : {Case{0, "1000", 1000, "03E8"}, Case{1, "0400", 0x0400, "1024"}}) {
        SCOPED_TRACE(c.typed);
        SetType(154);
        HexIdDisplay = c.shownHex;
        Data().SetInputFlags(0, 1);
        Rec().SetTransportStreamId(0, 7);
        Rec().SetOriginalNetworkId(0, 16);  // shown "0016" or "0010", left as it is
        auto& page = Open<Karte_Quad_SF_M_Input>();
        page.Ctrl<Edit>(IDC_QTI_TS_ID).UserType(c.typed);
        HexIdDisplay = 1 - c.shownHex;
        page.OnKillActive();
        EXPECT_EQ(c.tsId, Rec().TransportStreamId(0));
        EXPECT_EQ(c.tsId, Data().InputTsId(0));
        // The untouched field counts as well: "0016" taken as hexadecimal would store 22, and
        // "0010" taken as decimal would store 10.
        EXPECT_EQ(16, Rec().OriginalNetworkId(0));
        page.OnSetActive();
        EXPECT_EQ(c.reshown, page.GetDlgItemText(IDC_QTI_TS_ID));
    }
}

TEST_F(TunerInputPage, ChoosingAChannelSetsItsCentreFrequencyAndBandwidth) {
    SetType(155);
    Data().InputKind(0) = 0x15;
    Data().SetInputFlags(0, 1);
    auto& page = Open<Karte_Quad_SF_M_Input>();
    ComboBox& channel = List(page, IDC_QTI_CHANNEL, 0);
    EXPECT_EQ("free", Selected(channel));
    EXPECT_TRUE(page.GetDlgItem(IDC_QTI_FREQUENCY)->IsWindowEnabled());
    struct Case {
        const char *channel, *frequency, *bandwidth;
    };
    // The bandwidth comes from the channel and not from the previous setting: K 21 brings 8 MHz, S
    // 5 brings 7 MHz.
    for (const Case& c : {Case{"K 21", "474,0", "8 MHz"}, Case{"S 5", "135,5", "7 MHz"}}) {
        channel.UserSelect(channel.FindStringExact(-1, c.channel));
        EXPECT_EQ(c.frequency, page.GetDlgItemText(IDC_QTI_FREQUENCY));
        EXPECT_EQ(c.bandwidth, Selected(List(page, IDC_QTI_BANDWIDTH, 0)));
        EXPECT_FALSE(page.GetDlgItem(IDC_QTI_FREQUENCY)->IsWindowEnabled());
    }
    page.OnKillActive();
    EXPECT_EQ(0x1355, Rec().InputFrequency(0));
    EXPECT_EQ(3 << 3, Bandwidth(0));
    // "free" is the last entry of the list. Choosing it opens the frequency field for typing
    // again.
    channel.UserSelect(channel.GetCount() - 1);
    EXPECT_TRUE(page.GetDlgItem(IDC_QTI_FREQUENCY)->IsWindowEnabled());
}

TEST_F(TunerInputPage, ChannelsAreFoundByTheirRowWhateverTheirNames) {
    // A TV norm whose rows differ in their two names, with unused rows in between.
    ChannelTable& t = Project().channels;
    // An unused row ahead of the wanted one means that list position and row number need not
    // agree, and different first and second names show which of the two the list uses.
    t.rows[3].SetText(ChannelRow::kName1, ChannelRow::kTextWidth, "----");
    t.rows[3].SetText(ChannelRow::kName2, ChannelRow::kTextWidth, "----");
    t.rows[5].SetText(ChannelRow::kName1, ChannelRow::kTextWidth, "X5");
    t.rows[5].SetText(ChannelRow::kName2, ChannelRow::kTextWidth, "Y5");
    SetType(154);
    Data().SetInputFlags(0, 1);
    Rec().SetInputFrequency(0, t.rows[5].Frequency(1));
    auto& page = Open<Karte_Quad_SF_M_Input>();
    ComboBox& channel = List(page, IDC_QTI_CHANNEL, 0);
    EXPECT_EQ("X5", Selected(channel));
    // Moves away first, so that choosing X5 is a real change. The frequency was already shown
    // after opening and would otherwise prove nothing.
    channel.UserSelect(channel.FindStringExact(-1, "K 2"));
    channel.UserSelect(channel.FindStringExact(-1, "X5"));
    EXPECT_EQ(t.rows[5].FrequencyText(1), page.GetDlgItemText(IDC_QTI_FREQUENCY));
}

TEST_F(TunerInputPage, SwitchingToTerrestrialStoresAndReloadsTheTerrestrialRows) {
    SetType(155);
    Data().InputKind(0) = 0x05;
    Data().SetInputFlags(0, 1);
    auto& page = Open<Karte_Quad_SF_M_Input>();
    EXPECT_FALSE(page.GetDlgItem(IDC_QTI_GUARD)->IsWindowVisible());
    // The change takes effect at once: the high half of the tuner byte goes from 0 to 1 and the
    // low half stays 5, which makes 0x15, and then the terrestrial rows are filled.
    List(page, IDC_QTI_TUNER_MODE, 0).UserSelect(1);
    EXPECT_EQ(0x15, Data().InputKind(0));
    EXPECT_TRUE(page.GetDlgItem(IDC_QTI_GUARD)->IsWindowVisible());
    EXPECT_EQ("8 MHz", Selected(List(page, IDC_QTI_BANDWIDTH, 0)));
    EXPECT_EQ((std::vector<std::string>{"2k", "8k", "auto"}),
              Items(List(page, IDC_QTI_FFT_MODE, 0)));
    EXPECT_EQ("auto", Selected(List(page, IDC_QTI_GUARD, 0)));
    EXPECT_EQ("FFT-Mode:", page.GetDlgItemText(IDC_QTI_MODE_LABEL));
}

TEST_F(TunerInputPage, RouterInputsCAndDAndTheirSignalQuality) {
    Place(248);
    SetType(248);
    Data().SetInputName(2, "ASI in C");
    // Inputs C and D keep lock and active but not bits 4-7, unlike the two tuners, so 0x00F3 is
    // stored as 0x0003.
    Data().SetInputFlags(2, 0x00F3);
    Data().SetInputTsId(3, 0x2222);
    Data().SetInputFlags(1, 0x0001);
    auto& page = Open<Karte_Quad_SF_M_Input>();
    EXPECT_EQ("ASI in C", page.GetDlgItemText(IDC_QTI_PACKET + 2));
    EXPECT_TRUE(page.GetDlgItem(IDC_QTI_PACKET + 2)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(IDC_QTI_PACKET + 3)->IsWindowEnabled());
    // Input D is off, so its edits are disabled, yet its stored id is still displayed: 0x2222 is
    // 8738 in decimal.
    EXPECT_EQ("8738", page.GetDlgItemText(IDC_QTI_TS_ID + 3));
    page.Ctrl<Edit>(IDC_QTI_PACKET + 2).UserType("ASI in C new");
    page.OnKillActive();
    EXPECT_EQ("ASI in C new", Data().InputName(2));
    EXPECT_EQ(0x0003, Data().InputFlags(2)) << "bits 4-7 of C and D are not kept";

    int tuner = -1, asi = -1;
    // The tuners A and B open the multi dialog, while the ASI inputs C and D open the ordinary
    // one. Both receive the zero-based input number.
    host.ExpectDialog(IDD_SIGNAL_QUALITY_MULTI, [&](Dialog& d) {
        tuner = static_cast<Bitfehler_Multi_Dlg&>(d).m_Input;
        d.EndDialog(IDOK);
    });
    page.Ctrl<PushButton>(IDC_QTI_QUALITY + 1).UserClick();
    EXPECT_EQ(1, tuner);
    // Reset here, so that the 1 expected below can only come from closing the second dialog.
    page.m_StatusRefresh = 0;
    host.ExpectDialog(IDD_SIGNAL_QUALITY, [&](Dialog& d) {
        asi = static_cast<BitfehlermessungDlg&>(d).m_Input;
        d.EndDialog(IDOK);
    });
    page.Ctrl<PushButton>(IDC_QTI_QUALITY + 2).UserClick();
    EXPECT_EQ(2, asi);
    EXPECT_EQ(1, page.m_StatusRefresh);
}

// Program packet names are Windows-1252 in the records and UTF-8 in the edits, the tuners'
// names in the card record as well as the router's inputs C and D: the edits show the record's
// text, and what is typed goes back one byte a character, so a name of the edits' full 20
// characters keeps its umlaut and its last character.
TEST_F(TunerInputPage, PacketNamesAreWindows1252InTheRecords) {
    struct Case {
        int input;
        std::string stored, shown, typed, storedTyped;
    };
    const Case cases[] = {
        {0, "M\xFCnchen Mux", "M\xC3\xBCnchen Mux", "Antenne D\xC3\xBCsseldorf 1",
         "Antenne D\xFCsseldorf 1"},
        {1, "Stra\xDFkirchen 5 \x80", "Stra\xC3\x9Fkirchen 5 \xE2\x82\xAC",
         "Antenne D\xC3\xBCsseldorf 2", "Antenne D\xFCsseldorf 2"},
        {2, "K\xF6ln ASI", "K\xC3\xB6ln ASI", "Antenne D\xC3\xBCsseldorf 3",
         "Antenne D\xFCsseldorf 3"},
        {3, "W\xFCrzburg ASI", "W\xC3\xBCrzburg ASI", "Stra\xC3\x9Fkirchen TV 50 \xE2\x82\xAC",
         "Stra\xDFkirchen TV 50 \x80"},
    };
    // The names of the tuners are in the card record and those of C and D in the data area, so the
    // check has to look in the right one.
    const auto name = [this](int n) { return n < 2 ? Rec().NameText(n) : Data().InputName(n); };
    Place(248);
    SetType(248);
    for (int n = 0; n < 4; ++n) Data().SetInputFlags(n, 0x0001);
    Data().InputKind(0) = Data().InputKind(1) = 0x05;
    // A first store brings the other fields into the form the page itself writes. Without it the
    // byte comparison below could fail on normalised values that have nothing to do with names.
    Open<Karte_Quad_SF_M_Input>().OnKillActive();  // stores what the page makes of the rest
    for (const Case& c : cases)
        if (c.input < 2)
            Rec().SetName(c.input, c.stored);
        else
            Data().SetInputName(c.input, c.stored);
    // Copies are taken after the names are set and before the page opens again, since the
    // comparison needs the bytes and not a view of the live record.
    const std::vector<uint8_t> rec(Rec().Bytes(), Rec().Bytes() + sizeof Rec().bytes);
    const std::vector<uint8_t> data(Data().Bytes(), Data().Bytes() + sizeof Data().bytes);
    auto& page = Open<Karte_Quad_SF_M_Input>();
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, page.GetDlgItemText(IDC_QTI_PACKET + c.input)) << c.input;
    page.OnKillActive();
    EXPECT_EQ(rec, std::vector<uint8_t>(Rec().Bytes(), Rec().Bytes() + sizeof Rec().bytes))
        << "an untouched page changes no byte";
    EXPECT_EQ(data, std::vector<uint8_t>(Data().Bytes(), Data().Bytes() + sizeof Data().bytes));

    page.OnSetActive();
    for (const Case& c : cases) page.Ctrl<Edit>(IDC_QTI_PACKET + c.input).UserType(c.typed);
    page.OnKillActive();
    for (const Case& c : cases) EXPECT_EQ(c.storedTyped, name(c.input)) << c.input;
}

TEST_F(TunerInputPage, SwitchingOffAsksForTheOutputsOfTheType) {
    struct Case {
        int type;
        bool asks;
    };
    for (const Case& c : {Case{154, true}, Case{204, false}}) {
        SCOPED_TRACE(c.type);
        SetType(c.type);
        Data().Clear();
        Data().SetInputFlags(0, 1);
        // Two PID remap entries give the switch-off something to ask about. Type 154 deletes them
        // after the question, while type 204 does not ask and leaves both.
        PidRemapOf(Data(), 1, 0).Count() = 2;
        auto& page = Open<Karte_Quad_SF_M_Input>();
        if (c.asks) host.Expect("All PID-Filter for Input A will be deleted!", IDOK);
        // The click alone has to clear the active bit in the data area; the page is not left
        // before the check.
        page.Ctrl<CheckBox>(IDC_QTI_ACTIVE).UserClick();
        EXPECT_EQ(c.asks ? 0 : 2, PidRemapOf(Data(), 1, 0).Count());
        EXPECT_EQ(0, Data().InputFlags(0) & 1) << "stored either way";
        host.VerifyAllUsed();
    }
}

TEST_F(TunerInputPage, InputStatusOfTheTwoTuners) {
    SetType(204);
    CardStatusArea& st = Project().cardStatus[0];
    // Marks only the second tuner's status as valid. The first tuner has no mark, so its text must
    // stay empty and no status may be reported for it.
    st.SetValidMark(kSlot, 1, 1);
    st.StatusByte(kSlot, 1) = 0x03;
    auto& page = Open<Karte_Quad_SF_M_Input>();
    page.ShowInputStatus();
    EXPECT_EQ("", page.GetDlgItemText(IDC_QTI_STATUS));
    EXPECT_EQ("No Input-Signal!", page.GetDlgItemText(IDC_QTI_STATUS + 1));
}

}  // namespace
}  // namespace koprana
