/*
 * Edits the analog cards with two or four RF outputs as a property sheet over the current card's
 * record. ShowRecord sends the record to the pages, and CollectRecord brings their controls back,
 * stopping at the first page that returns 0. Around the record, ReadExtras and ProgramTransfers
 * move switching times and RF levels with requests of their own, while AfterVersion checks the
 * OIRT bit against the card's hardware version. TickWork keeps the second output of a pair in step
 * with the first. The OIRT check box must be right before pages are filled, and the OIRT bit
 * before they are collected.
 */
#include "cards/analog/Karte_A_TWIN_Sheet.h"

#include <algorithm>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/KarteATwinTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

// The same word is the last entry of the pages' channel lists and the label stored in the record;
// the coupling compares against it exactly, so it must match the pages' own constant.
constexpr const char* kFree = "free";
// Bit 0 of this record byte says that the card works with OIRT sound carriers. The pages test the
// same byte by its number when they collect their carrier codes.
constexpr size_t kOirtFlag = 320;

using currentcard::Record;

// Evaluated while the sheet is being constructed, so the current card's record must already hold
// its type: the number of outputs is fixed from it here.
CardEditorPlan TwinPlan() {
    const int type = Record().Type();
    CardEditorPlan plan;
    plan.ids.read = IDC_KAT_READ;
    plan.ids.program = IDC_KAT_PROGRAM;
    plan.ids.statusLine = IDC_KAT_STATUS_LINE;
    plan.ids.progress = IDC_KAT_PROGRESS;
    plan.ids.typeLabel = IDC_KAT_TYPE;
    plan.ids.versionLabel = IDC_KAT_VERSION;
    plan.levelDialog = LevelDialog::RfLevel;
    plan.sheet = true;
    plan.sheetX = 5;
    plan.sheetY = 90;
    plan.declinedTakeOverEndsQuietly = true;
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 5;
    plan.programAfterIdentify = 10;
    plan.storedText = true;
    plan.programBeforeWrite = 85;
    plan.restartFirstMs = 3000;
    plan.restartProgress = 90;
    plan.progress100BeforeSecondWait = true;
    plan.restartSecondMs = 2000;
    plan.readBack = ReadBackKind::Status;
    plan.readBackTries = 1;
    plan.outputs = type == 88 ? 4 : 2;
    plan.outputNameFlag = 0;
    plan.transponderMatchMode = 0;
    return plan;
}

// A free output's partner: 7 MHz up below 300 MHz, 8 MHz up from there ("297,0").
std::string FreePartnerFrequency(double first, double step) {
    // One decimal and a decimal comma, the form the frequency fields use: 290.0 with a step of 7.0
    // gives "297,0".
    std::string text = FormatFixed(first + step, 1);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// The stored form counts in tenths of a MHz, so 2970 becomes 297.0 and can be compared with the
// 300 MHz limit.
double FrequencyValue(const std::string& text) {
    return StoredFrequencyTenths(text) / 10.0;
}

}  // namespace

// The index given to each page selects its record fields and is also its place in pages_ and its
// tab number. All four pages exist for each type; PageCount decides how many are used.
Karte_A_TWIN_Sheet::Karte_A_TWIN_Sheet()
    : CardEditor(kKarteATwinTemplate, TwinPlan()),
      pageA_(*this, 0),
      pageB_(*this, 1),
      page2A_(*this, 2),
      page2B_(*this, 3),
      pages_{&pageA_, &pageB_, &page2A_, &page2B_} {
    OnCommand(IDC_KAT_OIRT, [this] { OnOirtClicked(); });
}

int Karte_A_TWIN_Sheet::Type() const {
    return Record().Type();
}

bool Karte_A_TWIN_Sheet::HasOptions() const {
    return IsOneOf(Type(), {80, 85, 87});
}

// False for each type but 88, even if the hidden box is still checked, so the pages can ask
// without testing the type first.
bool Karte_A_TWIN_Sheet::OirtChecked() const {
    return Type() == 88 && IsDlgButtonChecked(IDC_KAT_OIRT) == BST_CHECKED;
}

// The channel pages go in first so that tab number and page index agree; TickWork relies on this.
// The options page then takes tab 2, which is 2A on type 88.
void Karte_A_TWIN_Sheet::AddPages(PropertySheet& sheet) {
    for (int i = 0; i < PageCount(); ++i) sheet.AddPage(*pages_[i]);
    if (HasOptions()) sheet.AddPage(options_);
}

void Karte_A_TWIN_Sheet::RenameTabs(PropertySheet& sheet) {
    if (Type() == 88) {
        // The quotient picks the pair and the remainder the output: tab 2 gives "2" and "A", tab 3
        // "2" and "B".
        for (int i = 0; i < 4; ++i)
            sheet.SetTabText(i, std::string("Channel ") + "12"[i / 2] + "AB"[i % 2]);
    } else {
        sheet.SetTabText(1, "Channel B");
    }
}

