/*
 * Edits two lists of ten PIDs that lie in the current card's record, and measures the card's FIFO.
 * The record leads: a combo is filled from it, and after an edit RewriteList or a direct write
 * puts the change back before both combos are drawn again. Programming first brings the record up
 * to date from the combos and asks about passed PIDs that are not dropped, then sends two card
 * commands. The measurement runs on a timer that MeasureStep stops on entry and arms again after a
 * good answer, with measuring_ as the shared on/off state.
 */
#include "cards/digital/Karte_D_Twin4_Page_Opt.h"

#include <cstdio>
#include <string>

#include "cards/common/CurrentCard.h"
#include "cards/digital/ProjectPassword.h"
#include "cards/digital/Twin4FilterEntry.h"
#include "comm/CardSubCommand.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/Twin4Templates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Byte offsets in the card record. An entry is a 16-bit word, so the drop list fills bytes 266 to
// 285.
constexpr size_t kDropList = 266, kPassList = 1062;
// The mark keeps PID 0 apart from an empty entry: PID 0 is stored as 0x8000, an unused entry as 0.
constexpr uint16_t kUsed = 0x8000;

using currentcard::Record;

}  // namespace

void ShowDropPassList(ComboBox& combo, size_t offset) {
    combo.ResetContent();
    const CardRecord& r = Record();
    for (int i = 0; i < Karte_D_Twin4_Page_Opt::kListRoom; ++i) {
        const uint16_t entry = r.U16(offset + 2 * static_cast<size_t>(i));
        if (!(entry & kUsed)) break;
        char text[8];
        std::snprintf(text, sizeof text, "%.4X", entry & 0x7FFF);
        combo.AddString(text);
    }
    // "none" is a real item of the combo, so code that takes the item count for the number of PIDs
    // has to test for it first.
    if (combo.GetCount() == 0) combo.AddString("none");
    combo.SetCurSel(0);
}

// For example 1880 bytes are 10 packets and give 9; 187 bytes give 0 - 1 = -1, which is returned
// as 0.
int FifoPackets(uint32_t bytes) {
    const int packets = static_cast<int>(bytes / 188) - 1;
    return packets < 0 ? 0 : packets;
}

Karte_D_Twin4_Page_Opt::Karte_D_Twin4_Page_Opt() : PropertyPage(kTwin4OptionsTemplate) {
    OnCommand(IDC_T4O_DROP_ADD, [this] { AddPid(true); });
    OnCommand(IDC_T4O_PASS_ADD, [this] { AddPid(false); });
    OnCommand(IDC_T4O_DROP_DELETE, [this] { DeletePid(true); });
    OnCommand(IDC_T4O_PASS_DELETE, [this] { DeletePid(false); });
    OnCommand(IDC_T4O_PROGRAM, [this] { ProgramFilter(); });
    OnCommand(IDC_T4O_TAKE_OVER, [this] { TakeOver(); });
    OnCommand(IDC_T4O_MEASURE, [this] { ToggleMeasurement(); });
}

bool Karte_D_Twin4_Page_Opt::OnInitDialog() {
    PropertyPage::OnInitDialog();
    measuring_ = 0;
    return true;
}

bool Karte_D_Twin4_Page_Opt::OnKillActive() {
    StopMeasurement();
    return PropertyPage::OnKillActive();
}

void Karte_D_Twin4_Page_Opt::ShowDropPassLists() {
    ShowDropPassList(Ctrl<ComboBox>(IDC_T4O_DROP), kDropList);
    ShowDropPassList(Ctrl<ComboBox>(IDC_T4O_PASS), kPassList);
    for (int id : {IDC_T4O_FILL_MAX, IDC_T4O_FILL_NOW, IDC_T4O_LOST}) SetDlgItemText(id, "");
}

// Writes all ten entries, so a shortened list leaves no old PID behind. The items "0100" and
// "0011" become 0x8100 and 0x8011, followed by eight zeros.
void Karte_D_Twin4_Page_Opt::RewriteList(ComboBox& combo, size_t offset) {
    CardRecord& r = Record();
    const bool none = combo.GetCount() == 0 || combo.GetLBText(0) == "none";
    for (int i = 0; i < kListRoom; ++i) {
        uint16_t entry = 0;
        if (!none && i < combo.GetCount()) {
            uint16_t pid = 0;
            ReadFilterHex(combo.GetLBText(i), pid);
            entry = static_cast<uint16_t>(pid | kUsed);
        }
        r.SetU16(offset + 2 * static_cast<size_t>(i), entry);
    }
}

void Karte_D_Twin4_Page_Opt::AddPid(bool drop) {
    ComboBox& combo = Ctrl<ComboBox>(drop ? IDC_T4O_DROP : IDC_T4O_PASS);
    if (combo.GetCount() >= kListRoom) {
        MessageBox(this, "Max. 10 PIDs possible!", "Information", MB_OK | MB_ICONINFORMATION);
        combo.ShowDropDown(true);
        return;
    }
    uint16_t pid = 0;
    if (!AskFilterValue(*this, drop ? "New Drop-PID (hex):" : "New Pass-PID (hex):", 0x1FFF, pid))
        return;
    const size_t list = drop ? kDropList : kPassList;
    // The placeholder counts as one item, so the first PID goes to entry 0 and not to entry 1.
    // With three PIDs shown the next one goes to entry 3, six bytes into the list.
    const bool none = combo.GetLBText(0) == "none";
    const size_t index = none ? 0 : static_cast<size_t>(combo.GetCount());
    Record().SetU16(list + 2 * index, static_cast<uint16_t>(pid | kUsed));
    ShowDropPassLists();
    combo.ShowDropDown(true);
}

