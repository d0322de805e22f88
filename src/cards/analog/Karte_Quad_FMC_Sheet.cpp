/*
 * Edits the four-channel FM converter card on an input page and an output page, both working on
 * the one shared record of the current card. CardEditor drives the sequences by a plan and by
 * overrides: ReadExtras requests the parts of the record, ShowRecord fills the pages,
 * CollectRecord makes them store themselves and ProgramTransfers sends the parts. A page fills
 * itself when it comes into view and stores itself when it is left. Outputs 1 and 2 are held twice
 * in the record, and the output page's Store keeps both places equal.
 */
#include "cards/analog/Karte_Quad_FMC_Sheet.h"

#include <algorithm>
#include <string>

#include "cards/common/Bitfehler_UKW_Dlg.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/PegelVelio.h"
#include "cards/common/RDS_InfomationenDlg.h"
#include "cards/common/RDS_Zeitsignal.h"
#include "comm/CardParameters.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/FmcTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The progress marks fit around those the sheet sets itself: ReadExtras continues from 50 to 100
// after the 20 given here, and ProgramTransfers sets 55, between 45 and 80. A changed mark should
// keep the bar from running backwards.
CardEditorPlan FmcPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_FMC_READ;
    plan.ids.program = IDC_FMC_PROGRAM;
    plan.ids.reset = IDC_FMC_RESET;
    plan.ids.statusLine = IDC_FMC_STATUS_LINE;
    plan.ids.progress = IDC_FMC_PROGRESS;
    plan.ids.typeLabel = IDC_FMC_TYPE;
    plan.ids.versionLabel = IDC_FMC_VERSION;
    // No periodic timer: a take-over re-open reads the card once after the window is shown.
    plan.timerMs = 0;
    plan.sheet = true;
    plan.sheetX = 1;
    plan.sheetY = 36;
    plan.programCheck = ProgramCheck::InstalledCard;
    plan.compareTypeBytesOnly = true;
    plan.versionIntoIdent = true;
    plan.collectAfterUnitSettings = true;
    plan.storedText = true;
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 20;
    plan.programAfterIdentify = 30;
    plan.programBeforeCheck = 40;
    plan.programAfterCheck = 45;
    plan.programBeforeWrite = 80;
    plan.restartFirstMs = 2000;
    plan.restartProgress = 85;
    plan.restartSecondMs = 3000;
    plan.outputs = 0;
    return plan;
}

using currentcard::Record;

// Where the input page finds program i's name: programs 1 and 2 in the twin-card name fields.
constexpr size_t kNameShown[4] = {0, 806, 88, 109};
// Each offset is the low byte of a two-byte BCD frequency whose high byte follows, so input 1
// takes bytes 27 and 28.
constexpr size_t kInputFrequency[4] = {27, 40, 833, 842};
constexpr size_t kAttenuation[4] = {42, 44, 844, 846};
// Gives 46, 67, 88 and 109. The last two equal kNameShown[2] and kNameShown[3], so just programs 1
// and 2 have a second place for their name.
constexpr size_t ProgramName(int i) {
    return 46 + 21 * static_cast<size_t>(i);
}
// An entry takes four bytes: flags, hub and a two-byte frequency. Output 3 (i = 2) has them at
// 294, 295 and 296.
constexpr size_t OutputFlags(int i) {
    return 286 + 4 * static_cast<size_t>(i);
}
constexpr size_t OutputFrequency(int i) {
    return 288 + 4 * static_cast<size_t>(i);
}
constexpr size_t OptionEntry(int i) {
    return 1082 + 5 * static_cast<size_t>(i);
}
// The list index is the stored value, in steps of 0.5 dB: 0 is 0.0 dB and 63 is 31.5 dB.
constexpr int kAttenuationSteps = 64;

std::string FmText(size_t off) {
    return FormatBcdFrequency(Record().U8(off + 1), Record().U8(off), true);
}

