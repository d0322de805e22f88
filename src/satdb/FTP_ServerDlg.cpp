#include "satdb/FTP_ServerDlg.h"

#include "project/Windows1252.h"
#include "resources/FtpTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

FTP_ServerDlg::FTP_ServerDlg() : Dialog(kFtpServerTemplate) {}

void FTP_ServerDlg::DoDataExchange(DataExchange& dx) {
    // The settings file keeps Windows-1252 text, as every file of the program.
    DDX_TextCp1252(dx, IDC_FTP_SERVER, m_Server);
    DDX_TextCp1252(dx, IDC_FTP_DIRECTORY, m_Directory);
    DDX_TextCp1252(dx, IDC_FTP_USER, m_User);
    DDX_TextCp1252(dx, IDC_FTP_PASSWORD, m_Password);
}

void FTP_ServerDlg::OnOK() {
    // A plain close: the texts are taken, nothing is checked.
    UpdateData(true);
    EndDialog(IDOK);
}

}  // namespace koprana
