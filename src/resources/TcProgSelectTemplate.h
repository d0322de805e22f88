#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The "Program selection" page of the Dive TC transcoders: per output the decoded service,
// its two audios and subtitle, the CAM slot (two-output types), the output's status with
// "Error info", "Options"; the state of the two CAM slots. Per-output controls are numbered
// from a base plus the output 0-3, per-slot ones from a base plus the slot 0-1.
constexpr int IDD_TC_PROG_SELECT = 268;
enum TcProgSelectControl : int {
    IDC_TP_READ = 2800,
    IDC_TP_HINT = 2801,
    IDC_TP_LEGEND = 2802,
    IDC_TP_REFRESH_CAM = 2803,
    IDC_TP_GROUP = 2810,
    IDC_TP_SERVICE = 2820,
    IDC_TP_AUDIO1 = 2830,
    IDC_TP_AUDIO2 = 2840,
    IDC_TP_SUBTITLE = 2850,
    IDC_TP_OPTIONS = 2860,
    IDC_TP_ERROR_INFO = 2870,
    IDC_TP_STATUS = 2880,
    IDC_TP_MANUAL = 2890,
    IDC_TP_CAM = 2900,          // outputs 0 and 1
    IDC_TP_CAM_GROUP = 2910,    // slots 0 and 1
    IDC_TP_CAM_CAPTION = 2912,  // the module in the slot
    IDC_TP_CAM_INSTALL = 2920,  // pictures: installation, initialisation, decryption
    IDC_TP_CAM_INIT = 2922,
    IDC_TP_CAM_DECRYPT = 2924,
    IDC_TP_CAM_INSTALL_TEXT = 2930,
    IDC_TP_CAM_INIT_TEXT = 2932,
    IDC_TP_CAM_DECRYPT_TEXT = 2934,
};
extern const DialogTemplate kTcProgSelectTemplate;

}  // namespace koprana
