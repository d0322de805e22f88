#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "busctl/BcProjectCommands.h"
#include "busctl/BusControllerSeam.h"
#include "busctl/ModemConfigAlarmDlg.h"
#include "busctl/ModemConfigDlg.h"
#include "comm/BcFixture.h"
#include "comm/BcLink.h"
#include "comm/CommFixture.h"
#include "project/BytesWatch.h"
#include "resources/BusControllerTemplates.h"
#include "sim/BcDevice.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using BCS = BusControllerSettings;
using Bytes = std::vector<uint8_t>;

class ModemConfigTest : public CommTest {
protected:
    ModemConfigTest() { Settings().SetI32(ProjectSettings::kBusController, 1); }
    ~ModemConfigTest() override {
        if (dialog && dialog->HasHandle()) dialog->DestroyWindow();
        SetBusController(nullptr);
        BcSocket().closed = 0;
    }
    BusControllerSettings& Bc() { return Project().busController; }
    // A bus controller of `generation` with its version, and the same in the project.
    sim::BusControllerDevice& Controller(int generation, uint8_t minor = 0x20, bool gsm = true) {
        Bc().Generation() = static_cast<uint8_t>(generation);
        Bc().U8(BCS::kModemType) = gsm ? 1 : 0;
        sim::BusControllerDevice& bc = headEnd.AddBusController();
        bc.typeWord = static_cast<uint16_t>(0x1001 + generation);
        bc.version = {0x01, minor};
        return bc;
    }
    // A project full of bus-controller settings.
    void FillSettings() {
        Bc().U8(BCS::kAnswerAfter) = 8;
        Bc().SetText(BCS::kIdCode, BCS::kIdCodeSize, "CODE1234");
        Bc().SetText(BCS::kPin, BCS::kPinSize, "4711");
        Bc().SetText(BCS::kInfoText1, BCS::kInfoTextSize, "Hotel Alpenblick, roof");
        Bc().SetText(BCS::kInfoText2, BCS::kInfoTextSize, "call the caretaker");
        for (int i = 0; i < 3; ++i)
            Bc().SetText(BCS::kPhoneNumbers + BCS::kPhoneNumberStep * static_cast<size_t>(i),
                         BCS::kPhoneNumberStep, "+4917" + std::to_string(i));
        Bc().U8(BCS::kAlarmCauses) = 0x05;
        Bc().U8(BCS::kTemperatureLimit) = 48;
        Bc().U8(BCS::kTimeRefAddress) = 3;
        Bc().U8(BCS::kTimeRefCard) = 2;
        for (int s = 0; s < 10; ++s) {
            const size_t at = BCS::SwitchingOffset(s);
            Bc().U8(at) = static_cast<uint8_t>(s + 1);
            Bc().U8(at + 1) = 0x82;
            Bc().SetU16(at + 2, static_cast<uint16_t>(60 * s + 5));
        }
        Bc().SetText(BCS::kEmailService, BCS::kPhoneNumberStep, "8000");
        for (int i = 0; i < 3; ++i)
            Bc().SetText(BCS::EmailAddressOffset(i), BCS::kEmailAddressSize,
                         "alarm" + std::to_string(i) + "*example.org");
    }
    // A new head-end and project whose bus controller holds the filled settings, and a bus
    // controller of that generation and version.
    sim::BusControllerDevice& StartOver(int generation, uint8_t minor = 0x20) {
        headEnd = sim::HeadEnd{};
        ResetProjectData();
        Settings().SetI32(ProjectSettings::kBusController, 1);
        FillSettings();
        return Controller(generation, minor);
    }
    ModemConfigDlg& Open() {
        dialog = std::make_unique<ModemConfigDlg>();
        dialog->Create(nullptr);
        return *dialog;
    }
    // The commands the bus controller received, in order.
    Bytes Commands() const {
        Bytes out;
        for (const auto& t : headEnd.Received())
            if (t[3] == 0xF2) out.push_back(t[4]);
        return out;
    }

    std::unique_ptr<ModemConfigDlg> dialog;
};

