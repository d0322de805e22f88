#include "busctl/ModemConfigDlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "busctl/BcProjectCommands.h"
#include "busctl/BusControllerSeam.h"
#include "busctl/ModemConfigAlarmDlg.h"
#include "busctl/ModemConfigZeitPatDlg.h"
#include "busctl/ProjectExchange.h"
#include "comm/BcLink.h"
#include "comm/DeviceRequest.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/BusControllerTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using BCS = BusControllerSettings;

constexpr uint8_t kBcAddress = 0xF2;
constexpr uint16_t kFirstTypeWord = 0x1001;
constexpr int kTq4 = 0, kTq5 = 1, kTq6 = 2, kTq7 = 3;
constexpr int kAllSwitchings = 10, kOldSwitchings = 4;
constexpr size_t kBuffer = 150;
constexpr const char* kNotEqual =
    "The selected bus controller and the\nconnected bus controller are not equal!";
constexpr const char* kFailed = "The configuration of the bus controller failed!";

BusControllerSettings& Bc() {
    return Project().busController;
}
int Generation() {
    return Bc().Generation();
}
bool Gsm() {
    return Bc().U8(BCS::kModemType) == 1;
}
// The bus controller's version lives beside the first unit's device information, where the
// project file keeps it.
uint8_t* VersionBytes() {
    return Project().unitInfo[0].info + 4;
}

int Request(Window* w, uint8_t request, int slot, uint8_t* data) {
    return DeviceRequest(0, data, w, request, slot, kBcAddress);
}

// A switching is in use when any of its rows names a unit.
bool SwitchingUsed(int index) {
    for (int row = 0; row < 6; ++row)
        if (Bc().U8(BCS::SwitchingOffset(index) + 4 * static_cast<size_t>(row)) != 0) return true;
    return false;
}

void CopyField(uint8_t* buffer, size_t from, size_t size) {
    std::memcpy(buffer, Bc().bytes + from, size);
}

// A text read into `buffer` goes into a settings field of `size` bytes, NUL-terminated.
void StoreText(const uint8_t* buffer, size_t to, size_t size) {
    uint8_t* field = Bc().bytes + to;
    std::memset(field, 0, size);
    const size_t n = strnlen(reinterpret_cast<const char*>(buffer), size - 1);
    std::memcpy(field, buffer, n);
}

// A device status above 128 ends a request without a prompt, so nothing has said why the
// bus controller stopped; every other failure was shown, or declined by the person.
bool RefusedUntold(int r, int promptsBefore) {
    return r > 128 && r < result::kFirstLoginResult && MessageBoxCount() == promptsBefore;
}

}  // namespace

std::string BcVersionText() {
    const std::string digits = BcdToText(VersionBytes());
    return "Version " + digits.substr(0, 2) + "." + digits.substr(2);
}

ModemConfigDlg::ModemConfigDlg(Window* parent, BcFramePort* frame)
    : Dialog(kBcConfigurationTemplate), m_pParent(parent), m_Frame(frame) {}

bool ModemConfigDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    ComboBox& answer = Ctrl<ComboBox>(IDC_BCC_ANSWER_AFTER);
    answer.AddString("1. Call sign");
    for (int i = 2; i <= 9; ++i) answer.AddString(std::to_string(i) + ". Call signs");
    Ctrl<ProgressBar>(IDC_BCC_PROGRESS).SetRange(0, 100);
    OnCommand(IDC_BCC_PROGRAM, [this] { ProgramBusController(); });
    OnCommand(IDC_BCC_READ, [this] { ReadBusController(); });
    OnCommand(IDC_BCC_TRANSMIT, [this] { OnTransmitToBc(); });
    OnCommand(IDC_BCC_ALARM, [this] {
        if (Generation() == kTq7) {
            MessageBox(this, "Modul noch nicht integriert!", "Information!",
                       MB_OK | MB_ICONINFORMATION);
            return;
        }
        ModemConfigAlarmDlg alarm(this);
        alarm.DoModal();
    });
    OnCommand(IDC_BCC_TIME, [this] {
        ModemConfigZeitPatDlg time(this);
        time.DoModal();
    });
    ShowSettings();
    return true;
}

void ModemConfigDlg::ShowVersion() {
    SetDlgItemText(IDC_BCC_VERSION, VersionBytes()[0] != 0 ? BcVersionText() : "");
}

