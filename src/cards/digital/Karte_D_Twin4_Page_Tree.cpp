/*
 * Edits the five filter lists of the current card's record through combos, and programs them into
 * the card. ShowMtpLists fills the combos from the record and StoreMtpLists writes them back;
 * adding and deleting touch the combos and the changed mark, so the lists are stored before
 * printing, saving, programming or opening the stream view. The table kLists ties each kind of
 * list to its combo, its place in the record and its limit. A timer waits for the editor's request
 * to open the stream view, which works on the record, so the combos are filled again afterwards.
 */
#include "cards/digital/Karte_D_Twin4_Page_Tree.h"

#include <cstdio>
#include <string>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/digital/MtpConfigFile.h"
#include "cards/digital/ProjectPassword.h"
#include "cards/digital/Twin4FilterEntry.h"
#include "cards/digital/Twin4MtpPrint.h"
#include "comm/CardParameterFields.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/DeviceRequest.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/PidFilterCheck.h"
#include "project/ProjectTables.h"
#include "resources/Twin4Templates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using card_field::ListField;
using Kind = Karte_D_Twin4_Page_Tree::Kind;

// One list of the page: its combo, where the record keeps it, its limit and placeholder.
struct MtpList {
    Kind kind;
    int combo;
    ListField field;
    // Picks the channel's copy of the list in the record: 0 for the dropped services and PIDs, 1
    // for the passed and remapped PIDs.
    int channel;
    // Checked when an entry is added; StoreMtpLists cuts at the field's own room instead. For
    // remaps it counts pairs, not words.
    int limit;
    const char* placeholder;
};
constexpr MtpList kLists[] = {
    {Kind::kServiceId, IDC_T4M_SERVICES, card_field::kSidFilterList, 0, 64, "none"},
    {Kind::kDropPid, IDC_T4M_DROP_PIDS, card_field::kPidFilterList, 0, 32, "none"},
    {Kind::kPassPid, IDC_T4M_PASS_PIDS, card_field::kPidFilterList, 1, 32, "none"},
    {Kind::kRemap, IDC_T4M_REMAPS, card_field::kPidRemapList, 1, 8, "none"},
    {Kind::kCaSystemId, IDC_T4M_CA_IDS, card_field::kCaSystemIdList, 0, 4, "all"},
};
// Shown or hidden together, depending on the setup flags and the record's CAT bit.
constexpr int kCatControls[] = {IDC_T4M_CA_GROUP,  IDC_T4M_CAT,           IDC_T4M_CA_SYSTEM_LABEL,
                                IDC_T4M_CA_SYSTEM, IDC_T4M_CA_SYSTEM_HEX, IDC_T4M_OPERATOR_LABEL,
                                IDC_T4M_OPERATOR,  IDC_T4M_OPERATOR_HEX};
// Byte offsets in the record: one byte whose bit 7 switches the CAT processing on, then two 16-bit
// words.
constexpr size_t kCatByte = 261, kCaSystem = 262, kOperator = 264;

const MtpList& ListOf(Kind kind) {
    for (const MtpList& l : kLists)
        if (l.kind == kind) return l;
    // The five kinds of the enum each have a row, so this is reached only by a value outside it.
    return kLists[0];
}

// PIDs are shown without bit 15 and entered up to 0x1FFF, while service and CA system IDs use the
// full 16 bits.
bool IsPidKind(Kind kind) {
    return kind == Kind::kDropPid || kind == Kind::kPassPid || kind == Kind::kRemap;
}

// Four digits with leading zeros, 0x11 as "0011". This one form lets an exact text search find
// duplicates.
std::string Hex(uint16_t v) {
    char text[8];
    std::snprintf(text, sizeof text, "%.4X", v);
    return text;
}

// Bit 15 of both words is left out: 0x8100 and 0x0200 give "0100 ==> 0200".
std::string RemapText(uint16_t from, uint16_t to) {
    return Hex(from & 0x7FFF) + " ==> " + Hex(to & 0x7FFF);
}

// Reverses RemapText by cutting at the arrow. Without an arrow both values stay as the caller set
// them.
bool ReadRemapText(const std::string& text, uint16_t& from, uint16_t& to) {
    const size_t arrow = text.find("==>");
    if (arrow == std::string::npos) return false;
    return ReadFilterHex(text.substr(0, arrow), from) && ReadFilterHex(text.substr(arrow + 3), to);
}

using currentcard::Record;

StreamViewRunner& ViewRunner() {
    // Built on first use, so a call from another file's static initialisation finds it ready.
    static StreamViewRunner runner = DefaultStreamViewRunner();
    return runner;
}

}  // namespace

