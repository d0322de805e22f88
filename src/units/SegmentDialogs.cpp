/*
 * Runs two modal dialogs over the project's segment tables: one edits the segment names, the other
 * ticks the segments that each card of CurrentUnit feeds. Names are held as Windows-1252 and shown
 * as UTF-8, so they are converted on the way in and out. A segment with an empty name counts as
 * undefined, which hides its boxes and keeps it out of the stored assignment. The assignment
 * dialog opens the name dialog on top of itself and rebuilds its rows afterwards. Both OK handlers
 * start a BytesWatch before they write, so only a real difference is reported as a change.
 */
#include "units/SegmentDialogs.h"

#include <vector>

#include "project/BytesWatch.h"
#include "project/Globals.h"
#include "project/OutputSegments.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/SegmentTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"

namespace koprana {

namespace {

// Serves both as the edit limit in characters and as the cut in bytes; the two agree because
// Windows-1252 uses one byte per character.
constexpr size_t kSegmentNameChars = 30;

// Types whose programs are named by the stream names at +852 / +936.
bool UsesStreamNames(int type) {
    return InRange(type, 104, 108) || InRange(type, 209, 216) || InRange(type, 224, 231);
}

// Type numbers from 112 up all count as twins, lower ones only if listed: 91 gets a second program
// and channel, 104 does not.
bool IsTwinType(int type) {
    return IsOneOf(type, {80, 83, 85, 86, 87, 88, 91, 92}) || type >= 112;
}

std::string ChannelLabel(const CardRecord& card, int ch) {
    if (card.OutputOff(ch)) return "no HF";
    return Cp1252ToUtf8(card.Label(ch));
}

std::string ProgramName(const CardRecord& card, int ch) {
    // An empty stream name falls back to the ordinary name text.
    if (UsesStreamNames(card.Type()) && !card.TextEmpty(CardRecord::StreamNameAt(ch)))
        return Cp1252ToUtf8(card.StreamName(ch));
    return Cp1252ToUtf8(card.NameText(ch));
}

bool SegmentDefined(int segment) {
    return !SegmentName(segment).empty();
}

}  // namespace

// --- segment names ---------------------------------------------------------------------

BereichsdefinitionDlg::BereichsdefinitionDlg() : Dialog(kSegmentNamesTemplate) {}

bool BereichsdefinitionDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    for (int s = 1; s <= kSegmentCount; ++s) {
        Ctrl<Edit>(SegmentNameEditId(s)).SetLimitText(int(kSegmentNameChars));
        SetDlgItemText(SegmentNameEditId(s), Cp1252ToUtf8(SegmentName(s)));
    }
    return true;
}

void BereichsdefinitionDlg::OnOK() {
    // A look at the names, left with OK, leaves nothing to save.
    const BytesWatch names{BytesOf(Project().segmentNames)};
    for (int s = 1; s <= kSegmentCount; ++s) {
        std::string name = Utf8ToCp1252(GetDlgItemText(SegmentNameEditId(s)));
        // The cut comes after the conversion to single bytes, so it cannot split a multi-byte
        // UTF-8 character.
        SetSegmentName(s, name.substr(0, kSegmentNameChars));
    }
    if (names.Changed()) PostProjectModified();
    EndDialog(IDOK);
}

// --- segment assignment ----------------------------------------------------------------

BereichszuordnungDlg::BereichszuordnungDlg() : Dialog(kSegmentAssignmentTemplate) {
    On(IDC_SEGMENT_EDIT, Notify::Clicked, [this] { OnEdit(); });
    // k is captured by value, so each button keeps its own slot after the loop ends.
    for (int k = 0; k < kSlotCount; ++k)
        On(SegmentInvertId(k), Notify::Clicked, [this, k] { Invert(k); });
}

BereichszuordnungDlg::CardTexts BereichszuordnungDlg::TextsOf(int unit, int slot) {
    CardTexts t;
    const CardRecord& card = Card(unit, slot);
    const int type = card.Type();
    if (type == 0) return t;
    t.channel = ChannelLabel(card, 0);
    t.programA = ProgramName(card, 0);
    if (IsTwinType(type)) {
        // A twin with label "K21" and its second output off reads "K21 | no HF".
        t.channel += " | " + ChannelLabel(card, 1);
        t.programB = ProgramName(card, 1);
    }
    // FM and ASI cards replace the channel text built above, but keep their program names.
    if (CardRecord::IsFmProgramCard(type)) {
        // Bit 7 of a program's first byte switches that program off.
        bool allOff = true;
        for (int f = 0; f < CardRecord::FmProgramCount(type); ++f)
            if ((card.U8(CardRecord::kFmPrograms + 4 * f) & 0x80) == 0) allOff = false;
        t.channel = allOff ? "no HF" : "FM";
    } else if (CardRecord::HasAsiOutput(type)) {
        t.channel = "ASI";
    }
    return t;
}

