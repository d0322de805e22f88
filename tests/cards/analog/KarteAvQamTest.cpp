/*
 * Runs the editor dialog for card types 110 (QAM) and 111 (COFDM) against a simulated head end,
 * with scripted answers to its prompts. Encoder() fills the project's record and data area and
 * builds the simulated card from them, and Open() then creates the dialog on that project data. A
 * test types, selects or presses like a user, then compares the project, the telegrams the head
 * end received and the prompts. Record, data area and HexIdDisplay are shared between dialog and
 * test, so they are set before Open(), and an expected prompt or dialog is queued before the press
 * that raises it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cards/analog/Karte_AV_QAM_Dlg.h"
#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "project/AssignedProgramSources.h"
#include "resources/AvEncoderTemplate.h"
#include "resources/LevelTemplates.h"
#include "sim/AvEncoderCard.h"
#include "units/OutputChannels.h"

namespace koprana {
namespace {

// Holds one dialog at a time. The control helpers (Combo, Text, Selected, Shown, Type) go through
// editor_, so Open() has to run before them.
class KarteAvQamTest : public CardDialogTest {
protected:
    // These flags are globals that outlive a test, so they are set here to known values. With
    // HexIdDisplay at 1 the identifier fields show and read hexadecimal, which the expected texts
    // below rely on.
    KarteAvQamTest() {
        ReopenEditorFlag = 0;
        UnlockFieldSwitch = 0;
        UnitSettingsPending = 0;
        HexIdDisplay = 1;
    }
    // Puts the global number base back to decimal, so that hexadecimal display does not carry over
    // to a fixture that runs later.
    ~KarteAvQamTest() override { HexIdDisplay = 0; }

    // A configured encoder card in the project and, built from it, in the slot.
    sim::Card& Encoder(uint8_t type) {
        Rec().Clear();
        Data().Clear();
        Project().cardStatus[0].Clear();
        Rec().Type() = type;
        CardDataArea& d = Data();
        d.SetU16(40, 0x1234), d.SetU16(42, 0x0085);
        // The encoder settings lie packed: two names of 33 bytes (478016 + 33 = 478049), then
        // input and hub as single bytes at 478082 and 478083, then the 16-bit fields from 478084
        // on.
        d.SetText(478016, 33, "Hotel Info");
        d.SetText(478049, 33, "Hotel");
        // The hub is a signed value kept in an unsigned byte: -3 is stored as 253. Without the
        // cast the comparison with what the dialog writes back would not be between equal types.
        d.U8(478082) = 1, d.U8(478083) = static_cast<uint8_t>(-3);
        d.SetU16(478084, 0x40 | 0x20);
        d.SetU16(478086, 6500), d.SetU16(478088, 192);
        d.SetU16(478090, 0x0201), d.SetU16(478092, 0x0202), d.SetU16(478094, 0x0203);
        d.SetU16(478096, 0x0202), d.SetU16(478098, 0x0200);
        d.SetU16(200, 0x05), d.SetI32(204, 12500);
        // The record carries the service name twice, at 0 and at 46, each in 21 bytes. Both start
        // out equal to the name in the data area, so an unedited OK has nothing to change.
        Rec().SetText(0, 21, "Hotel Info");
        Rec().SetText(46, 21, "Hotel Info");
        // The record's own copies of the TS-ID and ON-ID in the data area (40 and 42). The two
        // places must agree after each collect.
        Rec().SetU16(244, 0x1234), Rec().SetU16(246, 0x0085);
        Rec().U8(29) = 0x40;
        // Frequencies and symbol rates are BCD with the high byte at the higher offset: 0x47 and
        // 0x40 read as 4740, shown as 474,0.
        Rec().U8(37) = 0x47, Rec().U8(36) = 0x40;  // 474,0
        if (type == 110) {
            Rec().U8(43) = 0x30;                       // 64 QAM
            Rec().U8(45) = 0x69, Rec().U8(44) = 0x00;  // 6,900
        } else {
            Rec().U8(43) = 0x02;  // 64 QAM, 8 MHz
            Rec().U8(45) = 0x21;  // 1/8, 2/3
        }
        OutputChannelText(0, 0, kSlot, 1);
        Rec().U8(395) = 1;  // read from the card before
        Project().unitInfo[0].cards[kSlot].HardwareVersion() = 0x01;
        return sim::PlaceEncoderCard(*headEnd.UnitAt(3), kSlot, Rec(), Data(), 0, kSlot);
    }
    // Creates the new dialog before the old one is released, as the assignment destroys what
    // editor_ held. A reference from an earlier Open() is dangling from then on. The check is
    // EXPECT and not ASSERT because ASSERT cannot be used in a function that returns a value.
    Karte_AV_QAM_Dlg& Open() {
        editor_ = std::make_unique<Karte_AV_QAM_Dlg>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    ComboBox& Combo(int id) { return editor_->Ctrl<ComboBox>(id); }
    std::string Text(int id) { return editor_->GetDlgItemText(id); }
    std::string Selected(int id) { return Combo(id).GetLBText(Combo(id).GetCurSel()); }
    bool Shown(int id) { return editor_->GetDlgItem(id)->IsWindowVisible(); }
    void Type(int id, const std::string& text) { editor_->Ctrl<Edit>(id).UserType(text); }
    // Lists byte 4, the command, of the received telegrams. A run of 0x04 counts as one entry,
    // because a table transfer takes a varying number of blocks: 0x04 0x04 0x04 0x00 becomes 0x04
    // 0x00. Other repeated commands stay visible as repeats.
    std::vector<int> Commands() {
        std::vector<int> out;
        for (const Bytes& t : headEnd.Received())
            if (out.empty() || out.back() != t[4] || t[4] != 0x04) out.push_back(t[4]);
        return out;
    }
    // The first byte where two areas differ, or -1.
    static long FirstDifference(const uint8_t* a, const uint8_t* b, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return static_cast<long>(i);
        return -1;
    }

    // Released before the base class part of the fixture, so the dialog is gone before the base is
    // torn down.
    std::unique_ptr<Karte_AV_QAM_Dlg> editor_;
};

// Starts from a cleared record and data area in which just the type is set. Opening the dialog has
// to choose the defaults, show them and store them without an OK.
TEST_F(KarteAvQamTest, NeverConfiguredCardShowsAndKeepsTheDefaults) {
    for (uint8_t type : {uint8_t{110}, uint8_t{111}}) {
        SCOPED_TRACE(int(type));
        Rec().Clear();
        Data().Clear();
        Rec().Type() = type;
        Open();
        EXPECT_EQ("HDMI", Selected(IDC_AV_INPUT));
        EXPECT_EQ("5000 kbps", Selected(IDC_AV_SYSTEM_RATE));
        EXPECT_EQ("128 kbps", Selected(IDC_AV_AUDIO_RATE));
        EXPECT_EQ("stereo", Selected(IDC_AV_AUDIO_MODE));
        EXPECT_EQ("0.0 dB", Selected(IDC_AV_AUDIO_HUB));
        EXPECT_FALSE(Shown(IDC_AV_AUDIO_HUB));  // HDMI brings its own audio level
        EXPECT_EQ("0012", Text(IDC_AV_TS_ID));  // 16 x (unit + 1) + slot
        EXPECT_EQ("0010", Text(IDC_AV_ON_ID));
        EXPECT_EQ("0100", Text(IDC_AV_SERVICE_ID));
        EXPECT_EQ("0101", Text(IDC_AV_PMT_PID));
        EXPECT_EQ("0102", Text(IDC_AV_VIDEO_PID));
        EXPECT_EQ("0103", Text(IDC_AV_AUDIO_PID));
        EXPECT_EQ("0102", Text(IDC_AV_PCR_PID));
        // 0x30: 64 QAM for the QAM card; QPSK and bandwidth code 3 ("8") for COFDM.
        EXPECT_EQ(type == 110 ? "64 QAM" : "QPSK", Selected(IDC_AV_MODULATION));
        if (type == 111) {
            EXPECT_EQ("8", Selected(IDC_AV_BANDWIDTH));
        }
        // The rate is stored in kbit/s and shown in Mbit/s with three decimals, so 10000 reads
        // 10,000.
        EXPECT_EQ("10,000", Text(IDC_AV_ASI_RATE));
        // The show wrote them into the project.
        EXPECT_EQ(5000, Data().U16(478086));
        EXPECT_EQ(10000, Data().I32(204));
        // The record's TS-ID copy gets the default too: 16 x (0 + 1) + 2 = 0x12.
        EXPECT_EQ(0x12, Rec().U16(244));
        // Both card types share one dialog, and the type decides which fields are visible. The
        // spectrum label is reused and changes its text instead of being hidden.
        EXPECT_EQ(type == 110, Shown(IDC_AV_SYMBOL_RATE));
        EXPECT_EQ(type == 111, Shown(IDC_AV_BANDWIDTH));
        EXPECT_EQ(type == 110 ? "Spectrum:" : "Guard interval:", Text(IDC_AV_LABEL_SPECTRUM));
        editor_->DestroyWindow();
    }
}

// Opens the dialog and presses OK without an edit. Each value set here must survive the way from
// the stored code to the control and back, so a code the lists cannot represent would show up as a
// differing byte.
TEST_F(KarteAvQamTest, UneditedDialogCollectsRecordAndAreaByteForByte) {
    struct Case {
        const char* what;
        uint8_t type;
        std::function<void(CardRecord&, CardDataArea&)> set;
    };
    std::vector<Case> cases = {
        {"110 as configured", 110, [](CardRecord&, CardDataArea&) {}},
        {"110 YPbPr, lowest rate, hub -16, inverted, off, decimal", 110,
         [](CardRecord& r, CardDataArea& d) {
             // The low end of the hub range: -16 is stored as 240. The opposite end, +16, follows
             // in the next case.
             d.U8(478082) = 0, d.SetU16(478086, 1000), d.U8(478083) = static_cast<uint8_t>(-16);
             r.U8(29) = 0x40 | 0x20 | 0x10 | 0x08;
             // The QAM modulation is the list index in the high four bits: 0x50 is entry 5, 256
             // QAM, and 0x30 is entry 3, 64 QAM.
             r.U8(43) = 0x50;
             HexIdDisplay = 0;
         }},
        {"110 highest rate, hub +16, scaled mono, ASI packets of 204", 110,
         [](CardRecord&, CardDataArea& d) {
             d.SetU16(478086, 10000), d.U8(478083) = 16, d.SetU16(478084, 0x40 | 0x80);
             // 100000 kbit/s is the highest rate the dialog accepts, so the limit itself must
             // pass.
             d.SetU16(200, 0x07), d.SetI32(204, 100000);
         }},
    };
    for (int bw = 0; bw < 3; ++bw)
        for (int guard = 0; guard < 4; ++guard)
            cases.push_back({"111 tuning", 111, [bw, guard](CardRecord& r, CardDataArea&) {
                                 // Bandwidth code in the high four bits, modulation code in the
                                 // low four. The three passes give 0x00, 0x11 and 0x22, so each
                                 // valid code of either field occurs.
                                 r.U8(43) = static_cast<uint8_t>(16 * bw + (bw % 3));
                                 // Guard code high, FEC code low. The remainder keeps the FEC
                                 // within 0 to 4: guard 3 with bw 1 gives 0x34, guard 3 with bw 2
                                 // wraps to 0x30.
                                 r.U8(45) = static_cast<uint8_t>(16 * guard + (guard + bw) % 5);
                             }});
    for (int rate : {64, 96, 112, 128, 160, 192, 224, 256, 320, 384})
        cases.push_back({"audio rate", 110, [rate](CardRecord&, CardDataArea& d) {
                             d.SetU16(478088, static_cast<uint16_t>(rate));
                         }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have switched to decimal, so the base is set again before the case
        // applies its own changes.
        HexIdDisplay = 1;
        Encoder(c.type);
        c.set(Rec(), Data());
        // The copies are taken before Open(), since opening can already write into the project and
        // such a change must count as a difference.
        const CardRecord record = Rec();
        // The area reaches beyond offset 478098, nearly half a megabyte, so the copy lives on the
        // heap.
        auto area = std::make_unique<CardDataArea>(Data());
        Karte_AV_QAM_Dlg& d = Open();
        d.Press(IDOK);
        EXPECT_FALSE(d.HasHandle());
        EXPECT_EQ(-1, FirstDifference(record.Bytes(), Rec().Bytes(), sizeof(CardRecord)));
        EXPECT_EQ(-1, FirstDifference(area->Bytes(), Data().Bytes(), sizeof(CardDataArea)));
    }
}

// Starts with codes that have no list entry of their own and checks which entry stands in for
// them, then selects entries and checks the codes written for them.
TEST_F(KarteAvQamTest, CofdmFieldsAndTheirCodes) {
    Encoder(111);
    Rec().U8(43) = 0x33;  // modulation code 3, bandwidth code 3
    Rec().U8(45) = 0x47;  // guard code 4, FEC code 7
    Open();
    EXPECT_EQ("16 QAM", Selected(IDC_AV_MODULATION));
    EXPECT_EQ("8", Selected(IDC_AV_BANDWIDTH));
    EXPECT_EQ("1/4", Selected(IDC_AV_GUARD));
    EXPECT_EQ("2/3", Selected(IDC_AV_FEC));
    EXPECT_EQ("RF-Output parameter (2K-Mode)", Text(IDC_AV_GROUP_RF));
    Combo(IDC_AV_MODULATION).UserSelect(2);
    Combo(IDC_AV_BANDWIDTH).UserSelect(2);  // 8
    // For bandwidth and guard interval the list order and the codes run in opposite directions:
    // entry 0 (1/4) is guard code 3, and entry 2 (8) is bandwidth code 0.
    Combo(IDC_AV_GUARD).UserSelect(0);      // 1/4
    Combo(IDC_AV_FEC).UserSelect(4);        // 7/8
    editor_->Press(IDOK);
    // Bandwidth code 0 and modulation code 2 make 0x02. Below, guard code 3 and FEC code 4 make
    // 0x34.
    EXPECT_EQ(0x02, Rec().U8(43));
    EXPECT_EQ(0x34, Rec().U8(45));
    EXPECT_EQ(0x40, Rec().U8(29) & 0x40);
}

TEST_F(KarteAvQamTest, InputBaseButtonsNamesAndListsWithoutAChoice) {
    Encoder(110);
    // 4096 is 1000 in hexadecimal, so the two bases give clearly different texts for the same
    // value.
    Data().SetU16(40, 4096);
    Karte_AV_QAM_Dlg& d = Open();
    EXPECT_TRUE(Shown(IDC_AV_AUDIO_HUB));
    // Entry 2 is HDMI. The choice takes effect at once: the hub list is hidden and the input is
    // stored before any OK.
    Combo(IDC_AV_INPUT).UserSelect(2);
    EXPECT_FALSE(Shown(IDC_AV_AUDIO_HUB));
    EXPECT_EQ(2, Data().U8(478082));

    // The base buttons switch the one global base and keep every value.
    EXPECT_EQ("1000", Text(IDC_AV_TS_ID));
    // Pressing the button beside one field changes the base of the others as well, so the TS-ID is
    // checked after the PCR button.
    d.Press(IDC_AV_BASE_PCR);
    EXPECT_EQ(0, HexIdDisplay);
    EXPECT_EQ("4096", Text(IDC_AV_TS_ID));
    EXPECT_EQ("dec.", Text(IDC_AV_BASE_TS_ID));
    EXPECT_EQ("514", Text(IDC_AV_PCR_PID));
    d.Press(IDC_AV_BASE_TS_ID);
    EXPECT_EQ("1000", Text(IDC_AV_TS_ID));
    EXPECT_EQ(4096, Data().U16(40));
    // Typed wider than 16 bits: the low 16 bits count.
    Type(IDC_AV_SERVICE_ID, "1FFFF");
    d.Press(IDC_AV_BASE_TS_ID);
    EXPECT_EQ(0xFFFF, Data().U16(478098));
    d.Press(IDC_AV_BASE_TS_ID);

    // Lists without a selection leave their fields; long names are cut per field.
    for (int id : {IDC_AV_SYSTEM_RATE, IDC_AV_AUDIO_RATE, IDC_AV_AUDIO_HUB, IDC_AV_MODULATION,
                   IDC_AV_TS_FORMAT})
        Combo(id).SetCurSel(-1);
    // The typed name has 33 characters. The data area keeps 31 of them, the record's 21-byte
    // fields keep 20 and a terminating zero.
    Type(IDC_AV_SERVICE_NAME, "Hotelkanal mit einem langen Namen");
    d.Press(IDOK);
    EXPECT_EQ(6500, Data().U16(478086));
    EXPECT_EQ(192, Data().U16(478088));
    EXPECT_EQ(static_cast<uint8_t>(-3), Data().U8(478083));
    EXPECT_EQ(0x30, Rec().U8(43));
    EXPECT_EQ(0x05, Data().U16(200));
    EXPECT_EQ("Hotelkanal mit einem langen Nam", Data().Text(478016, 33).substr(0, 31));
    EXPECT_EQ("Hotelkanal mit einem", Rec().NameText(0));
    EXPECT_EQ("Hotelkanal mit einem", Rec().Text(46, 21));
}

TEST_F(KarteAvQamTest, TypedStreamIdsReachTheRecordAndTheAssignedPrograms) {
    // The record's copies of TS-ID and ON-ID feed the assigned-program list, so every way the
    // identifiers are taken from the fields must carry them there too.
    struct Case {
        const char* what;
        uint8_t type;
        // The button that triggers the collect.
        int press;  // 0: another input chosen instead
    } const cases[] = {
        {"OK", 110, IDOK},
        {"OK, COFDM", 111, IDOK},
        {"Program card", 110, IDC_AV_PROGRAM},
        {"input change", 110, 0},
        {"base button", 110, IDC_AV_BASE_TS_ID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HexIdDisplay = 1;
        Encoder(c.type);
        Karte_AV_QAM_Dlg& d = Open();
        Type(IDC_AV_TS_ID, "0042");
        Type(IDC_AV_ON_ID, "0043");
        if (c.press != 0)
            d.Press(c.press);
        else
            Combo(IDC_AV_INPUT).UserSelect(0);
        EXPECT_TRUE(host.Prompts().empty());
        EXPECT_EQ(0x42, Data().U16(40));
        EXPECT_EQ(0x43, Data().U16(42));
        EXPECT_EQ(0x42, Rec().U16(244));
        EXPECT_EQ(0x43, Rec().U16(246));
        // For the QAM card the list built from the record is checked as well, as this is where the
        // copies are used.
        if (c.type == 110) {
            const std::vector<AssignedProgramSource> programs = CollectAssignedPrograms();
            ASSERT_EQ(1u, programs.size());
            EXPECT_EQ(0x42, programs[0].entry.TransportStreamId());
            EXPECT_EQ(0x43, programs[0].entry.OriginalNetworkId());
        }
        // OK has closed the dialog already, while the other ways leave it open.
        if (d.HasHandle()) d.DestroyWindow();
    }

    // One refused identifier keeps both copies as they were.
    Encoder(110);
    HexIdDisplay = 0;
    Karte_AV_QAM_Dlg& d = Open();
    // 66 is a valid decimal TS-ID (0x42), but the PCR PID typed next is not a decimal number. The
    // collect must store nothing at all, so the valid TS-ID is not taken either.
    Type(IDC_AV_TS_ID, "66");
    Type(IDC_AV_PCR_PID, "1a");
    host.Expect("Characters are not allowed by the decimal input!", IDOK);
    d.Press(IDOK);
    host.VerifyAllUsed();
    EXPECT_TRUE(d.HasHandle());
    EXPECT_EQ(0x1234, Data().U16(40));
    EXPECT_EQ(0x1234, Rec().U16(244));
    EXPECT_EQ(0x0085, Rec().U16(246));
}

TEST_F(KarteAvQamTest, AsiDataRateIsReadInMegabitsWithAtMostThreeDecimals) {
    struct Case {
        const char* typed;
        int32_t stored;  // -1: refused, the stored 12500 kept
        const char* shown;
    } const cases[] = {
        {"12,5", 12500, "12,500"},
        {"12.5", 12500, "12,500"},
        {"12,", 12000, "12,000"},
        {"0,5", 500, "0,500"},
        {"100", 100000, "100,000"},
        {"auto", 12500, "12,500"},
        {"100,001", -1, ""},
        {"1,2345", -1, ""},
        {"abc", -1, ""},
        {"", -1, ""},
        {"99999999999999", -1, ""},
    };
    // The fixture already stores 12500, so the dialog cases cannot tell a parsed 12,5 from a kept
    // value. The direct call can.
    EXPECT_EQ(12500, ParseAsiDataRate("12,5"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Encoder(110);
        Karte_AV_QAM_Dlg& d = Open();
        Type(IDC_AV_ASI_RATE, c.typed);
        // A refused rate keeps the dialog open and the stored 12500 in place. 100,001 is 1 kbit/s
        // above the limit, and 1,2345 has a fourth decimal.
        if (c.stored < 0) host.Expect("Output A (ASI)", IDOK);
        d.Press(IDOK);
        EXPECT_EQ(c.stored < 0, d.HasHandle());
        EXPECT_EQ(c.stored < 0 ? 12500 : c.stored, Data().I32(204));
        if (c.stored < 0) {
            EXPECT_EQ("The entered output data rate is invalid!\n\nMax. Input: 100,000 Mbit/s",
                      host.Prompts().back().text);
            // Escape leaves the refused rate out of the project.
            d.UserEscape();
            EXPECT_EQ(12500, Data().I32(204));
            continue;
        }
        // Reopened to see the stored rate formatted afresh. This releases the dialog d refers to,
        // so d must not be used below.
        Open();
        EXPECT_EQ(c.shown, Text(IDC_AV_ASI_RATE));
    }
}

TEST_F(KarteAvQamTest, ReadCardTakesTablesRecordAndStatus) {
    sim::Card& card = Encoder(110);
    sim::SetEncoderStatus(card, {0x00, 0, 0, 0}, 0x01, {0, 0, 0x81, 0});
    const CardRecord record = Rec();
    auto area = std::make_unique<CardDataArea>(Data());
    // The card keeps the settings it was built with while the project is emptied, so whatever
    // appears after the read must have come from the card. The type is put back because the read
    // compares it with the installed card.
    Rec().Clear();
    Rec().Type() = 110;
    Data().Clear();
    Karte_AV_QAM_Dlg& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_AV_READ);
    // Three opening requests, then the tables, the record and the status, in this order.
    EXPECT_EQ((std::vector<int>{0x42, 0x40, 0xE6, 0x04, 0x00, 0xE8}), Commands());
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ("Hotel Info", Text(IDC_AV_SERVICE_NAME));
    EXPECT_EQ("Hotel", Text(IDC_AV_PROVIDER_NAME));
    EXPECT_EQ("1234", Text(IDC_AV_TS_ID));
    EXPECT_EQ("0202", Text(IDC_AV_PCR_PID));
    EXPECT_EQ("CVBS", Selected(IDC_AV_INPUT));
    EXPECT_EQ("6500 kbps", Selected(IDC_AV_SYSTEM_RATE));
    EXPECT_EQ("12,500", Text(IDC_AV_ASI_RATE));
    EXPECT_EQ(0x05, Data().U16(200));
    EXPECT_EQ("474,0", Text(IDC_AV_OUTPUT_FREQUENCY));
    EXPECT_EQ(record.U8(43), Rec().U8(43));
    EXPECT_EQ(record.U8(45), Rec().U8(45));
    EXPECT_EQ("01.07A", Text(IDC_AV_VERSION));
    EXPECT_TRUE(Shown(IDC_AV_ERROR_INFO));
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_AV_PROGRESS).GetPos());
    // The 16-bit read at 478082 covers two single-byte settings at once, input and hub.
    for (size_t off : {size_t{478082}, size_t{478086}, size_t{478090}, size_t{478098}})
        EXPECT_EQ(area->U16(off), Data().U16(off)) << off;

    // "Fehlerinfo" reads the status and its table again and lists the error bits.
    headEnd.ClearReceived();
    host.Expect("Error info (0x00/0x00/0x81/0x00)", IDOK);
    d.Press(IDC_AV_ERROR_INFO);
    // One line for each error bit: 0x81 has two bits set. In the second status 0x04 and 0x61 have
    // four bits together and give four lines.
    EXPECT_EQ("SRAM Interface 1\nTSP Hardware\n", host.Prompts().back().text);
    EXPECT_EQ(MB_OK | MB_ICONINFORMATION, host.Prompts().back().type);
    EXPECT_EQ((std::vector<int>{0xE8, 0x04}), Commands());
    sim::SetEncoderStatus(card, {0, 0, 0, 0}, 0x00, {0, 0x04, 0, 0x61});
    host.Expect("Error info (0x00/0x04/0x00/0x61)", IDOK);
    d.Press(IDC_AV_ERROR_INFO);
    EXPECT_EQ("HD-Encoder\nProzessor-Flash Interface\nOszillator frequency\nRF-Converter A",
              host.Prompts().back().text);
    // The third argument of SetEncoderStatus is now 0x00 instead of 0x01, and the button
    // disappears although error bits were still listed.
    EXPECT_FALSE(Shown(IDC_AV_ERROR_INFO));
}

TEST_F(KarteAvQamTest, ReadCardWhoseTableReadGivesUpOnBadBlocksSaysSoOnce) {
    // Every answer to the first table block carries a wrong CRC: the read stops at the
    // tables with one message, asks the card for nothing more and shows the fields again.
    sim::Card& card = Encoder(110);
    card.configTables.corruptBlock = 0;
    // Far more bad answers than the read has attempts, so no repeat can succeed.
    card.configTables.corruptTimes = 1000;
    Karte_AV_QAM_Dlg& d = Open();
    headEnd.ClearReceived();
    host.Expect("The received configuration table is invalid?", IDOK);
    d.Press(IDC_AV_READ);
    host.VerifyAllUsed();
    ASSERT_EQ(host.Prompts().size(), 1u);
    EXPECT_EQ("Communication Error!", host.Prompts()[0].caption);
    // Neither the record (0x00) nor the status (0xE8) is requested once the tables have failed.
    EXPECT_EQ((std::vector<int>{0x42, 0x40, 0xE6, 0x04}), Commands());
    EXPECT_EQ("Hotel Info", Text(IDC_AV_SERVICE_NAME));
    EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_AV_PROGRESS).GetPos());
}

TEST_F(KarteAvQamTest, ProgramCardWritesTablesRecordAndReadsTheStatusBack) {
    for (uint8_t type : {uint8_t{110}, uint8_t{111}}) {
        SCOPED_TRACE(int(type));
        sim::Card& card = Encoder(type);
        Karte_AV_QAM_Dlg& d = Open();
        // Typed but not confirmed with OK: programming has to collect the fields itself before it
        // sends them.
        Type(IDC_AV_SERVICE_NAME, "Lobby");
        headEnd.ClearReceived();
        d.Press(IDC_AV_PROGRAM);
        EXPECT_TRUE(host.Prompts().empty());
        EXPECT_EQ((std::vector<int>{0x42, 0x40, 0xE6, 0x04, 0x03, 0xE8, 0x04}), Commands());
        const auto& sent = headEnd.Received();
        const auto& ticks = headEnd.ReceivedTicks();
        size_t write = 0;
        while (sent[write][4] != 0x03) ++write;
        // The ticks run parallel to the telegrams, so one index serves both. After the record
        // write the dialog must leave the card about 4500 ticks before the next request.
        EXPECT_GE(ticks[write + 1] - ticks[write], 4500u);
        EXPECT_LT(ticks[write + 1] - ticks[write], 4700u);
        // After the slot: 26-29, 40-45, 36-38 and a 0.
        const Bytes& t = sent[write];
        // Record offsets in the order they travel. Entry i is telegram byte 7 + i, so record byte
        // 43 (entry 7) is found in byte 14, and the closing 0 follows the thirteen entries in byte
        // 20.
        const size_t order[] = {26, 27, 28, 29, 40, 41, 42, 43, 44, 45, 36, 37, 38};
        for (size_t i = 0; i < std::size(order); ++i)
            EXPECT_EQ(Rec().U8(order[i]), t[7 + i]) << order[i];
        EXPECT_EQ(0, t[20]);
        // The encoder settings went with the tables: the new name is in what the card got.
        ASSERT_FALSE(card.configTables.written.empty());
        const Bytes& tables = card.configTables.written.back();
        EXPECT_NE(
            std::search(tables.begin(), tables.end(), std::begin("Lobby"), std::end("Lobby") - 1),
            tables.end());
        EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_AV_PROGRESS).GetPos());
        d.DestroyWindow();
    }
}

TEST_F(KarteAvQamTest, RefusedSymbolRateOrDataRateSendsNothing) {
    Encoder(110);
    Karte_AV_QAM_Dlg& d = Open();
    headEnd.ClearReceived();
    Combo(IDC_AV_SYMBOL_RATE).UserType("8,000");
    host.Expect("Error RF-Output A !", IDOK);
    d.Press(IDC_AV_PROGRAM);
    // Choosing a list entry replaces the refused symbol rate, so the second press gets past that
    // check and meets the data rate, where 100,5 is above the limit of 100.
    Combo(IDC_AV_SYMBOL_RATE).UserSelect(3);
    Type(IDC_AV_ASI_RATE, "100,5");
    host.Expect("Output A (ASI)", IDOK);
    d.Press(IDC_AV_PROGRAM);
    // Both checks run before the first telegram, so a refused field leaves the card untouched.
    EXPECT_TRUE(headEnd.Received().empty());
}

// Reading a card of another type offers to take that type over. After Yes the editor closes and
// opens again for the new type, and the refused text in the old dialog must neither be stored nor
// raise a message.
TEST_F(KarteAvQamTest, TakeOverYesReopensWithoutACollect) {
    RegisterCardEditors();
    EXPECT_EQ("Karte_AV_QAM_Dlg", FindCardEditor(110)->className);
    EXPECT_EQ("Karte_AV_QAM_Dlg", FindCardEditor(111)->className);
    Encoder(110);
    Rec().Type() = 111;  // the project plans a COFDM card, the slot holds the QAM one
    int opened = 0;
    // The dialogs run inside DispatchCardEditor, so what happens in them is queued here as
    // callbacks, in the order they open.
    host.ExpectDialog(IDD_KARTE_AV_QAM, [&](Dialog& first) {
        ++opened;
        first.Ctrl<Edit>(IDC_AV_ASI_RATE).UserType("bad");  // a collect would refuse it
        host.Expect("Card type AV Encoder 110 identified!", IDYES);
        first.Press(IDC_AV_READ);
    });
    host.ExpectDialog(IDD_KARTE_AV_QAM, [&](Dialog& second) {
        ++opened;
        headEnd.ClearReceived();
        // Nothing is pressed in the second dialog: the reopened editor starts the read on its own
        // once time passes. Its third request is the 0xE6 seen in a normal read.
        host.RunFor(100);
        EXPECT_EQ(0xE6, headEnd.Received().at(2)[4]);
        second.UserEscape();
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(2, opened);
    EXPECT_EQ(110, Rec().Type());
    EXPECT_EQ(12500, Data().I32(204));
    for (const auto& p : host.PromptTexts()) EXPECT_EQ(std::string::npos, p.find("data rate"));
}

TEST_F(KarteAvQamTest, EmptySlotAndResetCardOnBothUnitGenerations) {
    Encoder(110);
    // Emptied after Encoder() has filled the project, so the project knows a card that does not
    // answer. The failed read must leave the fields as they were.
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    Karte_AV_QAM_Dlg& d = Open();
    host.Expect("The card is not addressable!", IDOK);
    d.Press(IDC_AV_READ);
    EXPECT_EQ("Hotel Info", Text(IDC_AV_SERVICE_NAME));
    d.DestroyWindow();

    for (uint8_t info : {uint8_t{0x10}, uint8_t{0x01}}) {
        SCOPED_TRACE(int(info));
        sim::Card& card = Encoder(111);
        headEnd.UnitAt(3)->info[0] = info;
        Karte_AV_QAM_Dlg& e = Open();
        // With an info byte below 0x10 the dialog asks before it restarts; with 0x10 it restarts
        // without asking. In both cases one closing message follows.
        if (info < 0x10) host.Expect("Restart the cards?", IDYES);
        host.Expect("Information", IDOK);
        e.Press(IDC_AV_RESET);
        EXPECT_EQ(1, card.restarts);
        e.DestroyWindow();
    }
}

TEST_F(KarteAvQamTest, LevelButtonOpensLevelAndTilt) {
    Encoder(110);
    Open();
    bool opened = false;
    // The callback closes the inner dialog, as the press on the level button does not return
    // before that.
    host.ExpectDialog(IDD_LEVEL_TILT, [&](Dialog& level) {
        opened = true;
        level.UserEscape();
    });
    editor_->Press(IDC_AV_LEVEL);
    EXPECT_TRUE(opened);
}

// Repeats programming over a pseudo terminal and checks what arrived in the card, not just the
// project.
TEST_F(KarteAvQamTest, ProgramCardThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    sim::Card& card = Encoder(110);
    Karte_AV_QAM_Dlg& d = Open();
    Type(IDC_AV_SERVICE_NAME, "Lobby");
    d.Ctrl<CheckBox>(IDC_AV_ACTIVE).UserClick();  // output off
    Combo(IDC_AV_MODULATION).UserSelect(5);       // 256 QAM
    d.Press(IDC_AV_PROGRAM);
    EXPECT_TRUE(host.Prompts().empty());
    // The card stores the bytes in the order they were sent (26 to 29, then 40 to 45), so index 3
    // is record byte 29 and index 7 is byte 43. Switching the output off sets 0x10 and keeps 0x40.
    EXPECT_EQ(0x40 | 0x10, card.config[3]);  // record byte 29
    EXPECT_EQ(0x50, card.config[7]);         // record byte 43
    ASSERT_FALSE(card.configTables.written.empty());
    const Bytes& tables = card.configTables.written.back();
    EXPECT_NE(std::search(tables.begin(), tables.end(), std::begin("Lobby"), std::end("Lobby") - 1),
              tables.end());
}

}  // namespace
}  // namespace koprana