// An FM frequency text of the band 87,5-108 MHz into its code; false leaves the code.
bool StoreFmText(Window& page, int id, size_t off, const std::string& what) {
    std::string text = page.GetDlgItemText(id);
    std::string value = text;
    // The comma is replaced in a copy for the range check, so "98,5" is compared as 98.5; the
    // conversion at the end gets the text as it was typed.
    std::replace(value.begin(), value.end(), ',', '.');
    const double mhz = ParseDecimal(value);
    // The limits themselves pass: 87.5 and 108.0 are stored, while 108.1 brings the message and
    // puts the focus back on the field.
    if (mhz < 87.5 || mhz > 108.0) {
        MessageBox(&page, "The " + what + " is invalid!", cardtext::kWrongInput,
                   MB_OK | MB_ICONEXCLAMATION);
        page.GotoDlgCtrl(id);
        return false;
    }
    // The pointer starts at off + 1, the byte FmText hands over first; the two must agree on the
    // byte order.
    FormatFrequencyText(text, Record().Bytes() + off + 1, 1);
    return true;
}

}  // namespace

// --- input page ------------------------------------------------------------------------------

Karte_Quad_FMC_Input::Karte_Quad_FMC_Input() : PropertyPage(kFmcInputTemplate) {
    // The handlers run long after this loop, so each keeps its own copy of i. They also hold this,
    // which ties them to this very page object.
    for (int i = 0; i < 4; ++i)
        On(kFmcSignalQuality[i], Notify::Clicked, [this, i] {
            Bitfehler_UKW_Dlg dialog;
            dialog.m_Input = static_cast<uint8_t>(i);
            dialog.DoModal(this);
        });
}

// The lists have to be filled before Fill can select in them, and the labels attached before
// ShowStatus writes to them.
bool Karte_Quad_FMC_Input::OnInitDialog() {
    PropertyPage::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        ComboBox& list = Ctrl<ComboBox>(kFmcAttenuation[i]);
        for (int step = 0; step < kAttenuationSteps; ++step)
            list.AddString(FormatFixed(step * 0.5, 1) + " dB");
        list.SetCurSel(0);
        m_Status[i].SubclassDlgItem(kFmcInputStatus[i], *this);
    }
    return true;
}

bool Karte_Quad_FMC_Input::OnSetActive() {
    // The page shown already keeps what is typed on it.
    if (!IsWindowVisible()) Fill();
    return PropertyPage::OnSetActive();
}

// A refused Store returns false without reaching the base method, and the page stays active with
// the wrong field in focus.
bool Karte_Quad_FMC_Input::OnKillActive() {
    if (m_Opening) return true;
    return Store() && PropertyPage::OnKillActive();
}

void Karte_Quad_FMC_Input::Fill() {
    const CardRecord& r = Record();
    for (int i = 0; i < 4; ++i) {
        // A name the card reported longer than the field takes is shown whole; the limit
        // is for typing.
        SetDlgItemText(kFmcInputName[i], Cp1252ToUtf8(r.Text(kNameShown[i], 21)));
        SetDlgItemText(kFmcInputFrequency[i], FmText(kInputFrequency[i]));
        // A stored 7 shows 3.5 dB. A value of 64 or more leaves the list without a choice, and
        // Store then keeps the byte untouched.
        const int index = r.U8(kAttenuation[i]);
        Ctrl<ComboBox>(kFmcAttenuation[i]).SetCurSel(index < kAttenuationSteps ? index : -1);
    }
}

