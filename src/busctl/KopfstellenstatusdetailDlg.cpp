/*
 * Shows why a row of the status monitor is in error, with one dialog for a base unit and one for a
 * splitter. The caller sets the 1-based number before DoModal; OnInitDialog limits it, attaches
 * the labels and fills them once from the tables. The base-unit dialog takes its channel texts
 * from ChannelDetailOf, while the splitter dialog tests single bits. Fields that do not apply to
 * the unit are left as the template has them.
 */
#include "busctl/KopfstellenstatusdetailDlg.h"

#include <algorithm>
#include <string>

#include "busctl/HeadEndStatus.h"
#include "project/ProjectTables.h"
#include "resources/HeadEndStatusTemplates.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

bool Bit(unsigned value, int bit) {
    return ((value >> bit) & 1u) != 0;
}

void ShowOkOrError(CLabel& field, bool error) {
    if (error)
        ShowErrorField(field, "Error!");
    else
        ShowPlainField(field, "OK!", statuscolour::kGood);
}

// How many card rows a unit kind shows.
int ShownCards(uint8_t kind) {
    // The 2 and 5 match the number of slots the monitor asks for on these kinds, so no polled card
    // is left out.
    switch (kind) {
        case unitkind::kN8: return 1;
        case unitkind::kR1Twin: return 2;
        case unitkind::kR3: return 5;
        default: return kSlotCount;
    }
}

}  // namespace

KopfstellenstatusdetailDlg::KopfstellenstatusdetailDlg(Window* parent)
    : Dialog(kUnitStatusDetailTemplate), m_pParent(parent) {}

bool KopfstellenstatusdetailDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Limited before use, because the methods below index the tables with m_Unit - 1.
    m_Unit = std::clamp(m_Unit, 1, kUnitCount);
    SetWindowText("Status of the " + std::to_string(m_Unit) + ". Base unit!");
    PowerField(0).SubclassDlgItem(IDC_USD_POWER_A, *this);
    PowerField(1).SubclassDlgItem(IDC_USD_POWER_B, *this);
    for (int slot = 0; slot < kSlotCount; ++slot)
        for (int ch = 0; ch < 2; ++ch)
            ChannelField(slot, ch).SubclassDlgItem(
                (ch == 0 ? IDC_USD_CHANNEL_A : IDC_USD_CHANNEL_B) + slot, *this);
    // Both fill the labels attached above, so they must come after the SubclassDlgItem calls.
    ShowPower();
    ShowCards();
    return true;
}

void KopfstellenstatusdetailDlg::ShowPower() {
    const int unit = m_Unit - 1;
    const uint8_t kind = Unit(unit).UnitType();
    const uint8_t status = Project().cardStatus[unit].UnitStatus();
    if (kind == unitkind::kN8) {
        SetDlgItemText(IDC_USD_POWER_A_CAPTION, "Fan:");
        GetDlgItem(IDC_USD_POWER_B_CAPTION)->ShowWindow(SW_HIDE);
        GetDlgItem(IDC_USD_POWER_B)->ShowWindow(SW_HIDE);
        // Bit 3 is the same bit that UnitErrorValue counts for this kind; the second field has no
        // use here and is hidden with its caption.
        ShowOkOrError(PowerField(0), Bit(status, 3));
    } else if (kind == unitkind::kM24) {
        // Bits 0 and 1 stand for the first and second supply, the two that put an M24 in error.
        ShowOkOrError(PowerField(0), Bit(status, 0));
        // The second supply only when the unit has one fitted.
        if (Bit(Unit(unit).SwitchByte(), 7)) ShowOkOrError(PowerField(1), Bit(status, 1));
    } else {
        // The remaining kinds have no supply state to show: the poll stores 0 for the R6 and
        // leaves the others' byte alone.
        ShowPlainField(PowerField(0), "no info", statuscolour::kNeutral);
        ShowPlainField(PowerField(1), "no info", statuscolour::kNeutral);
    }
}

void KopfstellenstatusdetailDlg::ShowCards() {
    const int unit = m_Unit - 1;
    const int shown = ShownCards(Unit(unit).UnitType());
    for (int slot = 0; slot < shown; ++slot) {
        const int type = Card(unit, slot).Type();
        // An empty slot leaves both its fields blank instead of claiming "OK!".
        if (type == 0) continue;
        // Without this test a single-channel card would show an "OK!" for a channel it does not
        // have.
        const int channels = HasSecondChannel(type) ? 2 : 1;
        for (int ch = 0; ch < channels; ++ch) {
            // Worked out afresh from the tables, and it also covers cards whose bytes the unit's
            // error value leaves out.
            const ChannelDetail d = ChannelDetailOf(unit, slot, ch);
            if (d.error)
                ShowErrorField(ChannelField(slot, ch), d.text);
            else
                ShowPlainField(ChannelField(slot, ch), d.text, statuscolour::kGood);
        }
    }
}

KopfstellenstatusdetailN455Dlg::KopfstellenstatusdetailN455Dlg(Window* parent)
    : Dialog(kSplitterStatusDetailTemplate), m_pParent(parent) {}

bool KopfstellenstatusdetailN455Dlg::OnInitDialog() {
    Dialog::OnInitDialog();
    m_Splitter = std::clamp(m_Splitter, 1, kUnitCount);
    SetWindowText("Status of the " + std::to_string(m_Splitter) + ". SAT-ZF-Splitters");
    const size_t index = static_cast<size_t>(m_Splitter - 1);
    const uint8_t status = SplitterStatus[index];
    const uint8_t flags = Project().splitters[index].U8(SplitterRecord::kFlags);
    // Which fields the splitter fills, by its flag bits.
    const bool shown[4] = {Bit(flags, 4) || Bit(flags, 5), Bit(flags, 5), true, Bit(flags, 2)};
    for (int f = 0; f < 4; ++f) {
        // Attached even when not shown, so that each label object has its control.
        Field(f).SubclassDlgItem(IDC_SSD_FIELD + f, *this);
        if (!shown[f]) continue;
        if (Bit(status, f))
            ShowErrorField(Field(f), "Fehler!");
        else
            ShowPlainField(Field(f), "OK!", statuscolour::kGood);
    }
    return true;
}

}  // namespace koprana