void Karte_A_TWIN_Sheet::ShowRecord() {
    const bool twin88 = Type() == 88;
    GetDlgItem(IDC_KAT_OIRT)->ShowWindow(twin88 ? SW_SHOW : SW_HIDE);
    if (twin88)
        CheckDlgButton(IDC_KAT_OIRT, (Record().U8(kOirtFlag) & 0x01) ? BST_CHECKED : BST_UNCHECKED);
    // The box has to be set by now, because each page's Fill asks OirtChecked whether to show and
    // load its carrier lists.
    for (int i = 0; i < PageCount(); ++i) pages_[i]->Fill();
    if (HasOptions()) options_.Fill();
    ShowStatus();
}

void Karte_A_TWIN_Sheet::ShowStatus() {
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    const int slot = CurrentCard;
    for (int i = 0; i < PageCount(); ++i) {
        // Type 88 carries a nibble per output: 1A and 1B in the first byte, 2A and 2B in the
        // second; the first validity flag stands for 1A, the second for the others.
        const int flag = Type() == 88 ? (i == 0 ? 0 : 1) : i;
        // Without a validity mark the page keeps the status texts it has.
        if (status.ValidMark(slot, flag) == 0) continue;
        uint8_t code = status.StatusByte(slot, i);
        if (Type() == 88) {
            const uint8_t byte = status.StatusByte(slot, i / 2);
            // Both cases leave the output's nibble in the upper half with the lower half 0. From a
            // byte 0x52, output A gets 0x20 and output B 0x50.
            code = (i % 2 == 0) ? static_cast<uint8_t>(byte << 4) : (byte & 0xF0);
        }
        pages_[i]->ShowStatus(code);
    }
}

// The OIRT bit is written first because each page's CollectOirt reads it from the record to decide
// whether to store carrier codes. A page that returns 0 ends the collecting, but what was stored
// before it stays in the record.
int Karte_A_TWIN_Sheet::CollectRecord() {
    CardRecord& rec = Record();
    if (Type() == 88) rec.U8(kOirtFlag) = OirtChecked() ? 1 : 0;
    if (pageA_.Collect() == 0 || pageB_.Collect() == 0) return 0;
    if (HasOptions() && options_.Collect() == 0) return 0;
    if (Type() == 88 && (page2A_.Collect() == 0 || page2B_.Collect() == 0)) return 0;
    return 1;
}