bool BereichszuordnungDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // The labels must be attached before RefreshSegments sets their text. labels_ holds 24
    // entries, so kSegmentCount must not exceed that.
    for (int s = 1; s <= kSegmentCount; ++s)
        labels_[s - 1].SubclassDlgItem(SegmentLabelId(s), *this);
    for (int k = 0; k < kSlotCount; ++k) {
        const CardTexts t = TextsOf(CurrentUnit, k);
        SetDlgItemText(SegmentProgramAId(k), t.programA);
        SetDlgItemText(SegmentProgramBId(k), t.programB);
        SetDlgItemText(SegmentChannelId(k), t.channel);
    }
    RefreshSegments();
    // Stored numbers outside the segment range have no box and are skipped. A stored segment
    // without a name is ticked too, though its box is hidden.
    for (int k = 0; k < kSlotCount; ++k)
        for (int s : CardSegments(CurrentUnit, k))
            if (s >= 1 && s <= kSegmentCount) CheckDlgButton(SegmentBoxId(k, s), BST_CHECKED);
    hoverRow_ = 0;
    SetTimer(kHoverTimer, kHoverPeriodMs);
    return true;
}

void BereichszuordnungDlg::RefreshSegments() {
    for (int s = 1; s <= kSegmentCount; ++s) {
        labels_[s - 1].SetText(Cp1252ToUtf8(SegmentName(s)));
        // Only visibility changes here: a hidden box keeps its tick, which reappears if the
        // segment is named again while the dialog is open.
        const int show = SegmentDefined(s) ? SW_SHOW : SW_HIDE;
        for (int k = 0; k < kSlotCount; ++k) GetDlgItem(SegmentBoxId(k, s))->ShowWindow(show);
    }
}

void BereichszuordnungDlg::Invert(int slot) {
    for (int s = 1; s <= kSegmentCount; ++s) {
        const int id = SegmentBoxId(slot, s);
        // Undefined segments always end up unticked: with 1, 2 and 3 defined and only 1 ticked,
        // the result is 2 and 3.
        const bool on = SegmentDefined(s) && IsDlgButtonChecked(id) != BST_CHECKED;
        CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
    }
}

void BereichszuordnungDlg::OnEdit() {
    BereichsdefinitionDlg names;
    // OK in the name dialog stores the names at once, so cancelling this dialog later does not
    // take them back.
    names.DoModal(this);
    RefreshSegments();
}

int BereichszuordnungDlg::RowOfControl(int id) {
    for (int s = 1; s <= kSegmentCount; ++s) {
        if (id == SegmentLabelId(s)) return s;
        for (int k = 0; k < kSlotCount; ++k)
            if (id == SegmentBoxId(k, s)) return s;
    }
    return 0;
}

void BereichszuordnungDlg::OnTimer(int id) {
    if (id != kHoverTimer) return;
    const int row = RowOfControl(PointerControlId());
    // Off the grid the last row stays bold; on an unchanged row the fonts are not set again at
    // every tick.
    if (row == 0 || row == hoverRow_) return;
    hoverRow_ = row;
    for (int s = 1; s <= kSegmentCount; ++s) labels_[s - 1].SetFontBold(s == row);
}

void BereichszuordnungDlg::OnOK() {
    // Every card needs a segment; nothing is stored until all have one, so Cancel after the
    // reminder leaves the assignment as it was.
    std::vector<int> lists[kSlotCount];
    for (int k = 0; k < kSlotCount; ++k) {
        for (int s = 1; s <= kSegmentCount; ++s)
            if (SegmentDefined(s) && IsDlgButtonChecked(SegmentBoxId(k, s)) == BST_CHECKED)
                lists[k].push_back(s);
        // Empty slots may stay without a segment. Ticks on undefined segments were not collected,
        // so a card with only those is refused.
        if (Card(CurrentUnit, k).Type() != 0 && lists[k].empty()) {
            MessageBox(this, "Please assign every card at least a output segment!", "Information",
                       MB_OK | MB_ICONINFORMATION);
            // The dialog stays open with its hover timer still running.
            return;
        }
    }
    // Must be set up before the loop below writes, or there would be no earlier state to compare
    // with.
    const BytesWatch assignment{BytesOf(Project().segmentAssignment)};
    for (int k = 0; k < kSlotCount; ++k) SetCardSegments(CurrentUnit, k, lists[k]);
    KillTimer(kHoverTimer);
    if (assignment.Changed()) PostProjectModified();
    EndDialog(IDOK);
}

}  // namespace koprana
