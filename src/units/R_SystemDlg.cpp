/*
 * Runs the window of the current base-unit, with one row of controls for each card slot. The
 * constructor connects the controls to their handlers; OnInitDialog prepares and places the window
 * and calls ShowBaseUnit, which picks a layout by unit type and then fills the lists. The layouts
 * set ShownSlotCount, which the filling loops follow, so the layout has to come first. Handlers
 * work on the records of CurrentUnit and report changes and closing to the owner by message. A
 * timer saves the window's place and drives the idle close of the COM port, the replacement labels
 * and the missing-names notice.
 */
#include "units/R_SystemDlg.h"

#include <algorithm>
#include <cstdio>

#include "comm/Transports.h"
#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectTables.h"
#include "resources/BaseUnitTemplate.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/BaseUnitConfiguration.h"
#include "units/CardTypeSelection.h"
#include "units/SatInputDialogs.h"
#include "units/SegmentDialogs.h"

namespace koprana {

namespace {

const char* const kDeviceTypes[] = {"R-3 Serie", "R-6", "M 24", "N8", "R-1 twin", "External"};
// Runs parallel to kDeviceTypes: entry 2, "M 24", stands for unit type 1. A new device needs its
// place in both tables, and the loops and checks that count to 6 must follow.
constexpr int kUnitTypeOfEntry[] = {0, 2, 1, 3, 4, 16};
constexpr uint8_t kPlacementValid = 0x80;
const char* const kLossCaption = "Possible loss of data!";

// The way back from unit type to list entry. An unknown type gives entry 0, which fits the
// five-slot layout such a type gets.
int EntryOfUnitType(int unitType) {
    for (int i = 0; i < 6; ++i)
        if (kUnitTypeOfEntry[i] == unitType) return i;
    return 0;
}

// The controls that are shown, hidden or locked together as a row. The spare label and the lamps
// aren't among them, so ShowRows and ShowReplacements treat those on their own.
std::vector<int> RowControls(int slot) {
    std::vector<int> ids = {BaseUnitRowLabelId(slot), BaseUnitCardTypeId(slot),
                            BaseUnitProgramAId(slot), BaseUnitProgramBId(slot),
                            BaseUnitOutputAId(slot),  BaseUnitOutputBId(slot),
                            BaseUnitDetailsId(slot)};
    return ids;
}

}  // namespace

// The slot count of the layout a unit type gets.
int SlotsOfUnitType(int unitType) {
    // Has to agree with the ShownSlotCount each layout sets and with the switch in ShowBaseUnit;
    // there too, types not listed get five slots.
    switch (unitType) {
        case 1:
        case 2:
        case 16: return 8;
        case 3: return 1;
        case 4: return 2;
        default: return 5;
    }
}

R_SystemDlg::R_SystemDlg(Window* owner) : Dialog(kBaseUnitTemplate), owner_(owner) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // The slot is captured by value, because the handlers run long after this loop has ended.
        On(BaseUnitCardTypeId(slot), Notify::SelChange, [this, slot] { OnCardTypeChanged(slot); });
        // The last argument tells a choice in the list (1) from leaving the combo (0). A result
        // other than 1 ends the handler, so the project is marked modified just for an assignment
        // that went through. A choice for output A also renews the text of output B.
        On(BaseUnitOutputAId(slot), Notify::SelChange, [this, slot] {
            if (AssignOutputChannel(slot, 0, OutputACombo(slot), 1) != 1) return;
            SelectOutputChannelA(slot, OutputACombo(slot));
            SelectOutputTexts(slot, OutputACombo(slot), OutputBCombo(slot));
            PostToOwner(WM_PROJECT_MODIFIED);
        });
        On(BaseUnitOutputAId(slot), Notify::KillFocus, [this, slot] {
            if (AssignOutputChannel(slot, 0, OutputACombo(slot), 0) != 1) return;
            Ctrl<ProgressBar>(IDC_BU_PROGRESS).SetPos(0);
            SetStatusText("");
        });
        On(BaseUnitOutputBId(slot), Notify::SelChange, [this, slot] {
            if (AssignOutputChannel(slot, 1, OutputBCombo(slot), 1) != 1) return;
            SelectOutputChannelB(slot, OutputBCombo(slot));
            PostToOwner(WM_PROJECT_MODIFIED);
        });
        // OnDetailsButton counts the cards from 1, the handlers here from 0.
        On(BaseUnitDetailsId(slot), Notify::Clicked, [this, slot] { OnDetailsButton(slot + 1); });
        // Both program combos are passed along and the channel number tells AssignProgram which
        // one was used.
        On(BaseUnitProgramAId(slot), Notify::SelChange, [this, slot] {
            AssignProgram(*this, slot, 0, ProgramACombo(slot), ProgramBCombo(slot));
        });
        On(BaseUnitProgramBId(slot), Notify::SelChange, [this, slot] {
            AssignProgram(*this, slot, 1, ProgramACombo(slot), ProgramBCombo(slot));
        });
    }
    On(IDC_BU_DEVICE_TYPE, Notify::SelChange, [this] { OnDeviceTypeChanged(); });
    On(IDC_BU_OUTPUT_SEGMENTS, Notify::Clicked, [this] {
        BereichszuordnungDlg dlg;
        dlg.DoModal(this);
        // Set however the dialog ended, so the overview checks its rows again on its next tick.
        ChannelOverviewDirty = 1;
    });
    On(IDC_BU_INPUT_SETTINGS, Notify::Clicked, [this] { OnInputSettings(); });
    On(IDC_BU_HARDWARE, Notify::Clicked, [this] {
        BaseUnitConfiguration dlg;
        dlg.DoModal(this);
        UpdateTitle();  // the bus address may have changed
    });
    On(IDC_BU_CLOSE, Notify::Clicked, [this] { OnOK(); });
    // The buttons exist twice, for the full and the compact window, and both of a pair do the
    // same.
    for (int id : {IDC_BU_READ_TYPES, IDC_BU_READ_TYPES_COMPACT})
        On(id, Notify::Clicked, [this] { ReadCardTypes(); });
    On(IDC_BU_READ, Notify::Clicked, [this] { ReadBaseUnit(); });
    On(IDC_BU_PROGRAM, Notify::Clicked, [this] { ProgramBaseUnit(); });
    for (int id : {IDC_BU_PROGRAM_SYSTEM, IDC_BU_PROGRAM_SYSTEM_COMPACT})
        On(id, Notify::Clicked, [this] { OnProgramSystem(); });
    for (int id : {IDC_BU_READ_SYSTEM, IDC_BU_READ_SYSTEM_COMPACT})
        On(id, Notify::Clicked, [this] { ReadAllBaseUnits(); });
}

