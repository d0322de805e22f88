#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The bus controller's modem, alarm and time settings ("Configuration of the bus
// controller").
constexpr int IDD_BC_CONFIGURATION = 155;
enum BcConfigurationControl : int {
    IDC_BCC_DEVICES = 6400,  // group "Used devices at the Head-End"
    IDC_BCC_TYPE_CAPTION = 6401,
    IDC_BCC_TYPE = 6402,
    IDC_BCC_VERSION = 6403,
    IDC_BCC_MODEM_CAPTION = 6404,
    IDC_BCC_MODEM = 6405,
    IDC_BCC_ANSWER_AFTER = 6406,
    IDC_BCC_ID_CODE = 6407,
    IDC_BCC_PIN = 6408,
    IDC_BCC_PARAMETERS = 6409,  // group "Parameters"
    IDC_BCC_ALARM_CAPTION = 6410,
    IDC_BCC_ALARM = 6411,
    IDC_BCC_TIME_CAPTION = 6412,
    IDC_BCC_TIME = 6413,
    IDC_BCC_PROGRAM = 6414,
    IDC_BCC_READ = 6415,
    IDC_BCC_TRANSMIT = 6416,
    IDC_BCC_PROGRESS = 6417,
};
extern const DialogTemplate kBcConfigurationTemplate;

}  // namespace koprana

namespace koprana {

// Whom the bus controller alerts by SMS and for what ("SMS-Alarm").
constexpr int IDD_BC_ALARM = 194;
enum BcAlarmControl : int {
    IDC_BCA_NUMBERS = 6430,  // group "SMS call numbers"
    IDC_BCA_NUMBER = 6431,   // + 0-2
    IDC_BCA_CAUSES = 6435,   // group "SMS-Alarm by"
    IDC_BCA_HARDWARE = 6436,
    IDC_BCA_INPUT = 6437,
    IDC_BCA_TEMPERATURE = 6438,
    IDC_BCA_LIMIT = 6439,
    IDC_BCA_LIMIT_UNIT = 6440,
    IDC_BCA_INFO_GROUP = 6441,
    IDC_BCA_INFO = 6442,
    IDC_BCA_EMAIL_GROUP = 6443,
    IDC_BCA_EMAIL_SERVICE = 6444,
    IDC_BCA_EMAIL = 6445,  // + 0-2
    IDC_BCA_EMAIL_NOTE = 6449,
};
extern const DialogTemplate kBcAlarmTemplate;

// The time-controlled switchings of card channels that share one RF channel, and the card
// the bus controller takes the time of day from ("Time-shared RF-Channels").
constexpr int IDD_BC_TIME = 195;
enum BcTimeControl : int {
    IDC_BCT_REFERENCE = 6460,
    IDC_BCT_REFERENCE_TEXT = 6461,
    IDC_BCT_READ_GROUP = 6462,  // group "Channel for reading time information"
    IDC_BCT_READ = 6463,
    IDC_BCT_TIME = 6464,
    IDC_BCT_DATE = 6465,
    IDC_BCT_HINT = 6466,
    IDC_BCT_SWITCHING = 6467,
    IDC_BCT_ROWS = 6468,  // group "Parameters of the n. ..."
    IDC_BCT_TEST = 6469,
    IDC_BCT_ROW_TIME = 6470,     // + row 0-5
    IDC_BCT_ROW_CHANNEL = 6480,  // + row 0-5
    IDC_BCT_ROW_SLOT = 6490,     // + row 0-5
};
extern const DialogTemplate kBcTimeTemplate;

}  // namespace koprana
