/*
 * Builds the input parameter page with one group of controls for each of four inputs.
 * MakeTunerInputTemplate calls AddInputGroup for k = 0 to 3, which appends to the template in
 * place; k < 2 selects the tuner layout, otherwise the ASI layout. From row 5 on both layouts use
 * the same row numbers, so rows 1 to 4 have no controls for an ASI input. InputControlId forms
 * nearly all ids from input and field, so code that uses the page has to go through it too.
 */
#include <string>

#include "resources/RoutingTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr unsigned kHidden = Style::kHidden;

// One input group: the satellite fields of a tuner (A, B) or the ASI name alone (C, D),
// then what every input has.
void AddInputGroup(DialogTemplate& t, int k) {
    auto id = [k](int field) { return InputControlId(k, field); };
    const int g = id(TI_GROUP);
    const bool tuner = k < 2;
    // 'A' + k is an int, hence the cast; k = 2 gives "C" and the title "Input C (ASI)".
    const std::string letter(1, static_cast<char>('A' + k));
    t.controls.push_back(
        {g, ControlKind::GroupBox, tuner ? "Input " + letter : "Input " + letter + " (ASI)"});
    if (tuner)
        t.controls.push_back({id(TI_NAME_TEXT),
                              ControlKind::Edit,
                              "Program packet:",
                              20,
                              Style::kReadOnly,
                              {g, 0, 22}});
    // A tuner shows the read-only name on row 0 and keeps this edit field hidden on row 1. An ASI
    // input has no read-only name, so the edit field is visible on row 0.
    t.controls.push_back({id(TI_NAME_EDIT),
                          ControlKind::Edit,
                          "Program packet:",
                          20,
                          tuner ? kHidden : 0u,
                          {g, tuner ? 1 : 0, 22}});
    if (tuner) {
        t.controls.push_back(
            {id(TI_FREQUENCY), ControlKind::Edit, "SAT-Frequency:", 4, 0, {g, 2, 6}});
        t.controls.push_back({id(TI_FREQUENCY_UNIT), ControlKind::Static, "MHz", 0, 0, {g, 2, 4}});
        t.controls.push_back({id(TI_INPUT), ControlKind::ComboBox, "Input:", 0, 0, {g, 3, 9}});
        t.controls.push_back(
            {id(TI_SEARCH_MODE), ControlKind::ComboBox, "Search mode:", 0, 0, {g, 3, 8}});
        t.controls.push_back(
            {id(TI_SYMBOL_RATE), ControlKind::Edit, "Symbol rate:", 6, 0, {g, 4, 6}});
        t.controls.push_back(
            {id(TI_SYMBOL_RATE_UNIT), ControlKind::Static, "MS/s", 0, 0, {g, 4, 4}});
        t.controls.push_back(
            {id(TI_VITERBI), ControlKind::ComboBox, "Viterbi rate:", 0, 0, {g, 4, 6}});
    }
    t.controls.push_back({id(TI_ACTIVE), ControlKind::CheckBox, "Frontend active", 0, 0, {g, 5}});
    t.controls.push_back({id(TI_LOCK), ControlKind::CheckBox, "Lock on TS-/ ON-ID", 0, 0, {g, 5}});
    t.controls.push_back({id(TI_TS_ID), ControlKind::Edit, "TS-ID:", 5, 0, {g, 6, 6}});
    t.controls.push_back({id(TI_ON_ID), ControlKind::Edit, "ON-ID:", 5, 0, {g, 6, 6}});
    // This id is a base plus k instead of one from InputControlId, so the four ids from
    // IDC_TI_HEX_DEC must stay free for it.
    t.controls.push_back({IDC_TI_HEX_DEC + k, ControlKind::Button, "dez.\n\ndez.", 0, 0, {g, 6}});
    t.controls.push_back(
        {id(TI_QUALITY), ControlKind::Button, "Check signal quality", 0, 0, {g, 7}});
    t.controls.push_back({id(TI_STATUS_CAPTION), ControlKind::Static, "Status:", 0, 0, {g, 8, 7}});
    t.controls.push_back({id(TI_STATUS), ControlKind::Static, "", 0, 0, {g, 8, 40}});
}

DialogTemplate MakeTunerInputTemplate() {
    DialogTemplate t{IDD_TUNER_INPUT, "Input parameter", {}, 2};
    for (int k = 0; k < 4; ++k) AddInputGroup(t, k);
    // One button serves the whole page: it has no group and starts hidden.
    t.controls.push_back({IDC_TI_ERROR_INFO, ControlKind::Button, "Error info", 0, kHidden});
    return t;
}

}  // namespace

const DialogTemplate kTunerInputTemplate = MakeTunerInputTemplate();

}  // namespace koprana
