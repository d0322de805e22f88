#include <gtest/gtest.h>

#include <string>

#include "cards/common/Bitfehler_UKW_Dlg.h"
#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardDialogFixture.h"
#include "resources/SignalQualityTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kBoxes[] = {IDC_SQF_LOCKED, IDC_SQF_RDS, IDC_SQF_PILOT, IDC_SQF_SOFT_MUTE};
constexpr int kValues[] = {IDC_SQF_LEVEL, IDC_SQF_SN, IDC_SQF_OFFSET, IDC_SQF_BLEND,
                           IDC_SQF_RDS_ERRORS};

class FmSignalQualityTest : public CardDialogTest {
protected:
    FmSignalQualityTest() { Place(162, 0x18, 0x13); }
    void Run(int input, std::function<void(Bitfehler_UKW_Dlg&)> drive) {
        host.ExpectDialog(IDD_SIGNAL_QUALITY_FM,
                          [&](Dialog& d) { drive(static_cast<Bitfehler_UKW_Dlg&>(d)); });
        Bitfehler_UKW_Dlg dialog;
        dialog.m_Input = static_cast<uint8_t>(input);
        dialog.DoModal();
        host.VerifyAllUsed();
    }
    // The answers of the measurement, one per poll, the last one repeated.
    void Answers(std::vector<Bytes> answers) {
        SimCard().subCommands.queued[0x46] = {answers.begin(), answers.end()};
    }
    static std::vector<std::string> Values(Dialog& d) {
        std::vector<std::string> v;
        for (int id : kValues) v.push_back(d.GetDlgItemText(id));
        return v;
    }
    static std::string Boxes(Dialog& d) {
        std::string s;
        for (int id : kBoxes) s += d.IsDlgButtonChecked(id) == BST_CHECKED ? '1' : '0';
        return s;
    }
};

}  // namespace

