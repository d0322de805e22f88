/*
 * Builds the two output parameter pages, each with four outputs numbered 0 to 3. On the mixed page
 * 0 and 1 are RF boxes, while 2 and 3 are ASI boxes that start hidden; on the other page all four
 * are ASI. The builders append to one control list per page, and the ids inside a box come from
 * the output number and a field name, so the same code serves several outputs. The templates give
 * only the starting state.
 */
#include <string>

#include "resources/RoutingTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr unsigned kHidden = Style::kHidden;

// Gives "A" for 0 and "D" for 3. It returns a string and not a char because "Output " + a char
// would be pointer arithmetic on the literal.
std::string Letter(int k) {
    return std::string(1, static_cast<char>('A' + k));
}

// Row 20 lies beyond the last row the callers fill (8 for RF, 3 or 5 for ASI), so rows can be
// added without renumbering the status. Both controls take the caller's style, so the pair starts
// hidden along with a hidden box.
void AddStatus(DialogTemplate& t, int g, int captionId, int statusId, unsigned style) {
    t.controls.push_back({captionId, ControlKind::Static, "Status:", 0, style, {g, 20, 7}});
    t.controls.push_back({statusId, ControlKind::Static, "", 0, style, {g, 20, 26}});
}

void AddRfOutput(DialogTemplate& t, int k) {
    auto id = [k](int field) { return OutputControlId(k, field); };
    const int g = id(RO_GROUP);
    // Number shared by the spectrum pair: 100 for output A, 101 for B. The other radio pairs count
    // from 110, 120 and so on, so with k at most 3 no two pairs on a page get the same number.
    const int radios = 100 + k;
    t.controls.push_back({g, ControlKind::GroupBox, "Output " + Letter(k) + " (RF)"});
    t.controls.push_back(
        {id(RO_CHANNEL), ControlKind::ComboBox, "Output channel:", 0, 0, {g, 0, 8}});
    t.controls.push_back(
        {id(RO_FREQUENCY), ControlKind::Edit, "Output frequency:", 5, Style::kDisabled, {g, 1, 7}});
    t.controls.push_back({id(RO_FREQUENCY_UNIT), ControlKind::Static, "MHz", 0, 0, {g, 1, 4}});
    t.controls.push_back(
        {id(RO_MODULATION), ControlKind::ComboBox, "Modulation:", 0, 0, {g, 2, 9}});
    t.controls.push_back(
        {id(RO_RATE_LABEL), ControlKind::Static, "Symbol rate:", 0, 0, {g, 3, 12}});
    // Symbol rate and bandwidth share row 3 and one label. The bandwidth list starts hidden, so
    // the label text and the MS/s unit fit the symbol rate, and a switch to bandwidth has to
    // change them too.
    t.controls.push_back(
        {id(RO_SYMBOL_RATE), ControlKind::ComboBox, "", 0, Style::kEditable, {g, 3, 7}});
    t.controls.push_back({id(RO_BANDWIDTH), ControlKind::ComboBox, "", 0, kHidden, {g, 3, 5}});
    t.controls.push_back({id(RO_RATE_UNIT), ControlKind::Static, "MS/s", 0, 0, {g, 3, 5}});
    t.controls.push_back(
        {id(RO_MODE_2K), ControlKind::Static, "Transmission mode :  2k", 0, kHidden, {g, 4, 24}});
    t.controls.push_back(
        {id(RO_GUARD), ControlKind::ComboBox, "Guard interval:", 0, kHidden, {g, 5, 6}});
    t.controls.push_back({id(RO_FEC), ControlKind::ComboBox, "FEC:", 0, kHidden, {g, 5, 6}});
    t.controls.push_back(
        {id(RO_SPECTRUM_LABEL), ControlKind::Static, "Spectrum:", 0, 0, {g, 6, 10}});
    t.controls.push_back({id(RO_NORM), ControlKind::Radio, "&norm", 0, 0, {g, 6}, radios});
    t.controls.push_back({id(RO_INV), ControlKind::Radio, "&inv", 0, 0, {g, 6}, radios});
    t.controls.push_back({id(RO_RF_FILTER), ControlKind::ComboBox, "RF-Filter:", 0, 0, {g, 7, 5}});
    t.controls.push_back({id(RO_ACTIVE), ControlKind::CheckBox, "active", 0, 0, {g, 8}});
    t.controls.push_back({id(RO_LEVEL), ControlKind::Button, "Level", 0, 0, {g, 8}});
    AddStatus(t, g, id(RO_STATUS_CAPTION), id(RO_STATUS), 0);
}