void R_SystemDlg::SetStatusText(const std::string& text) {
    SetDlgItemText(IDC_BU_STATUS, text);
}

ComboBox& R_SystemDlg::OutputACombo(int slot) const {
    return Ctrl<ComboBox>(BaseUnitOutputAId(slot));
}

ComboBox& R_SystemDlg::OutputBCombo(int slot) const {
    return Ctrl<ComboBox>(BaseUnitOutputBId(slot));
}

// Without an owner the message is dropped, so callers need no check of their own.
void R_SystemDlg::PostToOwner(unsigned message) {
    if (owner_) owner_->PostMessage(message, 1);
}

// --- life ----------------------------------------------------------------------------------

bool R_SystemDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    PageReopenFlag = 0;
    // While replacements are active the card types and details are locked. Both states are set
    // explicitly, so building the window again after that mode frees them.
    const bool replacing = ReplacementMode != 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CardTypeCombo(slot).EnableWindow(!replacing);
        GetDlgItem(BaseUnitDetailsId(slot))->EnableWindow(!replacing);
    }
    // Built again when a login with replacements ends: the device type is free again too.
    ComboBox& device = Ctrl<ComboBox>(IDC_BU_DEVICE_TYPE);
    device.EnableWindow(!replacing);
    // This runs again on an existing window, and without the reset the device names would be
    // listed twice.
    device.ResetContent();
    for (const char* name : kDeviceTypes) device.AddString(name);
    // The frame's tick initialises the window again while it shows a five-slot unit: the
    // window goes back to its full height first, or the layout would cut it once more.
    SetCompactHeight(false);
    // Placed while the window still has its full height, since PlaceWindow works with the present
    // size; ShowBaseUnit may then cut the height for five slots.
    PlaceWindow();
    ShowBaseUnit();
    SetTimer(kTimerId, kTimerMs);
    return true;
}

