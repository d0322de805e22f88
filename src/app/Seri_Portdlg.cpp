#include "app/Seri_Portdlg.h"

#include "resources/ShellDialogs.h"
#include "toolkit/Controls.h"

namespace koprana {

Seri_Portdlg::Seri_Portdlg() : Dialog(kPcOptionsTemplate) {
    OnCommand(IDC_PCO_USB, [this] { OnUsbClicked(); });
}

void Seri_Portdlg::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_PCO_USB, usbChosen);
}

bool Seri_Portdlg::OnInitDialog() {
    Dialog::OnInitDialog();
    auto& list = Ctrl<ComboBox>(IDC_PCO_COM_PORT);
    for (int port = 1; port <= kPortCount; ++port) list.AddString("COM " + std::to_string(port));
    // A port the list does not hold (COM51-COM99 from the command line) selects nothing.
    list.SetCurSel(comPort >= 1 && comPort <= kPortCount ? comPort - 1 : -1);
    list.EnableWindow(!IsDlgButtonChecked(IDC_PCO_USB));
    return true;
}

void Seri_Portdlg::OnUsbClicked() {
    Ctrl<ComboBox>(IDC_PCO_COM_PORT).EnableWindow(!IsDlgButtonChecked(IDC_PCO_USB));
}

void Seri_Portdlg::OnOK() {
    // Without a selection the port stays what it was, rather than becoming port 0.
    const int sel = Ctrl<ComboBox>(IDC_PCO_COM_PORT).GetCurSel();
    if (sel >= 0) comPort = sel + 1;
    Dialog::OnOK();
}

}  // namespace koprana
