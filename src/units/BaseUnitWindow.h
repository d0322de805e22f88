#pragma once

// The main frame's base-unit window: the one R_SystemDlg object of the run, created and
// destroyed as the frame asks.

#include "ui/ModelessWindows.h"
#include "units/R_SystemDlg.h"

namespace koprana {

class BaseUnitWindow : public BaseUnitWindowPort {
public:
    // `frame` receives the window's user messages.
    explicit BaseUnitWindow(Window* frame) : dialog_(frame) {}

    bool Available() const override { return true; }
    bool Exists() const override { return dialog_.HasHandle(); }
    bool Busy() const override { return dialog_.Busy(); }
    void Destroy() override;
    void SelectBaseUnit(int unit) override { dialog_.SelectBaseUnit(unit); }
    // Creates the window; on an existing window it initialises it again, and when that shows
    // the same unit it leaves CurrentUnit and CurrentCard as they were.
    void Create() override;
    void ResetSlotLists() override;
    void ShowBaseUnit() override;
    void ReadCardTypes() override {
        if (dialog_.HasHandle()) dialog_.ReadCardTypes();
    }
    void ReadBaseUnit() override {
        if (dialog_.HasHandle()) dialog_.ReadBaseUnit();
    }
    void ProgramBaseUnit() override {
        if (dialog_.HasHandle()) dialog_.ProgramBaseUnit();
    }
    Window::Rect GetWindowRect() const override { return dialog_.GetWindowRect(); }
    void MoveWindow(int x, int y, int width, int height) override {
        dialog_.MoveWindow(x, y, width, height);
    }
    void Repaint() override { dialog_.Invalidate(); }

    R_SystemDlg& Dialog() { return dialog_; }

private:
    R_SystemDlg dialog_;
};

}  // namespace koprana