bool Karte_Quad_FMC_Input::Store() {
    CardRecord& r = Record();
    // The frequencies come before names and attenuations. Each valid one is stored at once, so a
    // refusal at input 3 leaves those of inputs 1 and 2 already in the record.
    for (int i = 0; i < 4; ++i)
        if (!StoreFmText(*this, kFmcInputFrequency[i], kInputFrequency[i],
                         "input frequency of input " + std::to_string(i + 1)))
            return false;
    for (int i = 0; i < 4; ++i) {
        // Converting before cutting makes the limit 20 characters of one byte each; cutting the
        // UTF-8 text first could split a character.
        const std::string name = Utf8ToCp1252(GetDlgItemText(kFmcInputName[i])).substr(0, 20);
        r.SetText(kNameShown[i], 21, name);
        // Inputs 3 and 4 need no second write, as their shown place is already ProgramName(i).
        if (i < 2) r.SetText(ProgramName(i), 21, name);
        const int index = Ctrl<ComboBox>(kFmcAttenuation[i]).GetCurSel();
        if (index >= 0) r.U8(kAttenuation[i]) = static_cast<uint8_t>(index);
    }
    return true;
}

// --- output page -----------------------------------------------------------------------------

Karte_Quad_FMC_Output::Karte_Quad_FMC_Output() : PropertyPage(kFmcOutputTemplate) {
    for (int i = 0; i < 4; ++i)
        OnCommand(kFmcRdsData[i], [this, i] {
            RDS_InfomationenDlg dialog;
            dialog.m_EditorFlag = 1;
            dialog.m_Program = static_cast<uint8_t>(i);
            dialog.DoModal(this);
        });
    OnCommand(IDC_FMC_CT_SOURCE, [this] {
        RDS_Zeitsignal dialog;
        dialog.DoModal(this);
    });
    OnCommand(IDC_FMC_LEVEL, [this] {
        PegelVelio dialog;
        dialog.DoModal(this);
    });
}

bool Karte_Quad_FMC_Output::OnInitDialog() {
    PropertyPage::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        ComboBox& audio = Ctrl<ComboBox>(kFmcAudioMode[i]);
        FillAudioModeList(audio);
        // The last audio mode and hub entry 18 are start values until Fill selects what the record
        // holds.
        audio.SetCurSel(audio.GetCount() - 1);
        ComboBox& hub = Ctrl<ComboBox>(kFmcHub[i]);
        FillLevelCombo(hub, 1);
        hub.SetCurSel(18);
        m_Status[i].SubclassDlgItem(kFmcOutputStatus[i], *this);
    }
    return true;
}

// By the time this page is shown, the input page has stored itself in OnKillActive, so Fill also
// brings in program names just typed there.
bool Karte_Quad_FMC_Output::OnSetActive() {
    // The page shown already keeps what is typed on it.
    if (!IsWindowVisible()) Fill();
    return PropertyPage::OnSetActive();
}

bool Karte_Quad_FMC_Output::OnKillActive() {
    if (m_Opening) return true;
    return Store() && PropertyPage::OnKillActive();
}

void Karte_Quad_FMC_Output::Fill() {
    const CardRecord& r = Record();
    // Outputs 1 and 2 as their copies in the twin-card fields hold them.
    const size_t flags[4] = {34, 840, OutputFlags(2), OutputFlags(3)};
    const size_t hubs[4] = {35, 841, OutputFlags(2) + 1, OutputFlags(3) + 1};
    const size_t frequencies[4] = {36, 848, OutputFrequency(2), OutputFrequency(3)};
    for (int i = 0; i < 4; ++i) {
        SetDlgItemText(kFmcOutputName[i], Cp1252ToUtf8(r.Text(kNameShown[i], 21)));
        SetDlgItemText(kFmcOutputFrequency[i], FmText(frequencies[i]));
        // Bits 0 and 1 are the audio mode, and a set bit 7 means switched off: 0x82 shows mode 2
        // with the active box empty.
        const uint8_t flag = r.U8(flags[i]);
        ComboBox& audio = Ctrl<ComboBox>(kFmcAudioMode[i]);
        audio.SetCurSel((flag & 0x03) < audio.GetCount() ? flag & 0x03 : -1);
        ComboBox& hub = Ctrl<ComboBox>(kFmcHub[i]);
        // The list runs against the stored value: the last entry stands for 22, the first for the
        // entry count plus 21. A stored 22 gives count - 22 + 21, the last index. Store uses the
        // reverse of this formula, so both must change together. A value outside the list shows no
        // choice and survives Store.
        const int index = hub.GetCount() - r.U8(hubs[i]) + 21;
        hub.SetCurSel(index >= 0 && index < hub.GetCount() ? index : -1);
        CheckDlgButton(kFmcActive[i], (flag & 0x80) ? BST_UNCHECKED : BST_CHECKED);
        CheckDlgButton(kFmcRds[i], (r.U8(OptionEntry(i)) & 0x01) ? BST_CHECKED : BST_UNCHECKED);
    }
}