void SetStreamViewRunner(StreamViewRunner runner) {
    ViewRunner() = std::move(runner);
}

Karte_D_Twin4_Page_Tree::Karte_D_Twin4_Page_Tree() : PropertyPage(kTwin4MtpTemplate) {
    struct Buttons {
        int add, remove;
        Kind kind;
    };
    for (const Buttons& b : {Buttons{IDC_T4M_SERVICE_ADD, IDC_T4M_SERVICE_DELETE, kServiceId},
                             Buttons{IDC_T4M_DROP_ADD, IDC_T4M_DROP_DELETE, kDropPid},
                             Buttons{IDC_T4M_PASS_ADD, IDC_T4M_PASS_DELETE, kPassPid},
                             Buttons{IDC_T4M_REMAP_ADD, IDC_T4M_REMAP_DELETE, kRemap},
                             Buttons{IDC_T4M_CA_ID_ADD, IDC_T4M_CA_ID_DELETE, kCaSystemId}}) {
        // The handlers outlive the loop, so they capture a copy of the kind and not the loop's
        // entry.
        const Kind kind = b.kind;
        OnCommand(b.add, [this, kind] { AddMtpListEntry(kind); });
        OnCommand(b.remove, [this, kind] { DeleteMtpListEntry(kind); });
    }
    OnCommand(IDC_T4M_CAT, [this] { OnCatProcessing(); });
    OnCommand(IDC_T4M_SET, [this] { SetMtpFilters(); });
    OnCommand(IDC_T4M_PRINT, [this] {
        StoreMtpLists();
        PrintMtpFilters(this);
    });
    OnCommand(IDC_T4M_SAVE, [this] {
        StoreMtpLists();
        SaveMtpConfiguration(this);
    });
    OnCommand(IDC_T4M_LOAD, [this] {
        // A load that fails or is given up leaves the combos as they are; after a good one they
        // are filled again from the record.
        if (!LoadMtpConfiguration(this)) return;
        ShowMtpLists();
        MessageBox(this, "MTP-Konfiguration loaded successful!", "Information",
                   MB_OK | MB_ICONINFORMATION);
    });
}

bool Karte_D_Twin4_Page_Tree::OnInitDialog() {
    PropertyPage::OnInitDialog();
    changed = 0;
    viewBusy = 0;
    // The timer looks for openRequest 20 times a second. openRequest and viewOpened belong to the
    // hand-shake with the editor and are not reset here.
    viewTimerMs_ = 50;
    SetTimer(kViewTimer, static_cast<uint32_t>(viewTimerMs_));
    return true;
}

ComboBox& Karte_D_Twin4_Page_Tree::Combo(Kind kind) {
    return Ctrl<ComboBox>(ListOf(kind).combo);
}

void Karte_D_Twin4_Page_Tree::ShowMtpLists() {
    const CardRecord& r = Record();
    for (const MtpList& l : kLists) {
        ComboBox& combo = Ctrl<ComboBox>(l.combo);
        combo.ResetContent();
        // Counts come from cards and files: never past the list's room.
        const int count = card_field::ListCount(r, l.field, l.channel);
        for (int i = 0; i < count; ++i) {
            // A remap entry is two words, source and target: pair i lies in words 2i and 2i + 1,
            // so the second pair is words 2 and 3.
            if (l.kind == kRemap) {
                combo.AddString(RemapText(card_field::ListWord(r, l.field, 1, 2 * i),
                                          card_field::ListWord(r, l.field, 1, 2 * i + 1)));
                continue;
            }
            const uint16_t v = card_field::ListWord(r, l.field, l.channel, i);
            combo.AddString(Hex(IsPidKind(l.kind) ? v & 0x7FFF : v));
        }
        if (combo.GetCount() == 0) combo.AddString(l.placeholder);
        combo.SetCurSel(0);
    }
    // The CAT controls also appear without the setup flag when the record already has the
    // processing switched on.
    const bool cat = (CardSetupFlags & 0x01) || (r.U8(kCatByte) & 0x80);
    for (int id : kCatControls) GetDlgItem(id)->ShowWindow(cat ? SW_SHOW : SW_HIDE);
    SetDlgItemText(IDC_T4M_CA_SYSTEM, FormatHex4(r.U16(kCaSystem)));
    SetDlgItemText(IDC_T4M_OPERATOR, FormatHex4(r.U16(kOperator)));
    catChecked_ = (r.U8(kCatByte) & 0x80) ? 1 : 0;
    CheckDlgButton(IDC_T4M_CAT, catChecked_ ? BST_CHECKED : BST_UNCHECKED);
    GetDlgItem(IDC_T4M_CA_SYSTEM)->EnableWindow(catChecked_ != 0);
    GetDlgItem(IDC_T4M_OPERATOR)->EnableWindow(catChecked_ != 0);
}