void R_SystemDlg::OnInputSettings() {
    RunInputSettings(this);
    // The inputs name other databases now: the program lists are built again.
    for (int slot = 0; slot < ShownSlotCount && slot < kSlotCount; ++slot) {
        ProgramACombo(slot).ResetContent();
        ProgramBCombo(slot).ResetContent();
    }
    RefreshProgramLists();
    PostToOwner(WM_USER + 7);
}

void R_SystemDlg::PlaceWindow() {
    ProjectSettings& s = Settings();
    const Rect own = GetWindowRect();
    // The size comes from the window itself and overwrites the stored one; just the left and top
    // edges are read back.
    s.SetI16(ProjectSettings::kUnitWindowRect + 4, static_cast<int16_t>(own.width));
    s.SetI16(ProjectSettings::kUnitWindowRect + 6, static_cast<int16_t>(own.height));
    const UiHost::ScreenSize screens = Host().Screen();
    const int left = s.I16(ProjectSettings::kUnitWindowRect);
    const int top = s.I16(ProjectSettings::kUnitWindowRect + 2);
    // The stored place is taken when the window then lies at least partly on the screens.
    const bool valid = (s.U8(ProjectSettings::kUnitWindowPlacement) & kPlacementValid) != 0;
    const int spanWidth = std::max(1, screens.monitors) * screens.width;
    // A window 800 wide at left -300 still reaches 500 pixels into the screen and keeps its place;
    // at -800 nothing would show and it is centred.
    const bool onScreens = left < spanWidth && left + std::max(own.width, 1) > 0 &&
                           top < screens.height && top + std::max(own.height, 1) > 0;
    if (valid && onScreens) {
        MoveWindow(left, top, own.width, own.height);
    } else {
        // The maximum keeps the title bar and left edge reachable when the window is larger than
        // the screen.
        MoveWindow(std::max(0, (screens.width - own.width) / 2),
                   std::max(0, (screens.height - own.height) / 2), own.width, own.height);
    }
}

// Switches the index and drops what belonged to the former unit; it draws nothing, which is left
// to ShowBaseUnit. An index out of range lands on the nearest unit.
void R_SystemDlg::SelectBaseUnit(int unit) {
    CurrentUnit = std::clamp(unit, 0, kUnitCount - 1);
    busy_ = 0;
    automaticSlot_ = -1;
}

void R_SystemDlg::ShowBaseUnit() {
    shownUnit_ = CurrentUnit;
    // A rebuild keeps the modified mark that changes made before it have set.
    const bool wasModified = ProjectModified != 0;
    // This bit decides whether output segments are offered; with it the default segment is applied
    // before the lists are filled.
    if (CardSetupFlags & 0x08) {
        GetDlgItem(IDC_BU_OUTPUT_SEGMENTS)->ShowWindow(SW_SHOW);
        ApplyDefaultSegment();
    } else {
        GetDlgItem(IDC_BU_OUTPUT_SEGMENTS)->ShowWindow(SW_HIDE);
    }
    MarkUsedCardTypesOffered();
    UpdateTitle();
    Ctrl<ProgressBar>(IDC_BU_PROGRESS).SetRange(0, 100);
    ShowUnitVersion();
    const int unitType = Unit(CurrentUnit).UnitType();
    // Each layout writes the unit type back, so a type unknown here becomes 0 by way of the
    // five-slot case.
    switch (unitType) {
        case 1:
        case 2:
        case 16: LayoutEightSlots(unitType, false); break;
        case 3: LayoutOneSlot(); break;
        case 4: LayoutTwoSlots(); break;
        default: LayoutFiveSlots(); break;
    }
    RefreshProgramLists();
    for (int slot = 0; slot < std::min<int>(ShownSlotCount, kSlotCount); ++slot) {
        // The lists are built anew: a rebuild without the frame's emptying before it (Read
        // System) must not list every channel twice.
        ShowOutputChannels(slot);
    }
    // Comes after the loop because the texts are selected in the lists it has just filled.
    SelectAllOutputTexts();
    // Sent, not posted: a posted mark would be taken after a change that is still queued
    // or that comes right after the rebuild, and clear the mark that change set.
    if (!wasModified && owner_) owner_->SendMessage(WM_PROJECT_UNMODIFIED, 1);
}

