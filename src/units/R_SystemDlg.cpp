#include "units/R_SystemDlg.h"

#include "resources/BaseUnitTemplate.h"

namespace koprana {

R_SystemDlg::R_SystemDlg(Window* owner) : Dialog(kBaseUnitTemplate), owner_(owner) {}

void R_SystemDlg::SetStatusText(const std::string& text) {
    SetDlgItemText(IDC_BU_STATUS, text);
}

ComboBox& R_SystemDlg::OutputACombo(int slot) const {
    return Ctrl<ComboBox>(BaseUnitOutputAId(slot));
}

ComboBox& R_SystemDlg::OutputBCombo(int slot) const {
    return Ctrl<ComboBox>(BaseUnitOutputBId(slot));
}

}  // namespace koprana
