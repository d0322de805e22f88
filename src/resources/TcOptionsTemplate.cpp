#include "resources/TcOptionsTemplate.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

std::vector<ControlTemplate> TcOptionsControls() {
    const int general = IDC_OP_GROUP_GENERAL, test = IDC_OP_GROUP_TEST,
              manual = IDC_OP_GROUP_MANUAL, ticker = IDC_OP_GROUP_TICKER,
              error = IDC_OP_GROUP_ERROR, look = IDC_OP_GROUP_LOOK;
    std::vector<ControlTemplate> out{
        {general, ControlKind::GroupBox, "General"},
        {IDC_OP_VPS, ControlKind::CheckBox, "VPS", 0, 0, {general, 0}},
        {IDC_OP_CNI_FIXED, ControlKind::CheckBox, "CNI-Code fiexed:", 0, 0, {general, 0}},
        {IDC_OP_CNI, ControlKind::Edit, "", 4, 0, {general, 0, 5}},
        {IDC_OP_TELETEXT, ControlKind::CheckBox, "Teletext", 0, 0, {general, 1}},
        {IDC_OP_WSS, ControlKind::ComboBox, "WSS-Signal:", 0, 0, {general, 1, 14}},
        {test, ControlKind::GroupBox, "Test lines"},
    };
    const char* const lines[] = {"CCIR 17 in line",  "CCIR 18 in line", "CCIR 330 in line",
                                 "CCIR 331 in line", "Ramp in line",    "SIN X/X in line"};
    for (int t = 0; t < 6; ++t) {
        out.push_back(
            {IDC_OP_TEST_CHECK + t, ControlKind::CheckBox, lines[t], 0, 0, {test, t / 2}});
        out.push_back({IDC_OP_TEST_LINE + t, ControlKind::Edit, "", 3, 0, {test, t / 2, 4}});
    }
    const std::vector<ControlTemplate> middle{
        {manual, ControlKind::GroupBox, "Program selection"},
        {IDC_OP_MANUAL, ControlKind::ComboBox, "Manuel program selection", 0, 0, {manual, 0, 10}},
        {IDC_OP_PID + 0, ControlKind::Edit, "Video PID:", 4, 0, {manual, 1, 5}},
        {IDC_OP_VIDEO_TYPE, ControlKind::ComboBox, "Type", 0, 0, {manual, 1, 7}},
        {IDC_OP_PID + 1, ControlKind::Edit, "1. Audio PID:", 4, 0, {manual, 2, 5}},
        {IDC_OP_AUDIO1_TYPE, ControlKind::ComboBox, "Type", 0, 0, {manual, 2, 5}},
        {IDC_OP_PID + 2, ControlKind::Edit, "2. Audio PID:", 4, 0, {manual, 3, 5}},
        {IDC_OP_AUDIO2_TYPE, ControlKind::ComboBox, "Type", 0, 0, {manual, 3, 5}},
        {IDC_OP_PID + 3, ControlKind::Edit, "PCR PID:", 4, 0, {manual, 4, 5}},
        {IDC_OP_PID + 4, ControlKind::Edit, "Teletext PID:", 4, 0, {manual, 4, 5}},
        {ticker, ControlKind::GroupBox, "OSD ticker"},
        {IDC_OP_TICKER_ON, ControlKind::CheckBox, "Text active", 0, 0, {ticker, 0}},
        {IDC_OP_TIMED, ControlKind::CheckBox, "time controlled", 0, 0, {ticker, 0}},
        {IDC_OP_TICKER_TEXT, ControlKind::Edit, "", 127, 0, {ticker, 1, 50}},
        {IDC_OP_PERIOD, ControlKind::Edit, "Show ticker every", 3, 0, {ticker, 2, 4}},
        {IDC_OP_DURATION, ControlKind::Edit, "minutes for", 3, 0, {ticker, 2, 4}},
        {IDC_OP_MINUTES_TEXT, ControlKind::Static, "minutes. (0 = no interval)", 0, 0, {ticker, 2}},
        {IDC_OP_FROM_TEXT, ControlKind::Static, "Start:", 0, 0, {ticker, 3}},
    };
    out.insert(out.end(), middle.begin(), middle.end());
    const int widths[] = {4, 5, 6, 4, 4};
    for (int k = 0; k < 5; ++k)
        out.push_back({IDC_OP_START + k, ControlKind::ComboBox, "", 0, 0, {ticker, 3, widths[k]}});
    out.push_back({IDC_OP_TO_TEXT, ControlKind::Static, "End:", 0, 0, {ticker, 4}});
    for (int k = 0; k < 5; ++k)
        out.push_back({IDC_OP_END + k, ControlKind::ComboBox, "", 0, 0, {ticker, 4, widths[k]}});
    const std::vector<ControlTemplate> tail{
        {IDC_OP_TIME_SOURCE, ControlKind::ComboBox, "Time source:", 0, 0, {ticker, 5, 9}},
        {IDC_OP_READ_TIME, ControlKind::Button, "Read time information", 0, 0, {ticker, 5}},
        {error, ControlKind::GroupBox, "Error OSD ticker"},
        {IDC_OP_ERROR_ON, ControlKind::CheckBox, "Text active", 0, 0, {error, 0}},
        {IDC_OP_DELAY, ControlKind::ComboBox, "Show delayed by", 0, 0, {error, 0, 11}},
        {IDC_OP_ERROR_TEXT, ControlKind::Edit, "", 127, 0, {error, 1, 50}},
        {look, ControlKind::GroupBox, "OSD"},
        {IDC_OP_LTR, ControlKind::Radio, "L --> R", 0, 0, {look, 0}, 1},
        {IDC_OP_RTL, ControlKind::Radio, "R --> L", 0, 0, {look, 0}, 1},
        {IDC_OP_POSITION, ControlKind::ComboBox, "Position:", 0, 0, {look, 0, 12}},
        {IDC_OP_SPEED, ControlKind::ComboBox, "Speed:", 0, 0, {look, 0, 8}},
        {IDC_OP_COLOUR + 0, ControlKind::ComboBox, "Text:", 0, 0, {look, 1, 9}},
        {IDC_OP_TRANSPARENCY + 0, ControlKind::ComboBox, "", 0, 0, {look, 1, 10}},
        {IDC_OP_COLOUR + 1, ControlKind::ComboBox, "Border:", 0, 0, {look, 2, 9}},
        {IDC_OP_TRANSPARENCY + 1, ControlKind::ComboBox, "", 0, 0, {look, 2, 10}},
        {IDC_OP_BORDER, ControlKind::ComboBox, "", 0, 0, {look, 2, 11}},
        {IDC_OP_COLOUR + 2, ControlKind::ComboBox, "Background:", 0, 0, {look, 3, 9}},
        {IDC_OP_TRANSPARENCY + 2, ControlKind::ComboBox, "", 0, 0, {look, 3, 10}},
        {IDC_OP_SAMPLE, ControlKind::Static, "  Sample text ", 0, 0, {look, 3}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    };
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

}  // namespace

const DialogTemplate kTcOptionsTemplate{IDD_TC_OPTIONS, "Optionen", TcOptionsControls(), 2};

}  // namespace koprana
