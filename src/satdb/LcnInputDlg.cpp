/*
 * Lets the user enter or edit one entry and closes with IDOK only once it has passed two checks.
 * OnInitDialog prepares the type list and the unit labels, and DoDataExchange moves text between
 * controls and members. OnOK then tests the values and the characters of the name; a refusal
 * leaves the window open for correction. The IDs stay text, in the number format HexIdDisplay
 * selects.
 */
#include "satdb/LcnInputDlg.h"

#include "project/Globals.h"
#include "project/Windows1252.h"
#include "resources/NetworkDialogs.h"
#include "satdb/LcnFile.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

LCN_InputDlg::LCN_InputDlg() : Dialog(kLcnInputTemplate) {}

void LCN_InputDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_LCN_INPUT_NAME, m_Name);
    DDX_Text(dx, IDC_LCN_INPUT_SERVICE_ID, m_ServiceId);
    DDX_Text(dx, IDC_LCN_INPUT_TS_ID, m_TsId);
    DDX_Text(dx, IDC_LCN_INPUT_ON_ID, m_OnId);
    DDX_CBIndex(dx, IDC_LCN_INPUT_TYPE, m_TypeIndex);
}

bool LCN_InputDlg::OnInitDialog() {
    if (!m_Title.empty()) SetWindowText(m_Title.substr(0, kTitleChars - 1));
    auto& types = Ctrl<ComboBox>(IDC_LCN_INPUT_TYPE);
    types.ResetContent();
    // The order fixes the indexes that m_TypeIndex and the 0-2 check in OnOK rely on.
    for (const char* t : {"SD-TV", "HD-TV", "Radio"}) types.AddString(t);
    const char* unit = HexIdDisplay ? "hex." : "dec.";
    for (int id : {IDC_LCN_INPUT_SERVICE_UNIT, IDC_LCN_INPUT_TS_UNIT, IDC_LCN_INPUT_ON_UNIT})
        SetDlgItemText(id, unit);
    return Dialog::OnInitDialog();
}

void LCN_InputDlg::OnOK() {
    if (!UpdateData(true)) return;
    const bool hex = HexIdDisplay != 0;
    bool valid = !m_Name.empty() && m_TypeIndex >= 0 && m_TypeIndex <= 2;
    // Only whether each ID parses matters here; the number itself is dropped.
    for (const std::string* id : {&m_ServiceId, &m_TsId, &m_OnId})
        valid = valid && ParseIdInput(*id, hex).has_value();
    if (!valid) {
        MessageBox(this, "Please enter a valid name, type, Service-ID,\nTS-ID and ON-ID!",
                   "Information", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The LCN files keep names in Windows-1252: another character would be saved as '?'.
    if (const std::string lacking = CharacterOutsideCp1252(m_Name); !lacking.empty()) {
        MessageBox(this, "The character '" + lacking + "' is not allowed!", "Error!",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

}  // namespace koprana