// Showing a slot changes no card: a channel the lists do not offer (a channel file of another
// norm, a channel outside the card's rows) keeps its name beside its frequency, which the card
// goes on sending, until a channel is chosen in the list. The lists' own choice is not taken
// either when the combo is left.
bool R_SystemDlg::ShowOutputChannels(int slot) {
    ComboBox& comboA = OutputACombo(slot);
    ComboBox& comboB = OutputBCombo(slot);
    comboA.ResetContent();
    comboB.ResetContent();
    CardRecord& card = Card(CurrentUnit, slot);
    // Kept because filling the combos may make a choice of its own and thereby change the labels.
    const std::string labelA = card.Label(0), labelB = card.Label(1);
    const int automaticBefore = automaticSlot_;
    // Set to -1 so that a value of 0 or more after the filling shows that the lists chose
    // something for this slot.
    automaticSlot_ = -1;
    const int filled = FillOutputChannelCombos(slot, comboA, comboB);
    const bool chosen = automaticSlot_ >= 0;
    if (chosen) {
        card.SetLabel(0, labelA);
        card.SetLabel(1, labelB);
    }
    // A choice the lists made for this slot before ends with its showing: the entry shown
    // now may be another one, which leaving the list must not take.
    automaticSlot_ = automaticBefore == slot ? -1 : automaticBefore;
    // True when the lists were filled and the card's own channel was found, without a choice by
    // the lists.
    return filled == 1 && !chosen;
}

void R_SystemDlg::ResetSlotLists() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        CardTypeCombo(slot).ResetContent();
        ProgramACombo(slot).ResetContent();
        ProgramBCombo(slot).ResetContent();
        OutputACombo(slot).ResetContent();
        OutputBCombo(slot).ResetContent();
        // Slots from index 5 up, the cards 6 to 8, start with output B locked.
        if (slot >= 5) OutputBCombo(slot).EnableWindow(false);
    }
}

void R_SystemDlg::UpdateTitle() {
    char text[200];
    // Gives for example "Overview of the 2. Base-unit - [ Bus address: 5 ]". The database note
    // goes inside the brackets, and the closing one is added last.
    std::snprintf(text, sizeof text, "Overview of the %d. Base-unit - [ Bus address: %d",
                  CurrentUnit + 1, Settings().UnitBusAddress(CurrentUnit));
    std::string title = text;
    if (ImportedDatabaseAvailable)
        title += ImportedDatabaseActive ? " - Imported satellite database active!"
                                        : " - Local satellite database active!";
    title += " ]";
    SetWindowText(title);
}

void R_SystemDlg::ShowUnitVersion() {
    const uint8_t* info = Project().unitInfo[CurrentUnit].info;
    // Two zero bytes mean that no version is known, and the group then shows its plain name.
    if (info[0] == 0 && info[1] == 0) {
        SetDlgItemText(IDC_BU_GROUP_UNIT, "Base-unit");
        return;
    }
    char text[48];
    // Each nibble is one digit of the version: the bytes 0x01 and 0x23 are shown as 01.23.
    std::snprintf(text, sizeof text, "Base-unit: Version %X%X.%X%X", info[0] >> 4, info[0] & 15,
                  info[1] >> 4, info[1] & 15);
    SetDlgItemText(IDC_BU_GROUP_UNIT, text);
}

void R_SystemDlg::OnOK() {
    // The texts are taken from the controls while the window still exists.
    StoreSlotTexts();
    compact_ = 0;
    // The idle close of the COM port runs on this window's timer: without the window the
    // port would stay held until the project is closed, and no other program could use it.
    CloseSerialPort();
    UpdateData(true);
    // With an owner the window stays until the owner acts on the message; a window without one
    // stops its timer and ends itself.
    if (owner_) {
        PostToOwner(WM_SYSTEM_WINDOW_CLOSED);
    } else {
        KillTimer(kTimerId);
        EndDialog(IDOK);
    }
}

// --- layouts -------------------------------------------------------------------------------

void R_SystemDlg::ShowRows(int count) {
    shownRows_ = count;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int show = slot < count ? SW_SHOW : SW_HIDE;
        for (int id : RowControls(slot)) GetDlgItem(id)->ShowWindow(show);
        // Spare labels and lamps are hidden for unused slots but not shown for used ones, because
        // whether they appear there depends on the state of the card.
        if (slot >= count) {
            GetDlgItem(BaseUnitSpareId(slot))->ShowWindow(SW_HIDE);
            for (int k = 0; k < 4; ++k) GetDlgItem(BaseUnitLampId(slot, k))->ShowWindow(SW_HIDE);
        }
    }
}