bool Karte_Quad_FMC_Output::Store() {
    CardRecord& r = Record();
    for (int i = 0; i < 4; ++i)
        if (!StoreFmText(*this, kFmcOutputFrequency[i], OutputFrequency(i),
                         "output frequency of output " + std::to_string(i + 1)))
            return false;
    for (int i = 0; i < 4; ++i) {
        // Bit 2 passes through and bits 3 to 6 are dropped. With 0x05 stored, mode 2 chosen and
        // the active box empty, the steps are 0x04, 0x06 and 0x86.
        uint8_t& flag = r.U8(OutputFlags(i));
        const int audio = Ctrl<ComboBox>(kFmcAudioMode[i]).GetCurSel();
        // A list without a choice keeps its bits.
        uint8_t next = static_cast<uint8_t>(flag & (audio < 0 ? 0x07 : 0x04));
        if (audio >= 0) next |= static_cast<uint8_t>(audio & 0x03);
        if (IsDlgButtonChecked(kFmcActive[i]) != BST_CHECKED) next |= 0x80;
        flag = next;
        ComboBox& hub = Ctrl<ComboBox>(kFmcHub[i]);
        if (hub.GetCurSel() >= 0)
            r.U8(OutputFlags(i) + 1) = static_cast<uint8_t>(hub.GetCount() - hub.GetCurSel() + 21);
        r.U8(OptionEntry(i)) = IsDlgButtonChecked(kFmcRds[i]) == BST_CHECKED ? 1 : 0;
    }
    // The copies of outputs 1 and 2 that the card record carries.
    r.SetU16(36, r.U16(OutputFrequency(0)));
    r.SetU16(848, r.U16(OutputFrequency(1)));
    r.U8(34) = r.U8(OutputFlags(0));
    r.U8(35) = r.U8(OutputFlags(0) + 1);
    r.U8(840) = r.U8(OutputFlags(1));
    r.U8(841) = r.U8(OutputFlags(1) + 1);
    // Bit 4 is cleared here and in byte 835; the other seven bits stay as they are.
    r.U8(29) &= static_cast<uint8_t>(~0x10);
    r.U8(835) &= static_cast<uint8_t>(~0x10);
    return true;
}

// --- sheet -----------------------------------------------------------------------------------

Karte_Quad_FMC_Sheet::Karte_Quad_FMC_Sheet() : CardEditor(kFmcSheetTemplate, FmcPlan()) {}

// The base method visits the pages while it opens the sheet, so the flags must be set before it
// and cleared after it. A flag left set would let OnKillActive leave the page without storing.
bool Karte_Quad_FMC_Sheet::OnInitDialog() {
    input_.m_Opening = output_.m_Opening = true;
    CardEditor::OnInitDialog();
    input_.m_Opening = output_.m_Opening = false;
    return true;
}

void Karte_Quad_FMC_Sheet::AddPages(PropertySheet& sheet) {
    sheet.AddPage(input_);
    sheet.AddPage(output_);
}

// A page without a window has no controls to fill; it gets its values from the record in
// OnSetActive.
void Karte_Quad_FMC_Sheet::ShowRecord() {
    ShowTypeName();
    if (input_.HasHandle()) input_.Fill();
    if (output_.HasHandle()) output_.Fill();
    ShowStatus();
}