void Karte_D_Twin4_Page_Opt::DeletePid(bool drop) {
    ComboBox& combo = Ctrl<ComboBox>(drop ? IDC_T4O_DROP : IDC_T4O_PASS);
    const int sel = combo.GetCurSel();
    // The combo is edited first and the record rewritten from it, which closes the gap. Deleting
    // "none" leaves an empty combo, which RewriteList also takes as no entries.
    if (sel >= 0) combo.DeleteString(sel);
    RewriteList(combo, drop ? kDropList : kPassList);
    ShowDropPassLists();
    combo.ShowDropDown(true);
}

int Karte_D_Twin4_Page_Opt::CheckDropPassLists() {
    RewriteList(Ctrl<ComboBox>(IDC_T4O_DROP), kDropList);
    RewriteList(Ctrl<ComboBox>(IDC_T4O_PASS), kPassList);
    ShowDropPassList(Ctrl<ComboBox>(IDC_T4O_DROP), kDropList);
    const CardRecord& r = Record();
    for (int i = 0; i < kListRoom; ++i) {
        const uint16_t pass = r.U16(kPassList + 2 * static_cast<size_t>(i));
        if (!(pass & kUsed)) continue;
        // Whole words are compared, used mark included, so an empty drop entry (0) cannot match a
        // used pass entry. The first PID without a match brings the question, and its answer
        // settles the whole check.
        bool dropped = false;
        for (int k = 0; k < kListRoom; ++k)
            if (r.U16(kDropList + 2 * static_cast<size_t>(k)) == pass) dropped = true;
        if (!dropped)
            return MessageBox(this, "All Pass-Filters are not drop!\n\nContinue?",
                              "PID-Filter Warning!", MB_YESNO | MB_ICONQUESTION) == IDYES
                       ? 1
                       : 0;
    }
    return 1;
}

void Karte_D_Twin4_Page_Opt::ProgramFilter() {
    // The FIFO reads wait until the filters are written: the writes' prompts let timers in.
    struct Paused {
        Karte_D_Twin4_Page_Opt& page;
        // Runs on each return below, so a refused password, a stopped check or a failed command
        // also lets a running measurement go on.
        ~Paused() {
            if (page.measuring_ && page.HasHandle()) page.SetTimer(kMeasureTimer, 1000);
        }
    } const paused{*this};
    KillTimer(kMeasureTimer);
    if (AskProjectPassword(this) == 0) return;
    if (CheckDropPassLists() == 0) return;
    if (ExtendedCardCommand(CurrentCard, CurrentUnit, this, 0x13, 0x00) == 0) return;
    if (ExtendedCardCommand(CurrentCard, CurrentUnit, this, 0x13, 0x80) == 0) return;
    MessageBox(this, "PID-Filter erfolgreich programmiert!", "Information", MB_OK);
}

void Karte_D_Twin4_Page_Opt::TakeOver() {
    if (MessageBox(this, "Take over Drop- und Pass-Filter\nin all Sorvi 7.1 ?", "PID-Filter!",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Copies the 20 raw bytes of each list, used marks included, between project records; no card
    // is contacted here.
    const CardRecord& mine = Record();
    for (int unit = 0; unit < kUnitCount; ++unit)
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (unit == CurrentUnit && slot == CurrentCard) continue;
            CardRecord& other = Card(unit, slot);
            if (other.Type() != 117) continue;
            for (size_t list : {kDropList, kPassList})
                for (size_t i = 0; i < 2 * kListRoom; ++i) other.U8(list + i) = mine.U8(list + i);
        }
}

void Karte_D_Twin4_Page_Opt::ToggleMeasurement() {
    if (measuring_) {
        StopMeasurement();
        return;
    }
    // Has to be set before the first step: if that step fails, StopMeasurement restores the button
    // text only while measuring_ is set.
    measuring_ = 1;
    SetDlgItemText(IDC_T4O_MEASURE, "Messung stoppen!");
    MeasureStep();
}

void Karte_D_Twin4_Page_Opt::MeasureStep() {
    // No tick can arrive while the command waits; the next second is counted from the end of this
    // step.
    KillTimer(kMeasureTimer);
    if (ExtendedCardCommand(CurrentCard, CurrentUnit, this, 0x48, 0) != 1) {
        StopMeasurement();
        return;
    }
    // Three bytes, high byte first: 01 02 03 gives 66051.
    auto value = [](size_t at) {
        return static_cast<uint32_t>(subcmd::Data(at) << 16 | subcmd::Data(at + 1) << 8 |
                                     subcmd::Data(at + 2));
    };
    SetDlgItemText(IDC_T4O_FILL_MAX, std::to_string(FifoPackets(value(0))));
    SetDlgItemText(IDC_T4O_FILL_NOW, std::to_string(FifoPackets(value(6))));
    SetDlgItemText(IDC_T4O_LOST, std::to_string(value(3)));
    SetTimer(kMeasureTimer, 1000);
}

void Karte_D_Twin4_Page_Opt::StopMeasurement() {
    if (!measuring_) return;
    measuring_ = 0;
    if (!HasHandle()) return;
    SetDlgItemText(IDC_T4O_MEASURE, "Messung starten");
    KillTimer(kMeasureTimer);
}

void Karte_D_Twin4_Page_Opt::OnTimer(int id) {
    // A tick still queued when the measurement stopped is ignored.
    if (id == kMeasureTimer && measuring_) MeasureStep();
}

}  // namespace koprana