Bytes Times(Bytes part, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(ModemConfigTest, ProgramSendsWhatEachGenerationAndVersionTakes) {
    const Bytes head{0x40, 0x42, 0x03};
    const Bytes sms = Join({{0xE1}, Times({0xE3}, 3), {0xE5}});
    const Bytes email = Join({{0xE9, 0xED}, Times({0xEF}, 3), {0xEB, 0xEB}});
    struct Case {
        const char* what;
        int generation;
        uint8_t minor;
        Bytes commands;
        const char* warning;
        long readSwitchings;  // the switchings a read asks for (0xE6 on the bus)
    };
    const Case cases[] = {
        {"TQ 4", 0, 0x20, head, nullptr, 0},
        {"TQ 5 x.13", 1, 0x13, Join({head, sms, Times({0xE7}, 4)}), "does not\nsupport the eMail",
         4},
        {"TQ 5 x.14", 1, 0x14, Join({head, sms, Times({0xE7}, 10)}), "does not\nsupport the eMail",
         10},
        {"TQ 5 x.16", 1, 0x16, Join({head, sms, Times({0xE7}, 10), email}), nullptr, 10},
        {"TQ 6", 2, 0x01, Join({head, sms, Times({0xE7}, 10), email}), nullptr, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOver(c.generation, c.minor);
        // Only the first four switchings are in use for the old TQ 5: no four-switchings
        // warning.
        if (c.minor <= 0x13)
            for (int s = 4; s < 10; ++s) Bc().U8(BCS::SwitchingOffset(s)) = 0;
        const BusControllerSettings before = Bc();
        Open();
        if (c.warning) host.Expect(c.warning, IDOK);
        host.Expect("The bus controller was programmed successful!", IDOK);
        dialog->Press(IDC_BCC_PROGRAM);
        host.VerifyAllUsed();
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(Project().unitInfo[0].info[5], c.minor);
        EXPECT_EQ(
            dialog->GetDlgItemText(IDC_BCC_VERSION), "Version 01." + [&] {
                char t[3];
                std::snprintf(t, sizeof t, "%02X", c.minor);
                return std::string(t);
            }());
        EXPECT_EQ(dialog->Ctrl<ProgressBar>(IDC_BCC_PROGRESS).GetPos(), 0);

        // What went out comes back: a read restores the settings.
        Bc().Clear();
        Bc().Generation() = static_cast<uint8_t>(c.generation);
        Bc().U8(BCS::kModemType) = 1;
        headEnd.ClearReceived();
        dialog->Press(IDC_BCC_READ);
        const Bytes read = Commands();
        EXPECT_EQ(std::count(read.begin(), read.end(), 0xE6), c.readSwitchings);
        EXPECT_EQ(Bc().U8(BCS::kModemType), 1);
        EXPECT_EQ(Bc().U8(BCS::kAnswerAfter), 0) << "a GSM modem answers at the first call sign";
        EXPECT_EQ(Bc().Text(BCS::kIdCode, BCS::kIdCodeSize), "CODE1234");
        if (c.generation > 0) {
            // A TQ 4 takes ten bytes: no PIN and no alarm bytes.
            EXPECT_EQ(Bc().Text(BCS::kPin, BCS::kPinSize), "4711");
            EXPECT_EQ(0, std::memcmp(Bc().bytes + BCS::kAlarmCauses,
                                     before.bytes + BCS::kAlarmCauses, 4));
            const int count = c.minor <= 0x13 && c.generation == 1 ? 4 : 10;
            EXPECT_EQ(0, std::memcmp(Bc().bytes + BCS::SwitchingOffset(0),
                                     before.bytes + BCS::SwitchingOffset(0), 24u * count));
            EXPECT_EQ(Bc().Text(BCS::kPhoneNumbers, 21), "+49170");
            EXPECT_EQ(Bc().Text(BCS::kInfoText1, 31), before.Text(BCS::kInfoText1, 31));
        }
        if (!c.warning && c.generation > 0) {
            EXPECT_EQ(Bc().Text(BCS::kEmailService, 21), "8000");
            EXPECT_EQ(Bc().Text(BCS::EmailAddressOffset(2), 33), "alarm2*example.org");
            EXPECT_EQ(Bc().Text(BCS::kInfoText2, 31), "call the caretaker");
        }
        dialog->DestroyWindow();
    }
}

TEST_F(ModemConfigTest, AnswerAfterCodeAndPinOnTheWire) {
    sim::BusControllerDevice& bc = Controller(0, 0x20, false);
    FillSettings();
    Open();
    host.Expect("The bus controller was programmed successful!", IDOK);
    dialog->Press(IDC_BCC_PROGRAM);
    // Index 8 goes out as 17, the modem type with bit 7.
    EXPECT_EQ(Bytes(bc.modem.begin(), bc.modem.begin() + 10),
              (Bytes{'C', 'O', 'D', 'E', '1', '2', '3', '4', 17, 0x80}));
    // A PIN typed with blanks around it goes out as its digits.
    dialog->SetDlgItemText(IDC_BCC_PIN, " 1234 ");
    host.Expect("The bus controller was programmed successful!", IDOK);
    dialog->Press(IDC_BCC_PROGRAM);
    EXPECT_EQ(Bc().Text(BCS::kPin, BCS::kPinSize), "1234");
    // A TQ 4 only takes ten bytes; the others take the PIN and the alarm bytes too.
    EXPECT_EQ(headEnd.Received().back()[2], 14);

    // Read: the code back to its index, the PIN without what is not a digit.
    bc.modem = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 7, 0x81,
                '1', 'x', '3', '4', 0,   0,   1,   2,   3, 4};
    dialog->Press(IDC_BCC_READ);
    EXPECT_EQ(Bc().U8(BCS::kAnswerAfter), 3);
    EXPECT_EQ(Bc().U8(BCS::kModemType), 1);
    EXPECT_EQ(Bc().Text(BCS::kIdCode, BCS::kIdCodeSize), "ABCDEFGH");
    EXPECT_EQ(Bc().U8(BCS::kPin), '1');
    EXPECT_EQ(Bc().U8(BCS::kPin + 1), 0) << "x is not a digit";
    EXPECT_EQ(Bc().U8(BCS::kPin + 2), '3');
    EXPECT_EQ(Bc().U8(BCS::kTimeRefCard), 4);
}

// The PIN belongs to the SIM card of a GSM modem: an analog modem gets zeros in its place. A
// read of an analog modem's controller leaves the SMS numbers and the info text as the
// project has them; a GSM modem's controller gives back its own.
TEST_F(ModemConfigTest, ThePinAndTheSmsFieldsGoOnlyWithAGsmModem) {
    struct Case {
        bool gsm;
        Bytes modemRecord;          // request 0x91 as it reached the bus controller
        const char *number, *info;  // the first SMS number and the info text after a read
    };
    const Bytes code{'C', 'O', 'D', 'E', '1', '2', '3', '4'};
    const Bytes alarm{0x05, 48, 3, 2};
    const Case cases[] = {
        {true, Join({code, {1, 0x81, '4', '7', '1', '1', 0, 0}, alarm}), "+4930999",
         "Roof, read back"},
        {false, Join({code, {17, 0x80, 0, 0, 0, 0, 0, 0}, alarm}), "+49170",
         "Hotel Alpenblick, roof"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gsm ? "GSM" : "analog");
        // A TQ 5 without the e-mail alarm, whose texts would come back with it.
        sim::BusControllerDevice& bc = StartOver(1, 0x14);
        Bc().U8(BCS::kModemType) = c.gsm ? 1 : 0;
        Open();
        host.Expect("does not\nsupport the eMail", IDOK);
        host.Expect("The bus controller was programmed successful!", IDOK);
        dialog->Press(IDC_BCC_PROGRAM);
        host.VerifyAllUsed();
        EXPECT_EQ(Bytes(bc.modem.begin(), bc.modem.end()), c.modemRecord);

        const std::string number = "+4930999", info = "Roof, read back";
        bc.smsNumbers[0].assign(number.begin(), number.end());
        bc.infoText.assign(info.begin(), info.end());
        dialog->Press(IDC_BCC_READ);
        EXPECT_EQ(Bc().U8(BCS::kModemType), c.gsm ? 1 : 0);
        EXPECT_EQ(Bc().Text(BCS::kPhoneNumbers, BCS::kPhoneNumberStep), c.number);
        EXPECT_EQ(Bc().Text(BCS::kInfoText1, BCS::kInfoTextSize), c.info);
        dialog->DestroyWindow();
    }
}

// Both parts of the info text fill their 30 characters on the wire and come back whole.
TEST_F(ModemConfigTest, InfoTextPartsOfThirtyCharactersGoAndComeBackWhole) {
    sim::BusControllerDevice& bc = StartOver(2);
    const std::string part1 = "Hotel Alpenblick, roof, wing B",
                      part2 = "call the caretaker, 0512 00000";
    ASSERT_EQ(part1.size(), 30u);
    ASSERT_EQ(part2.size(), 30u);
    Bc().SetText(BCS::kInfoText1, BCS::kInfoTextSize, part1);
    Bc().SetText(BCS::kInfoText2, BCS::kInfoTextSize, part2);
    Open();
    host.Expect("The bus controller was programmed successful!", IDOK);
    dialog->Press(IDC_BCC_PROGRAM);
    host.VerifyAllUsed();
    EXPECT_EQ(std::string(bc.texts[0].begin(), bc.texts[0].end()), part1);
    EXPECT_EQ(std::string(bc.texts[1].begin(), bc.texts[1].end()), part2);

    Bc().SetText(BCS::kInfoText1, BCS::kInfoTextSize, "");
    Bc().SetText(BCS::kInfoText2, BCS::kInfoTextSize, "");
    dialog->Press(IDC_BCC_READ);
    EXPECT_EQ(Bc().Text(BCS::kInfoText1, BCS::kInfoTextSize), part1);
    EXPECT_EQ(Bc().Text(BCS::kInfoText2, BCS::kInfoTextSize), part2);
}

TEST_F(ModemConfigTest, AnotherGenerationStopsProgramAndReadTakesOnlyBusControllers) {
    sim::BusControllerDevice& bc = Controller(2);
    FillSettings();
    bc.typeWord = 0x1002;  // a TQ 5
    Open();
    host.Expect("The selected bus controller and the\nconnected bus controller are not equal!",
                IDOK);
    dialog->Press(IDC_BCC_PROGRAM);
    host.VerifyAllUsed();
    EXPECT_EQ(Commands(), Bytes{0x40}) << "nothing written";

    // A read takes the connected generation, but only a bus controller's.
    bc.typeWord = 0x6005;
    host.Expect("not equal", IDOK);
    dialog->Press(IDC_BCC_READ);
    host.VerifyAllUsed();
    EXPECT_EQ(Bc().Generation(), 2);
    bc.typeWord = 0x1002;
    dialog->Press(IDC_BCC_READ);
    EXPECT_EQ(Bc().Generation(), 1);
    EXPECT_EQ(dialog->GetDlgItemText(IDC_BCC_TYPE), "TQ 5");
}

TEST_F(ModemConfigTest, AnEmptyCodeIsAskedForAndAFailedRequestSaysSo) {
    Controller(2);
    Open();
    host.Expect("Please enter the identification code!", IDOK);
    dialog->Press(IDC_BCC_PROGRAM);
    host.VerifyAllUsed();
    EXPECT_EQ(dialog->FocusedId(), IDC_BCC_ID_CODE);

    dialog->SetDlgItemText(IDC_BCC_ID_CODE, "1234");
    headEnd.Inject(sim::Fault{});
    headEnd.Inject(sim::Fault::NoAnswer(3));  // 0x42
    host.Expect("Interface Error!", IDNO);
    host.Expect("The configuration of the bus controller failed!", IDOK);
    dialog->Press(IDC_BCC_PROGRAM);
    host.VerifyAllUsed();
}

// A read that breaks off at an SMS call number leaves every number as the project had it, the
// ones read before it too.
TEST_F(ModemConfigTest, AReadBrokenOffAtACallNumberKeepsTheStoredNumbers) {
    const auto at = [](int i) {
        return BCS::kPhoneNumbers + BCS::kPhoneNumberStep * static_cast<size_t>(i);
    };
    for (uint8_t failing : {0, 1, 2}) {
        SCOPED_TRACE(int{failing});
        sim::BusControllerDevice& bc = StartOver(2);
        bc.modem[9] = 0x81;  // a GSM modem
        for (int i = 0; i < 3; ++i) {
            const std::string number = "+49301000" + std::to_string(i);
            bc.smsNumbers[i].assign(number.begin(), number.end());
        }
        const BusControllerSettings before = Bc();
        Open();
        headEnd.Inject(sim::Fault::On(0xE2, failing, sim::Fault::NoAnswer(3)));
        host.Expect("Interface Error!", IDNO);
        dialog->Press(IDC_BCC_READ);
        host.VerifyAllUsed();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Bc().Text(at(i), BCS::kPhoneNumberStep), "+4917" + std::to_string(i));
            EXPECT_EQ(0,
                      std::memcmp(Bc().bytes + at(i), before.bytes + at(i), BCS::kPhoneNumberStep));
        }
        dialog->DestroyWindow();
    }
}

