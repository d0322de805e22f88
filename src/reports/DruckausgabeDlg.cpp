/*
 * Lets the user pick the lists and the range of base units for a print run. PresetFromProject has
 * to run before the dialog opens, because OnInitDialog only reads m_LcnEnabled to enable the LCN
 * box. DoDataExchange binds the tick boxes to the members, and OnOK turns the two combo positions
 * into unit numbers.
 */
#include "reports/DruckausgabeDlg.h"

#include <algorithm>
#include <string>

#include "project/ProjectTables.h"
#include "resources/PrintTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

DruckausgabeDlg::DruckausgabeDlg() : Dialog(kPrintSelectionTemplate) {}

void DruckausgabeDlg::PresetFromProject() {
    m_Analog = m_Digital = m_Radio = 1;
    const int generation = Project().busController.Generation();
    if (Settings().HasBusController() && (generation == 2 || generation == 3)) {
        m_LcnEnabled = 1;
        m_Lcn = 1;
    } else {
        m_LcnEnabled = 0;
    }
}

bool DruckausgabeDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    auto& from = Ctrl<ComboBox>(IDC_PRINT_FROM_UNIT);
    auto& upTo = Ctrl<ComboBox>(IDC_PRINT_UP_TO_UNIT);
    // This extra first entry shifts the list, so position n means base unit n and 0 means none;
    // the up-to list lacks it, which is why OnOK adds 1 there.
    from.AddString("No Printing");
    const int units = Settings().UnitCount();
    for (int i = 1; i <= units; ++i) {
        const std::string entry = std::to_string(i) + ". Base-unit";
        from.AddString(entry);
        upTo.AddString(entry);
    }
    from.SetCurSel(0);
    upTo.SetCurSel(units - 1);
    GetDlgItem(IDC_PRINT_LCN)->EnableWindow(m_LcnEnabled != 0);
    return true;
}

void DruckausgabeDlg::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_PRINT_ANALOG, m_Analog);
    DDX_Check(dx, IDC_PRINT_DIGITAL, m_Digital);
    DDX_Check(dx, IDC_PRINT_RADIO, m_Radio);
    DDX_Check(dx, IDC_PRINT_LCN, m_Lcn);
    DDX_Check(dx, IDC_PRINT_CAM, m_Cam);
}

void DruckausgabeDlg::OnOK() {
    if (!UpdateData(true)) return;
    m_FromSelection = std::max(0, Ctrl<ComboBox>(IDC_PRINT_FROM_UNIT).GetCurSel());
    m_UpToUnit = Ctrl<ComboBox>(IDC_PRINT_UP_TO_UNIT).GetCurSel() + 1;
    EndDialog(IDOK);
}

}  // namespace koprana
