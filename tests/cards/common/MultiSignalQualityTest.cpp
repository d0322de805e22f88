/*
 * Opens the signal quality dialog on simulated cards and checks what it shows once it has polled
 * them. A test places a card, sets the kind of the input and fills in readings, then works the
 * open dialog from a callback while simulated time runs. The readings come from configuration
 * items 67 and 81 or, on cards with an XML part, from an input quality document. Inputs count from
 * 0 in the dialog and from 1 on the card, so input 1 reads tuner 2.
 */
#include <gtest/gtest.h>

#include <string>

#include "cards/common/Bitfehler_Multi_Dlg.h"
#include "cards/common/CardDialogFixture.h"
#include "resources/SignalQualityTemplates.h"
#include "sim/XmlCard.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

class MultiSignalQualityTest : public CardDialogTest {
protected:
    // The callback has to be registered before DoModal, which runs the dialog and returns once it
    // has ended. `drive` therefore presses IDOK unless the dialog closes by itself. The cast
    // relies on the dialog that opens being the one created here.
    void Run(int input, std::function<void(Bitfehler_Multi_Dlg&)> drive) {
        host.ExpectDialog(IDD_SIGNAL_QUALITY_MULTI,
                          [&](Dialog& d) { drive(static_cast<Bitfehler_Multi_Dlg&>(d)); });
        Bitfehler_Multi_Dlg dialog;
        dialog.m_Input = static_cast<uint8_t>(input);
        dialog.DoModal();
        host.VerifyAllUsed();
    }
    // Items 67 and 81 of input n as the card keeps them.
    void Tuner(int n, uint8_t status, uint16_t cn, uint16_t word, uint8_t level, uint32_t packets,
               uint16_t rate, uint8_t mode) {
        auto& items = SimCard().configTables.indexedItems;
        const uint8_t i = static_cast<uint8_t>(n);
        // An item starts with its tag and the count of the bytes after these two, here 7. C/N and
        // the error word go high byte first.
        items[{67, i}] = {67,
                          7,
                          i,
                          level,
                          status,
                          static_cast<uint8_t>(cn >> 8),
                          static_cast<uint8_t>(cn),
                          static_cast<uint8_t>(word >> 8),
                          static_cast<uint8_t>(word)};
        // Item 81 repeats level and status, then carries a 32-bit packet count, a 16-bit rate and
        // the mode byte. The numbers go high byte first: 1234 is stored as 0, 0, 4, 210.
        items[{81, i}] = {81,
                          10,
                          i,
                          level,
                          status,
                          static_cast<uint8_t>(packets >> 24),
                          static_cast<uint8_t>(packets >> 16),
                          static_cast<uint8_t>(packets >> 8),
                          static_cast<uint8_t>(packets),
                          static_cast<uint8_t>(rate >> 8),
                          static_cast<uint8_t>(rate),
                          mode};
    }
    static std::string Text(Dialog& d, int id) { return d.GetDlgItemText(id); }
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
};

}  // namespace