// A read that breaks off anywhere leaves the project's settings and version as they were, with
// one message saying why, and OK afterwards stores nothing of the bus controller's.
TEST_F(ModemConfigTest, AReadThatBreaksOffLeavesTheProjectAsItWasAndSaysSoOnce) {
    const char* const kReadFailed = "Reading of the bus controller failed!";
    // TQ 6 with GSM, telegrams in order: 0x40, 0x42, the settings, ten switchings, three call
    // numbers.
    struct Case {
        const char* what;
        int answered;  // telegrams answered before the fault
        sim::Fault fault;
        const char* message;  // the one message shown
        int answer;
    };
    const Case cases[] = {
        {"version refused", 1, sim::Fault::Status(0x90), kReadFailed, IDOK},
        {"settings refused", 2, sim::Fault::Status(0x90), kReadFailed, IDOK},
        {"settings not answered", 2, sim::Fault::NoAnswer(3), "Interface Error!", IDNO},
        {"fifth switching refused", 7, sim::Fault::Status(0xF1), kReadFailed, IDOK},
        {"fifth switching not answered", 7, sim::Fault::NoAnswer(3), "Interface Error!", IDNO},
        {"fifth switching with an error status", 7, sim::Fault::Status(0x05),
         "Communication error! (0x05)", IDNO},
        {"second call number refused", 14, sim::Fault::Status(0x90), kReadFailed, IDOK},
        {"second call number not answered", 14, sim::Fault::NoAnswer(3), "Interface Error!", IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::BusControllerDevice& bc = StartOver(2);
        // A GSM modem answers at the first call sign: the dialog shows that.
        Bc().U8(BCS::kAnswerAfter) = 0;
        Bc().SetText(BCS::kIdCode, BCS::kIdCodeSize, "OLDCODE1");
        Project().unitInfo[0].info[4] = 0x01;
        Project().unitInfo[0].info[5] = 0x10;
        bc.modem = {'N', 'E', 'W', 'C', 'O', 'D', 'E', '2', 7, 0x81,
                    '9', '9', '9', '9', 0,   0,   7,   0,   0, 0};
        for (auto& switching : bc.switchings) switching.fill(0x33);
        for (int i = 0; i < 3; ++i) bc.smsNumbers[i] = {'+', '3', static_cast<uint8_t>('0' + i)};
        const BusControllerSettings before = Bc();
        const Bytes version{0x01, 0x10};
        Open();
        headEnd.Inject(sim::Fault::After(c.answered, c.fault));
        host.ClearPrompts();
        host.Expect(c.message, c.answer);
        dialog->Press(IDC_BCC_READ);
        host.VerifyAllUsed();
        EXPECT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(0, std::memcmp(before.bytes, Bc().bytes, sizeof before.bytes));
        EXPECT_EQ(Bytes(Project().unitInfo[0].info + 4, Project().unitInfo[0].info + 6), version);
        EXPECT_EQ(dialog->GetDlgItemText(IDC_BCC_VERSION), "Version 01.10");
        EXPECT_EQ(dialog->Ctrl<ProgressBar>(IDC_BCC_PROGRESS).GetPos(), 0);

        dialog->Press(IDOK);
        EXPECT_EQ(0, std::memcmp(before.bytes, Bc().bytes, sizeof before.bytes));
        EXPECT_EQ(Bytes(Project().unitInfo[0].info + 4, Project().unitInfo[0].info + 6), version);
        if (dialog->HasHandle()) dialog->DestroyWindow();
    }
}

// A bus controller that refuses its type word with a status above 128 gets no prompt from the
// request: Program and Read say that they failed.
TEST_F(ModemConfigTest, ARefusedTypeWordSaysThatProgramOrReadFailed) {
    struct Case {
        int button;
        const char* message;
    };
    const Case cases[] = {
        {IDC_BCC_PROGRAM, "The configuration of the bus controller failed!"},
        {IDC_BCC_READ, "Reading of the bus controller failed!"},
    };
    Controller(2);
    FillSettings();
    const BusControllerSettings before = Bc();
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        headEnd.ClearFaults();
        headEnd.Inject(sim::Fault::Status(0xF1));
        host.ClearPrompts();
        host.Expect(c.message, IDOK);
        dialog->Press(c.button);
        host.VerifyAllUsed();
        EXPECT_EQ(host.Prompts().size(), 1u);
        EXPECT_EQ(Commands().back(), 0x40) << "nothing after the type word";
        EXPECT_EQ(0, std::memcmp(before.bytes, Bc().bytes, sizeof before.bytes));
        EXPECT_EQ(dialog->Ctrl<ProgressBar>(IDC_BCC_PROGRESS).GetPos(), 0);
    }
}

