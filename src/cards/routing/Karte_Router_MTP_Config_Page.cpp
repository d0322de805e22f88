/*
 * Shows and edits, for one output at a time, where each SI table comes from, its PID, its
 * repetition rate and the output's identification. Show loads the card's words into the controls
 * and at the same time writes defaults and dependent values back to the card. Store reads the
 * controls and stops at the first invalid field. Clicks and edits mainly raise flags in `requests`
 * instead of acting at once, and showing_ keeps the page's own writes from counting as edits. NIT
 * settings belong to output A and are copied to the outputs that follow it.
 */
#include "cards/routing/Karte_Router_MTP_Config_Page.h"

#include <cstdio>
#include <cstdlib>

#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/routing/SiTableRows.h"
#include "project/Globals.h"
#include "project/RoutingTables.h"
#include "resources/Templates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;
using SI = SiConfiguration;

enum class Buffered { Si, Nit, Eit, Always };

// A row of the tab: its table code, where its source and PID words lie in the output's
// SiConfiguration (-1: none), its rate word, the rate's maximum and standard value, and the
// buffering box that shows it.
struct RowSpec {
    // 0xFFFF stands for the PMT, a row that has a rate but no source or PID to choose.
    uint16_t code;
    // Rate word 0 holds the "auto"/"manuell" mode, so the tables' words start at 1. The maximum
    // also limits what may be typed.
    int source, pid, rate, maximum, standard;
    Buffered shownBy;
    // The name that CheckRepeatRate gets for a rate typed in this row.
    const char* name;
};

// The TSR_ row numbers index this table directly, so its order must stay in step with them.
constexpr RowSpec kRows[TSR_ROW_COUNT] = {
    {SiTableCode::kPat, SI::kPatSource, SI::kPatPid, 1, 500, 200, Buffered::Si, "PAT"},
    {0xFFFF, -1, -1, 2, 500, 200, Buffered::Si, "PMT"},
    {SiTableCode::kCat, SI::kCatSource, SI::kCatPid, 3, 500, 200, Buffered::Si, "CAT"},
    {SiTableCode::kSdtActual, SI::kSdtActualSource, SI::kSdtActualPid, 6, 2000, 1000, Buffered::Si,
     "SDTactual"},
    {SiTableCode::kSdtOther, SI::kSdtOtherSource, SI::kSdtOtherPid, 7, 10000, 5000, Buffered::Si,
     "SDTother"},
    {SiTableCode::kBat, SI::kBatSource, SI::kBatPid, 5, 10000, 5000, Buffered::Si, "BAT"},
    {SiTableCode::kNit, SI::kNitSource, SI::kNitPid, 4, 10000, 5000, Buffered::Nit, "NIT"},
    {SiTableCode::kEitActual, SI::kEitActualSource, SI::kEitActualPid, 8, 2000, 1000, Buffered::Eit,
     "EITactual (pf)"},
    {SiTableCode::kEitActualSchedule, SI::kEitScheduleSource, SI::kEitSchedulePid, 10, 10000, 5000,
     Buffered::Eit, "EITactual (sch)"},
    {SiTableCode::kEitOther, SI::kEitOtherSource, SI::kEitOtherPid, 9, 10000, 5000, Buffered::Eit,
     "EITother (pf)"},
    {SiTableCode::kEitOtherSchedule, SI::kEitOtherScheduleSource, SI::kEitOtherSchedulePid, 11,
     10000, 5000, Buffered::Eit, "EITother (sch)"},
    {SiTableCode::kTdt, SI::kTdtSource, -1, -1, 0, 0, Buffered::Always, "TDT/TOT"},
};

// The rates a "manuell" store checks, in its order; the EIT actual schedule rate is also
// the EIT other schedule rate.
constexpr int kSiRates[] = {TSR_PAT, TSR_PMT, TSR_CAT, TSR_BAT, TSR_SDT_ACTUAL, TSR_SDT_OTHER};
constexpr int kEitRates[] = {TSR_EIT_ACTUAL_PF, TSR_EIT_ACTUAL_SCH, TSR_EIT_OTHER_PF};

int Source(int row) {
    return TsrRowControlId(row, TSR_SOURCE);
}
int PidField(int row) {
    return TsrRowControlId(row, TSR_PID);
}
int RateField(int row) {
    return TsrRowControlId(row, TSR_RATE);
}
size_t Offset(int value) {
    // A -1 from kRows would turn into a huge offset, so rows without a source or PID must be
    // sorted out before the call.
    return static_cast<size_t>(value);
}

