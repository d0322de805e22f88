#pragma once

#include "toolkit/Template.h"

namespace koprana {

// The status of every base unit or SAT IF splitter ("Status of Head-End").
constexpr int IDD_HEADEND_STATUS = 188;
constexpr int kHeadEndStatusRows = 20;
enum HeadEndStatusControl : int {
    IDC_HS_MODE_UNITS = 6200,
    IDC_HS_MODE_SPLITTERS = 6201,
    IDC_HS_GROUP = 6202,
    IDC_HS_TEMPERATURE_CAPTION_LEFT = 6203,
    IDC_HS_TEMPERATURE_CAPTION_RIGHT = 6204,
    IDC_HS_STATUS_CAPTION_LEFT = 6205,
    IDC_HS_STATUS_CAPTION_RIGHT = 6206,
    IDC_HS_PERIODIC = 6207,
    IDC_HS_PROGRESS = 6208,
    IDC_HS_STATUS_TEXT = 6209,
    IDC_HS_CLOSE = 6210,
    IDC_HS_HEADER_GAP = 6211,   // + 0-3: the empty cells of the caption line
    IDC_HS_ROW_CAPTION = 6220,  // + row 0-19
    IDC_HS_ROW_TEMPERATURE = 6240,
    IDC_HS_ROW_STATUS = 6260,
    IDC_HS_ROW_DETAILS = 6280,
    IDC_HS_ROW_GAP = 6300,  // + line 0-9: the space between the two columns
};
extern const DialogTemplate kHeadEndStatusTemplate;

// The state of one base unit: its power supplies or fan and both channels of every card
// ("Status"; the title names the unit).
constexpr int IDD_UNIT_STATUS_DETAIL = 192;
enum UnitStatusDetailControl : int {
    IDC_USD_POWER_A_CAPTION = 6320,
    IDC_USD_POWER_A = 6321,
    IDC_USD_POWER_B_CAPTION = 6322,
    IDC_USD_POWER_B = 6323,
    IDC_USD_CHANNEL_A_CAPTION = 6324,
    IDC_USD_CHANNEL_B_CAPTION = 6325,
    IDC_USD_HEADER_GAP = 6326,
    IDC_USD_CARD_CAPTION = 6330,  // + slot 0-7
    IDC_USD_CHANNEL_A = 6340,     // + slot
    IDC_USD_CHANNEL_B = 6350,     // + slot
};
extern const DialogTemplate kUnitStatusDetailTemplate;

// The four status fields of one SAT IF splitter ("Status"; the title names the splitter).
constexpr int IDD_SPLITTER_STATUS_DETAIL = 204;
enum SplitterStatusDetailControl : int {
    IDC_SSD_CAPTION = 6360,  // + field 0-3
    IDC_SSD_FIELD = 6370,    // + field 0-3
};
extern const DialogTemplate kSplitterStatusDetailTemplate;

}  // namespace koprana
