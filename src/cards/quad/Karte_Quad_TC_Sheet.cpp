#include "cards/quad/Karte_Quad_TC_Sheet.h"

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardTexts.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/quad/QuadSheetPlan.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "comm/XmlExchange.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/RoutingTables.h"
#include "project/Windows1252.h"
#include "resources/QuadSheetTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "units/Ac3Capability.h"

namespace koprana {

namespace {

CardEditorPlan QuadTcPlan() {
    CardEditorPlan plan = QuadSheetPlan();
    plan.ids.refreshStatus = IDC_QS_REFRESH_STATUS;
    plan.firstPage = 1;  // the input page
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 5;
    plan.programAfterIdentify = 10;
    plan.programBeforeWrite = 85;
    plan.outputs = 4;
    plan.outputNameFlag = 0;
    plan.transponderMatchMode = 1;
    return plan;
}

bool Ac3Types(int type) {
    return type >= 202 && type <= 205;
}

}  // namespace

Karte_Quad_TC_Sheet::Karte_Quad_TC_Sheet() : CardEditor(kQuadSheetTemplate, QuadTcPlan()) {}

int Karte_Quad_TC_Sheet::Type() const {
    return Record().Type();
}

PropertyPage& Karte_Quad_TC_Sheet::InputPage() {
    switch (Type()) {
        case 200:
        case 201: return satInputs_;
        case 204:
        case 205: return cableInputs_;
        default: return tuners_;
    }
}

int& Karte_Quad_TC_Sheet::StatusRequest() {
    switch (Type()) {
        case 200:
        case 201: return satInputs_.m_StatusRefresh;
        case 204:
        case 205: return cableInputs_.m_StatusRefresh;
        default: return tuners_.signalQualityClosed;
    }
}

void Karte_Quad_TC_Sheet::PrepareFields() {
    SelectedOutputTab = 0;
    CardDataArea& d = CardData(CurrentUnit, CurrentCard);
    // An output that was never set (no sound carrier) starts with the usual two carriers, in
    // stereo at 0 dB, its decoder with teletext and the usual test lines. Mono at the lowest
    // levels is a setting of its own, so the audio bytes alone cannot tell.
    for (int n = 0; n < 4; ++n) {
        QuadTcOutputRecord out = OutputRecordOf(d, n);
        if (out.CarrierFrequency(0) != 0.0) continue;
        out.SoundStandard() = 0;
        out.SetCarrierFrequency(0, 5.5);
        out.SetCarrierFrequency(1, 5.7421875);
        out.SetCarrierLevel(0, -130);
        out.SetCarrierLevel(1, -200);
        if (out.AudioMode() != 0 || out.Deviation(0) != 0 || out.Deviation(1) != 0) continue;
        out.AudioMode() = QuadTcOutputRecord::kStereo;
        out.Deviation(0) = 20;
        out.Deviation(1) = 20;
        QuadTcDecoderRecord dec = DecoderRecordOf(d, n);
        dec.SetFlag(QuadTcDecoderRecord::kTeletextOn, true);
        dec.SetTestLine(0, 17);
        dec.SetTestLine(1, 18);
        dec.SetTestLine(2, 330);
        dec.SetTestLine(5, 331);
    }
    for (int i = 0; i < 4; ++i) {
        d.SetU16(RoutingLayout::InputStreamId(i), 0);
        d.SetU16(RoutingLayout::InputStreamId(i) + 2, 0);
    }
    if (Control* refresh = GetDlgItem(IDC_QS_REFRESH_STATUS)) refresh->ShowWindow(SW_SHOW);
    programs_.SetProgressControls(Progress(), GetDlgItem(IDC_QS_STATUS_LINE));
}

void Karte_Quad_TC_Sheet::AddPages(PropertySheet& sheet) {
    sheet.AddPage(hardware_);
    sheet.AddPage(InputPage());
    sheet.AddPage(output_);
    sheet.AddPage(programs_);
}

void Karte_Quad_TC_Sheet::ShowCardType() {
    ShowTypeName();
    if (InputPage().HasHandle()) InputPage().OnSetActive();
}

void Karte_Quad_TC_Sheet::ShowRecord() {
    ShowCardType();
    RefreshActivePage();
}

bool Karte_Quad_TC_Sheet::ValidatePages() {
    if (!hardware_.OnKillActive() || !InputPage().OnKillActive() || !output_.OnKillActive())
        return false;
    // The program selection is taken over only from the page shown: in the background its
    // lists hold the choices of its last visit (stored when it was left), not what a Read
    // card has brought into the decoder records since.
    PropertySheet* sheet = Sheet();
    const PropertyPage* shown = sheet ? sheet->GetActivePage() : nullptr;
    return shown != &programs_ || programs_.OnKillActive();
}

int Karte_Quad_TC_Sheet::CollectRecord() {
    return ValidatePages() ? 1 : 0;
}

void Karte_Quad_TC_Sheet::ShowPageStatus() {
    switch (Type()) {
        case 200:
        case 201:
            if (satInputs_.HasHandle()) satInputs_.ShowInputStatus();
            break;
        case 204:
        case 205:
            if (cableInputs_.HasHandle()) cableInputs_.ShowInputStatus();
            break;
        default:
            if (tuners_.HasHandle()) tuners_.ShowInputStatus();
            break;
    }
    output_.ShowOutputStatus();
}

void Karte_Quad_TC_Sheet::ShowStatus() {
    ShowPageStatus();
}

void Karte_Quad_TC_Sheet::RefreshActivePage() {
    PropertySheet* sheet = Sheet();
    if (sheet && sheet->HasHandle()) {
        switch (sheet->GetActiveIndex()) {
            case 0: hardware_.UpdateData(false); break;
            case 1: InputPage().UpdateData(false); break;
            // Loaded as when the page is shown: no typing, so the paired outputs the card
            // reported stay as read.
            case 2: output_.OnSetActive(); break;
            case 3: programs_.OnSetActive(); break;
            default: break;
        }
    }
    ShowPageStatus();
}

int Karte_Quad_TC_Sheet::ReadExtras() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ReadXmlCardConfig(Progress(), slot, unit, this, 80) != 0) return 0;
    if (CheckAc3Capability(this, unit, slot, 0) != 0) return 0;
    if (ReadCardRecord() != 0) return 0;
    SetProgress(80);
    return ReadCardStatus(unit, this, slot, false) == 0 ? 1 : 0;
}

