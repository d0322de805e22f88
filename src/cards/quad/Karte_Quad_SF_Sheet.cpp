/*
 * Drives the card editor for types 149-156, 192 and 195: it supplies the timing plan, chooses the
 * pages for the card type and fills in the type-specific steps of the read, program and reset
 * runs. The pages work on the records of CurrentUnit and CurrentCard, so ValidatePages makes them
 * take over their fields, and after a read OnFinalStep loads them again. The card type is read
 * from the record at each call and decides which of the two input pages is used and whether the
 * online routing page exists. Status goes the other way, from the unit's status area onto the page
 * labels, and skips pages that have no window yet.
 */
#include "cards/quad/Karte_Quad_SF_Sheet.h"

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardTexts.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/quad/QuadSheetPlan.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/Windows1252.h"
#include "resources/QuadSheetTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kErrorInfo = 1886;

// Starts from the shared quad plan and overrides only what differs here; a field not set below
// keeps the shared value.
CardEditorPlan QuadSfPlan() {
    CardEditorPlan plan = QuadSheetPlan();
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.readAfterCheck = 25;
    plan.programStart = 5;
    plan.programAfterIdentify = 10;
    plan.programBeforeWrite = 85;
    plan.restartFirstMs = 4000;
    plan.restartProgress = 90;
    plan.progress100BeforeSecondWait = true;
    // Settling: up to eight status-block reads 1500 ms apart while an active input has no
    // signal.
    plan.readBack = ReadBackKind::StatusBlock;
    // Eight waits of 1500 ms limit the settling to about 12 seconds, plus the time the reads take.
    plan.readBackTries = 8;
    plan.readBackWaitMs = 1500;
    plan.readBackBit = 0x02;
    plan.readBackWaitFirst = true;
    plan.outputs = 4;
    plan.outputNameFlag = 1;
    plan.transponderMatchMode = 1;
    return plan;
}

// A page whose template lacks the control is passed over without effect.
void ShowErrorInfo(Window& page, bool show) {
    if (Control* c = page.GetDlgItem(kErrorInfo)) c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

Karte_Quad_SF_Sheet::Karte_Quad_SF_Sheet() : CardEditor(kQuadSheetTemplate, QuadSfPlan()) {}

int Karte_Quad_SF_Sheet::Type() const {
    return Record().Type();
}

bool Karte_Quad_SF_Sheet::TunerInputs() const {
    return Type() >= 154 && Type() <= 156;
}

bool Karte_Quad_SF_Sheet::OnlineRouting() const {
    return Type() == 192 || Type() == 195;
}

PropertyPage& Karte_Quad_SF_Sheet::InputPage() {
    if (TunerInputs()) return tunerInput_;
    return satInput_;
}

// Types 192 and 195 get no logbook, even with TraceMode set.
bool Karte_Quad_SF_Sheet::LogbookShown() const {
    return TraceMode != 0 && Type() >= 149 && Type() <= 156;
}

void Karte_Quad_SF_Sheet::PrepareFields() {
    SelectedOutputTab = 0;
    // The stream identifications are those of the streams read in this run only.
    CardDataArea& d = CardData(CurrentUnit, CurrentCard);
    // Each stream identification takes four bytes, cleared as two 16-bit halves.
    for (int i = 0; i < 4; ++i) {
        d.SetU16(RoutingLayout::InputStreamId(i), 0);
        d.SetU16(RoutingLayout::InputStreamId(i) + 2, 0);
    }
}

// The order fixes the tab numbers RefreshActivePage switches on: 0 input, 1 output, 2
// configuration, 3 online routing. The optional page comes last, so the other numbers hold for
// every type.
void Karte_Quad_SF_Sheet::AddPages(PropertySheet& sheet) {
    sheet.AddPage(InputPage());
    sheet.AddPage(output_);
    sheet.AddPage(config_);
    if (OnlineRouting()) sheet.AddPage(online_);
}

void Karte_Quad_SF_Sheet::ShowCardType() {
    ShowTypeName();
    if (TunerInputs()) {
        if (tunerInput_.HasHandle()) tunerInput_.OnSetActive();
    } else if (satInput_.HasHandle()) {
        satInput_.FillProgramPacketCombos();
        satInput_.OnSetActive();
    }
}

void Karte_Quad_SF_Sheet::ShowRecord() {
    ShowCardType();
    RefreshActivePage();
}

// Stops at the first page that refuses; what the pages before it stored stays in the records. The
// input and output pages are taken over even when another tab is in front.
bool Karte_Quad_SF_Sheet::ValidatePages() {
    if (!InputPage().OnKillActive()) return false;
    if (!output_.OnKillActive()) return false;
    // The SI/PSI page's lists and the online page's ticks are taken over only from the page
    // shown: a page in the background holds what it loaded at its last visit, not what the
    // other pages have written to the filter tables since.
    PropertySheet* sheet = Sheet();
    const PropertyPage* shown = sheet ? sheet->GetActivePage() : nullptr;
    if (shown == &config_ && !config_.OnKillActive()) return false;
    if (OnlineRouting() && shown == &online_ && !online_.StoreAllOnlineRouting()) return false;
    // An output that is on gets a name to carry in its stream.
    if (TunerInputs()) DefaultOutputStreamNames(CurrentCard, CurrentUnit);
    return true;
}

int Karte_Quad_SF_Sheet::CollectRecord() {
    return ValidatePages() ? 1 : 0;
}

void Karte_Quad_SF_Sheet::ShowStatus() {
    ShowInputStatus();
    ShowOutputStatus();
}

// An input without a valid mark keeps the text it last showed. The error mark additionally needs
// the valid mark of input 0, so it is hidden until a status has arrived.
void Karte_Quad_SF_Sheet::ShowInputStatus() {
    CardStatusArea& st = Project().cardStatus[CurrentUnit];
    const int s = CurrentCard;
    auto code = [&](int k) { return InputStatusCode(CurrentUnit, s, k); };
    const bool valid = st.ValidMark(s, 0) != 0;
    if (TunerInputs()) {
        if (!tunerInput_.HasHandle()) return;
        for (int k = 0; k < 2; ++k)
            if (st.ValidMark(s, k)) ShowCardStatus(code(k), tunerInput_.m_Status[k]);
        // Bit 0 of either tuner's status byte is enough: 0x04 and 0x01 combine to 0x05, whose
        // lowest bit is set.
        const bool tunerError = ((st.U8(CardStatusArea::InputByteOffset(s, 0)) |
                                  st.U8(CardStatusArea::InputByteOffset(s, 1))) &
                                 1) != 0;
        ShowErrorInfo(tunerInput_, valid && tunerError);
        return;
    }
    if (!satInput_.HasHandle()) return;
    for (int k = 0; k < 4; ++k)
        if (st.ValidMark(s, k)) ShowCardStatus(code(k), satInput_.m_Status[k]);
    ShowErrorInfo(satInput_, valid && TunerErrorReported(CurrentUnit, s));
}

void Karte_Quad_SF_Sheet::ShowOutputStatus() {
    if (!output_.HasHandle()) return;
    CardStatusArea& st = Project().cardStatus[CurrentUnit];
    const int s = CurrentCard;
    for (int n = 0; n < 4; ++n)
        if (st.ValidMark(s, n))
            ShowCardStatus(OutputStatusCode(CurrentUnit, s, n), output_.m_Status[n]);
    ShowErrorInfo(output_, st.ValidMark(s, 0) != 0 && ProcessorErrorReported(CurrentUnit, s));
}

// Tabs 0 and 1 only copy their members to the controls, while tabs 2 and 3 reload through
// OnSetActive. The status labels are refreshed whichever tab is in front.
void Karte_Quad_SF_Sheet::RefreshActivePage() {
    PropertySheet* sheet = Sheet();
    if (sheet && sheet->HasHandle()) {
        switch (sheet->GetActiveIndex()) {
            case 0: InputPage().UpdateData(false); break;
            case 1: output_.UpdateData(false); break;
            case 2: config_.OnSetActive(); break;
            case 3:
                if (OnlineRouting()) online_.OnSetActive();
                break;
            default: break;
        }
    }
    ShowInputStatus();
    ShowOutputStatus();
}

int Karte_Quad_SF_Sheet::AfterTypeCheck(Command command) {
    if (command == Command::Program) SetProgress(20);
    return 1;
}

void Karte_Quad_SF_Sheet::BeforeRun(Command) {
    // The new-information check's timer fires in every prompt of the run: its status reads
    // would go to the card between the run's requests.
    if (online_.HasHandle()) online_.DisarmNewInfoCheck();
}

// The called transfers report success as 0, but a step of the run reports it as 1, hence the
// inverted tests. The first failure ends the step, leaving the later reads undone.
int Karte_Quad_SF_Sheet::ReadExtras() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ReadCardStatus(unit, this, slot, false) != 0) return 0;
    SetProgress(30);
    if (ReadAllConfigTables(this, Progress(), 70, unit, slot) != 0) return 0;
    SetProgress(70);
    if (ReadCardRecord() != 0) return 0;
    SetProgress(90);
    return 1;
}