std::string IdText(uint16_t value) {
    char text[16];
    // The display base is a setting shared with other pages: 0x0011 reads "0011" in hexadecimal
    // and "0017" in decimal.
    std::snprintf(text, sizeof text, HexIdDisplay ? "%.4X" : "%.4d", static_cast<int>(value));
    return text;
}

// The outputs that follow output A's NIT settings: B, C while its tab may exist, D likewise.
bool FollowsOutputA(const CardDataArea& d, int o) {
    return o == 1 || (o == 2 && OutputCExists(d)) || (o == 3 && OutputDExists(d));
}

}  // namespace

Karte_Router_MTP_Config_Page::Karte_Router_MTP_Config_Page()
    : PropertyPage(*FindTemplate(IDD_TSR_TAB)) {
    for (int id : {IDC_TSR_ID_BASE, IDC_TSR_PID_BASE})
        On(id, Notify::Clicked, [this] { requests.baseToggle = true; });
    for (int id : {IDC_TSR_MANUAL, IDC_TSR_BUFFER_SI, IDC_TSR_BUFFER_EIT, IDC_TSR_PROCESS_CAT})
        On(id, Notify::Clicked, [this] { SettingsChanged(); });
    for (int id : {static_cast<int>(IDC_TSR_RATE_MODE), Source(TSR_CAT), Source(TSR_NIT),
                   Source(TSR_SDT_ACTUAL), Source(TSR_SDT_OTHER), Source(TSR_EIT_ACTUAL_PF),
                   Source(TSR_EIT_OTHER_PF), static_cast<int>(IDC_TSR_PRIORITY_PF)})
        On(id, Notify::SelChange, [this] { SettingsChanged(); });
    // The other EIT rows copy these two values, so the change is reported when the field is left
    // and not at each key.
    for (int id : {PidField(TSR_EIT_ACTUAL_PF), RateField(TSR_EIT_ACTUAL_SCH)})
        On(id, Notify::KillFocus, [this] { SettingsChanged(); });
    // These boxes change what the entries of the source lists mean, so they raise their own
    // request: Store must still read the lists with the old flags.
    for (int id : {IDC_TSR_PROCESS_SI, IDC_TSR_PROCESS_EIT})
        On(id, Notify::Clicked, [this] { ProcessingChanged(); });
    On(IDC_TSR_PROCESS_NIT, Notify::Clicked, [this] {
        SettingsChanged();
        OnNitBox(false);
    });
    // Unlike the NIT processing box above, this one raises processingChanged, and it tells
    // OnNitBox to name the buffering in its message.
    On(IDC_TSR_BUFFER_NIT, Notify::Clicked, [this] {
        ProcessingChanged();
        OnNitBox(true);
    });
    // Only what a person types counts: showing the tab writes the field too.
    On(PidField(TSR_NIT), Notify::EditChange, [this] {
        if (!showing_) requests.nitChanged = true;
    });
    On(IDC_TSR_CAT_CONFIG, Notify::Clicked, [this] { requests.catDialog = true; });
    On(IDC_TSR_LOAD, Notify::Clicked, [this] { requests.load = true; });
    On(IDC_TSR_SAVE, Notify::Clicked, [this] { requests.save = true; });
    On(IDC_TSR_STANDARD_RATES, Notify::Clicked, [this] { SetStandardRepeatRates(); });
}

bool Karte_Router_MTP_Config_Page::OnInitDialog() {
    requests = {};
    ComboBox& mode = Ctrl<ComboBox>(IDC_TSR_RATE_MODE);
    mode.ResetContent();
    mode.AddString("auto");
    // The index is the stored mode: 0 is "auto", and 1 is "manuell", the mode in which the rate
    // fields are shown and stored.
    mode.AddString("manuell");
    // Set around the base call, so that fields written while the dialog is being built raise no
    // request.
    showing_ = true;
    PropertyPage::OnInitDialog();
    showing_ = false;
    return true;
}

bool Karte_Router_MTP_Config_Page::OnSetActive() {
    // Loading the controls is no edit of the person's.
    showing_ = true;
    const bool shown = PropertyPage::OnSetActive();
    showing_ = false;
    return shown;
}