// A read takes the OIRT bit from the hardware version, with 0x40 as the lowest version that has
// it; programming leaves the bit alone and refuses with 0 if the card is too old for it. The other
// types pass with 1.
int Karte_A_TWIN_Sheet::AfterVersion(Command command) {
    if (Type() != 88) return 1;
    const uint8_t mainVersion =
        Project().unitInfo[CurrentUnit].cards[CurrentCard].HardwareVersion();
    CardRecord& rec = Record();
    if (command == Command::Read) {
        // The firmware says whether the new OIRT hardware is there.
        if (mainVersion >= 0x40)
            rec.U8(kOirtFlag) |= 0x01;
        else
            rec.U8(kOirtFlag) &= static_cast<uint8_t>(~0x01);
        CheckDlgButton(IDC_KAT_OIRT, (rec.U8(kOirtFlag) & 0x01) ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    }
    if (command == Command::Program && (rec.U8(kOirtFlag) & 0x01) && mainVersion < 0x40) {
        MessageBox(this, "No new OIRT-Hardware connected!", "Information",
                   MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    return 1;
}

// The steps build on each other and the first failure ends them with 0. Mind the opposite
// conventions: DeviceRequest, ReadRfLevelAdjust and ReadCardStatus report success as 0,
// ExtendedCardCommand reports failure as 0.
int Karte_A_TWIN_Sheet::ReadExtras() {
    const int unit = CurrentUnit, slot = CurrentCard;
    const int r = DeviceRequest(unit, Record().Bytes() + CardRecord::kType, this, 0x00, slot,
                                Settings().UnitBusAddress(unit));
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (r != 0) return 0;
    SetProgress(30);
    // The switching times of the satellite receivers (the others have none).
    if (ExtendedCardCommand(slot, unit, this, 0xA0, 0) == 0) return 0;
    // The record holds the card's output frequencies now: name them before the level and
    // status reads, so that a read breaking off there does not leave the planned labels and
    // program names beside the card's frequencies.
    NameOutputsAndTransponders();
    if (ReadRfLevelAdjust(this, unit, slot) != 0) return 0;
    SetProgress(100);
    return ReadCardStatus(unit, this, slot, false) == 0 ? 1 : 0;
}

int Karte_A_TWIN_Sheet::SatelliteChannels() const {
    return HasOptions() ? 2 : 0;
}

// The card's levels are fetched before anything is sent here, so a failure in that read leaves
// before the 0xA1 and level transfers. 0xA1 is the counterpart of the 0xA0 used in ReadExtras.
int Karte_A_TWIN_Sheet::ProgramTransfers() {
    const int unit = CurrentUnit, slot = CurrentCard;
    SetProgress(75);
    // A project without level data writes back the card's own levels.
    if (Record().U8(CardRecord::kReadMark) == 0 && ReadRfLevelAdjust(this, unit, slot) != 0)
        return 0;
    if (ExtendedCardCommand(slot, unit, this, 0xA1, 0) == 0) return 0;
    return WriteRfLevelAdjust(this, unit, slot) == 0 ? 1 : 0;
}

void Karte_A_TWIN_Sheet::OnFinalStep(Command command, bool ok) {
    // A failed read shows the record as it is now.
    if (command == Command::Read && !ok) ShowRecord();
}

// Collecting before filling keeps edits not yet in the record, since Fill overwrites the controls.
// It also stores the new OIRT bit. The result can be ignored: on type 88, the only type that shows
// the box, no page's Collect returns 0.
void Karte_A_TWIN_Sheet::OnOirtClicked() {
    const bool on = OirtChecked();
    for (int i = 0; i < PageCount(); ++i) pages_[i]->ShowOirtControls(on);
    CollectRecord();
    for (int i = 0; i < PageCount(); ++i) pages_[i]->Fill();
}

// Needs a selected entry in the first list, which TickWork checks before calling. List entries and
// channel rows have the same numbers, with "free" after the last row, so the partner of entry n is
// row n + 1.
void Karte_A_TWIN_Sheet::CoupleToList(Karte_A_Twin_Page& first, Karte_A_Twin_Page& second) {
    CardRecord& rec = Record();
    ComboBox& list = first.OutputList();
    const int sel = list.GetCurSel();
    const int freeEntry = list.GetCount() - 1;
    rec.SetText(first.Fields().label, CardRecord::kLabelWidth, Utf8ToCp1252(list.GetLBText(sel)));
    const double frequency = FrequencyValue(first.OutputFrequencyText());
    std::string label, partner;
    // These two tests also keep sel + 1 inside the channel table: with 40 channels "free" is entry
    // 40, and entry 39 has no row after it.
    if (sel == 2 || sel == freeEntry) {
        // The third entry and a free first output: the adjacent 7 MHz slot.
        label = kFree;
        partner = FreePartnerFrequency(frequency, 7.0);
    } else if (sel + 1 == freeEntry) {
        // The last channel of the table has no next one: a free frequency beside it.
        label = kFree;
        partner = FreePartnerFrequency(frequency, frequency < 300 ? 7.0 : 8.0);
    } else {
        label = Utf8ToCp1252(list.GetLBText(sel + 1));
        partner = Cp1252ToUtf8(Project().channels.rows[sel + 1].FrequencyText(0));
    }
    rec.SetText(second.Fields().label, CardRecord::kLabelWidth, label);
    second.SetOutputFrequencyText(partner);
    // Read back from the record so that the page shows the label as it was stored, cut to the
    // label width.
    second.SetOutputLabel(Cp1252ToUtf8(rec.Text(second.Fields().label, CardRecord::kLabelWidth)));
}

void Karte_A_TWIN_Sheet::CoupleFree(Karte_A_Twin_Page& first, Karte_A_Twin_Page& second) {
    const double frequency = FrequencyValue(first.OutputFrequencyText());
    second.SetOutputFrequencyText(FreePartnerFrequency(frequency, frequency < 300 ? 7.0 : 8.0));
    ComboBox& list = second.OutputList();
    list.SetCurSel(list.GetCount() - 1);
}

// Type 86 has nothing to couple, and the other two-output types are served only while their first
// page is in front. On type 88 a pair follows its list only while its first output's page is
// active, so the other pair is not relabelled.
bool Karte_A_TWIN_Sheet::TickWork() {
    const int t = Type();
    const int active = Sheet()->GetActiveIndex();
    if (t == 86 || (active != 0 && t != 88)) return false;
    if (t == 87) pageB_.RfFilter().SetCurSel(pageA_.RfFilter().GetCurSel());
    if (t == 88 && active == 0 && pageA_.OutputList().GetCurSel() >= 0)
        CoupleToList(pageA_, pageB_);
    if (t == 88 && active == 2 && page2A_.OutputList().GetCurSel() >= 0)
        CoupleToList(page2A_, page2B_);
    const CardRecord& rec = Record();
    // Runs after the list coupling and may replace its partner frequency: for a free output at
    // 474,0 the list coupling gives 481,0, this step 482,0.
    if (rec.Label(0) == kFree) CoupleFree(pageA_, pageB_);
    if (t == 88 && active == 2 && rec.Text(827, CardRecord::kLabelWidth) == kFree)
        CoupleFree(page2A_, page2B_);
    return false;
}

}  // namespace koprana