// Each control carries kHidden itself, because hiding a group box in Windows does not hide the
// controls drawn inside it. A control added here needs the flag as well to start hidden with the
// rest.
void AddAsiOutput(DialogTemplate& t, int k) {
    auto id = [k](int field) { return OutputControlId(k, field); };
    const int g = id(RO_GROUP);
    t.controls.push_back({g, ControlKind::GroupBox, "Output " + Letter(k) + " (ASI)", 0, kHidden});
    t.controls.push_back(
        {id(RO_DATA_RATE), ControlKind::Edit, "Data rate:", 10, kHidden, {g, 0, 9}});
    t.controls.push_back({id(RO_DATA_UNIT), ControlKind::Static, "Mbit/s", 0, kHidden, {g, 0, 6}});
    t.controls.push_back(
        {id(RO_FORMAT_LABEL), ControlKind::Static, "TS-Format:", 0, kHidden, {g, 1, 15}});
    t.controls.push_back(
        {id(RO_CONTINUOUS), ControlKind::Radio, "Continuous", 0, kHidden, {g, 1}, 110 + k});
    t.controls.push_back(
        {id(RO_PACKET), ControlKind::Radio, "Packet", 0, kHidden, {g, 1}, 110 + k});
    t.controls.push_back(
        {id(RO_LENGTH_LABEL), ControlKind::Static, "Packet Length:", 0, kHidden, {g, 2, 15}});
    t.controls.push_back(
        {id(RO_188), ControlKind::Radio, "188 Bytes", 0, kHidden, {g, 2}, 120 + k});
    t.controls.push_back(
        {id(RO_204), ControlKind::Radio, "204 Bytes", 0, kHidden, {g, 2}, 120 + k});
    t.controls.push_back({id(RO_ASI_ACTIVE), ControlKind::CheckBox, "active", 0, kHidden, {g, 3}});
    AddStatus(t, g, id(RO_STATUS_CAPTION), id(RO_STATUS), kHidden);
}

DialogTemplate MakeRfAsiOutputTemplate() {
    DialogTemplate t{IDD_RF_ASI_OUTPUT, "Output parameter", {}, 2};
    for (int k = 0; k < 2; ++k) AddRfOutput(t, k);
    // k runs on from the RF loop, which makes these boxes C and D with radio numbers 112, 113, 122
    // and 123. Starting again at 0 would repeat the RF outputs' ids for RO_GROUP and RO_STATUS.
    for (int k = 2; k < 4; ++k) AddAsiOutput(t, k);
    t.controls.push_back({IDC_RO_ERROR_INFO, ControlKind::Button, "Error info", 0, kHidden});
    return t;
}

DialogTemplate MakeAsiOutputTemplate() {
    DialogTemplate t{IDD_ASI_OUTPUT, "Output parameter", {}, 2};
    for (int k = 0; k < 4; ++k) {
        auto id = [k](int field) { return AsiOutputControlId(k, field); };
        const int g = id(AO_GROUP);
        t.controls.push_back({g, ControlKind::GroupBox, "Output " + Letter(k) + " (ASI)"});
        t.controls.push_back(
            {id(AO_SELECTION_LABEL), ControlKind::Static, "TS-Selection:", 0, 0, {g, 0, 14}});
        t.controls.push_back(
            {id(AO_TS_A), ControlKind::Radio, "Transport stream A", 0, 0, {g, 1}, 130 + k});
        t.controls.push_back(
            {id(AO_TS_B), ControlKind::Radio, "Transport stream B", 0, 0, {g, 1}, 130 + k});
        t.controls.push_back({id(AO_ACTIVE), ControlKind::CheckBox, "active", 0, 0, {g, 2}});
        // Only outputs A and B get rows 3 to 5 with data rate, format and packet length. Code that
        // loops over all four outputs must not expect these controls for C and D.
        if (k < 2) {
            t.controls.push_back(
                {id(AO_DATA_RATE), ControlKind::Edit, "Data rate:", 10, 0, {g, 3, 9}});
            t.controls.push_back(
                {id(AO_DATA_UNIT), ControlKind::Static, "Mbit/s", 0, 0, {g, 3, 6}});
            t.controls.push_back(
                {id(AO_FORMAT_LABEL), ControlKind::Static, "TS-Format:", 0, 0, {g, 4, 15}});
            t.controls.push_back(
                {id(AO_CONTINUOUS), ControlKind::Radio, "Continuous", 0, 0, {g, 4}, 140 + k});
            t.controls.push_back(
                {id(AO_PACKET), ControlKind::Radio, "Packet (burst)", 0, 0, {g, 4}, 140 + k});
            t.controls.push_back(
                {id(AO_LENGTH_LABEL), ControlKind::Static, "Packet length:", 0, 0, {g, 5, 15}});
            t.controls.push_back(
                {id(AO_188), ControlKind::Radio, "188 Bytes", 0, 0, {g, 5}, 150 + k});
            t.controls.push_back(
                {id(AO_204), ControlKind::Radio, "204 Bytes", 0, 0, {g, 5}, 150 + k});
        }
        AddStatus(t, g, id(AO_STATUS_CAPTION), id(AO_STATUS), 0);
    }
    t.controls.push_back({IDC_AO_ERROR_INFO, ControlKind::Button, "Error info", 0, kHidden});
    return t;
}

}  // namespace

// Both templates are filled at run time before main, so a global initialised in another source
// file cannot count on finding them built.
const DialogTemplate kRfAsiOutputTemplate = MakeRfAsiOutputTemplate();
const DialogTemplate kAsiOutputTemplate = MakeAsiOutputTemplate();

}  // namespace koprana