int Karte_Quad_FMC_Sheet::CollectRecord() {
    // Every page is left once, and stores itself then.
    return CollectAllPages();
}

// Channels without a valid mark keep their last display. The output label gets the whole byte, the
// input label the byte without bit 0: 0x03 shows as 0x03 on the output page and as 0x02 on the
// input page. Labels are attached in each page's OnInitDialog, hence the checks.
void Karte_Quad_FMC_Sheet::ShowStatus() {
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    for (int i = 0; i < 4; ++i) {
        if (status.ValidMark(CurrentCard, i) == 0) continue;
        const uint8_t byte = status.StatusByte(CurrentCard, i);
        if (output_.m_Status[i].IsAttached()) ShowCardStatus(byte, output_.m_Status[i]);
        if (input_.m_Status[i].IsAttached())
            ShowCardStatus(static_cast<uint8_t>(byte & ~0x01), input_.m_Status[i]);
    }
}

// The requests return 0 for success, this method 1. The first failure ends the sequence, and what
// earlier requests brought stays in the record for OnFinalStep to show. Unit and slot are copied
// once, so that the whole run addresses the same card.
int Karte_Quad_FMC_Sheet::ReadExtras() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ProgressBar* bar = Progress()) bar->SetStep(1);
    const int r = DeviceRequest(unit, Record().Bytes() + CardRecord::kType, this, 0x00, slot,
                                Settings().UnitBusAddress(unit));
    // An absent card gets its own message here; any other error simply ends the read.
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    SetProgress(50);
    if (ReadFmProgramNames(this, Progress(), unit, slot) != 0) return 0;
    if (ReadFmProgramTexts(this, Progress(), unit, slot) != 0) return 0;
    SetProgress(70);
    if (ReadFmCardSettings(this, unit, slot) != 0) return 0;
    if (ReadRdsTimeSource(this, Progress(), unit, slot) != 0) return 0;
    SetProgress(75);
    if (ReadRfLevelAdjust(this, unit, slot) != 0) return 0;
    SetProgress(80);
    if (ReadFmProgramEntries(this, Progress(), unit, slot) != 0) return 0;
    SetProgress(100);
    return ReadCardStatus(unit, this, slot, false) == 0 ? 1 : 0;
}

// A record whose read mark is set skips the request; otherwise a failed read returns 0.
int Karte_Quad_FMC_Sheet::CheckVersionLimits(const CardRecord& /*installed*/) {
    // The card's level adjustment is read once before it is written.
    if (Record().U8(CardRecord::kReadMark) == 0 &&
        ReadRfLevelAdjust(this, CurrentUnit, CurrentCard) != 0)
        return 0;
    return 1;
}

// Stops with 0 at the first failed transfer; the parts sent before it are not taken back.
int Karte_Quad_FMC_Sheet::ProgramTransfers() {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (ProgressBar* bar = Progress()) bar->SetStep(1);
    if (WriteFmProgramTexts(this, Progress(), unit, slot) != 0) return 0;
    SetProgress(55);
    if (WriteFmCardSettings(this, unit, slot) != 0) return 0;
    if (WriteFmProgramNames(this, Progress(), unit, slot) != 0) return 0;
    if (WriteFmProgramEntries(this, Progress(), unit, slot) != 0) return 0;
    if (WriteRdsTimeSource(this, Progress(), unit, slot) != 0) return 0;
    if (WriteRfLevelAdjust(this, unit, slot) != 0) return 0;
    DelayMs(100);
    return 1;
}

// Turns the request's 0 for success into the 1 this sheet's steps report.
int Karte_Quad_FMC_Sheet::ReadBack() {
    return ReadCardStatus(CurrentUnit, this, CurrentCard, false) == 0 ? 1 : 0;
}

void Karte_Quad_FMC_Sheet::OnFinalStep(Command command, bool ok) {
    // A read that stopped half-way still shows what its requests brought.
    if (command == Command::Read && !ok) ShowRecord();
}

}  // namespace koprana
