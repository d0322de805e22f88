#include "resources/QuadInputTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

std::vector<ControlTemplate> SatInputControls() {
    constexpr int kCardInputs = IDC_QSI_CARD_INPUTS;
    std::vector<ControlTemplate> c{
        {kCardInputs, ControlKind::GroupBox, "Selection of the card inputs"},
    };
    static const char* const kInLabels[] = {"In1:", "In2:", "In3:", "In4:"};
    static const char* const kTitles[] = {"Channel A1", "Channel A2", "Channel B1", "Channel B2"};
    for (int n = 0; n < 4; ++n)
        c.push_back({IDC_QSI_CARD_INPUT + n, ControlKind::ComboBox, kInLabels[n], 0, 0,
                     LayoutHint{kCardInputs, n / 2, 26}});
    for (int n = 0; n < 4; ++n) {
        const int g = IDC_QSI_GROUP + n;
        c.push_back({g, ControlKind::GroupBox, kTitles[n]});
        c.push_back({IDC_QSI_ACTIVE + n, ControlKind::CheckBox, "Frontend active", 0, 0, {g, 0}});
        c.push_back({IDC_QSI_LOCK + n, ControlKind::CheckBox, "Lock on TS-/ ON-ID", 0, 0, {g, 0}});
        c.push_back({IDC_QSI_PACKET + n, ControlKind::ComboBox, "Program packet:", 0, Style::kSort,
                     LayoutHint{g, 1, 22}});
        c.push_back({IDC_QSI_INPUT + n, ControlKind::ComboBox, "Input:", 0, 0, {g, 2, 9}});
        c.push_back(
            {IDC_QSI_SEARCH_MODE + n, ControlKind::ComboBox, "Search mode:", 0, 0, {g, 2, 8}});
        c.push_back({IDC_QSI_FREQUENCY + n, ControlKind::Edit, "SAT-Freq.:", 4, 0, {g, 3, 6}});
        c.push_back({IDC_QSI_SYMBOL_RATE + n, ControlKind::Edit, "Symbol rate:", 6, 0, {g, 3, 7}});
        c.push_back({IDC_QSI_VITERBI + n, ControlKind::ComboBox, "Viterbi rate:", 0, 0, {g, 4, 6}});
        c.push_back({IDC_QSI_TS_ID + n, ControlKind::Edit, "TS-ID:", 5, 0, {g, 5, 6}});
        c.push_back({IDC_QSI_ON_ID + n, ControlKind::Edit, "ON-ID:", 5, 0, {g, 5, 6}});
        c.push_back({IDC_QSI_HEX_DEC + n, ControlKind::Button, "dec.\n\ndec.", 0, 0, {g, 5}});
        c.push_back(
            {IDC_QSI_QUALITY + n, ControlKind::Button, "Check signal quality", 0, 0, {g, 6}});
        c.push_back({IDC_QSI_STATUS + n, ControlKind::Static, "", 0, 0, {g, 6, 28}});
    }
    c.push_back({IDC_QSI_ERROR_INFO, ControlKind::Button, "Error info", 0, Style::kHidden,
                 LayoutHint{kCardInputs, 2}});
    return c;
}

}  // namespace

const DialogTemplate kQuadSatInputTemplate{IDD_QUAD_SAT_INPUT, "Input parameter",
                                           SatInputControls(), 2};

}  // namespace koprana