void ModemConfigDlg::ShowSettings() {
    static const char* const kTypes[4] = {"TQ 4", "TQ 5", "TQ 6", "TQ 7"};
    const int generation = Generation();
    const bool known = generation >= kTq4 && generation <= kTq7;
    SetDlgItemText(IDC_BCC_TYPE, !Settings().HasBusController() ? "Kein Bussystem"
                                 : known                        ? kTypes[generation]
                                                                : "");
    ShowVersion();
    const bool tq7 = generation == kTq7;
    if (tq7) {
        SetDlgItemText(IDC_BCC_MODEM_CAPTION, "TCP/IP-Address:");
        SetDlgItemText(IDC_BCC_MODEM, Settings().Text(ProjectSettings::kBcIpAddress, 16));
    } else {
        SetDlgItemText(IDC_BCC_MODEM_CAPTION, "Type of modem:");
        SetDlgItemText(IDC_BCC_MODEM, Gsm() ? "GSM Modem" : "analog Modem");
    }
    GetDlgItem(IDC_BCC_TRANSMIT)->ShowWindow(tq7 ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_BCC_PROGRAM)->ShowWindow(tq7 ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_BCC_READ)->ShowWindow(tq7 ? SW_HIDE : SW_SHOW);

    // Every generation gets its stored values, so that storing them back changes nothing.
    ComboBox& answer = Ctrl<ComboBox>(IDC_BCC_ANSWER_AFTER);
    const int index = Bc().U8(BCS::kAnswerAfter);
    answer.SetCurSel(index < answer.GetCount() ? index : -1);
    SetDlgItemText(IDC_BCC_ID_CODE, Cp1252ToUtf8(Bc().Text(BCS::kIdCode, BCS::kIdCodeSize)));
    SetDlgItemText(IDC_BCC_PIN, Cp1252ToUtf8(Bc().Text(BCS::kPin, BCS::kPinSize)));

    answer.EnableWindow(true);
    GetDlgItem(IDC_BCC_ID_CODE)->EnableWindow(true);
    GetDlgItem(IDC_BCC_TIME)->EnableWindow(generation != kTq4);
    const bool gsm = Gsm();
    GetDlgItem(IDC_BCC_PIN)->EnableWindow(gsm);
    GetDlgItem(IDC_BCC_ALARM)->EnableWindow(gsm);
    if (gsm && !tq7) {
        answer.EnableWindow(false);
        answer.SetCurSel(0);
    }
    if (tq7) {
        GetDlgItem(IDC_BCC_ID_CODE)->EnableWindow(false);
        GetDlgItem(IDC_BCC_PIN)->EnableWindow(false);
        answer.EnableWindow(false);
        GetDlgItem(IDC_BCC_ALARM)->EnableWindow(false);
        GetDlgItem(IDC_BCC_TIME)->EnableWindow(true);
    }
}

void ModemConfigDlg::StoreControls() {
    const int index = Ctrl<ComboBox>(IDC_BCC_ANSWER_AFTER).GetCurSel();
    if (index >= 0) Bc().U8(BCS::kAnswerAfter) = static_cast<uint8_t>(index);
    Bc().SetText(BCS::kIdCode, BCS::kIdCodeSize,
                 Utf8ToCp1252(GetDlgItemText(IDC_BCC_ID_CODE)).substr(0, 8));
    // The PIN is digits only: a blank typed around it would reach the modem.
    std::string pin = Utf8ToCp1252(GetDlgItemText(IDC_BCC_PIN));
    std::erase(pin, ' ');
    Bc().SetText(BCS::kPin, BCS::kPinSize, pin.substr(0, 6));
}

void ModemConfigDlg::OnOK() {
    StoreControls();
    EndDialog(IDOK);
}

void ModemConfigDlg::SetProgress(int pos) {
    Ctrl<ProgressBar>(IDC_BCC_PROGRESS).SetPos(pos);
    UpdateWindow();
}

void ModemConfigDlg::ProgramFailed() {
    MessageBox(this, kFailed, "Error!", MB_OK | MB_ICONEXCLAMATION);
    SetProgress(0);
}

