/*
 * Edits the router's tuner kinds and ASI port settings directly in the data area of the current
 * card. OnSetActive derives from the stored bytes which ports exist, fills the lists and hides
 * what does not apply; OnKillActive writes the controls back. A change of tuner, mode or global
 * processing stores and shows the page at once, so the visible lists always fit the choice just
 * made.
 */
#include "cards/routing/Karte_Router_Hardware_Page.h"

#include <cstdio>

#include "cards/common/CurrentCard.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/Templates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;
using currentcard::Record;
using currentcard::Type;

void Show(Window& w, int id, bool on) {
    w.GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

}  // namespace

int TunerListIndex(uint8_t kindByte) {
    // Only the low four bits name the kind: 0x25 counts as 5 and gives index 2.
    switch (kindByte & 0x0F) {
        case 5: return 2;
        case 4: return 1;
        default: return 0;
    }
}

uint8_t TunerCodeOfIndex(int index) {
    // An index of -1, meaning nothing selected, ends as code 0 like the first entry.
    return index == 2 ? 5 : index == 1 ? 4 : 0;
}

void SetTunerKind(uint8_t& kindByte, uint8_t code) {
    // With 0x25 stored, code 4 first gives 0x24 and the next line leaves 0x04, while code 5 keeps
    // 0x25.
    kindByte = static_cast<uint8_t>((kindByte & 0xF0) | (code & 0x0F));
    if ((code & 0x0F) != 5) kindByte &= 0x0F;
}

Karte_Router_Hardware_Page::Karte_Router_Hardware_Page()
    : PropertyPage(*FindTemplate(IDD_ROUTER_HARDWARE)) {
    On(IDC_RH_TUNER_A, Notify::SelChange, [this] { OnTunerChange(); });
    On(IDC_RH_MODE, Notify::SelChange, [this] { Reload(); });
    On(IDC_RH_GLOBAL, Notify::Clicked, [this] { Reload(); });
    On(IDC_RH_BYPASS_C, Notify::SelChange, [this] { OnBypassChange(2); });
    On(IDC_RH_BYPASS_D, Notify::SelChange, [this] { OnBypassChange(3); });
}

void Karte_Router_Hardware_Page::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_RH_GLOBAL, global_);
}

bool Karte_Router_Hardware_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    // Cleared on opening, so that a change from an earlier showing does not count again.
    pageSetChanged = 0;
    for (int id : {IDC_RH_TUNER_A, IDC_RH_TUNER_B}) {
        ComboBox& list = Ctrl<ComboBox>(id);
        // The order of the texts is the index order of TunerListIndex and TunerCodeOfIndex.
        for (const char* text : {"DVB-S2", "ASI", "DVB-CT2"}) list.AddString(text);
    }
    // Input B cannot be chosen separately: its list mirrors input A, and storing gives both inputs
    // the code of A.
    Ctrl<ComboBox>(IDC_RH_TUNER_B).EnableWindow(false);
    ComboBox& mode = Ctrl<ComboBox>(IDC_RH_MODE);
    mode.AddString("1 ASI-Input  / 1 ASI-Output");
    mode.AddString("2 ASI-Inputs / No ASI-Output");
    return true;
}

