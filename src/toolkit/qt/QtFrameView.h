#pragma once

#include <QMainWindow>
#include <QPointer>
#include <vector>

#include "toolkit/qt/QtWindowView.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace koprana {

class FrameWindow;
struct MenuItem;

// A frame of the model as a main window: menu bar, toolbar, status bar panes, accelerators
// and a client area that paints what the frame's OnPaint draws.
class QtFrameView final : public QMainWindow, public QtWindowView {
public:
    explicit QtFrameView(FrameWindow& frame);
    ~QtFrameView() override;

    // The status bar's pane labels (tests).
    const std::vector<QLabel*>& PaneLabels() const { return panes_; }
    QWidget* Client() const { return client_; }
    QToolBar* Tools() const { return toolbar_; }

    // QtWindowView
    QWidget* Widget() override { return this; }
    void Release() override;
    void WindowChanged() override;
    void ControlAdded(Control&) override {}
    void ControlRemoved(Control&) override {}
    void Repaint(bool now) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void SyncMenu();
    void SyncToolBar();
    void SyncStatusBar();
    void MakeShortcuts();
    void Command(int id);
    QMenu* MakePopup(const MenuItem& popup, std::vector<size_t> path, size_t firstCommand);
    void FillPopup(QMenu& menu, const std::vector<size_t>& path, size_t firstCommand);
    QAction* MakeAction(const MenuItem& item);
    void Unhook();

    QRect placed_;
    bool applyingState_ = false;

    FrameWindow* frame_;
    QWidget* client_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    // Menus and tool buttons of the current shape; replaced as a whole when the shape changes.
    QPointer<QObject> menuOwner_;
    QPointer<QObject> toolOwner_;
    // Command entries in tree order; null until the popup holding the entry first opens.
    std::vector<QAction*> menuActions_;
    std::vector<QAction*> toolActions_;  // buttons and separators in order
    std::vector<QLabel*> panes_;
};

}  // namespace koprana