TEST_F(FmSignalQualityTest, EachInputShowsItsOwnSixBytes) {
    struct Case {
        int input;
        std::array<uint8_t, 6> bytes;
        const char* boxes;  // locked, RDS, pilot, soft mute
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {0,
         {0x0B, 54, 38, 0x02, 100, 0},
         "1110",
         {"54 dB\xC2\xB5V", "38 dB", "2 kHz", "100 %", "0 %"}},
        {1, {0x05, 0, 0, 0xFE, 0, 7}, "1001", {"0 dB\xC2\xB5V", "0 dB", "-2 kHz", "0 %", "7 %"}},
        {2,
         {0x01, 255, 70, 0x7F, 35, 100},
         "1000",
         {"255 dB\xC2\xB5V", "70 dB", "127 kHz", "35 %", "100 %"}},
        {3,
         {0x0F, 61, 41, 0x85, 12, 3},
         "1111",
         {"61 dB\xC2\xB5V", "41 dB", "-123 kHz", "12 %", "3 %"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Every other input reports a different state, so a wrong offset shows.
        Bytes answer(24, 0xEE);
        std::copy(c.bytes.begin(), c.bytes.end(), answer.begin() + 6 * c.input);
        Answers({answer});
        SimCard().subRequests.clear();
        Run(c.input, [&](Bitfehler_UKW_Dlg& d) {
            EXPECT_EQ(d.GetWindowText(),
                      "Signal quality (Input " + std::to_string(c.input + 1) + ")");
            host.RunFor(1000);
            EXPECT_EQ(SimCard().subRequests, (std::vector<Bytes>{{1, 0x46}}));
            EXPECT_EQ(Boxes(d), c.boxes);
            EXPECT_EQ(Values(d), c.values);
            d.Press(IDOK);
        });
    }
}

TEST_F(FmSignalQualityTest, NotLockedAndShortAnswersShowNoSignal) {
    const std::vector<std::string> noSignal = {"No Signal!   ", "", "", "", ""};
    struct Case {
        const char* what;
        Bytes answer;
    };
    Bytes notLocked(24, 0);
    notLocked[18] = 0x0E;  // RDS, pilot and soft mute without lock
    notLocked[19] = 60;
    const Case cases[] = {
        {"not locked", notLocked},
        {"short answer", Bytes(20, 0x0F)},
    };
    Bytes locked(24, 0x0F);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answers({locked, c.answer});
        Run(3, [&](Bitfehler_UKW_Dlg& d) {
            host.RunFor(1000);
            EXPECT_EQ(Boxes(d), "1111");
            host.RunFor(1000);
            EXPECT_FALSE(d.IsEnded());
            EXPECT_EQ(Boxes(d), "0000");
            EXPECT_EQ(Values(d), noSignal);
            d.Press(IDOK);
        });
    }
}

TEST_F(FmSignalQualityTest, PollPeriodBoxesThatOnlyShowAndAFailureClosing) {
    SimCard().subCommands.fmReception[0] = {0x01, 50, 30, 0, 0, 0};
    Run(0, [&](Bitfehler_UKW_Dlg& d) {
        host.RunFor(999);
        EXPECT_TRUE(SimCard().subRequests.empty());
        host.RunFor(1);
        EXPECT_EQ(SimCard().subRequests.size(), 1u);
        EXPECT_EQ(d.GetDlgItemText(IDC_SQF_LEVEL), "50 dB\xC2\xB5V");
        // A person's click changes no state box.
        for (int id : kBoxes) d.Ctrl<CheckBox>(id).UserClick();
        EXPECT_EQ(Boxes(d), "1000");
        host.RunFor(2000);
        EXPECT_EQ(SimCard().subRequests.size(), 3u);
        d.UserCloseBox();
        EXPECT_TRUE(d.IsEnded());
    });

    ModemOnline = 1;
    Run(0, [&](Bitfehler_UKW_Dlg& d) {
        ModemOnline = 0;  // the simulated head-end sits on the COM line
        SimCard().subRequests.clear();
        host.RunFor(1999);
        EXPECT_TRUE(SimCard().subRequests.empty());
        host.RunFor(1);
        EXPECT_EQ(SimCard().subRequests.size(), 1u);
        d.Press(IDOK);
    });

    // A failed poll closes the window at once: nothing of the failed request is shown, and no
    // poll follows.
    headEnd.Inject(sim::Fault::NoAnswer(5));
    host.Expect("Interface Error!", IDNO);
    Run(0, [&](Bitfehler_UKW_Dlg& d) {
        host.RunFor(1000);
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(d.GetDlgItemText(IDC_SQF_LEVEL), "");
    });
    size_t sent = headEnd.Received().size();
    host.RunFor(5000);
    EXPECT_EQ(headEnd.Received().size(), sent);

    // A card that does not know the measurement fails the request the same way.
    SimCard().subCommands.unsupported.insert(0x46);
    SimCard().subCommands.fmReception = {};
    host.Expect("Communication error! (0x02)", IDNO);
    Run(0, [&](Bitfehler_UKW_Dlg& d) {
        host.RunFor(1000);
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(d.GetDlgItemText(IDC_SQF_LEVEL), "");
    });
    sent = headEnd.Received().size();
    host.RunFor(5000);
    EXPECT_EQ(headEnd.Received().size(), sent);
}

TEST_F(FmSignalQualityTest, ATickDuringTheRunningPollsPromptIsSkipped) {
    SimCard().subCommands.fmReception[1] = {0x01, 44, 30, 0, 0, 0};
    Run(1, [&](Bitfehler_UKW_Dlg& d) {
        headEnd.Inject(sim::Fault::NoAnswer(3));
        host.Expect("Interface Error!", IDYES);
        const uint32_t start = clock.TickCount();
        host.RunFor(1000);
        EXPECT_GT(clock.TickCount() - start, 2000u);
        EXPECT_EQ(Sent(0xE7).size(), 4u);
        EXPECT_EQ(d.GetDlgItemText(IDC_SQF_LEVEL), "44 dB\xC2\xB5V");
        EXPECT_EQ(d.m_Busy, 0);
        d.Press(IDOK);
    });
}

}  // namespace koprana
