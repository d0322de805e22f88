/*
 * Builds the main window's menu, toolbar, accelerators and status bar when the window is created.
 * One set of command ids decides what is enabled in both menu and toolbar, and the same three ids
 * get handlers. Afterwards those handlers and OnMenuSelect keep the menu ticks and the message
 * pane current.
 */
#include "app/MainFrameShell.h"

#include <set>

#include "app/VersionText.h"
#include "resources/CommandIds.h"
#include "resources/MainMenu.h"

namespace koprana {

const char* const ApplicationTitle = "koprana";

namespace {

const char* const kIdleMessage = "Ready";

// A pane as wide as five pixels per character of its text.
StatusPane FittedPane(const std::string& text) {
    // "Ready" has 5 characters and gets 25 pixels; padding spaces count too, so they widen a pane.
    return {text, 5 * static_cast<int>(text.size())};
}

// Descends into popups without changing their own state and leaves separators alone.
void EnableOnly(std::vector<MenuItem>& items, const std::set<int>& enabled) {
    for (MenuItem& m : items) {
        if (m.IsPopup())
            EnableOnly(m.items, enabled);
        else if (!m.separator)
            m.enabled = enabled.count(m.id) != 0;
    }
}

}  // namespace

MainFrameShell::MainFrameShell() {
    SetWindowText(ApplicationTitle);
}

void MainFrameShell::OnCreate() {
    const std::set<int> available{ID_APP_EXIT, ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR};
    std::vector<MenuItem> bar = MainMenuBar();
    EnableOnly(bar, available);
    GetMenu().Set(std::move(bar));
    GetMenu().CheckMenuItem(ID_VIEW_TOOLBAR, true);
    GetMenu().CheckMenuItem(ID_VIEW_STATUS_BAR, true);

    std::vector<ToolButton> buttons = MainToolBarButtons();
    for (ToolButton& b : buttons) b.enabled = available.count(b.id) != 0;
    GetToolBar().Set(std::move(buttons));

    Accelerators() = MainAccelerators();

    // The order must follow the Pane enum, whose values index these panes.
    GetStatusBar().SetPanes({
        FittedPane(kIdleMessage),
        FittedPane("     TIRVO     "),
        FittedPane(VersionPaneText()),
        FittedPane("             OFFLINE"),
        FittedPane("   Interface: COM 1"),
    });

    OnCommand(ID_APP_EXIT, [this] { UserClose(); });
    OnCommand(ID_VIEW_TOOLBAR, [this] {
        // The tick is read back from the bar after the switch, so the two cannot disagree.
        GetToolBar().Show(!GetToolBar().IsVisible());
        GetMenu().CheckMenuItem(ID_VIEW_TOOLBAR, GetToolBar().IsVisible());
    });
    OnCommand(ID_VIEW_STATUS_BAR, [this] {
        GetStatusBar().Show(!GetStatusBar().IsVisible());
        GetMenu().CheckMenuItem(ID_VIEW_STATUS_BAR, GetStatusBar().IsVisible());
    });
}

void MainFrameShell::OnMenuSelect(int id) {
    GetStatusBar().SetPaneText(kMessagePane, id == 0 ? kIdleMessage : CommandPrompt(id));
}

}  // namespace koprana
