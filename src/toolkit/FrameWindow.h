#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/Accelerators.h"
#include "toolkit/CommandRegistry.h"
#include "toolkit/Window.h"

namespace koprana {

struct MenuItem {
    int id = 0;  // command id; 0 for popups and separators
    std::string text;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuItem> items;  // a popup's entries
    bool IsPopup() const { return !separator && id == 0; }

    static MenuItem Command(int id, std::string text) {
        MenuItem m;
        m.id = id;
        m.text = std::move(text);
        return m;
    }
    static MenuItem Separator() {
        MenuItem m;
        m.separator = true;
        return m;
    }
    static MenuItem Popup(std::string text, std::vector<MenuItem> items) {
        MenuItem m;
        m.text = std::move(text);
        m.items = std::move(items);
        return m;
    }
};

// The menu bar. Commands are found by id anywhere in the tree.
class Menu {
public:
    void Set(std::vector<MenuItem> bar);
    const std::vector<MenuItem>& Bar() const { return bar_; }
    MenuItem* Find(int id);
    const MenuItem* Find(int id) const;
    void EnableMenuItem(int id, bool enable);
    void CheckMenuItem(int id, bool check);
    void SetMenuItemText(int id, const std::string& text);
    // A popup of the bar by position, and edits of its entries by position.
    MenuItem* Popup(int barIndex);
    void InsertAt(int barIndex, int position, MenuItem item);  // position -1: at the end
    void RemoveAt(int barIndex, int position);

    std::function<void()> onChanged;

private:
    void Changed() {
        if (onChanged) onChanged();
    }
    std::vector<MenuItem> bar_;
};

struct ToolButton {
    int id = 0;        // 0: a separator
    std::string text;  // short caption shown on the button
    std::string tooltip;
    bool enabled = true;
    bool checked = false;
};

class ToolBar {
public:
    void Set(std::vector<ToolButton> buttons);
    const std::vector<ToolButton>& Buttons() const { return buttons_; }
    void EnableButton(int id, bool enable);
    void CheckButton(int id, bool check);
    // The person may switch the bar off and on again.
    void Show(bool show);
    bool IsVisible() const { return visible_; }
    std::function<void()> onChanged;

private:
    std::vector<ToolButton> buttons_;
    bool visible_ = true;
};

struct StatusPane {
    std::string text;
    int width = 100;  // pixels
};

class StatusBar {
public:
    void SetPanes(std::vector<StatusPane> panes);
    const std::vector<StatusPane>& Panes() const { return panes_; }
    void SetPaneText(int index, const std::string& text);
    void SetPaneWidth(int index, int width);
    std::string PaneText(int index) const;
    void Show(bool show);
    bool IsVisible() const { return visible_; }
    std::function<void()> onChanged;

private:
    std::vector<StatusPane> panes_;
    bool visible_ = true;
};

// The main window: menu, toolbar, status bar, accelerators and a client area that paints
// through OnPaint. Commands from all three run through the frame's command registry; the
// update pass shows every command's state on its menu entry and tool button alike.
class FrameWindow : public Window {
public:
    FrameWindow() = default;

    CommandRegistry& Commands() { return commands_; }
    // The update pass: asks every command of the menu and the toolbar for its state and
    // shows it. Runs before a menu opens, after every command, message and timer tick.
    void UpdateCommandUI();
    // A menu of the bar is about to open.
    void OnInitMenu() { UpdateCommandUI(); }

    Menu& GetMenu() { return menu_; }
    ToolBar& GetToolBar() { return toolbar_; }
    StatusBar& GetStatusBar() { return status_; }
    std::vector<Accelerator>& Accelerators() { return accelerators_; }
    const std::vector<Accelerator>& Accelerators() const { return accelerators_; }

    // A command from the menu, the toolbar or an accelerator. A command its update rule
    // disables (or one without a handler) is refused. Returns whether a handler ran.
    bool UserCommand(int id);
    // A key press: runs the matching accelerator's command.
    bool UserKey(int key, unsigned modifiers);
    // The close box (or the close command): OnClose decides.
    void UserClose();
    // A menu entry is highlighted (0: the menu closed).
    virtual void OnMenuSelect(int /*id*/) {}

protected:
    // Returns true to let the window close (the default destroys it).
    virtual bool OnClose();
    void AfterMessage() override { UpdateCommandUI(); }

private:
    CommandRegistry commands_;
    Menu menu_;
    ToolBar toolbar_;
    StatusBar status_;
    std::vector<Accelerator> accelerators_;
};

}  // namespace koprana