TEST_F(ModemConfigTest, AnOldTq5WarnsWhenASwitchingBeyondTheFourthIsUsed) {
    sim::BusControllerDevice& bc = Controller(1, 0x13);
    FillSettings();
    for (int s = 4; s < 10; ++s) Bc().U8(BCS::SwitchingOffset(s)) = 0;
    Bc().U8(BCS::SwitchingOffset(4) + 8) = 7;  // the fifth switching's third row
    Open();
    host.Expect("supports only\n4 time controlled switchings", IDOK);
    host.Expect("does not\nsupport the eMail", IDOK);
    host.Expect("programmed successful", IDOK);
    dialog->Press(IDC_BCC_PROGRAM);
    host.VerifyAllUsed();
    EXPECT_EQ(host.Prompts()[0].caption, "TQ 5 / Version 01.13");
    EXPECT_EQ(bc.switchings[4][0], 0) << "only four went out";
}

TEST_F(ModemConfigTest, ATq7DialogChangesNothingAndProgramsByExport) {
    struct Exports : BusControllerServices {
        int ExportProjectToBc(ProgressBar*) override {
            ++count;
            return result;
        }
        int count = 0, result = 0;
    } exports;
    SetBusController(&exports);
    Controller(3);
    FillSettings();
    Settings().SetText(ProjectSettings::kBcIpAddress, 16, "10.0.0.7");
    const BusControllerSettings before = Bc();
    Open();
    EXPECT_EQ(dialog->GetDlgItemText(IDC_BCC_MODEM_CAPTION), "TCP/IP-Address:");
    EXPECT_EQ(dialog->GetDlgItemText(IDC_BCC_MODEM), "10.0.0.7");
    EXPECT_FALSE(dialog->GetDlgItem(IDC_BCC_PROGRAM)->IsWindowVisible());
    EXPECT_TRUE(dialog->GetDlgItem(IDC_BCC_TRANSMIT)->IsWindowVisible());
    EXPECT_FALSE(dialog->GetDlgItem(IDC_BCC_ID_CODE)->IsWindowEnabled());
    dialog->Press(IDOK);
    EXPECT_EQ(0, std::memcmp(before.bytes, Bc().bytes, sizeof before.bytes));

    Open();
    host.Expect("Do \"Logout\" now?", IDYES);
    dialog->ProgramBusController();
    host.VerifyAllUsed();
    EXPECT_EQ(exports.count, 1);
    EXPECT_EQ(Commands(), (Bytes{0x40, 0x42}));
    EXPECT_EQ(BcSocket().closed, 1);

    // An export that did not go over is a failed configuration, with no logout offered.
    BcSocket().closed = 0;
    exports.result = 1;
    host.Expect("The configuration of the bus controller failed!", IDOK);
    dialog->ProgramBusController();
    host.VerifyAllUsed();
    EXPECT_EQ(exports.count, 2);
    EXPECT_EQ(BcSocket().closed, 0);
    EXPECT_EQ(dialog->Ctrl<ProgressBar>(IDC_BCC_PROGRESS).GetPos(), 0);
}