int Karte_Quad_TC_Sheet::AfterTypeCheck(Command command) {
    if (command != Command::Program) return 1;
    // What the decoders were given is checked against the card's audio capabilities; the
    // outcome is a notice, not a stop.
    programs_.CheckAudioRules(Karte_Quad_TC_ProgSelect::kAllDecoders, 0);
    SetStatusLine(cardtext::kProgramming);
    if (CheckAc3Capability(this, CurrentUnit, CurrentCard, 1) != 0) return 0;
    if (hardware_.HasHandle()) hardware_.OnSetActive();
    return 1;
}

int Karte_Quad_TC_Sheet::ProgramTransfers() {
    return WriteXmlCardConfig(this, Progress(), 80, CurrentUnit, CurrentCard, 1) == 0 ? 1 : 0;
}

int Karte_Quad_TC_Sheet::AfterWrite() {
    programs_.statusIndicatorReset = 1;
    DelayMs(2000);
    SetProgress(90);
    SetStatusLine(cardtext::kRestarted);
    programs_.ShowHint(false);
    SetProgress(100);
    DelayMs(3000);
    if (Ac3Types(Type())) DelayMs(2000);
    return 1;
}

int Karte_Quad_TC_Sheet::ReadBack() {
    const int unit = CurrentUnit, slot = CurrentCard;
    const CardRecord& rec = Record();
    const CardDataArea& d = CardData(unit, slot);
    CardStatusArea& st = Project().cardStatus[unit];
    // An output that is on shows bit 2 until its modulator has settled. The two-output cards
    // report no status of outputs 2 and 3: what the status area holds there is not theirs.
    const int outputs = Ac3Types(Type()) ? 2 : 4;
    for (int pass = 0; pass < 5; ++pass) {
        DelayMs(1000);
        if (ReadCardStatus(unit, this, slot, false) != 0) return 0;
        bool settling = false;
        for (int k = 0; k < outputs; ++k) {
            const bool active = k < 2 ? !rec.OutputOff(k) : (d.OutputFlags(k) & 0x01) != 0;
            if (active && (st.StatusByte(slot, k) & 0x04)) settling = true;
        }
        if (!settling) break;
    }
    return 1;
}

void Karte_Quad_TC_Sheet::OnFinalStep(Command command, bool) {
    if (command == Command::Read) {
        if (hardware_.HasHandle()) hardware_.OnSetActive();
        ShowCardType();
        if (output_.HasHandle()) output_.OnSetActive();
    }
    if (command != Command::Reset) RefreshActivePage();
}

bool Karte_Quad_TC_Sheet::TickWork() {
    if (Ac3Types(Type()) && programs_.hardwareRefresh) {
        if (hardware_.HasHandle()) hardware_.OnSetActive();
        programs_.hardwareRefresh = 0;
    }
    ServeStatusRefresh(InputPage(), StatusRequest(), [this] { ShowPageStatus(); });
    return false;
}

int Karte_Quad_TC_Sheet::DoReset() {
    const int restarted = CardEditor::DoReset();
    programs_.statusIndicatorReset = 1;
    return restarted;
}

void Karte_Quad_TC_Sheet::OnRefreshStatus() {
    SetStatusLine("Refreshing status...");
    SetProgress(30);
    DelayMs(500);
    SetProgress(50);
    // Only the status displays are shown again: what the person has set on the page shown
    // and not yet stored (a page stores its fields when it is left) stays in its controls.
    if (ReadCardStatus(CurrentUnit, this, CurrentCard, false) == 0) {
        ShowPageStatus();
        PropertySheet* sheet = Sheet();
        if (sheet && sheet->GetActivePage() == &programs_) programs_.ShowDecoderStatus();
    }
    SetProgress(100);
    DelayMs(500);
    SetProgress(0);
    SetStatusLine("");
}

}  // namespace koprana
