/*
 * Moves the tuner kind and two option bits between the card's data area and the controls of a
 * hardware page. Showing a page decodes the bytes into the lists and the two shared check fields,
 * and leaving it encodes them back. The handlers build on that pair: they store first and then
 * raise a flag for the editor to pick up. The transcoder page reuses the fields and handlers, but
 * derives its lists from the card type and stores only the option bits.
 */
#include "cards/routing/Karte_ServFilter_Hardware.h"

#include "cards/common/CurrentCard.h"
#include "cards/routing/Karte_Router_Hardware_Page.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/RoutingTemplates.h"
#include "resources/Templates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;
using currentcard::Record;
using currentcard::Type;

// The service filters with an ASI input on offer.
bool OffersAsi(int type) {
    return type == 196 || type == 250 || type == 252;
}

}  // namespace

Karte_ServFilter_Hardware::Karte_ServFilter_Hardware()
    : Karte_ServFilter_Hardware(*FindTemplate(IDD_SERVFILTER_HARDWARE)) {
    On(IDC_SH_CI, Notify::Clicked, [this] { OnOptionClick(); });
    On(IDC_SH_CASCADE, Notify::Clicked, [this] { OnOptionClick(); });
    On(IDC_SH_TUNER_A, Notify::SelChange, [this] { OnTunerChange(); });
}

// Binds no handlers, so a derived page can attach the shared ones to its own control ids.
Karte_ServFilter_Hardware::Karte_ServFilter_Hardware(const DialogTemplate& t) : PropertyPage(t) {}

void Karte_ServFilter_Hardware::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_SH_CI, first_);
    DDX_Check(dx, IDC_SH_CASCADE, second_);
}

bool Karte_ServFilter_Hardware::OnInitDialog() {
    PropertyPage::OnInitDialog();
    camOptionChanged = 0;
    pageSetChanged = 0;
    const bool asi = OffersAsi(Type());
    for (int id : {IDC_SH_TUNER_A, IDC_SH_TUNER_B}) {
        ComboBox& list = Ctrl<ComboBox>(id);
        list.AddString("DVB-S2");
        // ASI goes in the middle, so "DVB-CT2" is index 2 on these types and index 1 on the
        // others. OnSetActive and OnKillActive repeat the same type test to use the matching
        // numbering.
        if (asi) list.AddString("ASI");
        list.AddString("DVB-CT2");
    }
    GetDlgItem(IDC_SH_TUNER_A)->EnableWindow(true);
    // Input B's list only mirrors input A: both get the same index, and leaving the page writes
    // A's choice to both inputs.
    GetDlgItem(IDC_SH_TUNER_B)->EnableWindow(false);
    return true;
}

bool Karte_ServFilter_Hardware::OnSetActive() {
    CardDataArea& d = Data();
    const int type = Type();
    const int kind = d.InputKind(0) & 0x0F;
    int sel = 0;
    if (OffersAsi(type))
        sel = TunerListIndex(d.InputKind(0));
    else if (type == 249 || type == 251)
        sel = kind == 5 ? 1 : 0;
    Ctrl<ComboBox>(IDC_SH_TUNER_A).SetCurSel(sel);
    Ctrl<ComboBox>(IDC_SH_TUNER_B).SetCurSel(sel);
    first_ = (d.HardwareFlags() & 0x80) ? 1 : 0;
    GetDlgItem(IDC_SH_CASCADE)->EnableWindow(first_ != 0);
    // The cascade counts only together with the CI hardware. Flags of 0x40 alone show both boxes
    // clear, and the next store writes 0x00.
    second_ = first_ && (d.HardwareFlags() & 0x40) ? 1 : 0;
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

bool Karte_ServFilter_Hardware::OnKillActive() {
    UpdateData(true);
    CardDataArea& d = Data();
    const int type = Type();
    const int sel = Ctrl<ComboBox>(IDC_SH_TUNER_A).GetCurSel();
    uint8_t code = 0;
    if (OffersAsi(type))
        code = TunerCodeOfIndex(sel);
    else if (type == 249 || type == 251)
        code = sel == 1 ? 5 : 0;
    SetTunerKind(d.InputKind(0), code);
    SetTunerKind(d.InputKind(1), code);
    // The byte is built anew from the two boxes: both ticked gives 0xC0, CI alone 0x80.
    d.HardwareFlags() = static_cast<uint8_t>((first_ ? 0x80 : 0) | (second_ ? 0x40 : 0));
    return PropertyPage::OnKillActive();
}

void Karte_ServFilter_Hardware::OnOptionClick() {
    // The click has to be stored before the reload, because OnSetActive takes the boxes from the
    // data area and would put the old ticks back.
    OnKillActive();
    camOptionChanged = 1;
    OnSetActive();
}

void Karte_ServFilter_Hardware::OnTunerChange() {
    OnKillActive();
    pageSetChanged = 1;
}

Karte_Quad_TC_Hardware::Karte_Quad_TC_Hardware()
    : Karte_ServFilter_Hardware(*FindTemplate(IDD_TC_HARDWARE)) {
    On(IDC_TH_CI, Notify::Clicked, [this] { OnOptionClick(); });
    On(IDC_TH_AC3, Notify::Clicked, [this] { OnOptionClick(); });
    On(IDC_TH_TUNER_A, Notify::SelChange, [this] { OnTunerChange(); });
}

void Karte_Quad_TC_Hardware::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_TH_CI, first_);
    DDX_Check(dx, IDC_TH_AC3, second_);
}

bool Karte_Quad_TC_Hardware::OnInitDialog() {
    PropertyPage::OnInitDialog();
    camOptionChanged = 0;
    pageSetChanged = 0;
    for (int k = 0; k < 4; ++k) {
        ComboBox& list = Ctrl<ComboBox>(IDC_TH_TUNER_A + k);
        list.AddString("DVB-S2");
        list.AddString("DVB-CT2");
    }
    return true;
}

bool Karte_Quad_TC_Hardware::OnSetActive() {
    const int type = Type();
    const bool four = type == 200 || type == 201;
    for (int k : {2, 3}) GetDlgItem(IDC_TH_TUNER_A + k)->ShowWindow(four ? SW_SHOW : SW_HIDE);
    const int sel = type == 204 || type == 205 ? 1 : 0;
    // Types 204 and 205 select "DVB-CT2", the others "DVB-S2". The lists hidden on two-input types
    // are set as well.
    for (int k = 0; k < 4; ++k) Ctrl<ComboBox>(IDC_TH_TUNER_A + k).SetCurSel(sel);
    const uint8_t options = Data().HardwareFlags();
    const bool withOptions = type >= 202 && type <= 205;
    // Outside types 202 to 205 both boxes show clear, whatever the byte holds.
    first_ = withOptions && (options & 0x80) ? 1 : 0;
    second_ = withOptions && (options & 0x20) ? 1 : 0;
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

bool Karte_Quad_TC_Hardware::OnKillActive() {
    UpdateData(true);
    // The second option is bit 0x20 here, not 0x40 as on the service filter.
    Data().HardwareFlags() = static_cast<uint8_t>((first_ ? 0x80 : 0) | (second_ ? 0x20 : 0));
    return PropertyPage::OnKillActive();
}

}  // namespace koprana