// Swaps the two sets of buttons and adjusts the height to match, so the three never disagree.
void R_SystemDlg::UseCompactControls(bool compact) {
    const int full = compact ? SW_HIDE : SW_SHOW, small = compact ? SW_SHOW : SW_HIDE;
    for (int id : {IDC_BU_READ_TYPES, IDC_BU_PROGRAM_SYSTEM, IDC_BU_READ_SYSTEM, IDC_BU_CLOSE})
        GetDlgItem(id)->ShowWindow(full);
    for (int id : {IDC_BU_READ_TYPES_COMPACT, IDC_BU_PROGRAM_SYSTEM_COMPACT,
                   IDC_BU_READ_SYSTEM_COMPACT, IDC_BU_CLOSE_COMPACT})
        GetDlgItem(id)->ShowWindow(small);
    SetCompactHeight(compact);
}

void R_SystemDlg::SetCompactHeight(bool compact) {
    const Rect r = GetWindowRect();
    // compact_ keeps repeated calls from shrinking the window again and again: 600 becomes 500
    // once, and 500 * 6 / 5 brings back 600.
    if (compact && !compact_) {
        MoveWindow(r.x, r.y, r.width, r.height * 5 / 6);
        compact_ = 1;
    } else if (!compact && compact_) {
        MoveWindow(r.x, r.y, r.width, r.height * 6 / 5);
        compact_ = 0;
    }
}

// An External unit has nothing to run against, so the run is refused. Otherwise a slot count that
// isn't set yet is derived from the unit type, since the run relies on it.
bool R_SystemDlg::StartUnitRun() {
    if (Unit(CurrentUnit).External()) return false;
    if (ShownSlotCount <= 0) ShownSlotCount = SlotsOfUnitType(Unit(CurrentUnit).UnitType());
    return true;
}

void R_SystemDlg::EnableDeviceButtons(bool enable) {
    // The Read System buttons aren't in this list, so the call leaves them as they are.
    for (int id : {IDC_BU_READ_TYPES, IDC_BU_READ_TYPES_COMPACT, IDC_BU_PROGRAM_SYSTEM,
                   IDC_BU_PROGRAM_SYSTEM_COMPACT, IDC_BU_PROGRAM, IDC_BU_READ})
        GetDlgItem(id)->EnableWindow(enable);
}

void R_SystemDlg::LayoutOneSlot() {
    Unit(CurrentUnit).UnitType() = 3;
    Ctrl<ComboBox>(IDC_BU_DEVICE_TYPE).SetCurSel(EntryOfUnitType(3));
    // Set before the card type lists are filled; the entries are selected after that, and the
    // lamps come last. The other layouts keep the same order.
    ShownSlotCount = 1;
    ShowRows(1);
    UseCompactControls(false);
    EnableDeviceButtons(true);
    GetDlgItem(IDC_BU_HARDWARE)->EnableWindow(true);
    FillCardTypeCombos();
    SelectAllCardTypeEntries();
    UpdateAllLamps();
}

void R_SystemDlg::LayoutTwoSlots() {
    Unit(CurrentUnit).UnitType() = 4;
    Ctrl<ComboBox>(IDC_BU_DEVICE_TYPE).SetCurSel(EntryOfUnitType(4));
    ShownSlotCount = 2;
    ShowRows(2);
    UseCompactControls(false);
    EnableDeviceButtons(true);
    // The hardware dialog is offered for the one-slot and eight-slot layouts, not for two or five
    // slots.
    GetDlgItem(IDC_BU_HARDWARE)->EnableWindow(false);
    FillCardTypeCombos();
    SelectAllCardTypeEntries();
    UpdateAllLamps();
}

