#include "busctl/ModemConfigAlarmDlg.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/BusControllerTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using BCS = BusControllerSettings;
constexpr size_t kInfoPart = 30;

BusControllerSettings& Bc() {
    return Project().busController;
}
size_t NumberOffset(int i) {
    return BCS::kPhoneNumbers + BCS::kPhoneNumberStep * static_cast<size_t>(i);
}

// A call number as the bus controller dials it: digits and '+'. Blanks and the dashes and
// slashes that group a number are left out; nullopt when another character remains, which
// would end the number on the wire.
std::optional<std::string> DialNumber(const std::string& typed) {
    std::string number;
    for (char c : typed) {
        if (c == ' ' || c == '-' || c == '/') continue;
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '+') return std::nullopt;
        number += c;
    }
    return number.substr(0, 20);
}

}  // namespace

ModemConfigAlarmDlg::ModemConfigAlarmDlg(Window* parent)
    : Dialog(kBcAlarmTemplate), m_pParent(parent) {}

bool ModemConfigAlarmDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    const uint8_t causes = Bc().U8(BCS::kAlarmCauses);
    CheckDlgButton(IDC_BCA_HARDWARE, causes & 1);
    CheckDlgButton(IDC_BCA_INPUT, (causes >> 1) & 1);
    CheckDlgButton(IDC_BCA_TEMPERATURE, (causes >> 2) & 1);
    SetDlgItemText(IDC_BCA_LIMIT, std::to_string(Bc().U8(BCS::kTemperatureLimit)));
    for (int i = 0; i < 3; ++i) {
        SetDlgItemText(IDC_BCA_NUMBER + i,
                       Cp1252ToUtf8(Bc().Text(NumberOffset(i), BCS::kPhoneNumberStep)));
        SetDlgItemText(IDC_BCA_EMAIL + i,
                       Cp1252ToUtf8(Bc().Text(BCS::EmailAddressOffset(i), BCS::kEmailAddressSize)));
    }
    SetDlgItemText(IDC_BCA_EMAIL_SERVICE,
                   Cp1252ToUtf8(Bc().Text(BCS::kEmailService, BCS::kPhoneNumberStep)));
    SetDlgItemText(IDC_BCA_INFO, Cp1252ToUtf8(Bc().Text(BCS::kInfoText1, BCS::kInfoTextSize) +
                                              Bc().Text(BCS::kInfoText2, BCS::kInfoTextSize)));
    return true;
}

void ModemConfigAlarmDlg::OnOK() {
    // Every number is checked before anything is stored.
    std::optional<std::string> numbers[4];
    const int numberIds[4] = {IDC_BCA_NUMBER, IDC_BCA_NUMBER + 1, IDC_BCA_NUMBER + 2,
                              IDC_BCA_EMAIL_SERVICE};
    for (int i = 0; i < 4; ++i) {
        numbers[i] = DialNumber(GetDlgItemText(numberIds[i]));
        if (!numbers[i]) {
            MessageBox(this, "A call number may only hold digits and '+'!", "Information",
                       MB_OK | MB_ICONEXCLAMATION);
            GotoDlgCtrl(numberIds[i]);
            return;
        }
    }
    Bc().U8(BCS::kAlarmCauses) =
        static_cast<uint8_t>((IsDlgButtonChecked(IDC_BCA_HARDWARE) ? 1 : 0) |
                             (IsDlgButtonChecked(IDC_BCA_INPUT) ? 2 : 0) |
                             (IsDlgButtonChecked(IDC_BCA_TEMPERATURE) ? 4 : 0));
    // A field without a number keeps the limit the settings have. The whole number counts: a
    // limit of 100 or more read from the bus controller is shown in full (the field's size
    // only stops typing), and closing must not cut it to its first two digits.
    const std::string limit = GetDlgItemText(IDC_BCA_LIMIT);
    if (!limit.empty() && std::isdigit(static_cast<unsigned char>(limit[0])))
        Bc().U8(BCS::kTemperatureLimit) =
            static_cast<uint8_t>(std::strtol(limit.c_str(), nullptr, 10));
    // The fields' sizes count the record's bytes, one a character: convert before cutting.
    for (int i = 0; i < 3; ++i) {
        Bc().SetText(NumberOffset(i), BCS::kPhoneNumberStep, *numbers[i]);
        Bc().SetText(BCS::EmailAddressOffset(i), BCS::kEmailAddressSize,
                     Utf8ToCp1252(GetDlgItemText(IDC_BCA_EMAIL + i)).substr(0, 32));
    }
    Bc().SetText(BCS::kEmailService, BCS::kPhoneNumberStep, *numbers[3]);
    const std::string info = Utf8ToCp1252(GetDlgItemText(IDC_BCA_INFO)).substr(0, 2 * kInfoPart);
    Bc().SetText(BCS::kInfoText1, BCS::kInfoTextSize, info.substr(0, kInfoPart));
    Bc().SetText(BCS::kInfoText2, BCS::kInfoTextSize,
                 info.size() > kInfoPart ? info.substr(kInfoPart) : std::string());
    EndDialog(IDOK);
}

}  // namespace koprana
