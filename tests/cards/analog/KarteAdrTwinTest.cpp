/*
 * Tests the editor dialog for twin radio cards of types 81, 82 and 84 against a simulated head
 * end. A test fills the shared card record, opens the editor on it, works the controls as a user
 * would and presses a button. It then checks the record bytes, the prompts or the telegrams that
 * reached the head end. Opening loads the record into two channel pages, and OK or the program
 * button checks the fields and stores them back. Prompts and nested dialogs must be announced to
 * the host before the press that raises them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cards/analog/Karte_ADR_Twin_Sheet.h"
#include "cards/common/CardDialogFixture.h"
#include "cards/common/CardEditorRegistry.h"
#include "cards/common/TestDispatcher.h"
#include "resources/AdrTwinTemplates.h"
#include "resources/RdsTemplates.h"

namespace koprana {
namespace {

// Holds the one editor a test works on. The helpers go through editor_, so they act on the editor
// opened last, not on a reference a test kept from an earlier Open().
class KarteAdrTwinTest : public CardDialogTest {
protected:
    KarteAdrTwinTest() {
        // These four are globals that outlive a test. One test sets UnlockFieldSwitch to 1, so
        // without this reset its setting would carry over into the tests that run after it.
        ReopenEditorFlag = 0;
        UnlockFieldSwitch = 0;
        UnitSettingsPending = 0;
        ReplacementMode = 0;
    }
    ~KarteAdrTwinTest() override {
        // Tests may end, or stop at a failed assertion, with the dialog still open. The window is
        // closed here, while the editor object still exists, because members are destroyed only
        // after this body.
        if (editor_ && editor_->HasHandle()) editor_->DestroyWindow();
    }

    // A radio twin card of `type`: channel A on SAT 1234 MHz with 5,500 / 7,020 MHz carriers,
    // 500 kHz, 50µs, "Sound 2", 0 dB, out on 87,50 MHz; channel B alike on 99,99 MHz.
    sim::Card& Twin(uint8_t type, uint8_t hardware = 0x40) {
        // The record is emptied first, so fields not set below, such as the PI codes, PS names and
        // the "FM" marks, do not leak in from an earlier case in the same test.
        Rec().Clear();
        sim::Card& card = Place(type, 0x12, hardware);
        for (size_t base : {size_t{0}, size_t{806}}) {
            const size_t d = base == 0 ? 0 : 806;
            Rec().SetText(base, 21, base == 0 ? "Radio A" : "Radio B");
            // Numbers are stored as decimal digits, two to a byte, low byte first: 1234 becomes
            // 0x34, 0x12, and the carrier 5,500 becomes 0x00, 0x55. Channel B's copy of these
            // bytes lies 806 further on, so 27 pairs with 833 and 35 with 841.
            Rec().U8(27 + d) = 0x34;
            Rec().U8(28 + d) = 0x12;
            Rec().U8(30 + d) = 0x00;
            Rec().U8(31 + d) = 0x55;
            Rec().U8(32 + d) = 0x20;
            Rec().U8(33 + d) = 0x70;
            // Three lists share this byte: bandwidth in 0xC0, deemphasis in 0x30 and audio mode in
            // the low bits. 0x41 is thus 500 kHz, 50µs and "Sound 2".
            Rec().U8(34 + d) = 0x41;
            Rec().U8(35 + d) = 112;
        }
        if (type == 84)  // FM inputs on 104,30 MHz
            for (size_t d : {size_t{0}, size_t{806}}) {
                // FM frequencies are kept in steps of 10 kHz with the hundreds digit dropped:
                // 104,30 gives 10430, of which 0430 is stored as 0x30, 0x04.
                Rec().U8(27 + d) = 0x30;
                Rec().U8(28 + d) = 0x04;
            }
        Rec().U8(36) = 0x50;
        Rec().U8(37) = 0x87;
        // The output bytes do not follow the 806 step. Channel A's 36, 37 and 38 correspond to
        // 848, 849 and 850 on channel B, which is 812 further on.
        Rec().U8(848) = 0x99;
        Rec().U8(849) = 0x99;
        return card;
    }
    Karte_ADR_Twin_Sheet& Open() {
        // The new editor is built before the old one is released, and any reference from an
        // earlier Open() is dead afterwards. Tests that open repeatedly must use the new
        // reference.
        editor_ = std::make_unique<Karte_ADR_Twin_Sheet>();
        EXPECT_TRUE(editor_->Create());
        return *editor_;
    }
    Karte_ADR_Twin_Page& Page(int ch) { return editor_->Page(ch); }
    void Type(int ch, int id, const std::string& text) { Page(ch).Ctrl<Edit>(id).UserType(text); }
    ComboBox& Combo(int ch, int id) { return Page(ch).Ctrl<ComboBox>(id); }
    std::string Selected(int ch, int id) {
        ComboBox& c = Combo(ch, id);
        return c.GetCurSel() < 0 ? std::string("<none>") : c.GetLBText(c.GetCurSel());
    }
    bool Enabled(int ch, int id) { return Page(ch).GetDlgItem(id)->IsWindowEnabled(); }
    std::vector<int> SubCommands() {
        std::vector<int> out;
        // The second byte of a sub-request is its sub-command; the order of arrival is kept, so
        // callers can check the sequence too.
        for (const Bytes& b : SimCard().subRequests) out.push_back(b[1]);
        return out;
    }

    std::unique_ptr<Karte_ADR_Twin_Sheet> editor_;
};

TEST_F(KarteAdrTwinTest, ChannelsShowAndCollectTheirBytes) {
    struct Case {
        uint8_t type, unitType, flagsA, flagsB;
        // Compared only for type 81. The input index is in byte 38 on unit type 2 but in the low
        // flag bits on unit types 0 and 4: byte 38 is 3 in each case, yet flags 0x0A must show
        // input 2.
        int inputShownA;
    } const cases[] = {
        {81, 2, 0x08, 0x50, 3},  // LNC powering on A; B switched off, ADR
        {81, 0, 0x0A, 0x41, 2},  // input 2 in the flags on unit type 0
        {81, 4, 0x0A, 0x41, 2},  // and on unit type 4
        {84, 2, 0x00, 0x10, 3}, {82, 1, 0x08, 0x00, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " on unit type " << int(c.unitType));
        Unit(0).UnitType() = c.unitType;
        Twin(c.type);
        Rec().U8(29) = c.flagsA;
        Rec().U8(835) = c.flagsB;
        Rec().U8(38) = 3;
        Rec().U8(850) = 3;
        if (c.type == 84) {
            Rec().U8(27) = 0x30;  // 104,30 MHz
            Rec().U8(28) = 0x04;
        }
        const CardRecord before = Rec();
        Karte_ADR_Twin_Sheet& d = Open();
        EXPECT_EQ("87,50", Page(0).GetDlgItemText(IDC_AT_OUTPUT_FREQUENCY));
        EXPECT_EQ("99,99", Page(1).GetDlgItemText(IDC_AT_OUTPUT_FREQUENCY));
        // Bit 0x10 means switched off, so the check box shows its inverse.
        EXPECT_EQ(c.flagsB & 0x10 ? BST_UNCHECKED : BST_CHECKED,
                  Page(1).IsDlgButtonChecked(IDC_AT_ACTIVE));
        EXPECT_EQ("Channel B", d.Sheet()->GetTabText(1));
        EXPECT_EQ(1, Page(1).m_Channel);
        if (c.type == 81) {
            EXPECT_EQ("Radio A", Page(0).GetDlgItemText(IDC_AT_NAME_LABEL));
            EXPECT_EQ("1234", Page(0).GetDlgItemText(IDC_AT_FREQUENCY));
            EXPECT_EQ("5,500", Page(0).GetDlgItemText(IDC_AT_CARRIER1));
            EXPECT_EQ("7,020", Page(0).GetDlgItemText(IDC_AT_CARRIER2));
            EXPECT_EQ("500 kHz", Selected(0, IDC_AT_BANDWIDTH));
            EXPECT_EQ("Sound 2", Selected(0, IDC_AT_AUDIO_MODE));
            EXPECT_EQ("  0,0 dB", Selected(0, IDC_AT_HUB));
            EXPECT_EQ(13, Combo(0, IDC_AT_HUB).GetCount());
            EXPECT_EQ(c.flagsB & 0x40 ? "ADR" : "analog", Selected(1, IDC_AT_MODULATION));
            EXPECT_EQ(c.inputShownA, Combo(0, IDC_AT_INPUT).GetCurSel());
            EXPECT_TRUE(Page(0).GetDlgItem(IDC_AT_EDIT_RDS)->IsWindowVisible());
        } else {
            EXPECT_EQ("Radio A", Page(0).GetDlgItemText(IDC_AT_NAME_EDIT));
            EXPECT_FALSE(Page(0).GetDlgItem(IDC_AT_EDIT_RDS)->IsWindowVisible());
        }
        if (c.type == 84) {
            EXPECT_EQ("104,30", Page(0).GetDlgItemText(IDC_AT_FREQUENCY));
        }
        EXPECT_EQ(c.type == 84,
                  Page(0).GetDlgItem(IDC_AT_INPUT_FREQUENCY_LABEL)->IsWindowVisible());
        d.Press(IDOK);
        EXPECT_FALSE(d.HasHandle());
        // OK without any edit must write back what was loaded. Flags, packed lists and input bytes
        // of both channels are compared, since each is rebuilt from controls and could lose bits
        // that no control shows.
        for (size_t off : {0,   27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37, 38,
                           833, 834, 835, 836, 837, 838, 839, 840, 841, 848, 849, 850})
            EXPECT_EQ(before.U8(off), Rec().U8(off)) << "+" << off;
    }

    // Changed choices replace the stored bits: A goes off and to ADR with every audio list
    // moved, B comes back on as an analog channel on input 1.
    Unit(0).UnitType() = 2;
    Twin(81);
    Rec().U8(29) = 0x08;
    Rec().U8(835) = 0x50;
    Rec().U8(850) = 3;
    Karte_ADR_Twin_Sheet& d = Open();
    Page(0).CheckDlgButton(IDC_AT_ACTIVE, BST_UNCHECKED);
    Combo(0, IDC_AT_MODULATION).UserSelect(1);
    Combo(0, IDC_AT_BANDWIDTH).UserSelect(2);
    Combo(0, IDC_AT_DEEMPHASIS).UserSelect(2);
    Combo(0, IDC_AT_AUDIO_MODE).UserSelect(2);
    Combo(0, IDC_AT_HUB).UserSelect(0);
    d.Sheet()->SetActivePage(1);
    Page(1).CheckDlgButton(IDC_AT_ACTIVE, BST_CHECKED);
    Combo(1, IDC_AT_MODULATION).UserSelect(0);
    Combo(1, IDC_AT_INPUT).UserSelect(1);
    d.Press(IDOK);
    EXPECT_FALSE(d.HasHandle());
    // 0x08 is kept while 0x10 for off and 0x40 for ADR are added: 0x08 + 0x10 + 0x40 = 0x58.
    EXPECT_EQ(0x58, Rec().U8(29));   // LNC powering kept, off, ADR
    // Each list is at its third entry: 0xC0 for the bandwidth, 0x30 for the deemphasis and 0x02
    // for the audio mode make 0xF2.
    EXPECT_EQ(0xF2, Rec().U8(34));   // Weg. Panda, J17, Stereo
    EXPECT_EQ(115, Rec().U8(35));    // +3 dB
    // Input 1 was chosen too, but on unit type 2 it goes to byte 850 and must leave the flag bits
    // at zero.
    EXPECT_EQ(0x00, Rec().U8(835));  // on again, analog
    EXPECT_EQ(1, Rec().U8(850));
}

TEST_F(KarteAdrTwinTest, FrequenciesAreCheckedAndStoredAsFmCodes) {
    struct Case {
        int channel;
        const char* typed;
        bool accepted;
        uint8_t low, high;
    } const cases[] = {
        {0, "87,5", true, 0x50, 0x87}, {0, "108", true, 0x00, 0x08}, {1, "104.3", true, 0x30, 0x04},
        {0, "108,05", false, 0, 0},    {1, "87,4", false, 0, 0},     {0, "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Twin(81);
        // The text "FM" in this field is what opens the output frequency for editing. It is set on
        // one channel only, and the checks below make sure the other channel's field stays
        // disabled.
        Rec().SetText(c.channel == 0 ? 21 : 827, 5, "FM");
        Karte_ADR_Twin_Sheet& d = Open();
        EXPECT_TRUE(Enabled(c.channel, IDC_AT_OUTPUT_FREQUENCY));
        EXPECT_FALSE(Enabled(1 - c.channel, IDC_AT_OUTPUT_FREQUENCY));
        // Comma and point both work as the decimal sign. "87,5" is filled up to 8750 and stored as
        // 0x50, 0x87; "108" becomes 10800, loses its leading 1 and is stored as 0x00, 0x08.
        Type(c.channel, IDC_AT_OUTPUT_FREQUENCY, c.typed);
        const size_t off = c.channel == 0 ? 36 : 848;
        if (!c.accepted) {
            // The string given to Expect is the message text here and the caption is checked
            // afterwards; the sound carrier test does it the other way round.
            host.Expect(c.channel == 0 ? "The output frequency of channel A is invalid!"
                                       : "The output frequency of channel B is invalid!",
                        IDOK);
            d.Press(IDOK);
            EXPECT_TRUE(d.HasHandle());
            EXPECT_EQ("Wrong input!", host.Prompts().back().caption);
            // A refused OK leaves the dialog open, so it is closed by hand before the next case.
            d.DestroyWindow();
            continue;
        }
        d.Press(IDOK);
        EXPECT_EQ(c.low, Rec().U8(off));
        EXPECT_EQ(c.high, Rec().U8(off + 1));
        // Reading back shows that the dropped hundreds digit is restored: 0x00, 0x08 must appear
        // as 108,00 and not as 8,00.
        Karte_ADR_Twin_Sheet& again = Open();
        EXPECT_EQ(c.channel == 1   ? "104,30"
                  : c.high == 0x87 ? "87,50"
                                   : "108,00",
                  Page(c.channel).GetDlgItemText(IDC_AT_OUTPUT_FREQUENCY));
        again.DestroyWindow();
    }

    // The input frequency of type 84 and the SAT frequency of type 81.
    Twin(84);
    // Stays set for the SAT cases below as well. With the switch at 0, the type 81 frequency field
    // is disabled, as the enabling test shows.
    UnlockFieldSwitch = 1;
    Karte_ADR_Twin_Sheet& fm = Open();
    Type(1, IDC_AT_FREQUENCY, "120");
    host.Expect("The input frequency of channel B is invalid!", IDOK);
    fm.Press(IDOK);
    // The refusal left the dialog and its contents in place, so the same editor takes the
    // corrected value: 88,8 becomes 8880 and is stored as 0x80, 0x88.
    Type(1, IDC_AT_FREQUENCY, "88,8");
    fm.Press(IDOK);
    EXPECT_EQ(0x80, Rec().U8(833));
    EXPECT_EQ(0x88, Rec().U8(834));

    // Two bytes hold four digits, so 9999 is the largest value that fits. 10000 is the first one
    // beyond it and must be refused like 12345, not cut short.
    for (const char* fiveDigits : {"12345", "10000"}) {
        SCOPED_TRACE(fiveDigits);
        Twin(81);
        Karte_ADR_Twin_Sheet& sat = Open();
        Type(0, IDC_AT_FREQUENCY, "950");
        Type(1, IDC_AT_FREQUENCY, fiveDigits);
        host.Expect("Wrong input (Channel B)!", IDOK);
        sat.Press(IDOK);
        // Checked in each pass, so that a prompt missing for the first value cannot be made up for
        // by the second.
        host.VerifyAllUsed();
        // Channel A was stored before channel B was refused.
        EXPECT_EQ(0x50, Rec().U8(27));
        // 950 is filled with a leading zero to 0950, giving 0x50, 0x09. Channel B still holds the
        // 1234 from Twin().
        EXPECT_EQ(0x09, Rec().U8(28));
        EXPECT_EQ(0x34, Rec().U8(833));
        EXPECT_EQ(0x12, Rec().U8(834));
        EXPECT_TRUE(sat.HasHandle());
        sat.DestroyWindow();
    }
}

TEST_F(KarteAdrTwinTest, SoundCarriersAreCheckedOnlyOnActiveAnalogChannels) {
    struct Case {
        uint8_t flags;  // channel A's flags before
        bool active;
        const char* typed;
        bool accepted;
        uint8_t high, low;
    } const cases[] = {
        {0x00, true, "5,5", true, 0x55, 0x00},
        {0x00, true, "6.65", true, 0x66, 0x50},
        {0x08, true, "4,5", false, 0, 0},       // LNC powering does not switch the check off
        {0x02, true, "10,700", false, 0, 0},    // nor an input index; 10 MHz does not fit
        {0x00, false, "12", true, 0x12, 0x00},  // switched off: taken as it is
        {0x40, true, "3,2", true, 0x32, 0x00},  // ADR: taken as it is
        // ...but with its decimals where they stand: 7,38 is 7,380 MHz, as on an analog
        // channel, not 0,738.
        {0x40, true, "7,38", true, 0x73, 0x80},
        {0x00, false, "07,38", true, 0x73, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // On unit type 0 the input index sits in the low flag bits, which the case with flags 0x02
        // relies on. The carrier check must look at the off and ADR bits alone, not at whether the
        // flags are zero.
        Unit(0).UnitType() = 0;
        Twin(81);
        // The active column is turned into the off bit 0x10 here, so the flags column never
        // carries it.
        Rec().U8(29) = static_cast<uint8_t>(c.flags | (c.active ? 0 : 0x10));
        Karte_ADR_Twin_Sheet& d = Open();
        Type(0, IDC_AT_CARRIER1, c.typed);
        if (!c.accepted) host.Expect("Wrong input (Channel A)!", IDOK);
        d.Press(IDOK);
        if (!c.accepted) {
            EXPECT_EQ("The 1. sound carrier is invalid!", host.Prompts().back().text);
            EXPECT_TRUE(d.HasHandle());
            d.DestroyWindow();
            continue;
        }
        // Carriers are kept in kHz as four digits: 6.65 becomes 6650, with 0x66 in the high byte
        // 31 and 0x50 in the low byte 30. A leading zero does not count, so "07,38" and "7,38"
        // give the same bytes.
        EXPECT_EQ(c.high, Rec().U8(31));
        EXPECT_EQ(c.low, Rec().U8(30));
    }
}

TEST_F(KarteAdrTwinTest, ListsWithoutAChoiceKeepTheirBits) {
    Twin(81);
    Rec().U8(34) = 0xA3;  // bandwidth 0x80, deemphasis 0x20, audio mode 3
    Rec().U8(35) = 116;   // outside the hub list
    Rec().U8(840) = 0x80;
    Karte_ADR_Twin_Sheet& d = Open();
    EXPECT_EQ("Weg. Panda", Selected(0, IDC_AT_BANDWIDTH));
    EXPECT_EQ("<none>", Selected(0, IDC_AT_DEEMPHASIS));
    EXPECT_EQ("<none>", Selected(0, IDC_AT_AUDIO_MODE));
    EXPECT_EQ("<none>", Selected(0, IDC_AT_HUB));
    d.Press(IDOK);
    // Only the bandwidth had a selection. 0xC0 from the list joins the untouched 0x20 and 3,
    // making 0xE3.
    EXPECT_EQ(0xE3, Rec().U8(34));  // 0x80 is stored as the list's 0xC0
    EXPECT_EQ(116, Rec().U8(35));
    // Channel B is rewritten in the same way, although nothing on its page was touched: both 0x80
    // and 0xC0 show as the same entry, and storing uses the entry's own value.
    EXPECT_EQ(0xC0, Rec().U8(840));
}

TEST_F(KarteAdrTwinTest, EnablingFollowsTypeAndModulation) {
    Twin(81);
    Rec().U8(835) = 0x40;
    Karte_ADR_Twin_Sheet& d = Open();
    host.RunFor(200);
    EXPECT_TRUE(Enabled(0, IDC_AT_CARRIER2));
    EXPECT_FALSE(Enabled(1, IDC_AT_CARRIER2));
    EXPECT_FALSE(Enabled(1, IDC_AT_DEEMPHASIS));
    // Going from ADR to analog must open the second carrier again in the running dialog, without
    // reopening it.
    Combo(1, IDC_AT_MODULATION).UserSelect(0);
    host.RunFor(200);
    EXPECT_TRUE(Enabled(1, IDC_AT_CARRIER2));
    EXPECT_FALSE(Enabled(0, IDC_AT_FREQUENCY));
    d.DestroyWindow();

    for (uint8_t type : {82, 84}) {
        Twin(type);
        Open();
        host.RunFor(200);
        for (int ch = 0; ch < 2; ++ch) {
            for (int id : {IDC_AT_CARRIER1, IDC_AT_CARRIER2, IDC_AT_BANDWIDTH, IDC_AT_DEEMPHASIS,
                           IDC_AT_MODULATION, IDC_AT_HUB, IDC_AT_AUDIO_MODE})
                EXPECT_FALSE(Enabled(ch, id)) << int(type) << " " << id;
            // Type 84 has an FM input to tune and select; type 82 leaves both fields disabled.
            EXPECT_EQ(type == 84, Enabled(ch, IDC_AT_FREQUENCY));
            EXPECT_EQ(type == 84, Enabled(ch, IDC_AT_INPUT));
        }
        // Type 82 never checks or stores its input fields.
        if (type == 82) {
            Type(0, IDC_AT_CARRIER1, "99");
            Type(0, IDC_AT_FREQUENCY, "123456");
            editor_->Press(IDOK);
            // Still the values from Twin(): neither the carrier 99 nor the six-digit frequency has
            // reached the record.
            EXPECT_EQ(0x55, Rec().U8(31));
            EXPECT_EQ(0x12, Rec().U8(28));
        } else {
            editor_->DestroyWindow();
        }
    }
}

TEST_F(KarteAdrTwinTest, PsNameStartsAsTheProgramName) {
    Twin(81);
    Rec().SetText(0, 21, "Bayern 3 Verkehr");
    Rec().SetText(936, 21, "B-PS");
    Open();
    // A PS name has eight characters, and "Bayern 3" is exactly the first eight of the programme
    // name. It is used only where the PS field is empty; channel B keeps its own "B-PS".
    EXPECT_EQ("Bayern 3", Page(0).GetDlgItemText(IDC_AT_PS));
    // The name is in the record as soon as the editor is open, before OK. Channel B's PS field
    // follows 21 bytes later, at 936.
    EXPECT_EQ("Bayern 3", Rec().Text(915, 21));
    EXPECT_EQ("B-PS", Page(1).GetDlgItemText(IDC_AT_PS));
    bool opened = false;
    // The handler has to close the nested dialog itself. The opened flag proves that it really
    // ran.
    host.ExpectDialog(IDD_RDS_DATA, [&](Dialog& rds) {
        opened = true;
        rds.Press(IDOK);
    });
    Page(1).Press(IDC_AT_EDIT_RDS);
    EXPECT_TRUE(opened);
}

TEST_F(KarteAdrTwinTest, ReadCardTakesRdsItemsBeforeTheRecord) {
    struct Case {
        uint8_t type, hardware;
        std::vector<int> subs;
    };
    // RDS items are read only from type 81 with hardware 0x40 or higher; 0x3F is the last value
    // without them.
    const Case cases[] = {{81, 0x3F, {}}, {81, 0x40, {0xB0, 0xB1}}, {82, 0x40, {}}, {84, 0x40, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << std::hex << int(c.hardware));
        sim::Card& card = Twin(c.type, c.hardware);
        card.subCommands.blocks[{0xB0, 0}] = {0x12, 0x34, 0x00, 0x05, 'R', 'A',
                                              'D',  'I',  'O',  ' ',  'A', ' '};
        card.status = {0x00, 0x01, 0, 0};
        Karte_ADR_Twin_Sheet& d = Open();
        // Drops what opening the editor may have sent, so that only the telegrams of this read are
        // compared.
        headEnd.ClearReceived();
        d.Press(IDC_AT_READ);
        EXPECT_EQ(c.subs, SubCommands());
        std::vector<int> commands;
        for (const Bytes& t : headEnd.Received()) commands.push_back(t[4]);
        std::vector<int> expected{0x42, 0x40, 0xE6};
        // One 0xE7 goes out for each RDS item, ahead of 0x00. With two items the whole sequence is
        // 42, 40, E6, E7, E7, 00, E8; without items the E7 entries are missing.
        for (size_t i = 0; i < c.subs.size(); ++i) expected.push_back(0xE7);
        expected.insert(expected.end(), {0x00, 0xE8});
        EXPECT_EQ(expected, commands);
        if (!c.subs.empty()) {
            // The first two bytes of the 0xB0 block, 0x12 and 0x34, arrive as channel A's PI code.
            EXPECT_EQ(0x1234, Rec().U16(268));
        }
        EXPECT_EQ("OK", Page(0).GetDlgItemText(IDC_AT_STATUS_MESSAGE));
        EXPECT_NE("", Page(1).GetDlgItemText(IDC_AT_STATUS_CODE));
        EXPECT_EQ(0, d.Ctrl<ProgressBar>(IDC_AT_PROGRESS).GetPos());
        EXPECT_TRUE(host.Prompts().empty());
        d.DestroyWindow();
    }
}

TEST_F(KarteAdrTwinTest, ProgramCardWritesRdsItemsAndRefusesAMissingPi) {
    sim::Card& card = Twin(81, 0x40);
    // Both channels need a PI code other than zero before programming is accepted. Channel A's is
    // at 268 and channel B's at 1064.
    Rec().SetU16(268, 0xD3A1);
    Rec().SetU16(1064, 0xD3A2);
    Karte_ADR_Twin_Sheet& d = Open();
    headEnd.ClearReceived();
    d.Press(IDC_AT_PROGRAM);
    EXPECT_EQ((std::vector<int>{0xB2, 0xB3}), SubCommands());
    // The PI code follows the sub-command with its high byte first, so 0xD3A1 begins with 0xD3.
    EXPECT_EQ(0xD3, card.subRequests[0][2]);
    ASSERT_EQ(1u, Sent(0x03).size());
    const auto& ticks = headEnd.ReceivedTicks();
    const size_t n = ticks.size();
    EXPECT_EQ(0xE8, headEnd.Received().back()[4]);
    // The closing 0xE8 must come at least 4000 ticks after the telegram before it.
    EXPECT_GE(ticks[n - 1] - ticks[n - 2], 4000u);
    EXPECT_TRUE(host.Prompts().empty());

    // Channel B without a PI code: nothing is written.
    Rec().SetU16(1064, 0);
    card.subRequests.clear();
    headEnd.ClearReceived();
    host.Expect("Attention!", IDOK);
    d.Press(IDC_AT_PROGRAM);
    EXPECT_EQ("PI-Code for RDS-Data of channel B is not valid!", host.Prompts().back().text);
    // Both PI codes are checked before anything is stored on the card, so a valid channel A is not
    // programmed on its own.
    EXPECT_TRUE(Sent(0x03).empty());

    // Older firmware sends no RDS data and needs no PI code.
    Twin(81, 0x3F);
    Karte_ADR_Twin_Sheet& old = Open();
    headEnd.ClearReceived();
    old.Press(IDC_AT_PROGRAM);
    EXPECT_TRUE(SubCommands().empty());
    EXPECT_EQ(1u, Sent(0x03).size());
}

TEST_F(KarteAdrTwinTest, MissingCardAndSwappedCard) {
    // Fills the registry that both the lookups here and DispatchCardEditor further down rely on.
    RegisterCardEditors();
    for (int type : {81, 82, 84})
        EXPECT_EQ("Karte_ADR_Twin_Sheet", FindCardEditor(type)->className) << type;

    Twin(82);
    // Empties the slot while the record still describes a type 82 card, so the editor opens
    // normally and only the access to the card fails.
    headEnd.UnitAt(3)->slots[kSlot] = sim::Card{};
    Karte_ADR_Twin_Sheet& d = Open();
    host.Expect("The card is not addressable!", IDOK);
    d.Press(IDC_AT_READ);
    host.Expect("The card is not addressable!", IDOK);
    d.Press(IDC_AT_PROGRAM);
    EXPECT_TRUE(Sent(0x03).empty());
    d.DestroyWindow();

    Twin(81);
    // The record says 81 but the slot now holds an 84. Reading must notice the difference and
    // offer to change over.
    headEnd.UnitAt(3)->Insert(kSlot, 84);
    int opened = 0;
    // The two handlers serve the two editors in turn. The first one presses only the read button
    // and never closes its dialog: answering yes has to end it and bring up the second.
    host.ExpectDialog(IDD_ADR_TWIN_SHEET, [&](Dialog& e) {
        ++opened;
        host.Expect("Card type Radio Twin 84 identified!", IDYES);
        e.Press(IDC_AT_READ);
    });
    host.ExpectDialog(IDD_ADR_TWIN_SHEET, [&](Dialog& e) {
        ++opened;
        headEnd.ClearReceived();
        host.RunFor(200);
        EXPECT_EQ(0, ReopenEditorFlag);
        // Nobody pressed a button in this second editor, so the read must have been started by the
        // editor itself.
        EXPECT_FALSE(Sent(0x00).empty());
        // This editor was created by the dispatcher and is not editor_, so the Page() helper of
        // the fixture cannot reach it.
        EXPECT_TRUE(static_cast<Karte_ADR_Twin_Sheet&>(e)
                        .Page(0)
                        .GetDlgItem(IDC_AT_INPUT_FREQUENCY_LABEL)
                        ->IsWindowVisible());
        e.Press(IDOK);
    });
    DispatchCardEditor(0, kSlot);
    EXPECT_EQ(2, opened);
    EXPECT_EQ(84, Rec().Type());
}

TEST_F(KarteAdrTwinTest, ProgramCardThroughAPseudoTerminal) {
    // Stops the test at once if the pseudo terminal cannot be set up, since the later checks would
    // mean nothing without it.
    ASSERT_TRUE(UsePseudoTerminal());
    Twin(84);
    Karte_ADR_Twin_Sheet& d = Open();
    d.Press(IDC_AT_PROGRAM);
    // The PI codes are zero after Twin(), so this also shows that type 84 is programmed without
    // one.
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(1u, Sent(0x03).size());
}

// an FM output frequency typed with a leading zero passes the 87,5-108 MHz check as
// 87,5 MHz, but the digits stored are "0875": the card is programmed to another frequency.
TEST_F(KarteAdrTwinTest, FmOutputFrequencyWithALeadingZeroIsStoredAsChecked) {
    for (const char* typed : {"087,5", "+87,5", "095,3"}) {
        SCOPED_TRACE(typed);
        Twin(81);
        Rec().SetText(21, 5, "FM");
        Karte_ADR_Twin_Sheet& d = Open();
        Type(0, IDC_AT_OUTPUT_FREQUENCY, typed);
        d.Press(IDOK);  // accepted: no message is expected
        EXPECT_FALSE(d.HasHandle());
        const bool f953 = std::string(typed) == "095,3";
        // The leading zero or plus sign must not take up one of the four stored digits: "087,5"
        // and "+87,5" give 8750, and "095,3" gives 9530, stored as 0x30, 0x95.
        EXPECT_EQ(f953 ? 0x30 : 0x50, Rec().U8(36));
        EXPECT_EQ(f953 ? 0x95 : 0x87, Rec().U8(37));
    }
}

}  // namespace
}  // namespace koprana
