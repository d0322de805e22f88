/*
 * Drives the signal quality dialog against a simulated receiver card and checks what it shows.
 * Each run opens the modal dialog on one card type and input, moves the simulated time forward so
 * that the dialog's timer polls the card, then reads the texts, the title and the visible
 * controls. What the card will answer has to be set up before the poll that consumes it. The cases
 * cover the raw scales and curves of several card types, the error mean, the packet error reset,
 * cards read through configuration tables or XML, and failed or overlapping polls.
 */
#include <gtest/gtest.h>

#include <string>

#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardDialogFixture.h"
#include "cards/common/ModCodTable.h"
#include "resources/SignalQualityTemplates.h"
#include "sim/XmlCard.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Fixture for the tests below. Answers and TableStatus prepare the simulated card's data, and Run
// opens the dialog that polls for it. A test places its card type before using either, because
// both write to the card that SimCard() returns.
class SignalQualityTest : public CardDialogTest {
protected:
    using Drive = std::function<void(BitfehlermessungDlg&)>;
    // The input is zero-based: 0 is the first tuner or channel. The drive callback works while the
    // dialog is open and has to end it, by a button or a poll that closes it, or DoModal does not
    // return.
    void Run(int input, Drive drive) {
        // The handler is registered first because DoModal blocks until the dialog ends. It may
        // hold drive by reference since Run outlives the dialog. The cast relies on this resource
        // ID belonging to a BitfehlermessungDlg.
        host.ExpectDialog(IDD_SIGNAL_QUALITY,
                          [&](Dialog& d) { drive(static_cast<BitfehlermessungDlg&>(d)); });
        BitfehlermessungDlg dialog;
        // The input must be set before DoModal, since the opening title already depends on it.
        dialog.m_Input = static_cast<uint8_t>(input);
        dialog.DoModal();
        host.VerifyAllUsed();
    }
    // One input's measurement as the card answers it: status, A, B and C high byte first.
    static Bytes Input(uint8_t status, uint16_t a, uint16_t b, uint16_t c) {
        return {status,
                static_cast<uint8_t>(a >> 8),
                static_cast<uint8_t>(a),
                static_cast<uint8_t>(b >> 8),
                static_cast<uint8_t>(b),
                static_cast<uint8_t>(c >> 8),
                static_cast<uint8_t>(c)};
    }
    // Replaces the whole queue of this sub-request, so answers left from an earlier case do not
    // leak into the next. Successive polls take the answers in order, and other sub-requests keep
    // theirs.
    void Answers(uint8_t sub, std::vector<Bytes> answers) {
        SimCard().subCommands.queued[sub] = {answers.begin(), answers.end()};
    }
    // Item 67 of a table card's input n: level, status, C/N in tenths, error word.
    void TableStatus(int n, uint8_t status, uint16_t cn, uint16_t word) {
        // The item is stored under its number and the one-based input, so a dialog on input 2
        // reads n = 3. The 7 counts the bytes after it: input, level, status, two for C/N and two
        // for the error word. The level stays at 40 in all cases.
        SimCard().configTables.indexedItems[{67, static_cast<uint8_t>(n)}] = {
            67,
            7,
            static_cast<uint8_t>(n),
            40,
            status,
            static_cast<uint8_t>(cn >> 8),
            static_cast<uint8_t>(cn),
            static_cast<uint8_t>(word >> 8),
            static_cast<uint8_t>(word)};
    }
    static std::string Text(Dialog& d, int id) { return d.GetDlgItemText(id); }
    static bool Shown(Dialog& d, int id) { return d.GetDlgItem(id)->IsWindowVisible(); }
};

}  // namespace