void Karte_Router_MTP_Config_Page::DoDataExchange(DataExchange& dx) {
    DDX_Check(dx, IDC_TSR_BUFFER_SI, bufferSi_);
    DDX_Check(dx, IDC_TSR_PROCESS_SI, processSi_);
    DDX_Check(dx, IDC_TSR_BUFFER_NIT, bufferNit_);
    DDX_Check(dx, IDC_TSR_PROCESS_NIT, processNit_);
    DDX_Check(dx, IDC_TSR_BUFFER_EIT, bufferEit_);
    DDX_Check(dx, IDC_TSR_PROCESS_EIT, processEit_);
    DDX_Check(dx, IDC_TSR_PROCESS_CAT, processCat_);
    DDX_Check(dx, IDC_TSR_MANUAL, manual_);
    DDX_CBIndex(dx, IDC_TSR_RATE_MODE, mode_);
    for (int r = 0; r < TSR_ROW_COUNT; ++r) {
        // The TDT/TOT row has no PID word, but its field shows the fixed PID and so takes part in
        // the exchange.
        if (kRows[r].pid >= 0 || r == TSR_TDT) DDX_Text(dx, PidField(r), pid_[Offset(r)]);
        if (kRows[r].rate >= 0) DDX_Text(dx, RateField(r), rate_[Offset(r)]);
    }
    DDX_Text(dx, IDC_TSR_TS_ID, tsId_);
    DDX_Text(dx, IDC_TSR_ON_ID, onId_);
}

void Karte_Router_MTP_Config_Page::SettingsChanged() {
    if (!showing_) requests.settingsChanged = true;
}

void Karte_Router_MTP_Config_Page::ProcessingChanged() {
    if (!showing_) requests.processingChanged = true;
}

void Karte_Router_MTP_Config_Page::OnNitBox(bool buffering) {
    // With a static or dynamic NIT configured, the box may not be switched off. The user gets a
    // message and no nitChanged request is raised; the next Show ticks both NIT boxes again.
    if (StaticOrDynamicNit()) {
        const std::string what =
            buffering ? "Die 'Zwischenspeicherung der NIT" : "Das 'NIT-Processing";
        MessageBox(this,
                   what +
                       "' kann nicht deaktiviert werden!\n\nEs wurde eine statische/dynamische "
                       "NIT im Dialog 'Netzwerk (NIT)' konfiguriert!\n",
                   "Information", MB_OK | MB_ICONINFORMATION);
    } else {
        requests.nitChanged = true;
    }
}

void Karte_Router_MTP_Config_Page::Enable(int id, bool on) {
    GetDlgItem(id)->EnableWindow(on);
}