// The main frame as the dialog's transmit button sees it: a save that works or does not.
struct SavingFrame : BcFramePort {
    Window* Owner() override { return nullptr; }
    int SaveProject() override {
        ++saves;
        return saved;
    }
    int StartNewProject() override { return 0; }
    int OpenProject(const std::string&) override { return 0; }
    int ExportProject() override { return 0; }
    int ImportProject() override { return 0; }
    int Login() override { return 0; }
    bool LinkOpen() override { return false; }
    void RequestLinkClose() override {}
    int saved = 1, saves = 0;
};

// "Transmit project on TQ 7" programs the bus controller with the project as it was just
// written: without TCP control, declined, or with a project that could not be written,
// nothing goes and the project keeps its mark for saving.
TEST_F(ModemConfigTest, TransmitOnTheDialogSendsOnlyAWrittenProject) {
    Controller(3);
    struct Case {
        const char* what;
        int tcp, answer, saved;
        int saves;
        bool programs;  // the programming starts: here with the login to the bus controller
        int modified;
    };
    const Case cases[] = {
        {"no control by TCP/IP", 0, 0, 1, 0, false, 1},
        {"declined", 1, IDNO, 1, 0, false, 1},
        {"not written", 1, IDYES, 0, 1, false, 1},
        {"written", 1, IDYES, 1, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings().SetI32(ProjectSettings::kTcpControl, c.tcp);
        ProjectModified = 1;
        SavingFrame frame;
        frame.saved = c.saved;
        ModemConfigDlg d(nullptr, &frame);
        d.Create(nullptr);
        if (c.tcp)
            host.Expect("Save current data and transmit project on TQ 7?", c.answer);
        else
            host.Expect("Please enable 'Control by TCP/IP' in the dialog 'Project data'!", IDOK);
        if (c.programs)
            host.ExpectDialog(IDD_BC_LOGIN, [](Dialog& login) { login.Press(IDCANCEL); });
        d.Press(IDC_BCC_TRANSMIT);
        host.VerifyAllUsed();
        EXPECT_EQ(frame.saves, c.saves);
        EXPECT_EQ(ProjectModified, c.modified);
        d.DestroyWindow();
    }
}

TEST_F(ModemConfigTest, ShowingFollowsTheModemAndTheGeneration) {
    struct Case {
        int generation;
        bool gsm;
        const char *type, *modem;
        bool answerAfter, pin, alarm, time;
    };
    const Case cases[] = {
        {0, false, "TQ 4", "analog Modem", true, false, false, false},
        {1, true, "TQ 5", "GSM Modem", false, true, true, true},
        {2, false, "TQ 6", "analog Modem", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Bc().Generation() = static_cast<uint8_t>(c.generation);
        Bc().U8(BCS::kModemType) = c.gsm ? 1 : 0;
        Bc().U8(BCS::kAnswerAfter) = 4;
        Open();
        EXPECT_EQ(dialog->GetDlgItemText(IDC_BCC_TYPE), c.type);
        EXPECT_EQ(dialog->GetDlgItemText(IDC_BCC_MODEM), c.modem);
        EXPECT_EQ(dialog->GetDlgItem(IDC_BCC_ANSWER_AFTER)->IsWindowEnabled(), c.answerAfter);
        EXPECT_EQ(dialog->GetDlgItem(IDC_BCC_PIN)->IsWindowEnabled(), c.pin);
        EXPECT_EQ(dialog->GetDlgItem(IDC_BCC_ALARM)->IsWindowEnabled(), c.alarm);
        EXPECT_EQ(dialog->GetDlgItem(IDC_BCC_TIME)->IsWindowEnabled(), c.time);
        EXPECT_EQ(dialog->Ctrl<ComboBox>(IDC_BCC_ANSWER_AFTER).GetCurSel(), c.gsm ? 0 : 4);
        dialog->DestroyWindow();
    }
    Settings().SetI32(ProjectSettings::kBusController, 0);
    Open();
    EXPECT_EQ(dialog->GetDlgItemText(IDC_BCC_TYPE), "Kein Bussystem");
}

// The alarm dialog: the info text split into its two parts, the cause bits, the limit.
TEST_F(ModemConfigTest, AlarmSettingsAreStoredOnClose) {
    struct Case {
        std::string info;
        const char *part1, *part2;
        const char* limit;
        uint8_t storedLimit;
        bool input;      // "Input-Signal errors" left ticked
        uint8_t causes;  // with "Hardware errors" and "Temperature above" ticked
    };
    const std::string thirty(30, 'a');
    // An address as long as its field takes.
    const std::string longestAddress = "alarms.roof*hotel-alpenblick.com";
    ASSERT_EQ(longestAddress.size(), 32u);
    const Case cases[] = {
        {thirty, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "", "45", 45, false, 0x05},
        {thirty + "b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "b", "", 50, true, 0x07},
        {"short", "short", "", "7", 7, false, 0x05},
        // Limits of 100 and more come from the bus controller and are shown in full.
        {"shown", "shown", "", "100", 100, false, 0x05},
        {"shown in full", "shown in full", "", "255", 255, false, 0x05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        Bc().U8(BCS::kTemperatureLimit) = 50;
        Bc().U8(BCS::kAlarmCauses) = 0x02;
        host.ExpectDialog(IDD_BC_ALARM, [&](Dialog& d) {
            EXPECT_FALSE(d.IsDlgButtonChecked(IDC_BCA_HARDWARE));
            EXPECT_TRUE(d.IsDlgButtonChecked(IDC_BCA_INPUT));
            EXPECT_EQ(d.GetDlgItemText(IDC_BCA_LIMIT), "50");
            d.CheckDlgButton(IDC_BCA_HARDWARE, 1);
            d.CheckDlgButton(IDC_BCA_INPUT, c.input ? 1 : 0);
            d.CheckDlgButton(IDC_BCA_TEMPERATURE, 1);
            d.SetDlgItemText(IDC_BCA_LIMIT, c.limit);
            d.SetDlgItemText(IDC_BCA_INFO, c.info);
            d.SetDlgItemText(IDC_BCA_NUMBER + 1, "+491234");
            d.SetDlgItemText(IDC_BCA_EMAIL + 2, "hq*example.org");
            d.SetDlgItemText(IDC_BCA_EMAIL, longestAddress);
            d.Press(IDOK);
        });
        ModemConfigAlarmDlg alarm;
        alarm.DoModal();
        host.VerifyAllUsed();
        EXPECT_EQ(Bc().U8(BCS::kAlarmCauses), c.causes);
        EXPECT_EQ(Bc().U8(BCS::kTemperatureLimit), c.storedLimit);
        EXPECT_EQ(Bc().Text(BCS::kInfoText1, BCS::kInfoTextSize), c.part1);
        EXPECT_EQ(Bc().Text(BCS::kInfoText2, BCS::kInfoTextSize), c.part2);
        EXPECT_EQ(Bc().Text(BCS::kPhoneNumbers + BCS::kPhoneNumberStep, 21), "+491234");
        EXPECT_EQ(Bc().Text(BCS::EmailAddressOffset(2), 33), "hq*example.org");
        EXPECT_EQ(Bc().Text(BCS::EmailAddressOffset(0), 33), longestAddress);
    }
}

// Call numbers go to the bus controller as digits and '+': typed in groups they are stored
// without the blanks, dashes and slashes, so the whole number is dialled; another character
// would end the number on the wire and is refused before anything is stored.
TEST_F(ModemConfigTest, CallNumbersAreStoredAsTheyAreDialled) {
    Bc().SetText(BCS::kPhoneNumbers, 21, "0171");
    host.ExpectDialog(IDD_BC_ALARM, [&](Dialog& d) {
        d.SetDlgItemText(IDC_BCA_NUMBER, "+49 171 2345678");
        d.SetDlgItemText(IDC_BCA_NUMBER + 2, "(0171) 2345678");
        host.Expect("A call number may only hold digits and '+'!", IDOK);
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(Bc().Text(BCS::kPhoneNumbers, 21), "0171");
        d.SetDlgItemText(IDC_BCA_NUMBER + 2, "0171/234-56 78");
        d.SetDlgItemText(IDC_BCA_EMAIL_SERVICE, "0800 1234");
        d.Press(IDOK);
    });
    ModemConfigAlarmDlg alarm;
    alarm.DoModal();
    host.VerifyAllUsed();
    EXPECT_EQ(Bc().Text(BCS::kPhoneNumbers, 21), "+491712345678");
    EXPECT_EQ(Bc().Text(BCS::kPhoneNumbers + 2 * BCS::kPhoneNumberStep, 21), "01712345678");
    EXPECT_EQ(Bc().Text(BCS::kEmailService, 21), "08001234");
}

// The record keeps the alarm texts in Windows-1252 and the controls hold UTF-8: what is
// shown is the record's text, what is typed goes in as one byte a character, and the info
// text splits after 30 characters, not after 30 bytes of UTF-8.
TEST_F(ModemConfigTest, AlarmTextsAreWindows1252InTheRecord) {
    Bc().SetText(BCS::kInfoText1, BCS::kInfoTextSize, "K\xFChlraum Technik im Erdgescho\xDF");
    Bc().SetText(BCS::kInfoText2, BCS::kInfoTextSize, "\xC4rger? Hausmeister");
    Bc().SetText(BCS::EmailAddressOffset(0), BCS::kEmailAddressSize, "m\xFCller*example.org");
    const BusControllerSettings before = Bc();
    host.ExpectDialog(IDD_BC_ALARM, [&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_BCA_INFO),
                  "K\xC3\xBChlraum Technik im Erdgescho\xC3\x9F\xC3\x84rger? Hausmeister");
        EXPECT_EQ(d.GetDlgItemText(IDC_BCA_EMAIL), "m\xC3\xBCller*example.org");
        d.Press(IDOK);
    });
    ModemConfigAlarmDlg shown;
    shown.DoModal();
    host.VerifyAllUsed();
    EXPECT_EQ(0, std::memcmp(before.bytes, Bc().bytes, sizeof before.bytes))
        << "an untouched dialog changes no byte";

    const std::string a29(29, 'a'), b29(29, 'b');
    struct Case {
        std::string typed, part1, part2;
    };
    const Case cases[] = {
        {"St\xC3\xB6rung Kopfstelle", "St\xF6rung Kopfstelle", ""},
        // Thirty characters, 31 bytes of UTF-8.
        {"Fehler Kopfstelle N\xC3\xBCrnberg Ost", "Fehler Kopfstelle N\xFCrnberg Ost", ""},
        {a29 + "\xC3\xA4\xC3\xB6" + b29 + "\xC3\xBCxyz", a29 + "\xE4", "\xF6" + b29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part1);
        host.ExpectDialog(IDD_BC_ALARM, [&](Dialog& d) {
            d.SetDlgItemText(IDC_BCA_INFO, c.typed);
            d.SetDlgItemText(IDC_BCA_EMAIL + 1, "j\xC3\xBCrgen*example.org");
            d.Press(IDOK);
        });
        ModemConfigAlarmDlg alarm;
        alarm.DoModal();
        host.VerifyAllUsed();
        EXPECT_EQ(Bc().Text(BCS::kInfoText1, BCS::kInfoTextSize), c.part1);
        EXPECT_EQ(Bc().Text(BCS::kInfoText2, BCS::kInfoTextSize), c.part2);
        EXPECT_EQ(Bc().Text(BCS::EmailAddressOffset(1), BCS::kEmailAddressSize),
                  "j\xFCrgen*example.org");
    }
}

// The identification code meets its control the same way: shown as the record's text, typed
// back as one byte a character and cut to its eight.
TEST_F(ModemConfigTest, IdentificationCodeIsWindows1252InTheRecord) {
    Controller(1);
    Bc().SetText(BCS::kIdCode, BCS::kIdCodeSize, "K\xD6LN12");
    const BusControllerSettings before = Bc();
    Open();
    EXPECT_EQ(dialog->GetDlgItemText(IDC_BCC_ID_CODE), "K\xC3\x96LN12");
    dialog->Press(IDOK);
    EXPECT_EQ(0, std::memcmp(before.bytes, Bc().bytes, sizeof before.bytes));

    Open();
    dialog->SetDlgItemText(IDC_BCC_ID_CODE, "M\xC3\x9CNSTER1");
    dialog->Press(IDOK);
    EXPECT_EQ(Bc().Text(BCS::kIdCode, BCS::kIdCodeSize), "M\xDCNSTER1");
}

// An answer lands only in the switching, call number, text, NIT or LCN block asked for, never
// in another one and never beyond the ten switchings or the three numbers.
TEST_F(ModemConfigTest, AnAnswerForAnotherIndexIsRefused) {
    host.AnswerUnexpectedCautiously(true);
    struct Case {
        uint8_t request, answer;
        Bytes payload;
        std::vector<uint8_t> wrongIndexes;
    } const cases[] = {
        {0x98, 0xE6, Bytes(24, 0x5A), {12, 3}},
        {0xE2, 0xE2, Bytes{'+', '7', '7', '7'}, {5, 1}},
        {0x9A, 0xEA, Bytes{'T', 'e', 'x', 't'}, {1}},
        {0x9E, 0xEE, Bytes{'a', '@', 'b'}, {1}},
        {0xCE, 0xCE, Bytes(80, 0x21), {1}},
        {0xD2, 0xD2, Bytes(16, 0x01), {1}},
        {0xD4, 0xD4, Bytes(16, 'N'), {0}},
    };
    for (const Case& c : cases) {
        const BytesWatch kept{BytesOf(Bc()), BytesOf(Settings()), BytesOf(Project().lcn)};
        for (uint8_t answered : c.wrongIndexes) {
            SCOPED_TRACE(testing::Message() << std::hex << int{c.request} << " " << int{answered});
            Bytes data{answered};
            data.insert(data.end(), c.payload.begin(), c.payload.end());
            headEnd.ClearFaults();
            headEnd.Inject(
                sim::Fault{.times = 10, .raw = sim::HeadEnd::Frame(0xF2, c.answer, 0, data)});
            uint8_t d[150] = {};
            EXPECT_NE(DeviceRequest(0, d, nullptr, c.request, 2, 0xF2), 0);
            EXPECT_FALSE(kept.Changed());
            EXPECT_EQ(d[0], 0);
        }
    }
    headEnd.ClearFaults();
    sim::BusControllerDevice& bc = headEnd.AddBusController();
    bc.switchings[2].fill(0x11);
    bc.smsNumbers[2] = {'+', '4', '9'};
    uint8_t d[150] = {};
    EXPECT_EQ(DeviceRequest(0, d, nullptr, 0x98, 2, 0xF2), 0);
    EXPECT_EQ(Bc().U8(BCS::SwitchingOffset(2)), 0x11);
    EXPECT_EQ(DeviceRequest(0, d, nullptr, 0xE2, 2, 0xF2), 0);
    EXPECT_EQ(Bc().Text(BCS::kPhoneNumbers + 2 * BCS::kPhoneNumberStep, 21), "+49");
}

// A TQ 7 reached over TCP keeps its settings in the project stored on it: Read fetches the
// index and that project file.
class ModemConfigTq7Test : public BcTest {
protected:
    ModemConfigTq7Test() {
        sim::BusControllerDevice& device = headEnd.AddBusController();
        device.typeWord = 0x1004;
        device.version = {0x01, 0x20};
        Bytes index(1052, 0);
        const std::string name = "Site.m24";
        std::copy(name.begin(), name.end(), index.begin());
        bc.files["tq7_fileinfo.dat"] = index;
        BusControllerSettings stored{};
        stored.Generation() = 3;
        stored.SetText(BCS::kIdCode, BCS::kIdCodeSize, "TQ7CODE");
        const std::string key = "[Project]\r\n[Buscontroller]\r\n";
        Bytes project(key.begin(), key.end());
        project.insert(project.end(), stored.bytes, stored.bytes + sizeof stored.bytes);
        project.resize(3000, 0);
        bc.files[name] = project;
    }
    ~ModemConfigTq7Test() override {
        if (dialog && dialog->HasHandle()) dialog->DestroyWindow();
    }
    std::unique_ptr<ModemConfigDlg> dialog;
};

TEST_F(ModemConfigTq7Test, AReadThatBreaksOffInTheStoredProjectSaysSoOnce) {
    const char* const kNotFetched = "The project could not be fetched from the TQ7!";
    struct Case {
        const char* what;
        void (*fault)(sim::BusControllerSim&);
        const char* message;  // the one message shown; nullptr: none, the settings are taken
    };
    const Case cases[] = {
        {"a whole read", [](sim::BusControllerSim&) {}, nullptr},
        {"the link drops in the project file",
         [](sim::BusControllerSim& s) { s.dropAtReadOffset = 2034; }, kNotFetched},
        {"a block of the project file gets no answer",
         [](sim::BusControllerSim& s) { s.silentAtReadOffset = 2034; }, kNotFetched},
        {"a block of the project file is refused",
         [](sim::BusControllerSim& s) { s.refuseAtReadOffset = 2034; }, kNotFetched},
        {"a block of the index is refused",
         [](sim::BusControllerSim& s) { s.refuseAtReadOffset = 1017; }, kNotFetched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BcSocket().Close();
        bc.dropAtReadOffset.reset();
        bc.silentAtReadOffset.reset();
        bc.refuseAtReadOffset.reset();
        c.fault(bc);
        // A project not set to a TQ 7 yet: Read finds out what is there.
        Project().busController.Clear();
        dialog = std::make_unique<ModemConfigDlg>();
        dialog->Create(nullptr);
        host.ClearPrompts();
        ConfirmLoginDialog();
        if (c.message) host.Expect(c.message, IDOK);
        dialog->Press(IDC_BCC_READ);
        host.VerifyAllUsed();
        EXPECT_EQ(host.PromptTexts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        EXPECT_EQ(Project().busController.Text(BCS::kIdCode, BCS::kIdCodeSize),
                  c.message ? "" : "TQ7CODE");
        EXPECT_EQ(dialog->Ctrl<ProgressBar>(IDC_BCC_PROGRESS).GetPos(), 0);
        dialog->DestroyWindow();
    }
}

}  // namespace
}  // namespace koprana
