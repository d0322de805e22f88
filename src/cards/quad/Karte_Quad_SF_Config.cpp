/*
 * Edits how each output of a card filters and remaps its stream, with one tab per output inside an
 * inner property sheet. LoadOutputPage fills a tab from the card's tables and StoreOutputPage
 * writes it back; output n is always paired with input n. Entering the sheet loads all outputs,
 * and leaving it stores all of them before the conflict check reads the tables. Clicks that affect
 * other controls only raise a flag on the page, and the sheet's timer answers with a store and a
 * reload. One sheet class serves two forms, and the form and the card type decide the number of
 * outputs, the visible controls and the limits.
 */
#include "cards/quad/Karte_Quad_SF_Config.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/routing/FilterEntries.h"
#include "project/ByteFields.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "resources/QuadSheetTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/TexteingabeDlg.h"

namespace koprana {

namespace {

using currentcard::Data;

// Cuts to 16 bits, so the result has exactly four digits: 0x1F becomes "001F" and 0x12345 becomes
// "2345".
std::string Hex4(unsigned v) {
    char text[16];
    std::snprintf(text, sizeof text, "%.4X", v & 0xFFFFu);
    return text;
}

// A typed hexadecimal number, read wide. Nothing when the text holds no number.
bool ReadHexWide(const std::string& text, unsigned long long& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // Base 16 accepts "1F4" and "0x1F4" alike and stops at the first character that is no hex
    // digit. A number too large for the type yields its maximum, which AddFilterComboEntry refuses
    // as beyond 16 bits.
    value = std::strtoull(begin, &end, 16);
    return end != begin;
}

// A text read as "%hx": the low 16 bits of its number; no number leaves `value` as it is.
void ReadHexWord(const std::string& text, uint16_t& value) {
    unsigned long long v = 0;
    // Example: "12345" stores 0x2345.
    if (ReadHexWide(text, v)) value = static_cast<uint16_t>(v);
}

// A control the dialog does not have is skipped, so one list of IDs can be applied to pages built
// from different templates.
void ShowControl(Window& w, int id, bool show) {
    if (Control* c = w.GetDlgItem(id)) c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
void EnableControl(Window& w, int id, bool enable) {
    if (Control* c = w.GetDlgItem(id)) c->EnableWindow(enable);
}

// The output identification in the card header: manual-insertion flag, TS-ID, ON-ID.
int32_t OutputManual(const CardDataArea& d, int o) {
    return d.I32(RoutingLayout::OutputId(o));
}
uint16_t OutputTsId(const CardDataArea& d, int o) {
    return d.U16(RoutingLayout::OutputId(o) + 4);
}
uint16_t OutputOnId(const CardDataArea& d, int o) {
    return d.U16(RoutingLayout::OutputId(o) + 6);
}

const char* const kConflictCaption = "PID-Conflict (Offline-Routing)";

// The value of the first pair of equal values (earliest first, then earliest second).
bool FirstEqualPair(const std::vector<uint16_t>& v, uint16_t& value) {
    // The earliest first position wins, not the pair that closes first: for 5, 7, 7, 5 the result
    // is 5.
    for (size_t a = 0; a < v.size(); ++a)
        for (size_t b = a + 1; b < v.size(); ++b)
            if (v[a] == v[b]) {
                value = v[a];
                return true;
            }
    return false;
}

}  // namespace

// ---- one output ---------------------------------------------------------------------------

Karte_Quad_SF_Config_Page::Karte_Quad_SF_Config_Page(const DialogTemplate& t) : PropertyPage(t) {
    OnCommand(IDC_QC_DROP, [this] { OnFilterMode(IDC_QC_DROP); });
    OnCommand(IDC_QC_PASS, [this] { OnFilterMode(IDC_QC_PASS); });
    OnCommand(IDC_QC_SERVICE_ADD,
              [this] { AddFilterComboEntry(*this, Services(), 128, kServiceIdEntry); });
    // The limit is read at the time of the click, because the sheet sets m_RemapMax only in its
    // OnInitDialog, after this constructor has run.
    OnCommand(IDC_QC_REMAP_ADD,
              [this] { AddFilterComboEntry(*this, Remaps(), m_RemapMax, kPidRemapEntry); });
    OnCommand(IDC_QC_SERVICE_DELETE, [this] { RemoveFilterComboEntry(Services(), 0); });
    OnCommand(IDC_QC_REMAP_DELETE, [this] { RemoveFilterComboEntry(Remaps(), 0); });
    // The page only notes the change. The sheet's OnTimer stores and reloads it, which enables or
    // disables the controls that depend on the box.
    OnCommand(IDC_QC_SI_PROCESSING, [this] { m_OptionsChanged = 1; });
    OnCommand(IDC_QC_CAT, [this] { m_OptionsChanged = 1; });
    OnCommand(IDC_QC_MANUAL, [this] { m_ManualChanged = 1; });
}

ComboBox& Karte_Quad_SF_Config_Page::Services() const {
    return Ctrl<ComboBox>(IDC_QC_SERVICES);
}
ComboBox& Karte_Quad_SF_Config_Page::Remaps() const {
    return Ctrl<ComboBox>(IDC_QC_REMAPS);
}

void Karte_Quad_SF_Config_Page::DoDataExchange(DataExchange& dx) {
    // The radio group starts at the drop button, so 0 means drop and 1 means pass; LoadOutputPage
    // and StoreOutputPage use the same numbers.
    DDX_Radio(dx, IDC_QC_DROP, m_FilterMode);
    DDX_Check(dx, IDC_QC_SI_PROCESSING, m_SiProcessing);
    DDX_Check(dx, IDC_QC_CAT, m_Cat);
    DDX_Text(dx, IDC_QC_CA_SYSTEM_ID, m_CaSystemId);
    DDX_Text(dx, IDC_QC_OPERATOR_ID, m_OperatorId);
    DDX_Check(dx, IDC_QC_UNREFERENCED, m_Unreferenced);
    DDX_Text(dx, IDC_QC_ON_ID, m_OnId);
    DDX_Text(dx, IDC_QC_TS_ID, m_TsId);
    DDX_Check(dx, IDC_QC_MANUAL, m_Manual);
}

bool Karte_Quad_SF_Config_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    // Both flags start cleared, so a timer tick does not store a page nobody has clicked on.
    m_OptionsChanged = 0;
    m_ManualChanged = 0;
    UpdateData(false);
    return true;
}

void Karte_Quad_SF_Config_Page::OnFilterMode(int clicked) {
    UpdateData(true);
    // m_ConfirmedMode is the last mode loaded or agreed to, so clicking the button already chosen
    // asks nothing. Example: confirmed 1 (pass), click on drop gives 0 and the question appears;
    // "No" sets 1 again and redraws the buttons.
    if (m_FilterMode == m_ConfirmedMode) return;
    const char* question =
        clicked == IDC_QC_DROP
            ? "Attention, the Pass-Filter will be chanded into a Drop-Filter!\n\nContinue?"
            : "Attention, the Drop-Filter will be changed into a Pass-Filter!\n\nContinue?";
    if (MessageBox(this, question, "SID/PID-Filterconfiguration!", MB_YESNO | MB_ICONQUESTION) ==
        IDYES) {
        m_ConfirmedMode = m_FilterMode;
    } else {
        m_FilterMode = m_ConfirmedMode;
        UpdateData(false);
    }
}

void AddFilterComboEntry(Window& owner, ComboBox& combo, int maximum, int kind) {
    const bool remap = kind == kPidRemapEntry;
    // The count is tested before any input is asked for. The opened list then shows the user which
    // entries could be deleted.
    if (combo.GetCount() >= maximum) {
        const std::string text = "Max. " + std::to_string(maximum) + " " +
                                 (remap ? "ID-Remappings" : "IDs") + " possible!";
        MessageBox(&owner, text, "Information", MB_OK | MB_ICONINFORMATION);
        combo.ShowDropDown(true);
        return;
    }
    // One typed value: nothing for a text without a number; a value beyond 16 bits is
    // refused rather than cut (it would name another service).
    auto ask = [&](const std::string& prompt, uint16_t& value) {
        // A fresh dialog is made for each value, so the second question of a remapping does not
        // start with the first answer.
        TexteingabeDlg input;
        input.SetTitle("Data Input");
        input.m_Prompt = prompt;
        if (input.DoModal(&owner) != IDOK) return false;
        owner.UpdateWindow();
        unsigned long long v = 0;
        if (!ReadHexWide(input.m_Text, v)) return false;
        if (v > 0xFFFF) {
            MessageBox(&owner, "Wrong input!", "Information", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        // A PID has 13 bits and the null PID has all of them set, so it serves as the mask: 0x2100
        // becomes 0x0100. Service IDs use the full 16 bits and stay as typed.
        value = static_cast<uint16_t>(remap ? (v & kNullPid) : v);
        return true;
    };
    uint16_t first = 0, second = 0;
    // A cancelled or refused value returns before the list is touched, so a half-entered remapping
    // leaves no trace.
    if (!ask(remap ? "PID-Remapping für PID (hex):" : "New Service-ID (hex):", first)) return;
    std::string text = Hex4(first);
    if (remap) {
        if (!ask("New PID value for PID (0x" + text + "):", second)) return;
        // StoreOutputPage parses this text again with "%x ==> %x", so the separator must stay the
        // same in both places and in LoadOutputPage.
        text += " ==> " + Hex4(second);
    }
    // The placeholder goes only now that a real entry is certain; otherwise it would remain in the
    // list beside the entry.
    if (ComboShowsPlaceholder(combo)) combo.ResetContent();
    // An entry already in the list is not added twice. The check covers the whole text, so two
    // remappings of one PID to different targets are both accepted.
    if (combo.FindStringExact(-1, text) < 0) combo.AddString(text);
    combo.SetCurSel(0);
}

// ---- the sheet ----------------------------------------------------------------------------

Karte_Quad_SF_Config_Sheet::Karte_Quad_SF_Config_Sheet()
    : Karte_Quad_SF_Config_Sheet(Form::DiveSf) {}

Karte_Quad_SF_Config_Sheet::Karte_Quad_SF_Config_Sheet(Form form)
    : PropertyPage(form == Form::DiveSf ? kQuadSfConfigSheetTemplate
                                        : kServFilterConfigSheetTemplate),
      form_(form),
      inner_("") {
    const DialogTemplate& page =
        form == Form::DiveSf ? kQuadSfConfigPageTemplate : kServFilterConfigPageTemplate;
    // All four pages are built whatever the card type, because the type is read later, in
    // OnInitDialog, where only the first Outputs() of them are added. m_Output also names the
    // input whose tables StoreOutputPage fills.
    for (int o = 0; o < 4; ++o) {
        pages_[static_cast<size_t>(o)] = std::make_unique<Karte_Quad_SF_Config_Page>(page);
        pages_[static_cast<size_t>(o)]->m_Output = o;
    }
}

Karte_Quad_SF_Config_Sheet::~Karte_Quad_SF_Config_Sheet() = default;

int Karte_Quad_SF_Config_Sheet::Type() const {
    return Card(CurrentUnit, CurrentCard).Type();
}

// Asks for the type of the current card on each call instead of keeping it, so the answer follows
// CurrentUnit and CurrentCard.
bool Karte_Quad_SF_Config_Sheet::Reduced() const {
    return form_ == Form::DiveSf && Type() >= 149 && Type() <= 156;
}

int Karte_Quad_SF_Config_Sheet::Outputs() const {
    if (form_ == Form::ServiceFilter) return 2;
    // Examples: type 150 has four outputs here, although its page is reduced; type 154 has two.
    return Type() >= 152 && Type() <= 156 ? 2 : 4;
}

// Examples for index 2: "Output C" in the service filter form, "Output A3" for type 151, and
// "Output B1" for the other cards with four outputs.
std::string Karte_Quad_SF_Config_Sheet::TabText(int o) const {
    char text[32];
    if (form_ == Form::ServiceFilter) {
        std::snprintf(text, sizeof text, Type() == 196 ? "Transport stream %X" : "Output %X",
                      o + 10);
    } else if (Outputs() == 2) {
        std::snprintf(text, sizeof text, "%s %c", "Output", 'A' + o);
    } else if (Type() == 151) {
        std::snprintf(text, sizeof text, "%s A%d", "Output", o + 1);
    } else {
        std::snprintf(text, sizeof text, "%s %c%d", "Output", o < 2 ? 'A' : 'B', o % 2 + 1);
    }
    return text;
}

bool Karte_Quad_SF_Config_Sheet::OnInitDialog() {
    PropertyPage::OnInitDialog();
    const int outputs = Outputs();
    // The store keeps as many remappings as "&Add" admits.
    const int remapMax = form_ == Form::ServiceFilter || Type() == 156 ? 4 : 8;
    // Must be set before the first store, since StoreOutputPage cuts the remap list to this
    // number.
    for (int o = 0; o < 4; ++o) pages_[static_cast<size_t>(o)]->m_RemapMax = remapMax;
    for (int o = 0; o < outputs; ++o) inner_.AddPage(Page(o));
    inner_.CreateInside(this, 1, 32);
    for (int o = 0; o < outputs; ++o) inner_.SetTabText(o, TabText(o));
    if (form_ == Form::DiveSf) {
        // Each tab is activated before its load, because LoadOutputPage does nothing for a page
        // without a window. Counting down leaves the first output in front.
        for (int o = outputs - 1; o >= 0; --o) {
            inner_.SetActivePage(o);
            LoadOutputPage(Page(o), o);
        }
    } else {
        for (int o : {1, 0}) {
            inner_.SetActivePage(o);
            LoadOutputPage(Page(o), o);
        }
    }
    SetTimer(kTimerId, kTimerMs);
    return true;
}

bool Karte_Quad_SF_Config_Sheet::OnSetActive() {
    // The tables are read afresh on each entry, so changes made to them while this sheet was not
    // active appear on the tabs.
    for (int o = 0; o < Outputs(); ++o) LoadOutputPage(Page(o), o);
    // The remembered tab is shared between sheets, so it may be too high here: index 3 is ignored
    // on a card with two outputs.
    if (SelectedOutputTab >= 0 && SelectedOutputTab < inner_.GetPageCount())
        inner_.SetActivePage(SelectedOutputTab);
    return PropertyPage::OnSetActive();
}

bool Karte_Quad_SF_Config_Sheet::OnKillActive() {
    // The stores come first because the conflict checks below read the card's tables, not the
    // controls.
    for (int o = 0; o < Outputs(); ++o) StoreOutputPage(Page(o), o);
    if (form_ == Form::DiveSf) {
        // A conflict is only reported: the result is not used, and the sheet can be left in either
        // case.
        CheckRoutingConflicts();
    } else if (CheckOfflineRoutingConflicts() != 0) {
        SelectedOutputTab = inner_.GetActiveIndex();
    }
    PropertyPage::OnKillActive();
    return true;
}

void Karte_Quad_SF_Config_Sheet::OnTimer(int id) {
    if (id != kTimerId || !inner_.HasHandle()) return;
    const int tab = inner_.GetActiveIndex();
    if (tab < 0 || tab >= inner_.GetPageCount()) return;
    Karte_Quad_SF_Config_Page& page = Page(tab);
    // Only a visible sheet records its tab; a hidden one whose timer still runs would otherwise
    // overwrite the choice made elsewhere.
    if (IsWindowVisible()) SelectedOutputTab = tab;
    if (page.m_OptionsChanged) {
        // The store takes the click into the tables, and the load then derives the state of the
        // dependent controls from them. Loading alone would undo the click.
        page.m_OptionsChanged = 0;
        StoreOutputPage(page, tab);
        LoadOutputPage(page, tab);
    }
    if (page.m_ManualChanged) {
        page.m_ManualChanged = 0;
        // With the manual box cleared, the store replaces the output's identities by those of the
        // input, and the load shows them and locks the fields.
        StoreOutputPage(page, tab);
        LoadOutputPage(page, tab);
    }
}

// Fills the page's members and lists from the tables and sends the members to the controls with
// one UpdateData(false) at the end. Text typed but not yet stored is lost, so OnTimer stores
// first.
void Karte_Quad_SF_Config_Sheet::LoadOutputPage(Karte_Quad_SF_Config_Page& page, int o) {
    if (!page.HasHandle()) return;
    CardDataArea& d = Data();
    const int i = o;
    SiConfiguration si = SiConfigurationOf(d, o);
    const bool reduced = Reduced();
    // This changes the card's own flags, not just the display: with bit 0 set, `processing` below
    // is true on a reduced page, which keeps its CAT box enabled although the processing box is
    // hidden.
    if (reduced) si.SetWord(SiConfiguration::kFlags, si.Word(SiConfiguration::kFlags) | 0x11);
    const uint16_t word = si.Word(SiConfiguration::kFlags);

    // The transmodulators 149-156 regenerate the SI/PSI always and filter by PID remaps
    // only: their page is the remap list and the CAT processing.
    for (int id : {IDC_QC_GROUP_SID, IDC_QC_SI_PROCESSING, IDC_QC_DROP, IDC_QC_PASS,
                   IDC_QC_DROP_TEXT_1, IDC_QC_DROP_TEXT_2, IDC_QC_PASS_TEXT_1, IDC_QC_PASS_TEXT_2,
                   IDC_QC_UNREFERENCED, IDC_QC_SERVICES, IDC_QC_SERVICES_LABEL, IDC_QC_SERVICES_HEX,
                   IDC_QC_SERVICE_ADD, IDC_QC_SERVICE_DELETE})
        ShowControl(page, id, !reduced);
    // The identity fields are hidden on reduced pages and, in the service filter form, for type
    // 196.
    const bool tsGroup = form_ == Form::DiveSf ? !reduced : Type() != 196;
    for (int id : {IDC_QC_GROUP_TS_ID, IDC_QC_MANUAL, IDC_QC_TS_ID, IDC_QC_ON_ID, IDC_QC_TS_ID_HEX,
                   IDC_QC_ON_ID_HEX})
        ShowControl(page, id, tsGroup);
    ShowControl(page, IDC_QC_REMAP_TO_NULL, reduced);

    const bool processing = (word & 1) != 0;
    for (int id : {IDC_QC_DROP, IDC_QC_PASS, IDC_QC_SERVICES, IDC_QC_SERVICE_ADD,
                   IDC_QC_SERVICE_DELETE, IDC_QC_CAT, IDC_QC_UNREFERENCED, IDC_QC_MANUAL})
        EnableControl(page, id, processing);
    page.m_SiProcessing = processing ? 1 : 0;

    const ServiceFilterTable filter = ServiceFilterOf(d, o, i);
    page.m_Unreferenced = (filter.Mode() & ServiceFilterTable::kUnreferencedPids) ? 1 : 0;
    page.m_FilterMode = filter.IsDrop() ? 0 : 1;
    // The loaded mode counts as agreed, so OnFilterMode asks only when the user departs from what
    // is stored.
    page.m_ConfirmedMode = page.m_FilterMode;

    ComboBox& services = page.Services();
    services.ResetContent();
    // The stored count is held to the table's size, so a larger value cannot lead the loop past
    // the last entry.
    const int count = std::min<int>(filter.Count(), ServiceFilterTable::kMaxServices);
    for (int k = 0; k < count; ++k)
        if (filter.ComponentByte(k) == 0) services.AddString(Hex4(filter.ServiceId(k)));
    // Keeps an empty list readable. StoreOutputPage tests for the placeholder and stores a count
    // of 0 instead of reading it as an ID.
    if (services.GetCount() == 0) services.AddString("none");
    services.SetCurSel(0);

    page.m_Cat = (word & 0x08) ? 1 : 0;
    EnableControl(page, IDC_QC_CA_SYSTEM_ID, page.m_Cat != 0);
    EnableControl(page, IDC_QC_OPERATOR_ID, page.m_Cat != 0);
    const OperatorIdList operators = OperatorIdListOf(d, o, i);
    // Entry 0 is shown even when the list's count is 0, so the IDs stay visible while the CAT box
    // is off.
    page.m_CaSystemId = Hex4(operators.From(0));
    page.m_OperatorId = Hex4(operators.To(0));

    ComboBox& remaps = page.Remaps();
    remaps.ResetContent();
    const PidRemapTable pidRemaps = PidRemapOf(d, o, i);
    for (int k = 0; k < pidRemaps.Count(); ++k)
        remaps.AddString(Hex4(pidRemaps.From(k) & 0x7FFF) + " ==> " +
                         Hex4(pidRemaps.To(k) & 0x7FFF));
    if (remaps.GetCount() == 0) remaps.AddString("none");
    remaps.SetCurSel(0);

    page.m_TsId = Hex4(OutputTsId(d, o));
    page.m_OnId = Hex4(OutputOnId(d, o));
    page.m_Manual = OutputManual(d, o) != 0 ? 1 : 0;
    // The identities can be typed only when the manual box is set and the processing runs;
    // otherwise they are shown for information.
    EnableControl(page, IDC_QC_TS_ID, page.m_Manual && processing);
    EnableControl(page, IDC_QC_ON_ID, page.m_Manual && processing);
    page.UpdateData(false);
}

// Writes one page to all tables of its output. Clamped counts, and old values kept wherever a text
// does not read, hold the tables valid without an error result. The SI flags are collected in
// `word` and written in the last step.
void Karte_Quad_SF_Config_Sheet::StoreOutputPage(Karte_Quad_SF_Config_Page& page, int o) {
    if (!page.HasHandle()) return;
    page.UpdateData(true);
    CardDataArea& d = Data();
    const int i = page.m_Output;
    SiConfiguration si = SiConfigurationOf(d, o);
    ServiceFilterTable filter = ServiceFilterOf(d, o, i);
    PidFilterTable pids = PidFilterOf(d, o, i);
    uint16_t word = 0;

    if (Reduced()) {
        word = 0x11;
        // A drop filter without entries removes nothing, so the whole input passes and only the
        // PID remappings act on it.
        filter.Mode() |= ServiceFilterTable::kDrop | ServiceFilterTable::kUnreferencedPids;
        filter.Count() = 0;
        pids.Mode() |= 1;
    } else {
        if (page.m_SiProcessing) word = 0x33;
        // Only the bit concerned is replaced, here and in the next step; the other bits of the
        // mode byte survive.
        filter.Mode() =
            static_cast<uint8_t>((filter.Mode() & ~ServiceFilterTable::kUnreferencedPids) |
                                 (page.m_Unreferenced ? ServiceFilterTable::kUnreferencedPids : 0));
        const bool drop = page.m_FilterMode == 0;
        filter.Mode() = static_cast<uint8_t>((filter.Mode() & ~1) | (drop ? 1 : 0));
        // The PID filter has no control on this page; its drop bit follows the service filter so
        // that both work in the same direction.
        pids.Mode() = static_cast<uint8_t>((pids.Mode() & ~1) | (drop ? 1 : 0));
        if (page.m_SiProcessing) {
            ComboBox& services = page.Services();
            if (ComboShowsPlaceholder(services)) {
                filter.Count() = 0;
            } else {
                // The stream the filter applies to: the identification last read from the
                // input, else the identities the input locks on.
                const size_t at = RoutingLayout::InputStreamId(i);
                uint16_t ts = d.U16(at), on = d.U16(at + 2);
                // Both values zero counts as no identification read. One of them alone may be zero
                // and is still used.
                if (ts == 0 && on == 0) {
                    // The first two inputs keep their identities in the card record, the others in
                    // the card data area.
                    if (i < 2) {
                        const CardRecord& rec = Card(CurrentUnit, CurrentCard);
                        ts = rec.U16(CardRecord::Channel(i).transportStreamId);
                        on = rec.U16(CardRecord::Channel(i).originalNetworkId);
                    } else {
                        ts = d.InputTsId(i);
                        on = d.InputOnId(i);
                    }
                }
                filter.SetTransportStreamId(ts);
                filter.SetOriginalNetworkId(on);
                const int count =
                    std::min(services.GetCount(), int{ServiceFilterTable::kMaxServices});
                filter.Count() = static_cast<uint8_t>(count);
                for (int k = 0; k < count; ++k) {
                    filter.ComponentByte(k) = 0;
                    // Starts from the stored ID, so an entry that does not read as a number leaves
                    // the table's value in place.
                    uint16_t sid = filter.ServiceId(k);
                    ReadHexWord(services.GetLBText(k), sid);
                    filter.SetServiceId(k, sid);
                }
            }
        } else {
            // Without the processing the output passes the whole input.
            filter.Mode() |= ServiceFilterTable::kDrop;
            pids.Mode() |= 1;
            filter.Count() = 0;
        }
    }

    // Examples with the CAT box set: 0x33 becomes 0x3B on a full page and 0x11 becomes 0x19 on a
    // reduced one. With the processing off, no CAT bit is set.
    if (page.m_SiProcessing) word = static_cast<uint16_t>(word | (page.m_Cat ? 0x08 : 0));
    OperatorIdList operators = OperatorIdListOf(d, o, i);
    operators.Count() = (word & 0x08) ? 1 : 0;
    uint16_t caSystem = operators.From(0), operatorId = operators.To(0);
    ReadHexWord(page.m_CaSystemId, caSystem);
    ReadHexWord(page.m_OperatorId, operatorId);
    // The IDs are stored even when the count is 0, so they are back on the page when the CAT box
    // is set again.
    operators.Set(0, caSystem, operatorId);

    PidRemapTable remapTable = PidRemapOf(d, o, i);
    ComboBox& remaps = page.Remaps();
    if (ComboShowsPlaceholder(remaps)) {
        remapTable.Count() = 0;
    } else {
        // The count is written before the entries are parsed, and it includes them all. A text
        // that does not match the pattern leaves its slot as it was.
        const int count = std::min(remaps.GetCount(), page.m_RemapMax);
        remapTable.Count() = static_cast<uint8_t>(count);
        for (int k = 0; k < count; ++k) {
            unsigned from = 0, to = 0;
            // Example: "0100 ==> 0200" gives 0x0100 and 0x0200.
            if (std::sscanf(remaps.GetLBText(k).c_str(), "%x ==> %x", &from, &to) == 2)
                remapTable.Set(k, static_cast<uint16_t>(from), static_cast<uint16_t>(to));
        }
    }

    // An output takes its stream from one input only: the tables of the others stay empty.
    for (int j = 0; j < 4; ++j) {
        if (j == i) continue;
        ServiceFilterTable otherFilter = ServiceFilterOf(d, o, j);
        // The drop bit has to go as well: an empty pass filter lets nothing through, but an empty
        // drop filter would add the whole of input j to this output.
        otherFilter.Mode() &= static_cast<uint8_t>(~1);
        otherFilter.Count() = 0;
        PidFilterTable otherPids = PidFilterOf(d, o, j);
        otherPids.Mode() &= static_cast<uint8_t>(~1);
        otherPids.Count() = 0;
        ServiceRemapOf(d, o, j).Count() = 0;
        PidRemapOf(d, o, j).Count() = 0;
        CaIdSelection ca = CaIdSelectionOf(d, o, j);
        ca.Flags() &= static_cast<uint8_t>(~1);
        ca.Count() = 0;
    }

    const size_t id = RoutingLayout::OutputId(o);
    d.SetI32(id, page.m_Manual);
    if (page.m_Manual) {
        // Typed identities are hexadecimal from now on.
        HexIdDisplay = 1;
        uint16_t ts = d.U16(id + 4), on = d.U16(id + 6);
        // The ON-ID is examined only once the TS-ID has been accepted. A refused field keeps its
        // stored value, since the write is skipped.
        if (CheckDecimalHexInput(&page, page.m_TsId, ts)) {
            d.SetU16(id + 4, ts);
            if (CheckDecimalHexInput(&page, page.m_OnId, on)) d.SetU16(id + 6, on);
        }
    } else {
        // Reads the data area for every output. For the first two this depends on
        // StoreFrontEndIds, whose DiveSf form copies those inputs' identities there too.
        d.SetU16(id + 4, d.InputTsId(o));
        d.SetU16(id + 6, d.InputOnId(o));
    }
    si.SetWord(SiConfiguration::kFlags, word);
}

// Looks for IDs that would leave an output more than once, taking the outputs in turn. Returns 1
// after the last output and 0 as soon as the user presses Cancel. It reads only the tables, so the
// pages must have been stored before.
int Karte_Quad_SF_Config_Sheet::CheckRoutingConflicts() {
    CardDataArea& d = Data();
    char text[96];
    for (int o = 0; o < Outputs(); ++o) {
        // Service IDs that pass: those of the pass filters that are not remapped away, and
        // every remap target (up to 4 x 128 + 4 x 128).
        std::vector<uint16_t> services;
        for (int j = 0; j < 4; ++j) {
            const ServiceFilterTable filter = ServiceFilterOf(d, o, j);
            const ServiceRemapTable remaps = ServiceRemapOf(d, o, j);
            const int remapCount = std::min<int>(remaps.Count(), ServiceRemapTable::kMax);
            // The entries of a drop filter are the IDs held back, so they are not counted as
            // passed.
            if (filter.IsDrop()) continue;
            const int count = std::min<int>(filter.Count(), ServiceFilterTable::kMaxServices);
            for (int k = 0; k < count; ++k) {
                const uint16_t sid = filter.ServiceId(k);
                bool remapped = false;
                // An ID remapped at the same input leaves under its new number. Example: 0x0065
                // and 0x0066 pass and 0x0065 is remapped to 0x0066; the list then holds 0x0066
                // twice and the conflict is reported.
                for (int m = 0; m < remapCount && !remapped; ++m) remapped = remaps.From(m) == sid;
                if (!remapped) services.push_back(sid);
            }
        }
        for (int j = 0; j < 4; ++j) {
            const ServiceRemapTable remaps = ServiceRemapOf(d, o, j);
            const int remapCount = std::min<int>(remaps.Count(), ServiceRemapTable::kMax);
            // Targets are collected for all four inputs, including those skipped above for their
            // drop filter.
            for (int m = 0; m < remapCount; ++m) services.push_back(remaps.To(m));
        }
        uint16_t twice = 0;
        // At most one service conflict is reported per output; OK goes on to the PIDs of the same
        // output.
        if (FirstEqualPair(services, twice)) {
            std::snprintf(text, sizeof text,
                          "The Servic-ID (0x%.4X) is passed serveral times in output %X!",
                          unsigned{twice}, o + 10);
            if (MessageBox(this, text, kConflictCaption, MB_OKCANCEL | MB_ICONEXCLAMATION) ==
                IDCANCEL)
                return 0;
        }

        // PIDs likewise (up to 4 x 255 + 4 x 255); the null PID may come from many.
        std::vector<uint16_t> pids;
        for (int j = 0; j < 4; ++j) {
            const PidFilterTable filter = PidFilterOf(d, o, j);
            const PidRemapTable remaps = PidRemapOf(d, o, j);
            if (filter.Mode() & 1) continue;
            for (int k = 0; k < filter.Count(); ++k) {
                const uint16_t pid = PidOf(filter.Pid(k));
                bool remapped = false;
                // Both sides go through PidOf, so the two table entries are compared in the same
                // form.
                for (int m = 0; m < remaps.Count() && !remapped; ++m)
                    remapped = PidOf(remaps.From(m)) == pid;
                if (!remapped) pids.push_back(pid);
            }
        }
        for (int j = 0; j < 4; ++j) {
            const PidRemapTable remaps = PidRemapOf(d, o, j);
            for (int m = 0; m < remaps.Count(); ++m) pids.push_back(PidOf(remaps.To(m)));
        }
        // Unlike the services, each equal pair brings its own message: a PID present three times
        // is reported three times unless the user cancels.
        for (size_t a = 0; a < pids.size(); ++a)
            for (size_t b = a + 1; b < pids.size(); ++b) {
                if (pids[a] != pids[b] || pids[a] == kNullPid) continue;
                std::snprintf(text, sizeof text,
                              "The PID (0x%.4X) is passed serveral times in output %X!",
                              unsigned{pids[a]}, o + 10);
                if (MessageBox(this, text, kConflictCaption, MB_OKCANCEL | MB_ICONEXCLAMATION) ==
                    IDCANCEL)
                    return 0;
            }
    }
    return 1;
}

int Karte_ServFilter_Config_Sheet::CheckOfflineRoutingConflicts() {
    // The qualified name is needed because this member hides the free function of the same name;
    // without it the call would look up the member, which takes no argument.
    return ::koprana::CheckOfflineRoutingConflicts(this);
}

}  // namespace koprana