void Karte_Router_MTP_Config_Page::ShowControl(int id, bool on) {
    GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void Karte_Router_MTP_Config_Page::ShowRow(int row, bool shown) {
    ShowControl(TsrRowControlId(row, TSR_LABEL), shown);
    if (kRows[row].source >= 0) ShowControl(Source(row), shown);
    if (kRows[row].pid >= 0 || row == TSR_TDT) ShowControl(PidField(row), shown);
    // Rate fields need two conditions: the table is buffered and the mode is "manuell".
    if (kRows[row].rate >= 0) ShowControl(RateField(row), shown && mode_ == 1);
}

void Karte_Router_MTP_Config_Page::ShowRows() {
    // Works from the check box members and mode_, so these must hold the output's values before
    // the call.
    for (int r = 0; r < TSR_ROW_COUNT; ++r) {
        bool shown = true;
        switch (kRows[r].shownBy) {
            case Buffered::Si: shown = bufferSi_ != 0; break;
            case Buffered::Nit: shown = bufferNit_ != 0; break;
            case Buffered::Eit: shown = bufferEit_ != 0; break;
            case Buffered::Always: break;
        }
        ShowRow(r, shown);
    }
    ShowControl(IDC_TSR_PROCESS_SI, bufferSi_ != 0);
    ShowControl(IDC_TSR_PROCESS_NIT, bufferNit_ != 0);
    ShowControl(IDC_TSR_PROCESS_EIT, bufferEit_ != 0);
    // The CAT box and its dialog button need SI buffering and SI processing together; one of them
    // alone hides both.
    const bool cat = bufferSi_ && processSi_;
    ShowControl(IDC_TSR_PROCESS_CAT, cat);
    ShowControl(IDC_TSR_CAT_CONFIG, cat);
    const bool priority = bufferEit_ && processEit_;
    for (int id : {IDC_TSR_PRIORITY_LABEL_PF, IDC_TSR_PRIORITY_PF, IDC_TSR_PRIORITY_LABEL_SCH,
                   IDC_TSR_PRIORITY_SCH})
        ShowControl(id, priority);
    // The rate mode and the button for the standard rates stay as long as at least one group of
    // tables is buffered.
    const bool rates = bufferSi_ || bufferNit_ || bufferEit_;
    for (int id : {IDC_TSR_RATE_LABEL, IDC_TSR_RATE_MODE, IDC_TSR_STANDARD_RATES})
        ShowControl(id, rates);
}

void Karte_Router_MTP_Config_Page::Fill(int row, uint16_t value, int processing) {
    // Global processing is a setting of the whole card and not of the output, so it is read here
    // instead of being passed by the callers.
    FillSiTableModeCombo(Ctrl<ComboBox>(Source(row)), value, processing, kRows[row].code,
                         GlobalSiProcessing(Data()));
}

void Karte_Router_MTP_Config_Page::Read(int row, uint16_t& word, int processing) const {
    ReadSiTableModeCombo(Ctrl<ComboBox>(Source(row)), word, processing, kRows[row].code);
}

void Karte_Router_MTP_Config_Page::ShowSiTablePid(int output, int processing, uint16_t code) {
    using namespace SiTableCode;
    // Despite showing a value, this also corrects the stored PID. A CAT with PID 0 gets 0x0001 in
    // the card's data and "0001" in its field.
    const SiConfiguration si = SiConfigurationOf(Data(), output);
    int row = 0;
    while (row < TSR_ROW_COUNT && kRows[row].code != code) ++row;
    // A table code without a row changes neither the data nor the page.
    if (row == TSR_ROW_COUNT) return;
    // Has to return before the PID offset is formed, since this row's PID position is -1. DVB
    // fixes the PID of TDT and TOT at 0x0014.
    if (code == kTdt) {
        pid_[Offset(row)] = IdText(0x0014);
        return;
    }
    const size_t at = Offset(kRows[row].pid);
    uint16_t pid = si.Word(at);
    const uint16_t source = si.Word(Offset(kRows[row].source));
    switch (code) {
        // The PAT lies on PID 0 by the MPEG standard, so a different stored value is overwritten.
        case kPat: pid = 0; break;
        case kCat:
            if (pid == 0) pid = 0x0001;
            // Source 0 under processing leaves no choice of PID: the field is locked at the
            // standard 0x0001. With an input selected, or without processing, the stored PID stays
            // and can be typed.
            if ((source & 7) == 0 && processing) {
                Enable(PidField(row), false);
                pid = 0x0001;
            } else {
                Enable(PidField(row), true);
            }
            break;
        case kNit:
            if (pid == 0) pid = 0x0010;
            // A configured static or dynamic NIT forces the standard PID 0x0010, even over a
            // different stored one.
            if (StaticOrDynamicNit()) {
                Enable(PidField(row), false);
                pid = 0x0010;
            } else {
                Enable(PidField(row), true);
            }
            break;
        case kSdtActual:
        case kSdtOther:
        // DVB puts SDT and BAT on the same PID, so the three rows get 0x0011 regardless of what
        // was stored.
        case kBat: pid = 0x0011; break;
        case kEitActual:
            if (pid == 0) pid = 0x0012;
            if ((source & 0x0F) == 0 && processing) {
                Enable(PidField(row), false);
                pid = 0x0012;
            } else {
                Enable(PidField(row), true);
            }
            break;
        case kEitActualSchedule:
        case kEitOtherSchedule:
            // Follows the same rule as present/following, but leaves the state of the field alone.
            if (pid == 0 || ((source & 0x0F) == 0 && processing)) pid = 0x0012;
            break;
        default:  // EIT other present/following
            if (pid == 0) pid = 0x0012;
            break;
    }
    // Writing the PID back lets later steps copy it: Show passes the corrected EIT actual PID on
    // to the other EIT rows.
    si.SetWord(at, pid);
    pid_[Offset(row)] = IdText(pid);
}

void Karte_Router_MTP_Config_Page::Show(int o) {
    using namespace SiTableCode;
    CardDataArea& d = Data();
    const SiConfiguration si = SiConfigurationOf(d, o);
    const RepetitionRates rates = RepetitionRatesOf(d, o);
    const bool globalSi = GlobalSiProcessing(d);
    // Stays set until the controls are written at the end; without it, showing an output would
    // look like a NIT edit.
    showing_ = true;

    // 1-2: the file buttons of outputs A and B; the check boxes.
    if (o >= 2) {
        ShowControl(IDC_TSR_LOAD, false);
        ShowControl(IDC_TSR_SAVE, false);
    }
    // Bits 0 to 3 switch the processing of SI, EIT, NIT and CAT, bits 4 to 6 the buffering of SI,
    // EIT and NIT. 0x11 therefore means that SI is buffered and processed.
    const uint16_t flags = si.Word(SI::kFlags);
    bufferSi_ = (flags >> 4) & 1;
    processSi_ = flags & 1;
    bufferNit_ = (flags >> 6) & 1;
    processNit_ = (flags >> 2) & 1;
    // A configured static or dynamic NIT needs both, so the boxes are ticked whatever the flags
    // say.
    if (StaticOrDynamicNit()) bufferNit_ = processNit_ = 1;
    // Outputs B to D take the NIT settings of output A, so their boxes are for reading only.
    if (o > 0) {
        Enable(IDC_TSR_BUFFER_NIT, false);
        Enable(IDC_TSR_PROCESS_NIT, false);
    }
    bufferEit_ = (flags >> 5) & 1;
    processEit_ = (flags >> 1) & 1;
    processCat_ = (flags >> 3) & 1;
    Enable(IDC_TSR_CAT_CONFIG, processCat_ != 0);

    // 3-4: rows; the display bases and the output identification.
    mode_ = rates.Rate(0) & 1;
    // Noted before the IDs become text, so that Store can later parse them in the base they were
    // shown in.
    shownBase_.Note();
    // Comes after the check boxes and the mode have been loaded, because ShowRows reads those
    // members.
    ShowRows();
    SetDlgItemText(IDC_TSR_ID_BASE, HexIdDisplay ? "hex.\n\nhex." : "dez.\n\ndez.");
    SetDlgItemText(IDC_TSR_PID_BASE, HexIdDisplay ? "[hex]" : "[dez]");
    // The block starts with a 32-bit manual flag, followed by the transport stream ID at +4 and
    // the original network ID at +6.
    const size_t id = RoutingLayout::OutputId(o);
    manual_ = d.I32(id) != 0 ? 1 : 0;
    tsId_ = IdText(d.U16(id + 4));
    onId_ = IdText(d.U16(id + 6));
    Enable(IDC_TSR_TS_ID, manual_ != 0);
    Enable(IDC_TSR_ON_ID, manual_ != 0);

    // 5: the default input: the first with a drop filter on this output, else the own one.
    uint16_t defaultInput = static_cast<uint16_t>(o + 1);
    // Inputs count from 1 here. Output A without a drop filter gets 1; if input C (i = 2) is the
    // first with one, the default is 3.
    for (int i = 0; i < 4; ++i)
        if (ServiceFilterOf(d, o, i).IsDrop()) {
            defaultInput = static_cast<uint16_t>(i + 1);
            break;
        }
    // Set by Store when SI processing was on before the boxes changed. The sources chosen under it
    // are replaced once by the default input; clearing the mark keeps later showings from doing it
    // again.
    if (siWasOn_) {
        for (size_t at : {SI::kPatSource, SI::kSdtActualSource, SI::kBatSource})
            si.SetWord(at, defaultInput);
        // The CAT gets the default only if processing is now off and its low three bits name no
        // input; a chosen input survives.
        if (!processSi_ && (si.Word(SI::kCatSource) & 7) == 0)
            si.SetWord(SI::kCatSource, defaultInput);
        siWasOn_ = false;
    }

    // 6-7: PAT, CAT, NIT; the SDTs and the BAT.
    Fill(TSR_PAT, si.Word(SI::kPatSource), processSi_);
    ShowSiTablePid(o, processSi_, kPat);
    Fill(TSR_CAT, si.Word(SI::kCatSource) & 7, processSi_);
    ShowSiTablePid(o, processSi_, kCat);
    Fill(TSR_NIT, si.Word(SI::kNitSource), processNit_);
    ShowSiTablePid(o, processNit_, kNit);
    // Must follow ShowSiTablePid, which enables the NIT PID field when no static or dynamic NIT is
    // set.
    if (o > 0) {
        Enable(Source(TSR_NIT), false);
        Enable(PidField(TSR_NIT), false);
    }
    Fill(TSR_SDT_ACTUAL, si.Word(SI::kSdtActualSource), processSi_);
    ShowSiTablePid(o, processSi_, kSdtActual);
    // Without processing, SDT other comes from the same input as SDT actual. With global
    // processing its source is fixed at 8.
    if (!processSi_)
        si.SetWord(SI::kSdtOtherSource, si.Word(SI::kSdtActualSource));
    else if (globalSi)
        si.SetWord(SI::kSdtOtherSource, 8);
    Fill(TSR_SDT_OTHER, si.Word(SI::kSdtOtherSource), processSi_);
    ShowSiTablePid(o, processSi_, kSdtOther);
    Fill(TSR_BAT, si.Word(SI::kBatSource), processSi_);
    ShowSiTablePid(o, processSi_, kBat);

    // 8-9: the EIT actual rows; the schedule follows present/following.
    if (eitWasOn_) {
        // The same one-time reset as for the SI tables, here for EIT sources chosen while EIT
        // processing was on.
        for (size_t at : {SI::kEitActualSource, SI::kEitScheduleSource, SI::kEitOtherSource})
            si.SetWord(at, defaultInput);
        eitWasOn_ = false;
    }
    Fill(TSR_EIT_ACTUAL_PF, si.Word(SI::kEitActualSource), processEit_);
    ShowSiTablePid(o, processEit_, kEitActual);
    si.SetWord(SI::kEitScheduleSource, si.Word(SI::kEitActualSource));
    Fill(TSR_EIT_ACTUAL_SCH, si.Word(SI::kEitScheduleSource), processEit_);
    // Copied after ShowSiTablePid has corrected the present/following PID, so the schedule gets
    // the corrected value.
    si.SetWord(SI::kEitSchedulePid, si.Word(SI::kEitActualPid));
    ShowSiTablePid(o, processEit_, kEitActualSchedule);

    // 10: the EIT other rows take the actual source (their priority bits stay) unless they
    // are generated or global.
    const uint16_t actual = si.Word(SI::kEitActualSource);
    // Replaces the low four bits only: a word of 0x23 with actual source 2 becomes 0x22.
    auto takeActual = [&si, actual](size_t at) {
        si.SetWord(at, static_cast<uint16_t>((si.Word(at) & 0xF0) | (actual & 0x0F)));
    };
    if (!processEit_) {
        takeActual(SI::kEitOtherSource);
        si.SetWord(SI::kEitOtherScheduleSource, si.Word(SI::kEitOtherSource));
    } else {
        // Source 8 goes into the low bits and the priority stays, so 0x20 becomes 0x28.
        if (globalSi)
            for (size_t at : {SI::kEitOtherSource, SI::kEitOtherScheduleSource})
                si.SetWord(at, static_cast<uint16_t>((si.Word(at) & 0xF0) | 8));
        // An input chosen for EIT actual binds EIT other to it and locks the list. With source 0
        // or global processing the list is free.
        if (actual != 0 && !globalSi) {
            takeActual(SI::kEitOtherSource);
            si.SetWord(SI::kEitOtherScheduleSource, si.Word(SI::kEitOtherSource));
            Enable(Source(TSR_EIT_OTHER_PF), false);
        } else {
            Enable(Source(TSR_EIT_OTHER_PF), true);
        }
    }
    // Bits 4 to 7 hold the priority, which has lists of its own, so they are masked off for the
    // source lists.
    Fill(TSR_EIT_OTHER_PF, si.Word(SI::kEitOtherSource) & 0x0F, processEit_);
    Fill(TSR_EIT_OTHER_SCH, si.Word(SI::kEitOtherScheduleSource) & 0x0F, processEit_);
    for (size_t at : {SI::kEitOtherPid, SI::kEitOtherSchedulePid})
        si.SetWord(at, si.Word(SI::kEitActualPid));
    ShowSiTablePid(o, processEit_, kEitOther);
    ShowSiTablePid(o, processEit_, kEitOtherSchedule);

    // 11: priorities, TDT/TOT.
    if (processEit_ && processSi_ && (si.Word(SI::kEitOtherSource) & 0x0F) != 0)
        for (int c : {IDC_TSR_PRIORITY_LABEL_PF, IDC_TSR_PRIORITY_PF, IDC_TSR_PRIORITY_LABEL_SCH,
                      IDC_TSR_PRIORITY_SCH})
            ShowControl(c, false);
    // Filled even when hidden, because Store reads the present/following priority whether or not
    // it can be seen.
    FillSiTableModeCombo(Ctrl<ComboBox>(IDC_TSR_PRIORITY_PF), si.Word(SI::kEitOtherSource),
                         processEit_, kPriority, globalSi);
    FillSiTableModeCombo(Ctrl<ComboBox>(IDC_TSR_PRIORITY_SCH), si.Word(SI::kEitOtherScheduleSource),
                         processEit_, kPrioritySchedule, globalSi);
    // TDT/TOT has no processing box, so 1 is passed here and again when Store reads the list.
    Fill(TSR_TDT, si.Word(SI::kTdtSource), 1);
    ShowSiTablePid(o, 1, kTdt);

    // 12: rates outside their range become the standard rates.
    for (int r = 0; r < TSR_ROW_COUNT; ++r) {
        const RowSpec& row = kRows[r];
        if (row.rate < 0) continue;
        uint16_t rate = rates.Rate(row.rate);
        // Rates from 1 to the row's maximum stay. For the PAT a stored 0 or 600 becomes 200, in
        // the card's data as well as in the field.
        if (rate == 0 || rate > row.maximum) {
            rate = static_cast<uint16_t>(row.standard);
            rates.SetRate(row.rate, rate);
        }
        rate_[Offset(r)] = std::to_string(rate);
    }

    // 13.
    UpdateData(false);
    // Released only after UpdateData has written the NIT PID field, whose change event would
    // otherwise count as typing.
    showing_ = false;
}

int Karte_Router_MTP_Config_Page::Store(int o, bool afterProcessingChange) {
    using namespace SiTableCode;
    // Returns 1 when everything is stored. At a refused field it returns 0 with the focus there,
    // and what was written before that point stays in the card.
    CardDataArea& d = Data();
    const SiConfiguration si = SiConfigurationOf(d, o);
    const RepetitionRates rates = RepetitionRatesOf(d, o);
    // Does nothing unless output A is being stored. SiConfiguration is a view of the card's data,
    // so a SetWord on it changes the other output directly.
    auto toFollowers = [&d, o](auto&& apply) {
        if (o != 0) return;
        for (int other = 1; other < 4; ++other)
            if (FollowsOutputA(d, other)) apply(SiConfigurationOf(d, other));
    };

    // 1: the combo boxes are read with the processing flags they were filled with.
    if (!afterProcessingChange) {
        UpdateData(true);
    } else {
        // The members still hold the old box states here, and the card's flags are the old ones
        // too. What was on is noted for the source reset in the next Show.
        const uint16_t flags = si.Word(SI::kFlags);
        siWasOn_ = (flags & 1) != 0;
        eitWasOn_ = (flags & 2) != 0;
    }

    // 2-5: the sources.
    uint16_t word = si.Word(SI::kPatSource);
    Read(TSR_PAT, word, processSi_);
    si.SetWord(SI::kPatSource, word);
    word = si.Word(SI::kCatSource);
    Read(TSR_CAT, word, processSi_);
    StoreCatSource(d, o, word);
    // On the other outputs the NIT list is locked, so their word is written only from here,
    // through output A.
    if (o == 0) {
        word = si.Word(SI::kNitSource);
        Read(TSR_NIT, word, processSi_);
        si.SetWord(SI::kNitSource, word);
        toFollowers([word](const SiConfiguration& other) { other.SetWord(SI::kNitSource, word); });
    }
    uint16_t sdt = si.Word(SI::kSdtActualSource);
    Read(TSR_SDT_ACTUAL, sdt, processSi_);
    si.SetWord(SI::kSdtActualSource, sdt);
    word = si.Word(SI::kSdtOtherSource);
    // With processing off, the list of SDT other is not read and the input just chosen for SDT
    // actual is taken.
    if (processSi_)
        Read(TSR_SDT_OTHER, word, processSi_);
    else
        word = sdt;
    si.SetWord(SI::kSdtOtherSource, word);
    // The BAT has no choice of its own: its list is not read and it takes the source of SDT
    // actual.
    si.SetWord(SI::kBatSource, sdt);
    word = si.Word(SI::kEitActualSource);
    Read(TSR_EIT_ACTUAL_PF, word, processEit_);
    si.SetWord(SI::kEitActualSource, word);
    si.SetWord(SI::kEitScheduleSource, word);
    const uint16_t eitActual = word;
    word = si.Word(SI::kEitOtherSource);
    Read(TSR_EIT_OTHER_PF, word, processEit_);
    // Source and priority share one word, so the second read works on the result of the first.
    ReadSiTableModeCombo(Ctrl<ComboBox>(IDC_TSR_PRIORITY_PF), word, processEit_, kPriority);
    // Passed on, the EIT other comes from the EIT actual's input, as the tab shows it: an
    // actual source stored other than it was shown ("auto" on a fresh card becomes the first
    // input) would leave the other rows on the old one until the tab is shown again.
    if (!processEit_) word = static_cast<uint16_t>((word & 0xF0) | (eitActual & 0x0F));
    si.SetWord(SI::kEitOtherSource, word);
    // The whole word is copied, so the priority chosen for present/following also applies to the
    // schedule.
    si.SetWord(SI::kEitOtherScheduleSource, word);
    word = si.Word(SI::kTdtSource);
    Read(TSR_TDT, word, 1);
    si.SetWord(SI::kTdtSource, word);

    // 6-7: the flags; output A's NIT bits go to the outputs that follow it.
    if (afterProcessingChange) UpdateData(true);
    // Output A builds its flags from nothing; the others keep their NIT bits, which came from
    // output A. Buffering and processing for both SI and EIT add up to 0x33.
    uint16_t flags = o == 0 ? 0 : (si.Word(SI::kFlags) & SI::kNitFlags);
    flags |= static_cast<uint16_t>((bufferSi_ ? 0x10 : 0) | (processSi_ ? 0x01 : 0) |
                                   (bufferEit_ ? 0x20 : 0) | (processEit_ ? 0x02 : 0) |
                                   (processCat_ ? 0x08 : 0));
    if (o == 0) {
        flags |= static_cast<uint16_t>((bufferNit_ ? 0x40 : 0) | (processNit_ ? 0x04 : 0));
        toFollowers([flags](const SiConfiguration& other) {
            // Only the NIT bits are replaced; the follower's own SI, EIT and CAT bits stay.
            other.SetWord(SI::kFlags,
                          static_cast<uint16_t>((other.Word(SI::kFlags) & ~SI::kNitFlags) |
                                                (flags & SI::kNitFlags)));
        });
    }
    si.SetWord(SI::kFlags, flags);

    // 8-9: the PIDs a person can type.
    // The PIDs and identities are read in the base the tab showed them in: another page may
    // have switched the display base since.
    const bool hex = shownBase_.Hex();
    // Starts from the stored PID and writes the word only if the text was accepted; otherwise the
    // focus goes to the field and the caller gives up.
    auto readPid = [this, &si, hex](int row) {
        uint16_t pid = si.Word(Offset(kRows[row].pid));
        if (!ReadTypedPid(this, pid_[Offset(row)], pid, hex)) {
            GotoDlgCtrl(PidField(row));
            return false;
        }
        si.SetWord(Offset(kRows[row].pid), pid);
        return true;
    };
    if (!readPid(TSR_CAT)) return 0;
    if (o == 0) {
        if (!readPid(TSR_NIT)) return 0;
        const uint16_t nitPid = si.Word(SI::kNitPid);
        toFollowers([nitPid](const SiConfiguration& other) { other.SetWord(SI::kNitPid, nitPid); });
    }
    // Every output keeps EIT PIDs of its own, and its tab lets them be typed.
    if (!readPid(TSR_EIT_ACTUAL_PF)) return 0;
    // The schedule has no typed PID of its own here and takes the present/following one.
    si.SetWord(SI::kEitSchedulePid, si.Word(SI::kEitActualPid));
    if (!readPid(TSR_EIT_OTHER_PF)) return 0;

    // 10: the output identification.
    const size_t id = RoutingLayout::OutputId(o);
    d.SetI32(id, manual_);
    // With the manual box off, the two ID texts are neither checked nor stored, so the old IDs
    // stay in the card.
    if (manual_) {
        uint16_t v = d.U16(id + 4);
        if (!CheckDecimalHexInput(this, tsId_, v, hex)) {
            GotoDlgCtrl(IDC_TSR_TS_ID);
            return 0;
        }
        d.SetU16(id + 4, v);
        v = d.U16(id + 6);
        if (!CheckDecimalHexInput(this, onId_, v, hex)) {
            GotoDlgCtrl(IDC_TSR_ON_ID);
            return 0;
        }
        d.SetU16(id + 6, v);
    }

    // 11: the mode and, in "manuell", the rates of the buffered tables.
    rates.SetRate(0, static_cast<uint16_t>(mode_));
    // In "auto" the rate fields are hidden and left unread, and the card keeps its stored rates.
    if (mode_ == 1) {
        auto storeRate = [this, o, &rates](int row) {
            const RowSpec& spec = kRows[row];
            const std::string& text = rate_[Offset(row)];
            if (!CheckRepeatRate(this, o, spec.name, text, spec.maximum)) {
                GotoDlgCtrl(RateField(row));
                return false;
            }
            // Converted only after the check against the row's maximum, which is 10000 at most and
            // so fits into 16 bits.
            const auto rate = static_cast<uint16_t>(std::atoi(text.c_str()));
            rates.SetRate(spec.rate, rate);
            if (row == TSR_EIT_ACTUAL_SCH) rates.SetRate(kRows[TSR_EIT_OTHER_SCH].rate, rate);
            return true;
        };
        // Rates of tables that are not buffered are skipped, so a wrong text in a hidden field
        // cannot block the storing.
        if (bufferSi_)
            for (int row : kSiRates)
                if (!storeRate(row)) return 0;
        if (bufferNit_ && !storeRate(TSR_NIT)) return 0;
        if (bufferEit_)
            for (int row : kEitRates)
                if (!storeRate(row)) return 0;
    }
    return 1;
}

void Karte_Router_MTP_Config_Page::SetStandardRepeatRates() {
    // Fetches what has been typed so far, since writing all controls back below would otherwise
    // undo it. The standard rates reach the card only with the next Store.
    UpdateData(true);
    for (int r = 0; r < TSR_ROW_COUNT; ++r)
        if (kRows[r].rate >= 0) rate_[Offset(r)] = std::to_string(kRows[r].standard);
    // UpdateData also writes the NIT PID field, which without this mark would raise nitChanged.
    showing_ = true;
    UpdateData(false);
    showing_ = false;
}

}  // namespace koprana