void R_SystemDlg::LayoutFiveSlots() {
    // This is also the layout for unknown types, which become type 0 here.
    Unit(CurrentUnit).UnitType() = 0;
    Ctrl<ComboBox>(IDC_BU_DEVICE_TYPE).SetCurSel(EntryOfUnitType(0));
    ShownSlotCount = 5;
    ShowRows(5);
    UseCompactControls(true);
    // A unit that was External leaves these off; an R-3 unit is on the bus.
    EnableDeviceButtons(true);
    GetDlgItem(IDC_BU_HARDWARE)->EnableWindow(false);
    FillCardTypeCombos();
    SelectAllCardTypeEntries();
    UpdateAllLamps();
}

void R_SystemDlg::LayoutEightSlots(int unitType, bool deviceChange) {
    Unit(CurrentUnit).UnitType() = static_cast<uint8_t>(unitType);
    Ctrl<ComboBox>(IDC_BU_DEVICE_TYPE).SetCurSel(EntryOfUnitType(unitType));
    ShownSlotCount = 8;
    ShowRows(8);
    UseCompactControls(false);
    // Type 16, External, has the eight rows but none of the buttons that talk to a device.
    EnableDeviceButtons(unitType != 16);
    GetDlgItem(IDC_BU_HARDWARE)->EnableWindow(true);
    // Done just when the person changes the device type; when an existing unit is shown, its
    // program B combos keep their state.
    if (deviceChange)
        for (int slot = 5; slot < kSlotCount; ++slot) ProgramBCombo(slot).EnableWindow(false);
    FillCardTypeCombos();
    SelectAllCardTypeEntries();
    UpdateAllLamps();
}

