#include "units/BaseUnitWindow.h"

namespace koprana {

void BaseUnitWindow::Destroy() {
    if (dialog_.HasHandle()) dialog_.DestroyWindow();
}

void BaseUnitWindow::Create() {
    if (dialog_.HasHandle())
        dialog_.OnInitDialog();
    else
        dialog_.Create(nullptr);
}

void BaseUnitWindow::ResetSlotLists() {
    if (dialog_.HasHandle()) dialog_.ResetSlotLists();
}

void BaseUnitWindow::ShowBaseUnit() {
    if (dialog_.HasHandle()) dialog_.ShowBaseUnit();
}

}  // namespace koprana