TEST_F(MultiSignalQualityTest, CableAndTerrestrialTuners) {
    struct Case {
        uint8_t type, inputType, status, mode;
        uint16_t cn, word, rate;
        const char *rateLabel, *cnText, *errors, *rateText, *modulation, *guard;
    };
    // C/N is in tenths of a dB and is capped: 505 would be 50.5 and shows as "> 50.0 dB", 351 as
    // "> 35.0 dB", while 123 shows in full. In the error word the high byte is the mantissa in
    // tenths and the low byte the negative exponent: 0x1705 is 23 and 5, so 2.3E-005; 0x0909 is
    // 0.9E-009 and falls under the lower bound. The terrestrial rows have rate 0, since 8k or 2k
    // comes from the mode byte.
    const Case cases[] = {
        {248, 0x05, 0, 0x30, 505, 0x1705, 6875, "Symbol rate:", "> 50.0 dB", "2.3E-005",
         "6,875 MS/s", "64 QAM", nullptr},
        {250, 0x15, 0, 0x93, 351, 0x0909, 0, "Transmission:", "> 35.0 dB", "< 1.0E-008", "8k",
         "16 QAM", "1/8"},
        {249, 0x15, 0, 0x0F, 123, 0x0000, 0, "Transmission:", "12.3 dB", "0.0E-000", "2k", "?",
         "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Place(c.type);
        Data().InputKind(1) = c.inputType;
        Tuner(2, c.status, c.cn, c.word, 57, 1234, c.rate, c.mode);
        Run(1, [&](Bitfehler_Multi_Dlg& d) {
            EXPECT_EQ(d.GetWindowText(), "Signal quality (Tuner B)");
            EXPECT_EQ(d.GetDlgItemText(IDC_SQM_RATE_LABEL), c.rateLabel);
            EXPECT_EQ(Shown(d, IDC_SQM_GUARD), c.guard != nullptr);
            host.RunFor(1000);
            // Byte 4 of a request is the tag asked for; in the middle one the length 1 and the
            // tuner number 2 follow it. The size is asserted first because the next lines index
            // the list.
            const auto& requests = SimCard().configTables.requests;
            ASSERT_EQ(requests.size(), 3u);
            EXPECT_EQ(requests[0][4], 67);
            EXPECT_EQ(requests[1], (Bytes{2, 0, 0, 3, 81, 1, 2}));
            EXPECT_EQ(requests[2][4], 2);
            EXPECT_EQ(Text(d, IDC_SQM_LEVEL), "57 dB\xC2\xB5V");
            EXPECT_EQ(Text(d, IDC_SQ_CN), c.cnText);
            EXPECT_EQ(Text(d, IDC_SQM_ERRORS), c.errors);
            EXPECT_EQ(Text(d, IDC_SQM_PER), "1234");
            EXPECT_EQ(Text(d, IDC_SQM_RATE), c.rateText);
            EXPECT_EQ(Text(d, IDC_SQM_MODULATION), c.modulation);
            if (c.guard) {
                EXPECT_EQ(Text(d, IDC_SQM_GUARD), c.guard);
            }
            d.Press(IDOK);
        });
    }
}

TEST_F(MultiSignalQualityTest, LayoutsNoSignalAndInputsWithoutTuner) {
    // DVB-T2: rate, modulation and guard interval go.
    Place(154);
    Data().InputKind(0) = 0x25;
    // Status 2 makes the poll put "No Signal!" into the level field and leave C/N and packet
    // errors empty, and the caption shrinks to the tuner's name.
    Tuner(1, 2, 0, 0, 0, 0, 0, 0);
    Run(0, [&](Bitfehler_Multi_Dlg& d) {
        for (int id : {IDC_SQM_RATE, IDC_SQM_MODULATION, IDC_SQM_GUARD})
            EXPECT_FALSE(Shown(d, id)) << id;
        host.RunFor(1000);
        EXPECT_EQ(d.GetWindowText(), "Tuner A");
        EXPECT_EQ(Text(d, IDC_SQM_LEVEL), "No Signal!");
        EXPECT_EQ(Text(d, IDC_SQ_CN), "");
        EXPECT_EQ(Text(d, IDC_SQM_PER), "");
        d.Press(IDOK);
    });
    // Type 156: only the packet errors, and no item 81.
    Place(156);
    // The error word 0x2303 is 35 and 3, hence 3.5E-003.
    Tuner(2, 0, 0, 0x2303, 0, 0, 0, 0);
    Run(1, [&](Bitfehler_Multi_Dlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Signal quality (Input B)");
        EXPECT_EQ(d.GetDlgItemText(IDC_SQM_ERRORS_LABEL), "Packet error (TEI):");
        EXPECT_FALSE(Shown(d, IDC_SQM_LEVEL) || Shown(d, IDC_SQ_CN) || Shown(d, IDC_SQM_PER));
        host.RunFor(1000);
        EXPECT_EQ(SimCard().configTables.requests.size(), 2u);
        EXPECT_EQ(Text(d, IDC_SQM_ERRORS), "3.5E-003");
        // Cancel does not close this dialog, so the test has to end it with OK.
        d.Press(IDCANCEL);
        EXPECT_FALSE(d.IsEnded());
        d.Press(IDOK);
    });
    // An input that is no tuner closes the window at its first poll.
    Place(248);
    Data().InputKind(0) = 0x01;
    Run(0, [&](Bitfehler_Multi_Dlg& d) {
        host.RunFor(1000);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_TRUE(SimCard().configTables.requests.empty());
}

TEST_F(MultiSignalQualityTest, XmlTunersReadTheirInputQualityAndToggleTheTitle) {
    struct Case {
        uint8_t type, inputKind;
        int input;
        sim::XmlCard::InputQuality q;
        std::vector<std::string> texts;  // level, C/N, errors, PER, rate, modulation, guard
    };
    // Builds the readings as an XML card reports them: several are text in the card's own
    // spelling, which the dialog has to reformat. A symbolRate of -1 goes with the terrestrial
    // input, which shows its transmission mode instead.
    auto quality = [](int level, const char* sn, const char* ber, int per, int rate,
                      const char* mod, const char* transmission, const char* guard) {
        sim::XmlCard::InputQuality q;
        q.level = level;
        q.signalToNoise = sn;
        q.bitErrorRatio = ber;
        q.packetErrors = per;
        q.symbolRate = rate;
        q.modulation = mod;
        q.transmission = transmission;
        q.guardInterval = guard;
        q.temperature = "38.0";
        q.upTime = "1d 02:03";
        return q;
    };
    // "16QAM" gains a blank, "8K" turns to "8k" and "1.5e-7" to "1.5E-007". The limits work on
    // text as well: 51 shows as "> 50.0 dB" and 1e-11 as "< 1.0E-010".
    const Case cases[] = {
        {204,
         0x15,
         1,
         quality(48, "28.5", "1.5e-7", 17, -1, "16QAM", "8K", "1/8"),
         {"48 dB\xC2\xB5V", "28.5 dB", "1.5E-007", "17", "8k", "16 QAM", "1/8"}},
        {205,
         0x05,
         0,
         quality(61, "51", "1e-11", 0, 6900, "256QAM", "", ""),
         {"61 dB\xC2\xB5V", "> 50.0 dB", "< 1.0E-010", "0", "6,900 MS/s", "256 QAM", ""}},
    };
    const int ids[] = {IDC_SQM_LEVEL, IDC_SQ_CN,          IDC_SQM_ERRORS, IDC_SQM_PER,
                       IDC_SQM_RATE,  IDC_SQM_MODULATION, IDC_SQM_GUARD};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        sim::Card& card = Place(c.type);
        card.xml = std::make_shared<sim::XmlCard>();
        Data().InputKind(c.input) = c.inputKind;
        card.xml->SetInputQuality(c.input + 1, c.q);
        Run(c.input, [&](Bitfehler_Multi_Dlg& d) {
            host.RunFor(1000);
            ASSERT_FALSE(card.xml->documents.empty());
            EXPECT_NE(card.xml->documents.back().find("<input_quality num=\"" +
                                                      std::to_string(c.input + 1) + "\">"),
                      std::string::npos);
            EXPECT_TRUE(SimCard().configTables.requests.empty());
            std::vector<std::string> texts;
            for (int id : ids) texts.push_back(Text(d, id));
            EXPECT_EQ(texts, c.texts);
            // The toggled title shows with the next "No Signal!".
            d.Ctrl<StaticText>(IDC_SQ_CN_LABEL).UserDoubleClick();
            // The good readings stay in the copy, so the emptied fields below follow from status 2
            // alone.
            sim::XmlCard::InputQuality lost = c.q;
            lost.status = 2;
            card.xml->SetInputQuality(c.input + 1, lost);
            host.RunFor(1000);
            // The literal is split after \xB0 because the C that follows is a hex digit and would
            // be taken into the escape.
            EXPECT_EQ(d.GetWindowText(),
                      "38.0\xC2\xB0"
                      "C - 1d 02:03");
            EXPECT_EQ(Text(d, IDC_SQM_LEVEL), "No Signal!");
            EXPECT_EQ(Text(d, IDC_SQM_PER), "");
            d.Press(IDOK);
        });
    }
}

}  // namespace koprana
