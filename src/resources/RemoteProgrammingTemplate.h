#pragma once

#include "toolkit/Template.h"

namespace koprana {

// "Remote programming": the PC's modem port, the head-end's call number and identification
// code, the call button, a status line and a progress bar.
constexpr int IDD_REMOTE_PROGRAMMING = 152;
enum RemoteProgrammingControl : int {
    IDC_RP_PORT = 6600,
    IDC_RP_HEAD_END = 6601,  // group "Head-End data"
    IDC_RP_NUMBER = 6602,
    IDC_RP_CODE = 6603,
    IDC_RP_CALL = 6604,
    IDC_RP_STATUS = 6605,
    IDC_RP_PROGRESS = 6606,
};
extern const DialogTemplate kRemoteProgrammingTemplate;

}  // namespace koprana