// Asks once, at the first occupied slot from firstSlot on. If those slots are free there is
// nothing to lose, and true comes back without a question.
bool R_SystemDlg::OnDeviceTypeLoss(int firstSlot, const char* question) {
    for (int slot = firstSlot; slot < kSlotCount; ++slot)
        if (Card(CurrentUnit, slot).Type() != 0)
            return MessageBox(this, question, kLossCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    return true;
}

void R_SystemDlg::OnDeviceTypeChanged() {
    ComboBox& device = Ctrl<ComboBox>(IDC_BU_DEVICE_TYPE);
    const int entry = device.GetCurSel();
    const int oldType = Unit(CurrentUnit).UnitType();
    if (entry < 0 || entry >= 6) return;
    // Slots 5, 6 and 7 are paired with 0, 1 and 2. The upper record is wiped completely unless its
    // partner has a type above 112, for which the record is kept.
    auto clearPartner = [&](int slot, int partner) {
        if (Card(CurrentUnit, partner).Type() <= 112) Card(CurrentUnit, slot).Clear();
    };
    // After a No the combo already shows the new device, so entry and slot count are put back to
    // the old type; the unit itself hasn't changed yet.
    auto restore = [&] {
        device.SetCurSel(EntryOfUnitType(oldType));
        ShownSlotCount = SlotsOfUnitType(oldType);
    };
    // Runs the normal card type handling for the slots that go away, after their types were set to
    // 0 and the new layout was built.
    auto dropSlots = [&](int first) {
        for (int slot = first; slot < kSlotCount; ++slot) {
            OnCardTypeChanged(slot);
            ProgramACombo(slot).ResetContent();
        }
    };
    const int newType = kUnitTypeOfEntry[entry];
    switch (newType) {
        case 0:
            if (!OnDeviceTypeLoss(5,
                                  "Attention, the data of the cards 6-8 will be "
                                  "deleted!\n\nDo continue?")) {
                restore();
                return;
            }
            // Sets the type to 0 and leaves the rest of the record to clearPartner below.
            for (int slot = 5; slot < kSlotCount; ++slot) Card(CurrentUnit, slot).Type() = 0;
            for (int k = 0; k < 3; ++k) clearPartner(k + 5, k);
            LayoutFiveSlots();
            dropSlots(5);
            break;
        case 3:
            if (!OnDeviceTypeLoss(1,
                                  "Attention, the data of the cards 2-8 will be "
                                  "deleted!\n\nDo continue?")) {
                restore();
                return;
            }
            for (int slot = 1; slot < kSlotCount; ++slot) Card(CurrentUnit, slot).Type() = 0;
            // The types of slots 1 and 2 have just become 0, so records 6 and 7 are wiped in any
            // case; record 5 depends on the card in slot 0.
            for (int k = 0; k < 3; ++k) clearPartner(k + 5, k);
            LayoutOneSlot();
            dropSlots(1);
            break;
        case 4:
            if (!OnDeviceTypeLoss(2,
                                  "Attention, the data of the cards 3-8 will be "
                                  "deleted!\n\nDo continue?")) {
                restore();
                return;
            }
            for (int slot = 2; slot < kSlotCount; ++slot) Card(CurrentUnit, slot).Type() = 0;
            clearPartner(6, 1);
            clearPartner(7, 2);
            LayoutTwoSlots();
            dropSlots(2);
            break;
        // The eight-slot devices keep the cards of every slot, so no question is needed.
        default: LayoutEightSlots(newType, true); break;
    }
    // The unit type is project data: the change must be saved.
    if (newType != oldType) PostToOwner(WM_PROJECT_MODIFIED);
}

// --- timer ---------------------------------------------------------------------------------

void R_SystemDlg::OnTimer(int id) {
    if (id != kTimerId) return;
    ProjectSettings& s = Settings();
    // The low seven bits name the unit and the top bit marks the place as stored: unit index 2
    // gives 0x82.
    s.U8(ProjectSettings::kUnitWindowPlacement) =
        static_cast<uint8_t>((CurrentUnit & 0x7F) | kPlacementValid);
    const Rect r = GetWindowRect();
    s.SetI16(ProjectSettings::kUnitWindowRect, static_cast<int16_t>(r.x));
    s.SetI16(ProjectSettings::kUnitWindowRect + 2, static_cast<int16_t>(r.y));
    s.SetI16(ProjectSettings::kUnitWindowRect + 4, static_cast<int16_t>(r.width));
    s.SetI16(ProjectSettings::kUnitWindowRect + 6, static_cast<int16_t>(r.height));
    // The port is released from this tick, so a window without its timer would hold it; OnOK
    // closes the port for that reason.
    ComPortIdleTick();
    ShowReplacements();
    ShowMissingNamesNotice();
}

void R_SystemDlg::ShowReplacements() {
    // Outside replacement mode this merely hides the labels; it doesn't unlock the controls, which
    // are enabled again when the window is built anew.
    if (!ReplacementMode) {
        for (int slot = 0; slot < kSlotCount; ++slot)
            GetDlgItem(BaseUnitSpareId(slot))->ShowWindow(SW_HIDE);
        return;
    }
    // Repeated on each tick, because the layouts enable the device buttons whenever the unit is
    // shown again.
    for (int id :
         {IDC_BU_PROGRAM, IDC_BU_DEVICE_TYPE, IDC_BU_PROGRAM_SYSTEM, IDC_BU_PROGRAM_SYSTEM_COMPACT})
        GetDlgItem(id)->EnableWindow(false);
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    for (int slot = 0; slot < kSlotCount; ++slot) {
        Control* spare = GetDlgItem(BaseUnitSpareId(slot));
        if (!status.ReplacedBySpare(slot)) {
            spare->ShowWindow(SW_HIDE);
            continue;
        }
        // The row label stays enabled so that the replaced card can still be read off.
        for (int id : RowControls(slot))
            if (id != BaseUnitRowLabelId(slot)) GetDlgItem(id)->EnableWindow(false);
        // The partner's unit index comes from the bus controller: keep it inside the table.
        const int partnerUnit = std::min<int>(status.PartnerUnit(slot), kUnitCount - 1);
        char text[40];
        // Slots are shown from 1: partner slot index 3 on the unit with bus address 5 gives "->#4
        // in Adr.5".
        std::snprintf(text, sizeof text, "->#%d in Adr.%d", status.PartnerSlot(slot) + 1,
                      Settings().UnitBusAddress(partnerUnit));
        spare->SetWindowText(text);
        spare->ShowWindow(SW_SHOW);
    }
}

void R_SystemDlg::ShowMissingNamesNotice() {
    // The count drops when AssignProgram removes a "?name?" entry, so once the missing names are
    // replaced the notice has no cause left.
    if (missingNames_ <= 0 || MissingNamesNoticeSuppressed) return;
    // Marked before the box opens: the timer keeps running inside it.
    MissingNamesNoticeSuppressed = 1;
    MessageBox(this,
               "Some program names are missing in the satellite database!\n\nPlease select the "
               "concerned program names (?Program name?)\nnewly or update the satellite database!",
               "Information!", MB_OK | MB_ICONINFORMATION);
}

}  // namespace koprana