// Writes count and entries of each list, then the CAT settings. Words behind the new count keep
// their old content, so a reader has to go by the count.
int Karte_D_Twin4_Page_Tree::StoreMtpLists() {
    CardRecord& r = Record();
    for (const MtpList& l : kLists) {
        ComboBox& combo = Ctrl<ComboBox>(l.combo);
        // The placeholder is an item too and must not be stored as an entry. The room bounds the
        // writing, since other fields of the record follow the list.
        const int count =
            ComboShowsPlaceholder(combo) ? 0 : std::min(combo.GetCount(), l.field.room);
        r.SetU16(l.field.Count(l.channel), static_cast<uint16_t>(count));
        const size_t at = l.field.Entries(l.channel);
        for (int i = 0; i < count; ++i) {
            const std::string text = combo.GetLBText(i);
            if (l.kind == kRemap) {
                // The old words are loaded first, so a text that cannot be read leaves the entry's
                // value. A pair takes four bytes: the third starts at byte 8, its target at byte
                // 10.
                uint16_t from = r.U16(at + 4 * static_cast<size_t>(i));
                uint16_t to = r.U16(at + 4 * static_cast<size_t>(i) + 2);
                ReadRemapText(text, from, to);
                r.SetU16(at + 4 * static_cast<size_t>(i), from);
                r.SetU16(at + 4 * static_cast<size_t>(i) + 2, to);
            } else {
                uint16_t v = r.U16(at + 2 * static_cast<size_t>(i));
                ReadFilterHex(text, v);
                r.SetU16(at + 2 * static_cast<size_t>(i), v);
            }
        }
    }
    // Without bit 0 of CardSetupFlags the byte is stored as 0, whatever the check box shows.
    r.U8(kCatByte) = 0;
    if (CardSetupFlags & 0x01)
        r.U8(kCatByte) = IsDlgButtonChecked(IDC_T4M_CAT) == BST_CHECKED ? 0x80 : 0;
    for (auto [id, at] : {std::pair{IDC_T4M_CA_SYSTEM, kCaSystem}, {IDC_T4M_OPERATOR, kOperator}}) {
        uint16_t v = r.U16(at);
        ReadFilterHex(GetDlgItemText(id), v);  // not a number: the value stays
        r.SetU16(at, v);
    }
    return 1;
}

void Karte_D_Twin4_Page_Tree::OnCatProcessing() {
    // Only the access to the two fields changes here; the record takes the tick when StoreMtpLists
    // reads the check box.
    catChecked_ = IsDlgButtonChecked(IDC_T4M_CAT) == BST_CHECKED ? 1 : 0;
    GetDlgItem(IDC_T4M_CA_SYSTEM)->EnableWindow(catChecked_ != 0);
    GetDlgItem(IDC_T4M_OPERATOR)->EnableWindow(catChecked_ != 0);
}

