/*
 * Builds the control lists of three card pages that repeat a block of controls four times, once
 * per front end, input or output. Each builder counts n from 0 to 3, adds n to a base id and ties
 * the block to a group box through the box's id. The templates at the end call the builders during
 * static initialisation. The builders need only compile-time ids and literals, but static
 * initialisers in other files must not read the templates, since the order between files is not
 * fixed.
 */
#include "resources/QuadInputTemplates.h"

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Collects the card input selection first, then one block per front end, and last the hidden error
// button. The bases used here lie far enough apart for offsets 0 to 3, so no two controls of the
// page get the same id.
std::vector<ControlTemplate> SatInputControls() {
    constexpr int kCardInputs = IDC_QSI_CARD_INPUTS;
    std::vector<ControlTemplate> c{
        {kCardInputs, ControlKind::GroupBox, "Selection of the card inputs"},
    };
    static const char* const kInLabels[] = {"In1:", "In2:", "In3:", "In4:"};
    static const char* const kTitles[] = {"Channel A1", "Channel A2", "Channel B1", "Channel B2"};
    // Integer division spreads the four lists over two rows: In1 and In2 (n = 0, 1) go to row 0,
    // In3 and In4 (n = 2, 3) to row 1. Their ids run from 2601 to 2604.
    for (int n = 0; n < 4; ++n)
        c.push_back({IDC_QSI_CARD_INPUT + n, ControlKind::ComboBox, kInLabels[n], 0, 0,
                     LayoutHint{kCardInputs, n / 2, 26}});
    for (int n = 0; n < 4; ++n) {
        // The frame's own id doubles as the group value of the block below. For n = 2 it is 2612,
        // and every hint of Channel B1 names 2612.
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
    // Shares the frame of the card inputs, on row 2 below the two rows of lists, and stays hidden
    // until run-time code shows it.
    c.push_back({IDC_QSI_ERROR_INFO, ControlKind::Button, "Error info", 0, Style::kHidden,
                 LayoutHint{kCardInputs, 2}});
    return c;
}

// Inputs A and B get the full set of tuner controls; C and D get only activation, lock, packet
// name, identities, quality and status. The row numbers are the same for all four, so C and D go
// from row 1 straight to row 8.
std::vector<ControlTemplate> TunerInputControls() {
    std::vector<ControlTemplate> c;
    static const char* const kTitles[] = {"Input A", "Input B", "Input C (ASI)", "Input D (ASI)"};
    for (int n = 0; n < 4; ++n) {
        const int g = IDC_QTI_GROUP + n;
        c.push_back({g, ControlKind::GroupBox, kTitles[n]});
        c.push_back({IDC_QTI_ACTIVE + n, ControlKind::CheckBox, "Frontend active", 0, 0, {g, 0}});
        c.push_back({IDC_QTI_LOCK + n, ControlKind::CheckBox, "Lock on TS-/ ON-ID", 0, 0, {g, 0}});
        c.push_back({IDC_QTI_PACKET + n, ControlKind::Edit, "Program packet:", 20, 0, {g, 1, 22}});
        // The limit matters for the ids as well as for the layout: the tuner bases are only two
        // apart. With n = 2, IDC_QTI_TUNER_MODE + n would be 2882, which is already the channel
        // list of input A.
        if (n < 2) {
            c.push_back(
                {IDC_QTI_TUNER_MODE + n, ControlKind::ComboBox, "Tuner-Mode", 0, 0, {g, 2, 9}});
            c.push_back({IDC_QTI_CHANNEL + n, ControlKind::ComboBox, "Channel:", 0, 0, {g, 3, 8}});
            c.push_back({IDC_QTI_FREQUENCY + n, ControlKind::Edit, "Frequency:", 6, 0, {g, 3, 7}});
            // Rows 4 and 5 each hold a label and two alternative fields: a disabled edit that is
            // visible at first and a hidden combo box. Switching the kind of reception means
            // swapping the fields and changing the label, which is why the label is a control with
            // its own id.
            c.push_back(
                {IDC_QTI_RATE_LABEL + n, ControlKind::Static, "Symbol rate:", 0, 0, {g, 4, 14}});
            c.push_back(
                {IDC_QTI_SYMBOL_RATE + n, ControlKind::Edit, "", 6, Style::kDisabled, {g, 4, 7}});
            c.push_back(
                {IDC_QTI_BANDWIDTH + n, ControlKind::ComboBox, "", 0, Style::kHidden, {g, 4, 8}});
            c.push_back(
                {IDC_QTI_MODE_LABEL + n, ControlKind::Static, "Modulation:", 0, 0, {g, 5, 14}});
            c.push_back(
                {IDC_QTI_MODULATION + n, ControlKind::Edit, "", 8, Style::kDisabled, {g, 5, 7}});
            c.push_back(
                {IDC_QTI_FFT_MODE + n, ControlKind::ComboBox, "", 0, Style::kHidden, {g, 5, 8}});
            c.push_back(
                {IDC_QTI_GUARD_LABEL + n, ControlKind::Static, "Guardinterval:", 0, 0, {g, 6, 14}});
            c.push_back(
                {IDC_QTI_GUARD + n, ControlKind::ComboBox, "", 0, Style::kDisabled, {g, 6, 8}});
            c.push_back({IDC_QTI_SUPPLY + n,
                         ControlKind::CheckBox,
                         "Remote supply power (5V)",
                         0,
                         0,
                         {g, 7}});
        }
        // From here on the ids are ten apart again, so all four inputs can use them.
        c.push_back({IDC_QTI_TS_ID + n, ControlKind::Edit, "TS-ID:", 5, 0, {g, 8, 6}});
        c.push_back({IDC_QTI_ON_ID + n, ControlKind::Edit, "ON-ID:", 5, 0, {g, 8, 6}});
        c.push_back({IDC_QTI_HEX_DEC + n, ControlKind::Button, "dec.\n\ndec.", 0, 0, {g, 8}});
        c.push_back(
            {IDC_QTI_QUALITY + n, ControlKind::Button, "Check signal quality", 0, 0, {g, 9}});
        c.push_back({IDC_QTI_STATUS + n, ControlKind::Static, "", 0, 0, {g, 9, 38}});
    }
    // Belongs to the page as a whole: group 0 and row -1 name neither a frame nor a row.
    c.push_back(
        {IDC_QTI_ERROR_INFO, ControlKind::Button, "Error info", 0, Style::kHidden, {0, -1}});
    return c;
}

// Outputs come in pairs, 0 and 1 for A, 2 and 3 for B. Channel, modulation, spectrum and status
// controls exist per output, while the channel grid and RF filter exist per pair and sit in the
// frame of the pair's first output.
std::vector<ControlTemplate> OutputControls() {
    std::vector<ControlTemplate> c;
    static const char* const kTitles[] = {"Output A1", "Output A2", "Output B1", "Output B2"};
    for (int n = 0; n < 4; ++n) {
        const int g = IDC_QO_GROUP + n;
        c.push_back({g, ControlKind::GroupBox, kTitles[n]});
        c.push_back(
            {IDC_QO_CHANNEL + n, ControlKind::ComboBox, "Output channel:", 0, 0, {g, 0, 8}});
        c.push_back({IDC_QO_FREQUENCY + n, ControlKind::Edit, "Frequency (MHz):", 9, 0, {g, 0, 7}});
        c.push_back({IDC_QO_MODULATION + n, ControlKind::ComboBox, "Modulation:", 0, 0, {g, 1, 9}});
        c.push_back({IDC_QO_SYMBOL_RATE + n, ControlKind::ComboBox, "Symbol rate (MS/s):", 0,
                     Style::kEditable, LayoutHint{g, 1, 7}});
        // The closing n + 1 numbers the radio group, 1 to 4. Each output thus has its own norm/inv
        // choice, and selecting one leaves the other outputs alone.
        c.push_back({IDC_QO_NORM + n, ControlKind::Radio, "&norm", 0, 0, {g, 2}, n + 1});
        c.push_back({IDC_QO_INV + n, ControlKind::Radio, "&inv", 0, 0, {g, 2}, n + 1});
        c.push_back({IDC_QO_ACTIVE + n, ControlKind::CheckBox, "active", 0, 0, {g, 2}});
        // Level buttons do not follow one base: output 0 gets 1884, output 1 gets 1634, and
        // outputs 2 and 3 get 3042 and 3043. Code that maps a button to its output has to make the
        // same distinction.
        const int level = n == 0 ? IDC_QO_LEVEL_A : n == 1 ? IDC_QO_LEVEL_B : IDC_QO_LEVEL + n;
        c.push_back({level, ControlKind::Button, "Level", 0, 0, {g, 2}});
        c.push_back({IDC_QO_STATUS_LABEL + n, ControlKind::Static, "Status:", 0, 0, {g, 3, 14}});
        c.push_back({IDC_QO_STATUS + n, ControlKind::Static, "", 0, 0, {g, 3, 30}});
        // Only the first output of a pair enters here, and p becomes the pair number: n = 0 gives
        // 0 (A), n = 2 gives 1 (B). The grid bases are two apart, which leaves room for p but not
        // for n.
        if (n == 0 || n == 2) {
            const int p = n / 2;
            c.push_back({IDC_QO_GRID_LABEL + p, ControlKind::Static,
                         p == 0 ? "Channel grid A:" : "Channel grid B:", 0, 0,
                         LayoutHint{g, 4, 14}});
            c.push_back({IDC_QO_GRID + p, ControlKind::ComboBox, "", 0, 0, {g, 4, 7}});
            c.push_back({IDC_QO_GRID_UNIT + p, ControlKind::Static, "MHz", 0, 0, {g, 4, 4}});
            // The filter ids are unrelated numbers, so they are picked by name and not computed
            // from p.
            const int filter = p == 0 ? IDC_QO_FILTER_A : IDC_QO_FILTER_B;
            const int label = p == 0 ? IDC_QO_FILTER_A_LABEL : IDC_QO_FILTER_B_LABEL;
            c.push_back({label, ControlKind::Static, p == 0 ? "RF-Filter A:" : "RF-Filter B:", 0, 0,
                         LayoutHint{g, 5, 14}});
            c.push_back({filter, ControlKind::ComboBox, "", 0, 0, {g, 5, 6}});
        }
        // Output A2 gets a second filter row in the same place as the one in A1's frame. Both
        // controls start hidden and have ids of their own, apart from the regular filter B in the
        // frame of B1.
        if (n == 1) {
            c.push_back({IDC_QO_FILTER_SPARE_LABEL, ControlKind::Static, "RF-Filter B:", 0,
                         Style::kHidden, LayoutHint{g, 5, 14}});
            c.push_back(
                {IDC_QO_FILTER_SPARE, ControlKind::ComboBox, "", 0, Style::kHidden, {g, 5, 6}});
        }
    }
    c.push_back({IDC_QO_ERROR_INFO, ControlKind::Button, "Error info", 0, Style::kHidden, {0, -1}});
    return c;
}

}  // namespace

const DialogTemplate kQuadSatInputTemplate{IDD_QUAD_SAT_INPUT, "Input parameter",
                                           SatInputControls(), 2};

const DialogTemplate kQuadTunerInputTemplate{IDD_QUAD_TUNER_INPUT, "Input Parameter",
                                             TunerInputControls(), 2};

const DialogTemplate kQuadOutputTemplate{IDD_QUAD_OUTPUT, "Output parameter", OutputControls(), 2};

}  // namespace koprana