bool Karte_Router_Hardware_Page::OnSetActive() {
    CardDataArea& d = Data();
    const int tuner = TunerListIndex(d.InputKind(0));
    Ctrl<ComboBox>(IDC_RH_TUNER_A).SetCurSel(tuner);
    Ctrl<ComboBox>(IDC_RH_TUNER_B).SetCurSel(tuner);

    const bool global = GlobalSiProcessing(d);
    const bool twoInputs = TwoAsiInputs(d);
    global_ = global ? 1 : 0;
    Show(*this, IDC_RH_MODE, global);
    Ctrl<ComboBox>(IDC_RH_MODE).SetCurSel(twoInputs ? 1 : 0);
    Show(*this, IDC_RH_LABEL_BYPASS, true);

    // Input D is the global port while the processing runs with one ASI input.
    for (int id : {IDC_RH_BYPASS_C, IDC_RH_BYPASS_D}) {
        ComboBox& list = Ctrl<ComboBox>(id);
        list.ResetContent();
        list.AddString("None");
        // %X turns 10 to 13 into "A" to "D". Together with "None" at index 0, the list index
        // equals the stored bypass value, so 3 means input C.
        for (int k = 10; k < 14; ++k) {
            char text[16];
            std::snprintf(text, sizeof text, "Input %X", k);
            list.AddString(text);
        }
        // Input D is the last entry, so removing it leaves the other indexes as they are.
        if (!InputDExists(d)) list.DeleteString(list.GetCount() - 1);
    }
    for (int o : {2, 3}) {
        ComboBox& list = Ctrl<ComboBox>(o == 2 ? IDC_RH_BYPASS_C : IDC_RH_BYPASS_D);
        const int stored = d.bytes[RoutingLayout::Bypass(o)] & 7;
        // A stored 4 (input D) finds no entry once input D has been removed, and the list then
        // falls back to "None".
        if (list.SetCurSel(stored) == CB_ERR) list.SetCurSel(0);
    }

    // Global processing takes port D. With two ASI inputs it takes port C as well, and then no
    // output is left that could bypass anything.
    const bool showD = !global;
    const bool showC = !(global && twoInputs);
    SetDlgItemText(IDC_RH_LABEL_D, global ? "Output Global" : "Output D");
    Show(*this, IDC_RH_BYPASS_D, showD);
    // OnKillActive reads hidden lists too, so a port that is no output must stand at "None" or its
    // old bypass would be stored again.
    if (!showD) Ctrl<ComboBox>(IDC_RH_BYPASS_D).SetCurSel(0);
    SetDlgItemText(IDC_RH_LABEL_C, showC ? "Output C" : "Input D");
    Show(*this, IDC_RH_BYPASS_C, showC);
    if (!showC) Ctrl<ComboBox>(IDC_RH_BYPASS_C).SetCurSel(0);
    SetDlgItemText(IDC_RH_LABEL_INPUT, global ? "Input Global" : "Input D");
    Show(*this, IDC_RH_LABEL_BYPASS, showC);

    UpdateData(false);
    return PropertyPage::OnSetActive();
}

bool Karte_Router_Hardware_Page::OnKillActive() {
    UpdateData(true);
    CardDataArea& d = Data();
    const uint8_t code = TunerCodeOfIndex(Ctrl<ComboBox>(IDC_RH_TUNER_A).GetCurSel());
    SetTunerKind(d.InputKind(0), code);
    SetTunerKind(d.InputKind(1), code);
    d.bytes[RoutingLayout::kGlobalSiProcessing] = global_ ? 1 : 0;
    const int mode = Ctrl<ComboBox>(IDC_RH_MODE).GetCurSel();
    d.bytes[RoutingLayout::kAsiPortMode] = static_cast<uint8_t>(mode < 0 ? 0 : mode);
    // InputDExists looks at the global and mode bytes, so this has to follow their storing. An
    // input D that no longer exists loses bit 0 of its flags.
    if (!InputDExists(d)) d.SetInputFlags(3, d.InputFlags(3) & ~1u);
    for (int o : {2, 3}) {
        const int sel = Ctrl<ComboBox>(o == 2 ? IDC_RH_BYPASS_C : IDC_RH_BYPASS_D).GetCurSel();
        // With no selection GetCurSel gives -1, which would become 255 in the byte; it is stored
        // as 0, no bypass.
        d.bytes[RoutingLayout::Bypass(o)] = static_cast<uint8_t>(sel < 0 ? 0 : sel);
    }
    return PropertyPage::OnKillActive();
}

void Karte_Router_Hardware_Page::OnTunerChange() {
    pageSetChanged = 1;
    Reload();
}

void Karte_Router_Hardware_Page::Reload() {
    // Storing has to come first, since OnSetActive would otherwise overwrite the new choice with
    // the old bytes.
    OnKillActive();
    OnSetActive();
}

void Karte_Router_Hardware_Page::OnBypassChange(int output) {
    const int id = output == 2 ? IDC_RH_BYPASS_C : IDC_RH_BYPASS_D;
    // Taking the bypass away makes the output's own service and PID filters count again, so the
    // user is asked to look at them. Choosing an input needs no hint.
    if (Ctrl<ComboBox>(id).GetCurSel() != 0) return;
    MessageBox(this,
               output == 2 ? "Please check the SID/PID-Parameter of output C!"
                           : "Please check the SID/PID-Parameter of output D!",
               "Information!", MB_OK | MB_ICONINFORMATION);
}

}  // namespace koprana