void ModemConfigDlg::ProgramBusController() {
    uint8_t d[kBuffer] = {};
    SetProgress(10);
    const int promptsBefore = MessageBoxCount();
    if (int r = Request(this, 0x40, 0, d); r != result::kOk)
        return RefusedUntold(r, promptsBefore) ? ProgramFailed() : SetProgress(0);
    SetProgress(20);
    const int connected = (d[0] << 8 | d[1]) - kFirstTypeWord;
    if (connected != Generation()) {
        MessageBox(this, kNotEqual, "Information", MB_OK | MB_ICONEXCLAMATION);
        return SetProgress(0);
    }
    const int generation = Generation();
    if (generation != kTq7 && GetDlgItemText(IDC_BCC_ID_CODE).empty()) {
        MessageBox(this, "Please enter the identification code!", "Information",
                   MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(IDC_BCC_ID_CODE);
        return SetProgress(0);
    }
    StoreControls();
    std::memset(d, 0, sizeof d);
    if (Request(this, 0x42, 0, d) != result::kOk) return ProgramFailed();
    VersionBytes()[0] = d[0];
    VersionBytes()[1] = d[1];
    ShowVersion();
    const uint8_t minor = d[1];

    if (generation == kTq7) {
        if (BusController().ExportProjectToBc(&Ctrl<ProgressBar>(IDC_BCC_PROGRESS)) != 0)
            return ProgramFailed();
    } else {
        SetProgress(50);
        std::memset(d, 0, sizeof d);
        CopyField(d, BCS::kIdCode, 8);
        d[8] = static_cast<uint8_t>(2 * Bc().U8(BCS::kAnswerAfter) + 1);
        d[9] = static_cast<uint8_t>(Bc().U8(BCS::kModemType) | 0x80);
        if (Gsm()) CopyField(d + 10, BCS::kPin, 6);
        CopyField(d + 16, BCS::kAlarmCauses, 4);
        if (Request(this, 0x91, 0, d) != result::kOk) return ProgramFailed();
    }
    if (generation != kTq7 && generation != kTq4) {
        if (Request(this, 0xE1, 0, d) != result::kOk) return ProgramFailed();
        SetProgress(50);
        SetProgress(60);
        for (int i = 0; i < 3; ++i) {
            std::memset(d, 0, sizeof d);
            CopyField(d, BCS::kPhoneNumbers + BCS::kPhoneNumberStep * static_cast<size_t>(i),
                      BCS::kPhoneNumberStep);
            if (Request(this, 0xE3, i, d) != result::kOk) return ProgramFailed();
        }
        std::memset(d, 0, sizeof d);
        CopyField(d, BCS::kInfoText1, BCS::kInfoTextSize);
        if (Request(this, 0xE5, 0, d) != result::kOk) return ProgramFailed();
        SetProgress(70);

        const bool old = (generation == kTq4 || generation == kTq5) && minor <= 0x13;
        const int switchings = old ? kOldSwitchings : kAllSwitchings;
        const std::string caption = "TQ 5 / " + BcVersionText();
        bool beyond = false;
        for (int i = switchings; i < kAllSwitchings; ++i) beyond = beyond || SwitchingUsed(i);
        if (beyond)
            MessageBox(this,
                       "This version of TQ 5 supports only\n4 time controlled switchings.\n\n"
                       "Please execute a TQ 5 update!",
                       caption, MB_OK | MB_ICONEXCLAMATION);
        for (int i = 0; i < switchings; ++i) {
            if (Request(this, 0x99, i, d) != result::kOk) return ProgramFailed();
            SetProgress(90);
        }
        if (generation < kTq6 && minor < 0x16) {
            MessageBox(this,
                       "This version of TQ 5 does not\nsupport the eMail alarm by SMS!\n\n"
                       "Please execute a TQ 5 update!",
                       caption, MB_OK | MB_ICONEXCLAMATION);
        } else {
            if (Request(this, 0xE9, 0, d) != result::kOk) return ProgramFailed();
            std::memset(d, 0, sizeof d);
            CopyField(d, BCS::kEmailService, BCS::kPhoneNumberStep);
            if (Request(this, 0x9D, 0, d) != result::kOk) return ProgramFailed();
            for (int i = 0; i < 3; ++i) {
                std::memset(d, 0, sizeof d);
                CopyField(d, BCS::EmailAddressOffset(i), BCS::kEmailAddressSize);
                if (Request(this, 0x9F, i, d) != result::kOk) return ProgramFailed();
            }
            for (int part = 0; part < 2; ++part) {
                std::memset(d, 0, sizeof d);
                CopyField(d, part == 0 ? BCS::kInfoText1 : BCS::kInfoText2, 30);
                if (Request(this, 0x9B, part, d) != result::kOk) return ProgramFailed();
            }
        }
    }

    SetProgress(100);
    std::string text = "The bus controller was programmed successful!";
    if (generation == kTq7) {
        text +=
            "\n\nThe bus controller starts first after \"Logout\" with the new "
            "configuration!\n\nDo \"Logout\" now?";
        if (MessageBox(this, text, "Information!", MB_YESNO | MB_ICONQUESTION) == IDYES)
            BcSocket().closed = 1;
    } else {
        if (Gsm())
            text += "\n\nPlease check the configuration of the GSM-Modem!\n(see Online-Help)";
        MessageBox(this, text, "Information!", MB_OK | MB_ICONINFORMATION);
    }
    SetProgress(0);
}

void ModemConfigDlg::ReadBusController() {
    uint8_t d[kBuffer] = {};
    // A read that breaks off gives the project back its settings and version as they were:
    // half of them read would be saved with the project, and OK would store the controls'
    // older code, PIN and answer-after over the ones read.
    const BusControllerSettings kept = Bc();
    uint8_t keptVersion[2];
    std::memcpy(keptVersion, VersionBytes(), sizeof keptVersion);
    int promptsBefore = 0;
    int r = result::kOk;
    auto ask = [&](uint8_t request, int slot) {
        promptsBefore = MessageBoxCount();
        r = Request(this, request, slot, d);
        return r == result::kOk;
    };
    auto failed = [&](bool told) {
        Bc() = kept;
        std::memcpy(VersionBytes(), keptVersion, sizeof keptVersion);
        ShowVersion();
        if (!told && RefusedUntold(r, promptsBefore))
            MessageBox(this, "Reading of the bus controller failed!", "Error!",
                       MB_OK | MB_ICONEXCLAMATION);
        SetProgress(0);
    };
    SetProgress(25);
    if (!ask(0x40, 0)) return failed(false);
    // Only a bus controller's type word names a generation.
    const int connected = (d[0] << 8 | d[1]) - kFirstTypeWord;
    if (connected < kTq4 || connected > kTq7) {
        MessageBox(this, kNotEqual, "Information", MB_OK | MB_ICONEXCLAMATION);
        return SetProgress(0);
    }
    Bc().Generation() = static_cast<uint8_t>(connected);
    SetProgress(50);
    std::memset(d, 0, sizeof d);
    if (!ask(0x42, 0)) return failed(false);
    VersionBytes()[0] = d[0];
    VersionBytes()[1] = d[1];
    ShowVersion();
    const uint8_t minor = d[1];
    const int generation = connected;
    const int switchings = (minor > 0x13 || generation == kTq6 || generation == kTq7)
                               ? kAllSwitchings
                               : kOldSwitchings;

    if (generation == kTq7) {
        // The fetch of the stored project speaks for itself.
        if (ReadBcSettingsFromBcProject() != 0) return failed(true);
    } else {
        std::memset(d, 0, sizeof d);
        if (!ask(0x90, 0)) return failed(false);
        uint8_t* s = Bc().bytes;
        std::memcpy(s + BCS::kIdCode, d, 8);
        s[BCS::kIdCode + 8] = 0;
        s[BCS::kAnswerAfter] = static_cast<uint8_t>(d[8] >> 1);
        s[BCS::kModemType] = static_cast<uint8_t>(d[9] & 0x7F);
        for (int i = 0; i < 6; ++i) {
            const uint8_t c = d[10 + i];
            s[BCS::kPin + static_cast<size_t>(i)] = (c >= '0' && c <= '9') ? c : 0;
        }
        s[BCS::kPin + 6] = 0;
        std::memcpy(s + BCS::kAlarmCauses, d + 16, 4);
        SetProgress(70);
        if (generation != kTq4)
            for (int i = 0; i < switchings; ++i)
                if (!ask(0x98, i)) return failed(false);
        if (Gsm()) {
            for (int i = 0; i < 3; ++i) {
                // The answer writes the number straight into the project.
                std::memset(s + BCS::kPhoneNumbers + BCS::kPhoneNumberStep * static_cast<size_t>(i),
                            0, BCS::kPhoneNumberStep);
                if (!ask(0xE2, i)) return failed(false);
            }
            SetProgress(85);
            std::memset(d, 0, sizeof d);
            if (!ask(0xE4, 0)) return failed(false);
            StoreText(d, BCS::kInfoText1, BCS::kInfoTextSize);
        }
        if (minor >= 0x16 || generation == kTq6) {
            std::memset(d, 0, sizeof d);
            if (!ask(0x9C, 0)) return failed(false);
            StoreText(d, BCS::kEmailService, BCS::kPhoneNumberStep);
            for (int i = 0; i < 3; ++i) {
                std::memset(d, 0, sizeof d);
                if (!ask(0x9E, i)) return failed(false);
                StoreText(d, BCS::EmailAddressOffset(i), BCS::kEmailAddressSize);
            }
            for (int part = 0; part < 2; ++part) {
                std::memset(d, 0, sizeof d);
                if (!ask(0x9A, part)) return failed(false);
                StoreText(d, part == 0 ? BCS::kInfoText1 : BCS::kInfoText2, 31);
            }
        }
    }
    SetProgress(100);
    ShowSettings();
    SetProgress(0);
}

void ModemConfigDlg::OnTransmitToBc() {
    if (Settings().I32(ProjectSettings::kTcpControl) == 0) {
        MessageBox(this, "Please enable 'Control by TCP/IP' in the dialog 'Project data'!",
                   "Information", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MessageBox(this, "Save current data and transmit project on TQ 7?", "Programming of TQ 7!",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!m_Frame || m_Frame->SaveProject() != 1) return;
    ProjectModified = 0;
    ProgramBusController();
}

}  // namespace koprana