void Karte_D_Twin4_Page_Tree::AddMtpListEntry(Kind kind) {
    const MtpList& l = ListOf(kind);
    ComboBox& combo = Ctrl<ComboBox>(l.combo);
    // The limit is tested before the prompt, so a full list does not ask for a value it could not
    // take.
    if (!ComboShowsPlaceholder(combo) && combo.GetCount() >= l.limit) {
        const char* what = kind == kRemap                                ? "PID-Remappings"
                           : (kind == kServiceId || kind == kCaSystemId) ? "IDs"
                                                                         : "PIDs";
        MessageBox(this, "Max. " + std::to_string(l.limit) + " " + what + " possible!",
                   "Information", MB_OK | MB_ICONINFORMATION);
        combo.ShowDropDown(true);
        return;
    }
    // Indexed by Kind, which starts at 1, hence the empty first text. The order has to follow the
    // enum.
    static const char* const kPrompts[] = {"",
                                           "New Service-ID (hex):",
                                           "New Drop-PID (hex):",
                                           "New Pass-PID (hex):",
                                           "PID-Remapping für PID (hex):",
                                           "New CA_System_ID (hex):"};
    // A PID has 13 bits, so 0x1FFF is the highest.
    const uint16_t maximum = IsPidKind(kind) ? 0x1FFF : 0xFFFF;
    uint16_t value = 0;
    if (!AskFilterValue(*this, kPrompts[kind], maximum, value)) return;
    std::string item = Hex(value);
    if (kind == kRemap) {
        uint16_t target = 0;
        // Giving up this second prompt returns before either combo has been touched.
        if (!AskFilterValue(*this, "New PID value for PID (0x" + item + "):", 0x1FFF, target))
            return;
        // The remapped PID must pass on channel B.
        ComboBox& pass = Combo(kPassPid);
        if (ComboShowsPlaceholder(pass)) pass.ResetContent();
        // The source PID is added to the pass list unless it is there already. When it is missing
        // and 32 PIDs are listed, the whole remap is refused, so no pair is entered without its
        // pass filter.
        if (pass.FindStringExact(-1, item) < 0) {
            if (pass.GetCount() >= 32) {
                if (pass.GetCount() == 0) pass.AddString("none");
                pass.SetCurSel(0);
                MessageBox(this,
                           "Der Pass-Filter für das Remapping kann nicht gesetzt werden!\n\nBitte "
                           "löschen Sie einen Pass-Filter und wiederholen die Eingabe.",
                           "Max. 32 Pass-Filter möglich!", MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            pass.AddString(item);
        }
        pass.SetCurSel(0);
        // A PID is remapped once: a new target replaces the old pair.
        for (int i = combo.GetCount() - 1; i >= 0; --i)
            if (combo.GetLBText(i).rfind(item + " ==> ", 0) == 0) combo.DeleteString(i);
        item = RemapText(value, target);
    }
    // The placeholder goes before the first real entry; otherwise it would stay in the list beside
    // it.
    if (ComboShowsPlaceholder(combo)) combo.ResetContent();
    // A value already listed is not added again, yet the page still counts as changed.
    if (combo.FindStringExact(-1, item) < 0) combo.AddString(item);
    combo.SetCurSel(0);
    changed = 1;
}

void Karte_D_Twin4_Page_Tree::DeleteMtpListEntry(Kind kind) {
    RemoveFilterComboEntry(Combo(kind), kind == kCaSystemId ? 1 : 0);
    changed = 1;
}

// Password, storing, check and writing follow in this order, so the check and the writes work on
// what the combos show. A refused password leaves the record untouched.
void Karte_D_Twin4_Page_Tree::SetMtpFilters() {
    if (AskProjectPassword(this) == 0) return;
    StoreMtpLists();
    const int unit = CurrentUnit, slot = CurrentCard;
    if (CheckPidFilterConfig(unit, slot, this, nullptr, 0) == 0) return;
    auto run = [&] {
        CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
        // The result codes differ: DeviceRequest reports success with 0, the list writers and the
        // extended command with 1.
        if (DeviceRequest(unit, ident.Bytes(), this, 0xE6, slot, Settings().UnitBusAddress(unit)) !=
            0)
            return false;
        // The chain stops at the first step that fails. Lists written before it are not taken back
        // here, and changed stays set.
        return WriteSidFilterList(this, unit, slot, 0) == 1 &&
               WritePidFilterList(this, unit, slot, 0) == 1 &&
               WritePidFilterList(this, unit, slot, 1) == 1 &&
               WritePidRemapList(this, unit, slot, 1) == 1 &&
               WriteCaSystemIdList(this, unit, slot, 0) == 1 &&
               WriteSiFilterFlags(this, unit, slot) == 1 &&
               ExtendedCardCommand(slot, unit, this, 0x43, 0) == 1;
    };
    if (!run()) {
        MessageBox(this, "Service-/PID-Filter nicht gesetzt!", "Information",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    MessageBox(this, "Service-/PID-Filter erfolgreich programmiert!", "Information", MB_OK);
    changed = 0;
}

void Karte_D_Twin4_Page_Tree::OnTimer(int /*id*/) {
    // Opens the view when the editor asks for it, no view is running and it has not been opened
    // since viewOpened was last cleared.
    if (!openRequest || viewBusy || viewOpened || !ViewRunner()) return;
    // The timer rests while the modal view runs; viewBusy tells the editor the same.
    KillTimer(kViewTimer);
    // The view starts from the record, so edits that are still only in the combos have to get
    // there first.
    StoreMtpLists();
    viewBusy = 1;
    // What the view changed joins what was changed here before it opened.
    if (ViewRunner()(this)) changed = 1;
    viewBusy = 0;
    viewOpened = 1;
    ShowMtpLists();
    viewTimerMs_ = 100;
    // The page may have lost its window while the view was open.
    if (HasHandle()) SetTimer(kViewTimer, static_cast<uint32_t>(viewTimerMs_));
}

}  // namespace koprana
