/*
 * Keeps an inner sheet of output tabs in step with the current card and tells the page which
 * output to work on. OnInitDialog builds the sheet from the pages registered beforehand with
 * AddOutputTab, then starts the timer. Activation and timer ticks share SelectedOutputTab, so the
 * tab shown on one page carries over to the next. Tab index doubles as output number throughout.
 */
#include "cards/quad/OutputSheetPage.h"

#include <cstdio>
#include <string>

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"

namespace koprana {

std::string OutputTabName(int output) {
    char text[16];
    // Hexadecimal supplies the letter: output 0 gives 10, printed as A, and output 3 gives 13,
    // printed as D.
    std::snprintf(text, sizeof text, "Output %X", output + 10);
    return text;
}

OutputSheetPage::OutputSheetPage(const DialogTemplate& t, uint32_t timerMs, bool fourOutputs)
    : PropertyPage(t), inner_(""), timerMs_(timerMs), fourOutputs_(fourOutputs) {}

void OutputSheetPage::AddOutputTab(int output, PropertyPage& tab) {
    tabs_[static_cast<size_t>(output)] = &tab;
}

bool OutputSheetPage::HasOutputTab(int output) const {
    const PropertyPage* tab = tabs_[static_cast<size_t>(output)];
    return tab != nullptr && inner_.GetPageIndex(tab) >= 0;
}

bool OutputSheetPage::OnInitDialog() {
    PropertyPage::OnInitDialog();
    for (int o = 0; o < 2; ++o) inner_.AddPage(*tabs_[static_cast<size_t>(o)]);
    inner_.CreateInside(this, kSheetX, kSheetY);
    for (int o = 0; o < 2; ++o) inner_.SetTabText(o, OutputTabName(o));
    UpdateOutputTabs();
    inner_.SetActivePage(1);
    inner_.SetActivePage(0);
    SetTimer(kTimerId, timerMs_);
    return true;
}

// Appends the tab and leaves it active; UpdateOutputTabs puts the earlier tab back.
void OutputSheetPage::InsertTab(int output) {
    PropertyPage& tab = *tabs_[static_cast<size_t>(output)];
    inner_.AddPage(tab);
    inner_.SetTabText(inner_.GetPageCount() - 1, OutputTabName(output));
    inner_.SetActivePage(inner_.GetPageCount() - 1);
}

void OutputSheetPage::UpdateOutputTabs() {
    if (!fourOutputs_ || !inner_.HasHandle()) return;
    const CardDataArea& d = CardData(CurrentUnit, CurrentCard);
    const int before = inner_.GetActiveIndex();
    const bool c = OutputCExists(d), dd = OutputDExists(d);
    bool changed = false;
    if (c && inner_.GetPageCount() < 3 && tabs_[2]) {
        InsertTab(2);
        changed = true;
    }
    // D is added only once C has its tab, so that D lands at index 3.
    if (dd && c && inner_.GetPageCount() < 4 && tabs_[3]) {
        InsertTab(3);
        changed = true;
    }
    // D goes before C, since removal is by position.
    if (!dd && inner_.GetPageCount() > 3) {
        inner_.RemovePage(3);
        changed = true;
    }
    if (!c && inner_.GetPageCount() > 2) {
        inner_.RemovePage(2);
        changed = true;
    }
    if (changed && before >= 0 && before < inner_.GetPageCount()) inner_.SetActivePage(before);
}

int OutputSheetPage::ActiveOutput() const {
    const int tab = inner_.GetActiveIndex();
    if (tab < 0 || tab >= inner_.GetPageCount()) return 0;
    return tab;
}

bool OutputSheetPage::OnSetActive() {
    // Must precede the range check below, which relies on the current tab count.
    UpdateOutputTabs();
    const int tab = SelectedOutputTab;
    if (tab >= 0 && tab < inner_.GetPageCount()) inner_.SetActivePage(tab);
    return PropertyPage::OnSetActive();
}

bool OutputSheetPage::OnKillActive() {
    SelectedOutputTab = ActiveOutput();
    return PropertyPage::OnKillActive();
}

void OutputSheetPage::OnTimer(int id) {
    if (id != kTimerId) return;
    const int output = ActiveOutput();
    // A hidden page still ticks but must not overwrite the shared tab.
    if (IsWindowVisible()) SelectedOutputTab = output;
    OnOutputTick(output);
}

}  // namespace koprana