int Karte_Quad_SF_Sheet::ProgramTransfers() {
    SetStatusLine(cardtext::kProgramming);
    return TransferCardConfig(this, Progress(), 84, CurrentUnit, CurrentCard, 1, nullptr) == 0 ? 1
                                                                                               : 0;
}

// Only a result of 1 makes the online page wait longer before its next stream read; every result
// is passed on unchanged.
int Karte_Quad_SF_Sheet::ReadBack() {
    const int result = CardEditor::ReadBack();
    if (result == 1) online_.SetExtraWait(kOnlineExtraWaitMs);
    return result;
}

// Types 192 and 195 restart through the table, with one callback stopping the online page's check
// and the other setting its extra wait. The other types use the frame's own reset.
int Karte_Quad_SF_Sheet::DoReset() {
    if (Type() != 192 && Type() != 195) return CardEditor::DoReset();
    const bool restarted = RestartThroughTable(
        1500, [this] { online_.DisarmNewInfoCheck(); },
        [this] { online_.SetExtraWait(kOnlineExtraWaitMs); });
    return restarted ? 1 : 0;
}

// Runs the same way whether or not the command succeeded. A read may have replaced the whole
// record, so the output and configuration pages are reloaded even when they are in the background;
// a reset refreshes nothing here.
void Karte_Quad_SF_Sheet::OnFinalStep(Command command, bool) {
    if (command == Command::Read) {
        ShowCardType();
        if (output_.HasHandle()) output_.OnSetActive();
        if (config_.HasHandle()) config_.OnSetActive();
    }
    if (command != Command::Reset) RefreshActivePage();
}

bool Karte_Quad_SF_Sheet::TickWork() {
    // Each input page has its own request member, so the one belonging to the page in use must be
    // picked.
    int& request = TunerInputs() ? tunerInput_.m_StatusRefresh : satInput_.m_StatusRefresh;
    ServeStatusRefresh(InputPage(), request, [this] { ShowInputStatus(); });
    return false;
}

}  // namespace koprana
