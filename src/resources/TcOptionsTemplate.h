#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The options of one decoder of a Dive TC transcoder: VPS and CNI, teletext, WSS, test lines,
// manual program selection with its PIDs, the OSD ticker and the error text with their
// appearance. Test lines 0-5, dates (day, month, year, hour, minute) and colours (text,
// border, background) are numbered from a base.
constexpr int IDD_TC_OPTIONS = 270;
enum TcOptionsControl : int {
    IDC_OP_VPS = 2950,
    IDC_OP_CNI_FIXED,
    IDC_OP_CNI,
    IDC_OP_TELETEXT,
    IDC_OP_WSS,
    IDC_OP_MANUAL,
    IDC_OP_VIDEO_TYPE,
    IDC_OP_AUDIO1_TYPE,
    IDC_OP_AUDIO2_TYPE,
    IDC_OP_TICKER_ON,
    IDC_OP_TIMED,
    IDC_OP_PERIOD,
    IDC_OP_DURATION,
    IDC_OP_TICKER_TEXT,
    IDC_OP_TIME_SOURCE,
    IDC_OP_READ_TIME,
    IDC_OP_ERROR_ON,
    IDC_OP_DELAY,
    IDC_OP_ERROR_TEXT,
    IDC_OP_LTR,
    IDC_OP_RTL,
    IDC_OP_POSITION,
    IDC_OP_SPEED,
    IDC_OP_BORDER,
    IDC_OP_SAMPLE,
    IDC_OP_GROUP_TICKER,
    IDC_OP_GROUP_ERROR,
    IDC_OP_GROUP_GENERAL,
    IDC_OP_GROUP_TEST,
    IDC_OP_GROUP_MANUAL,
    IDC_OP_GROUP_LOOK,
    IDC_OP_MINUTES_TEXT,
    IDC_OP_FROM_TEXT,
    IDC_OP_TO_TEXT,
    IDC_OP_TEST_CHECK = 3000,  // + test line 0-5
    IDC_OP_TEST_LINE = 3010,
    IDC_OP_PID = 3020,    // + video, audio 1, audio 2, PCR, teletext
    IDC_OP_START = 3030,  // + day, month, year, hour, minute
    IDC_OP_END = 3040,
    IDC_OP_COLOUR = 3050,  // + text, border, background
    IDC_OP_TRANSPARENCY = 3060,
};
extern const DialogTemplate kTcOptionsTemplate;

}  // namespace koprana
