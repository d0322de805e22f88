#include "satdb/FTP_ServerDlg.h"

#include "resources/FtpTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

FTP_ServerDlg::FTP_ServerDlg() : Dialog(kFtpServerTemplate) {}

void FTP_ServerDlg::DoDataExchange(DataExchange& dx) {
    DDX_Text(dx, IDC_FTP_SERVER, m_Server);
    DDX_Text(dx, IDC_FTP_DIRECTORY, m_Directory);
    DDX_Text(dx, IDC_FTP_USER, m_User);
    DDX_Text(dx, IDC_FTP_PASSWORD, m_Password);
}

void FTP_ServerDlg::OnOK() {
    // A plain close: the texts are taken, nothing is checked.
    UpdateData(true);
    EndDialog(IDOK);
}

}  // namespace koprana
