#include "units/BaseUnitWindow.h"

#include "project/Globals.h"

namespace koprana {

void BaseUnitWindow::Destroy() {
    if (dialog_.HasHandle()) dialog_.DestroyWindow();
}

void BaseUnitWindow::Create() {
    if (!dialog_.HasHandle()) {
        dialog_.Create(nullptr);
        return;
    }
    // The frame's timer initialises the window again while a card editor may be open (a
    // modal loop delivers the tick), and that editor finds its card through CurrentUnit and
    // CurrentCard. The walk over the rows leaves CurrentCard on the last slot, so the same
    // unit shown again gets both back; another unit is shown as before.
    const bool sameUnit = dialog_.ShownUnit() == CurrentUnit;
    const int32_t unit = CurrentUnit;
    const int32_t card = CurrentCard;
    dialog_.OnInitDialog();
    if (!sameUnit) return;
    CurrentUnit = unit;
    CurrentCard = card;
}

void BaseUnitWindow::ResetSlotLists() {
    if (dialog_.HasHandle()) dialog_.ResetSlotLists();
}

void BaseUnitWindow::ShowBaseUnit() {
    if (dialog_.HasHandle()) dialog_.ShowBaseUnit();
}

}  // namespace koprana
