#pragma once

#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

// "FTP-Server": the four FTP settings in edits of at most 255 characters. "&Close" takes the
// edits into the members; Escape and the close box leave the members as they were.
class FTP_ServerDlg : public Dialog {
public:
    FTP_ServerDlg();

    std::string m_Server;
    std::string m_Directory;
    std::string m_User;
    std::string m_Password;

    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
};

}  // namespace koprana
