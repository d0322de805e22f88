#pragma once

// The main frame's channel and frequency overview: the one R_KanalProgTabDlg object of the
// run, created and destroyed as the frame asks.

#include "ui/ModelessWindows.h"
#include "units/R_KanalProgTabDlg.h"

namespace koprana {

class ChannelOverviewWindow : public ChannelOverviewPort {
public:
    // `frame` receives the window's close message.
    explicit ChannelOverviewWindow(Window* frame) : dialog_(frame) {}

    bool Available() const override { return true; }
    bool Exists() const override { return dialog_.HasHandle(); }
    void Create(const std::string& directory) override {
        dialog_.SetDirectory(directory);
        if (!dialog_.HasHandle()) dialog_.Create(nullptr);
    }
    void Destroy() override {
        if (dialog_.HasHandle()) dialog_.DestroyWindow();
    }
    void Repaint() override {
        if (dialog_.HasHandle()) dialog_.Refresh();
    }
    Window::Rect GetWindowRect() const override { return dialog_.GetWindowRect(); }
    void MoveWindow(int x, int y, int width, int height) override {
        dialog_.MoveWindow(x, y, width, height);
    }

    R_KanalProgTabDlg& Dialog() { return dialog_; }

private:
    R_KanalProgTabDlg dialog_;
};

}  // namespace koprana