// The satellite cases below rely on these rows: the required Es/N0 is what gets subtracted from
// the C/N to give the reserve. Comparing doubles exactly works as long as the table holds these
// same decimal constants and not computed values.
TEST_F(SignalQualityTest, ModCodRows) {
    struct Case {
        int row;
        const char* name;
        double esN0, efficiency;
    };
    for (const Case& c : {Case{0, "Unused", 0, 0}, Case{4, "QPSK 1/2", 1.0, 1.0},
                          Case{28, "32APSK 9/10", 16.05, 4.5}, Case{31, "BPSK 1/4", 0, 0.25}}) {
        EXPECT_STREQ(ModCodTable[c.row].name, c.name);
        EXPECT_EQ(ModCodTable[c.row].requiredEsN0, c.esN0);
        EXPECT_EQ(ModCodTable[c.row].efficiency, c.efficiency);
    }
}

TEST_F(SignalQualityTest, RequestAndTitlePerCardTypeAndInput) {
    struct Case {
        uint8_t type;
        int input;
        const char* title;  // at opening
        uint8_t sub;        // 0: configuration tables
    };
    // The same input can need a different request: input 1 of types 130 and 216 is asked with
    // 0xC6, but on types 120 and 162 with 0x46. The type also decides the naming, so input 2 of
    // type 149 is Channel B1 while input 3 of type 151 is still Channel A4.
    const Case cases[] = {
        {98, 0, "Signal quality (Tuner A)", 0x46},  {130, 1, "Signal quality (Tuner B)", 0xC6},
        {130, 0, "Signal quality (Tuner A)", 0x46}, {216, 1, "Signal quality (Tuner B)", 0xC6},
        {120, 1, "Signal quality (Tuner B)", 0x46}, {162, 1, "Signal quality (Input B)", 0x46},
        {149, 2, "Signal quality (Channel B1)", 0}, {193, 1, "Signal quality (Channel A2)", 0},
        {151, 3, "Signal quality (Channel A4)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.input));
        Place(c.type);
        Run(c.input, [&](BitfehlermessungDlg& d) {
            EXPECT_EQ(d.GetWindowText(), c.title);
            EXPECT_FALSE(Shown(d, IDCANCEL));
            // The first poll falls due one second after opening, so the title and the hidden
            // Cancel button are checked before it and the request after it.
            host.RunFor(1000);
            if (c.sub) {
                EXPECT_EQ(SimCard().subRequests.back(), (Bytes{1, c.sub}));
            } else {
                const auto& requests = SimCard().configTables.requests;
                ASSERT_EQ(requests.size(), 2u);
                // The fourth byte counts those after it. Item 67 is asked with the one-based
                // input, so input 2 of type 149 ends in 3.
                EXPECT_EQ(requests[0],
                          (Bytes{2, 0, 0, 3, 67, 1, static_cast<uint8_t>(c.input + 1)}));
                EXPECT_EQ(requests[1], (Bytes{2, 0, 0, 2, 2, 0}));
            }
            d.Press(IDOK);
        });
    }
}

TEST_F(SignalQualityTest, CnInTenthsWithItsReserveAndErrorMean) {
    struct Case {
        uint8_t type;
        uint16_t a, c;
        const char *cn, *reserve;
    };
    // C is the C/N in tenths: 499 shows 49.9 dB, and 500 reaches the upper limit of type 132. The
    // high byte of A changes the reserve. With 0x200 on type 130, 10.0 dB leaves 2.5 dB, so 7.5 dB
    // is subtracted, and 7.0 dB then gives 0.0 dB instead of a negative reserve.
    const Case cases[] = {
        {132, 0, 500, "> 50 dB", nullptr},          {132, 0, 499, "  49.9 dB", nullptr},
        {130, 0, 240, "> 24 dB", "> 14.4 dB"},      {130, 0, 123, "  12.3 dB", "  6.7 dB"},
        {130, 0x200, 100, "  10.0 dB", "  2.5 dB"}, {130, 0x200, 70, "   7.0 dB", "  0.0 dB"},
        {221, 0x200, 250, "> 24 dB", "> 12.5 dB"},  {131, 0x400, 39, "   3.9 dB", "  0.1 dB"},
        {219, 0x700, 5, "   0.5 dB", "  0.5 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " C=" + std::to_string(c.c));
        Place(c.type);
        Answers(0x46, {Input(0, c.a, 0, c.c)});
        Run(0, [&](BitfehlermessungDlg& d) {
            host.RunFor(1000);
            EXPECT_EQ(Text(d, IDC_SQ_CN), c.cn);
            if (c.reserve) {
                EXPECT_EQ(Text(d, IDC_SQ_RESERVE), c.reserve);
            }
            // The high byte of A takes no part in the error count: even A = 0x700 with B = 0 still
            // shows the lower limit.
            EXPECT_EQ(Text(d, IDC_SQ_ERRORS), "< 1.0E-008");
            EXPECT_EQ(d.GetDlgItemText(IDC_SQ_ERRORS_LABEL), "V-BER:");
            d.Press(IDOK);
        });
    }
    // The error mean of the last 60 polls at most, restarting after "No Signal!".
    Place(130);
    // Sixty error-free polls fill the averaging window completely, so the next sample has to push
    // out the oldest one.
    std::vector<Bytes> answers(60, Input(0, 0, 0, 100));
    answers.push_back(Input(0, 0, 6000, 100));         // 6.0E-005 once
    answers.push_back(Input(2, 0, 0, 100));            // no signal
    answers.push_back(Input(0, 0x0001, 0x0000, 100));  // 65536 errors
    Answers(0x46, answers);
    Run(0, [&](BitfehlermessungDlg& d) {
        host.RunFor(60 * 1000);
        EXPECT_EQ(Text(d, IDC_SQ_ERRORS), "< 1.0E-008");
        // The count stops at 60, which is also the largest divisor of the mean.
        EXPECT_EQ(d.m_SampleCount, 60);
        host.RunFor(1000);
        // The window now holds 59 zeros and one 6.0E-005, so the mean is 1.0E-006.
        EXPECT_EQ(Text(d, IDC_SQ_ERRORS), "1.0E-006");  // 6.0E-005 over 60
        host.RunFor(1000);
        EXPECT_EQ(Text(d, IDC_SQ_ERRORS), "No Signal!");
        EXPECT_EQ(d.GetWindowText(), "Tuner A");
        // Losing the signal empties the window, so old samples cannot dilute the first one after
        // it.
        EXPECT_EQ(d.m_SampleCount, 0);
        host.RunFor(1000);
        // The low byte of A extends B upwards: 0x010000 is 65536 errors, and over 1E8 that is
        // 6.6E-004. A divisor of 60 instead of 1 would show a far smaller value.
        EXPECT_EQ(Text(d, IDC_SQ_ERRORS), "6.6E-004");  // one sample
        d.Press(IDOK);
    });
}

// The cable tuner of every cable twin, the one with FM outputs included, reports its C/N in
// tenths of a dB up to 50 dB and its bit errors as a count.
TEST_F(SignalQualityTest, CableTwinsShowTheirSecondTunerInTenths) {
    for (uint8_t type : {213, 215, 218, 222, 225, 231}) {
        SCOPED_TRACE(int{type});
        Place(type);
        // The answer is queued under 0xC6 only, so 15.0 dB appears only if the dialog asks for the
        // second tuner with that sub-request.
        Answers(0xC6, {Input(0, 0, 0, 150)});
        Run(1, [&](BitfehlermessungDlg& d) {
            host.RunFor(1000);
            EXPECT_EQ(Text(d, IDC_SQ_CN), "  15.0 dB");
            EXPECT_EQ(d.GetDlgItemText(IDC_SQ_ERRORS_LABEL), "BER:");
            d.Press(IDOK);
        });
    }
}

TEST_F(SignalQualityTest, PacketErrorsOfType132AndTheirReset) {
    Place(132);
    Bytes extended = Input(0, 0, 0, 300);
    // These follow the seven standard bytes, high byte first: 0x021C = 540 is a level of 54.0,
    // 0x00000100 = 256 is the packet error count, and 0x00015FCD = 90061 s is the time, one day,
    // one hour, one minute and one second.
    for (uint8_t b : {0x02, 0x1C, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x5F, 0xCD})
        extended.push_back(b);
    Bytes later = extended;
    // Bytes 13 to 16 hold the time. 0x0E8D stays below one day, which switches the display from
    // days, hours and minutes to hours, minutes and seconds.
    later[13] = 0x00;  // 3725 s
    later[14] = 0x00;
    later[15] = 0x0E;
    later[16] = 0x8D;
    Answers(0x46, {extended, later});
    Run(0, [&](BitfehlermessungDlg& d) {
        host.RunFor(1000);
        EXPECT_EQ(d.GetDlgItemText(IDC_SQ_RESERVE_LABEL), "Level:");
        EXPECT_EQ(Text(d, IDC_SQ_RESERVE), "54.0 dB\xC2\xB5V");
        EXPECT_EQ(d.GetDlgItemText(IDC_SQ_MODCOD_LABEL), "PER:");
        EXPECT_EQ(Text(d, IDC_SQ_MODCOD), "256");
        EXPECT_EQ(d.GetDlgItemText(IDC_SQ_PILOT_LABEL), "PER (time):");
        EXPECT_EQ(Text(d, IDC_SQ_PILOT), "1d-01h-01m");
        EXPECT_TRUE(Shown(d, IDCANCEL) && Shown(d, IDC_SQ_PILOT));
        EXPECT_EQ(d.GetDlgItemText(IDC_SQ_ERRORS_LABEL), "V-BER:");
        // The button and Escape only ask for a reset with the next poll.
        d.Press(IDCANCEL);
        d.UserEscape();
        EXPECT_FALSE(d.IsEnded());
        host.RunFor(1000);
        // Two requests to reset before the poll still give one reset: the poll carries an extra
        // byte 1, and the leading length grows from 1 to 2.
        EXPECT_EQ(SimCard().subRequests.back(), (Bytes{2, 0x46, 1}));
        EXPECT_EQ(Text(d, IDC_SQ_PILOT), "01h-02m-05s");
        host.RunFor(1000);
        // The reset is sent once, and the next poll is a plain one again. Otherwise the counter
        // would be cleared each second.
        EXPECT_EQ(SimCard().subRequests.back(), (Bytes{1, 0x46}));
        d.Press(IDOK);
    });
}

// In the status byte, bit 0 means DVB-S2, bits 2 to 6 hold the MODCOD and 0x80 means pilots
// present. So 1 | 4 << 2 | 0x80 is DVB-S2 with QPSK 1/2 and pilots. Without bit 0 the MODCOD row
// stays hidden, as in the last case.
TEST_F(SignalQualityTest, SatelliteReceiverCurvesAndModCods) {
    struct Case {
        uint8_t type, status;
        uint16_t b, c;
        const char *title, *cn, *reserve, *modcod;
    };
    // On the curves C runs against the signal: on type 98, 7632 gives 6.0 dB and 8000 only 5.3 dB.
    // Type 129 reads tenths instead. For DVB-S2 on a curve the reserve is the C/N less the
    // MODCOD's required Es/N0: 13.8 - 1.0 = 12.8 dB for QPSK 1/2. At the upper limit it starts
    // from the limit: 20.0 - 16.05 = 3.95, printed as 3.9. A zero high byte of B leaves nothing to
    // divide by, so the C/N shows a question mark.
    const Case cases[] = {
        {98, 0, 0, 7632, "Signal quality (DVB-S)", "6.0 dB", nullptr, nullptr},
        {98, 0, 0, 8000, "Signal quality (DVB-S)", "5.3 dB", nullptr, nullptr},
        {242, 0, 0, 1900, "Signal quality (DVB-S)", "> 20.0 dB", nullptr, nullptr},
        {245, 0, 0, 9700, "Signal quality (DVB-S)", "< 1.5 dB", nullptr, nullptr},
        {245, 0, 0, 9600, "Signal quality (DVB-S)", "1.5 dB", nullptr, nullptr},
        {244, 0, 0, 9599, "Signal quality (DVB-S)", "1.5 dB", nullptr, nullptr},
        {244, 1 | 4 << 2 | 0x80, 0, 50, "Signal quality (DVB-S2)", "13.8 dB", "  12.8 dB",
         "QPSK 1/2"},
        {244, 1 | 28 << 2, 0, 19, "Signal quality (DVB-S2)", "> 20.0 dB", "> 3.9 dB",
         "32APSK 9/10"},
        {247, 1 | 31 << 2, 0, 23, "Signal quality (DVB-S2)", "18.8 dB", "  18.8 dB", "BPSK 1/4"},
        {246, 1, 0, 108, "Signal quality (DVB-S2)", "9.7 dB", "  9.7 dB", "Unused"},
        // Beyond the curve: the MER of u over the square of B's high byte.
        {98, 1 | 4 << 2, 0x0A00, 1000, "Signal quality (DVB-S2)", "-10.0 dB", "  0.0 dB",
         "QPSK 1/2"},
        {98, 1 | 4 << 2, 0x0000, 1000, "Signal quality (DVB-S2)", "?", "0.0 dB", "QPSK 1/2"},
        {129, 1 | 12 << 2, 0, 240, "Signal quality (DVB-S2)", "> 24 dB", "> 14.5 dB", "8PSK 3/5"},
        {129, 5 << 2, 0, 150, "Signal quality (DVB-S)", "  15.0 dB", "  7.5 dB", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " C=" + std::to_string(c.c));
        Place(c.type);
        Answers(0x46, {Input(c.status, 0, c.b, c.c)});
        Run(0, [&](BitfehlermessungDlg& d) {
            host.RunFor(1000);
            EXPECT_EQ(d.GetWindowText(), c.title);
            EXPECT_EQ(Text(d, IDC_SQ_CN), c.cn);
            // The MODCOD and error fields exclude each other: DVB-S2 shows the first, DVB-S the
            // second.
            EXPECT_EQ(Shown(d, IDC_SQ_MODCOD), c.modcod != nullptr);
            EXPECT_EQ(Shown(d, IDC_SQ_ERRORS), c.modcod == nullptr);
            if (c.reserve) {
                EXPECT_EQ(Text(d, IDC_SQ_RESERVE), c.reserve);
            }
            if (c.modcod) {
                EXPECT_EQ(Text(d, IDC_SQ_MODCOD), c.modcod);
                EXPECT_EQ(Text(d, IDC_SQ_PILOT), (c.status & 0x80) ? "Present" : "Not present");
            }
            d.Press(IDOK);
        });
    }
}

TEST_F(SignalQualityTest, DefaultAndType104Curves) {
    struct Case {
        uint8_t type;
        uint16_t a, c;
        const char *cn, *errors;
    };
    // On type 120 the errors are A over 2^23, while type 104 needs twice the count, 512 instead of
    // 256, for the same 3.1E-005. With no errors, type 120 shows a lower limit with a less-than
    // sign and type 104 the bare value.
    const Case cases[] = {
        {120, 0, 2399, "> 20.0 dB", "< 1.0E-010"},
        {120, 0x0100, 3000, "16.6 dB", "3.1E-005"},  // 29.27 - 0.00423 * 3000; 256 / 2^23
        {120, 0, 8000, "5.7 dB", "< 1.0E-010"},
        {104, 0, 5632, "> 15 dB", "1.0E-010"},
        {104, 0x0200, 6000, "14.3 dB", "3.1E-005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " C=" + std::to_string(c.c));
        Place(c.type);
        Answers(0x46, {Input(0, c.a, 0, c.c)});
        Run(0, [&](BitfehlermessungDlg& d) {
            host.RunFor(1000);
            EXPECT_EQ(Text(d, IDC_SQ_CN), c.cn);
            EXPECT_EQ(Text(d, IDC_SQ_ERRORS), c.errors);
            d.Press(IDOK);
        });
    }
}

TEST_F(SignalQualityTest, TableCardsShowTheirInputsDisplay) {
    struct Case {
        uint8_t type;
        int input;
        uint8_t status;
        uint16_t cn, word;
        const char *title, *cn_text, *reserve, *errors;
    };
    // C/N is in tenths and stops at 20.0 dB, and the reserve is worked out from the limited value.
    // For input 0 of type 193 it is 12.3 - 1.0 = 11.3 dB with MODCOD 4. In the error word the high
    // byte is the mantissa in tenths and the low byte the negative exponent: 0x2305 is 35 and 5,
    // so 3.5E-005 on type 196. Type 248 on input 2 does not show that word.
    const Case cases[] = {
        {149, 2, 1 | 13 << 2, 250, 0, "Channel B1 (DVB-S2)", "> 20.0 dB", "> 13.4 dB", nullptr},
        {193, 0, 1 | 4 << 2, 123, 0, "Channel A1 (DVB-S2)", "12.3 dB", "11.3 dB", nullptr},
        // Inputs 3 and 4 of other types show the DVB-S display even with the S2 bit.
        {248, 2, 1 | 3 << 2, 100, 0x2305, "Tuner C (ASI)", "10.0 dB", "3.1 dB", "< 1.0E-006"},
        {196, 0, 2 << 2, 80, 0x2305, "Tuner A (DVB-S)", "8.0 dB", "2.4 dB", "3.5E-005"},
        {156, 1, 7 << 2, 60, 0x110A, "Tuner B (DVB-S)", "6.0 dB", "  0.0 dB", "< 1.0E-010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.input));
        Place(c.type);
        Data().InputKind(0) = 1;
        // The table counts inputs from 1 and Run from 0, hence the added one.
        TableStatus(c.input + 1, c.status, c.cn, c.word);
        Run(c.input, [&](BitfehlermessungDlg& d) {
            host.RunFor(1000);
            EXPECT_EQ(d.GetWindowText(), c.title);
            EXPECT_EQ(Text(d, IDC_SQ_CN), c.cn_text);
            EXPECT_EQ(Text(d, IDC_SQ_RESERVE), c.reserve);
            if (c.errors) {
                EXPECT_EQ(Text(d, IDC_SQ_ERRORS), c.errors);
            }
            d.Press(IDOK);
        });
    }
    // No signal.
    Place(150);
    // Status 2 sets only bit 1, which means no signal.
    TableStatus(1, 2, 0, 0);
    Run(0, [&](BitfehlermessungDlg& d) {
        host.RunFor(1000);
        EXPECT_EQ(d.GetWindowText(), "Channel A1");
        // All five fields get the text, including the hidden ones, so a field shown again later
        // does not bring back an old measurement.
        for (int id : {IDC_SQ_CN, IDC_SQ_ERRORS, IDC_SQ_RESERVE, IDC_SQ_MODCOD, IDC_SQ_PILOT})
            EXPECT_EQ(Text(d, id), "No Signal!");
        EXPECT_TRUE(Shown(d, IDC_SQ_ERRORS));
        EXPECT_FALSE(Shown(d, IDC_SQ_RESERVE) || Shown(d, IDC_SQ_MODCOD));
        d.Press(IDOK);
    });
}

// The terrestrial twin receiver-to-PAL cards answer both inputs to the first item: input B
// shows its own values.
TEST_F(SignalQualityTest, TwinPalCardsShowInputBFromTheFirstItem) {
    for (uint8_t type : {212, 214, 224, 227, 229}) {
        SCOPED_TRACE(type);
        Place(type);
        // The answer carries two inputs of seven bytes each. Input A has a signal and input B
        // none, so the expected text proves that the second half was read.
        Bytes both = Input(0, 0, 0, 300);
        const Bytes b = Input(2, 0, 0, 300);  // no signal on input B
        both.insert(both.end(), b.begin(), b.end());
        Answers(0x46, {both});
        Run(1, [&](BitfehlermessungDlg& d) {
            host.RunFor(1000);
            EXPECT_EQ(SimCard().subRequests.back(), (Bytes{1, 0x46}));
            EXPECT_EQ(Text(d, IDC_SQ_ERRORS), "No Signal!");
            d.Press(IDOK);
        });
    }
}

TEST_F(SignalQualityTest, PollPeriodFailureAndTitleToggle) {
    Place(120);
    Answers(0x46, {Input(0, 0, 0, 3000)});
    Run(0, [&](BitfehlermessungDlg& d) {
        // Stopping one millisecond short and then stepping over the boundary pins the period to
        // exactly one second and shows that opening alone sends no poll.
        host.RunFor(999);
        EXPECT_TRUE(SimCard().subRequests.empty());
        host.RunFor(1);
        EXPECT_EQ(SimCard().subRequests.size(), 1u);
        host.RunFor(3000);
        EXPECT_EQ(SimCard().subRequests.size(), 4u);
        d.Ctrl<StaticText>(IDC_SQ_CN_LABEL).UserDoubleClick();
        EXPECT_EQ(d.m_TitleToggle, 1);
        d.UserCloseBox();
        EXPECT_TRUE(d.IsEnded());
    });

    // Over the modem the window polls every two seconds.
    ModemOnline = 1;
    Run(0, [&](BitfehlermessungDlg& d) {
        ModemOnline = 0;  // the simulated head-end sits on the COM line
        // The card was not placed anew, so the requests of the first run have to be cleared before
        // counting.
        SimCard().subRequests.clear();
        host.RunFor(1999);
        EXPECT_TRUE(SimCard().subRequests.empty());
        host.RunFor(1);
        EXPECT_EQ(SimCard().subRequests.size(), 1u);
        d.Press(IDOK);
    });

    // A failed poll closes the window; no poll follows.
    headEnd.Inject(sim::Fault::NoAnswer(5));
    // Answering No gives up the poll, and the dialog then ends itself without a button press.
    host.Expect("Interface Error!", IDNO);
    Run(0, [&](BitfehlermessungDlg& d) {
        host.RunFor(1000);
        EXPECT_TRUE(d.IsEnded());
    });
    const size_t sent = headEnd.Received().size();
    // Five seconds would cover several periods, so an unchanged count shows that the timer no
    // longer polls.
    host.RunFor(5000);
    EXPECT_EQ(headEnd.Received().size(), sent);
}

TEST_F(SignalQualityTest, XmlCardsReadTheirInputQualityAndToggleTheTitle) {
    sim::Card& card = Place(200);
    card.xml = std::make_shared<sim::XmlCard>();
    sim::XmlCard::InputQuality q;
    q.signalToNoise = "12.5";
    q.bitErrorRatio = "2.5e-7";
    q.temperature = "41.5";
    q.upTime = "3d 04:05:06";
    // The card numbers its inputs from 1, so this is the input that Run(1) shows.
    card.xml->SetInputQuality(2, q);
    Run(1, [&](BitfehlermessungDlg& d) {
        host.RunFor(1000);
        ASSERT_FALSE(card.xml->documents.empty());
        EXPECT_NE(card.xml->documents.back().find("<input_quality num=\"2\">"), std::string::npos);
        EXPECT_EQ(d.GetWindowText(), "Tuner B (DVB-S)");
        EXPECT_EQ(Text(d, IDC_SQ_CN), "12.5 dB");
        // The card's text is parsed and printed again in the dialog's own format, with a
        // three-digit exponent.
        EXPECT_EQ(Text(d, IDC_SQ_ERRORS), "2.5E-007");
        // Double-clicking the label replaces the input's name in the title by temperature and up
        // time. The new title appears with the next poll, and the delivery system stays behind it.
        d.Ctrl<StaticText>(IDC_SQ_CN_LABEL).UserDoubleClick();
        host.RunFor(1000);
        // The literal is split before the C because C is a hex digit and would otherwise be read
        // as part of the escape.
        EXPECT_EQ(d.GetWindowText(),
                  "41.5\xC2\xB0"
                  "C - 3d 04:05:06 (DVB-S)");
        // A three-digit temperature and a 15-character up time are cut to the suffix's 24
        // characters.
        q.temperature = "105.0";
        q.upTime = "123d 04:05:06.7";
        q.bitErrorRatio = "1e-11";
        card.xml->SetInputQuality(2, q);
        host.RunFor(1000);
        // The degree sign counts as one character though it takes two bytes here. The full text
        // has 25 characters, so just the final 7 is lost.
        EXPECT_EQ(d.m_TitleSuffix,
                  "105.0\xC2\xB0"
                  "C - 123d 04:05:06.");
        // 1e-11 lies below the smallest value shown, so the limit appears instead.
        EXPECT_EQ(Text(d, IDC_SQ_ERRORS), "< 1.0E-010");
        // DVB-S2 with MODCOD 4 and pilots; then no signal.
        q.status = 0x80 | 4 << 2 | 1;
        card.xml->SetInputQuality(2, q);
        host.RunFor(1000);
        EXPECT_EQ(Text(d, IDC_SQ_MODCOD), "QPSK 1/2");
        EXPECT_EQ(Text(d, IDC_SQ_PILOT), "Present");
        EXPECT_FALSE(Shown(d, IDC_SQ_ERRORS));
        q.status = 2;
        card.xml->SetInputQuality(2, q);
        host.RunFor(1000);
        // Without a signal the title keeps temperature and up time but drops the delivery system.
        EXPECT_EQ(d.GetWindowText(),
                  "105.0\xC2\xB0"
                  "C - 123d 04:05:06.");
        EXPECT_EQ(Text(d, IDC_SQ_CN), "No Signal!");
        d.Press(IDOK);
    });
}

TEST_F(SignalQualityTest, ATickDuringTheRunningPollsPromptIsSkipped) {
    Place(120);
    Answers(0x46, {Input(0, 0, 0, 3000)});
    Run(0, [&](BitfehlermessungDlg& d) {
        // Three unanswered requests raise the prompt, and Yes lets the same poll go on to a
        // request that is answered.
        headEnd.Inject(sim::Fault::NoAnswer(3));
        host.Expect("Interface Error!", IDYES);
        const uint32_t start = clock.TickCount();
        host.RunFor(1000);
        // The prompt's loop ran while further ticks fell due; none of them asked the card.
        EXPECT_GT(clock.TickCount() - start, 2000u);
        // Three lost requests and the answered one make four. A tick that had started its own poll
        // during the prompt would add more.
        EXPECT_EQ(Sent(0xE7).size(), 4u);
        EXPECT_EQ(Text(d, IDC_SQ_CN), "16.6 dB");
        // The busy mark must be cleared once the poll ends, or later ticks would be skipped as
        // well.
        EXPECT_EQ(d.m_Busy, 0);
        d.Press(IDOK);
    });
}

// Repeats a second-tuner measurement with the bytes passing through a pseudo terminal, which has
// to be available for the test to go on. A C/N of 15.0 dB less 6.9 dB for A = 0x100 gives the
// reserve of 8.1 dB.
TEST_F(SignalQualityTest, PolledThroughAPseudoTerminal) {
    ASSERT_TRUE(UsePseudoTerminal());
    Place(130);
    Answers(0xC6, {Input(0, 0x100, 0, 150)});
    Run(1, [&](BitfehlermessungDlg& d) {
        host.RunFor(1000);
        EXPECT_EQ(Text(d, IDC_SQ_CN), "  15.0 dB");
        EXPECT_EQ(Text(d, IDC_SQ_RESERVE), "  8.1 dB");
        d.Press(IDOK);
    });
    // An empty prompt list shows that the poll got through without an interface error.
    EXPECT_TRUE(host.Prompts().empty());
}

}  // namespace koprana
