/*
 * Holds the state of a frame's menu, toolbar and status bar, and runs its commands. A key goes
 * through the accelerator table to UserCommand, which runs the command in the registry and then
 * has UpdateCommandUI ask the registry for the state of the menu and toolbar commands. The bars
 * report their changes so that a view can follow them; the menu setters that look up an id do so
 * only when a value really differs, while the toolbar's report on each call.
 */
#include "toolkit/FrameWindow.h"

namespace koprana {

namespace {

// Searches depth first and returns the first match; separators and id 0 never match. The pointer
// leads into the vectors, so it must not be kept across Set, InsertAt or RemoveAt.
MenuItem* FindIn(std::vector<MenuItem>& items, int id) {
    for (MenuItem& m : items) {
        if (!m.separator && m.id == id && id != 0) return &m;
        if (MenuItem* inner = FindIn(m.items, id)) return inner;
    }
    return nullptr;
}

}  // namespace

void Menu::Set(std::vector<MenuItem> bar) {
    bar_ = std::move(bar);
    Changed();
}

MenuItem* Menu::Find(int id) {
    return FindIn(bar_, id);
}

const MenuItem* Menu::Find(int id) const {
    // The cast only lets both versions share one search; FindIn changes nothing, and the result is
    // const again.
    return FindIn(const_cast<Menu*>(this)->bar_, id);
}

void Menu::EnableMenuItem(int id, bool enable) {
    if (MenuItem* m = Find(id); m && m->enabled != enable) {
        m->enabled = enable;
        Changed();
    }
}

void Menu::CheckMenuItem(int id, bool check) {
    if (MenuItem* m = Find(id); m && m->checked != check) {
        m->checked = check;
        Changed();
    }
}

void Menu::SetMenuItemText(int id, const std::string& text) {
    if (MenuItem* m = Find(id); m && m->text != text) {
        m->text = text;
        Changed();
    }
}

MenuItem* Menu::Popup(int barIndex) {
    if (barIndex < 0 || barIndex >= static_cast<int>(bar_.size())) return nullptr;
    return &bar_[barIndex];
}

void Menu::InsertAt(int barIndex, int position, MenuItem item) {
    MenuItem* popup = Popup(barIndex);
    if (!popup) return;
    auto& items = popup->items;
    // A position outside the list means the end: with three items, -1 and 7 both insert at 3.
    // RemoveAt ignores such a position instead.
    if (position < 0 || position > static_cast<int>(items.size()))
        position = static_cast<int>(items.size());
    items.insert(items.begin() + position, std::move(item));
    Changed();
}

void Menu::RemoveAt(int barIndex, int position) {
    MenuItem* popup = Popup(barIndex);
    if (!popup || position < 0 || position >= static_cast<int>(popup->items.size())) return;
    popup->items.erase(popup->items.begin() + position);
    Changed();
}

void ToolBar::Set(std::vector<ToolButton> buttons) {
    buttons_ = std::move(buttons);
    if (onChanged) onChanged();
}

void ToolBar::EnableButton(int id, bool enable) {
    // There is no stop at the first match, so buttons that share an id change together.
    for (ToolButton& b : buttons_)
        if (b.id == id && id != 0) b.enabled = enable;
    if (onChanged) onChanged();
}

void ToolBar::CheckButton(int id, bool check) {
    for (ToolButton& b : buttons_)
        if (b.id == id && id != 0) b.checked = check;
    if (onChanged) onChanged();
}

void ToolBar::Show(bool show) {
    visible_ = show;
    if (onChanged) onChanged();
}

void StatusBar::Show(bool show) {
    visible_ = show;
    if (onChanged) onChanged();
}

void StatusBar::SetPanes(std::vector<StatusPane> panes) {
    panes_ = std::move(panes);
    if (onChanged) onChanged();
}

void StatusBar::SetPaneText(int index, const std::string& text) {
    if (index < 0 || index >= static_cast<int>(panes_.size())) return;
    panes_[index].text = text;
    if (onChanged) onChanged();
}

void StatusBar::SetPaneWidth(int index, int width) {
    if (index < 0 || index >= static_cast<int>(panes_.size())) return;
    panes_[index].width = width;
    if (onChanged) onChanged();
}

std::string StatusBar::PaneText(int index) const {
    // A bad index gives the same result as a pane with no text.
    if (index < 0 || index >= static_cast<int>(panes_.size())) return {};
    return panes_[index].text;
}

namespace {

bool Apply(MenuItem& m, const CmdUI& ui) {
    bool changed = m.enabled != ui.Enabled() || m.checked != ui.Checked();
    m.enabled = ui.Enabled();
    m.checked = ui.Checked();
    // The item keeps its own text unless the command supplies one.
    if (ui.Text() && m.text != *ui.Text()) {
        m.text = *ui.Text();
        changed = true;
    }
    return changed;
}

bool ApplyAll(std::vector<MenuItem>& items, const CommandRegistry& commands) {
    bool changed = false;
    for (MenuItem& m : items) {
        if (m.IsPopup())
            changed |= ApplyAll(m.items, commands);
        else if (!m.separator)
            changed |= Apply(m, commands.Query(m.id));
    }
    return changed;
}

}  // namespace

void FrameWindow::UpdateCommandUI() {
    // The states are applied to copies, and Set is called only if something differs. The view thus
    // hears of one change for the whole menu instead of one per item, and of none when all is as
    // before.
    std::vector<MenuItem> bar = menu_.Bar();
    if (ApplyAll(bar, commands_)) menu_.Set(std::move(bar));
    std::vector<ToolButton> buttons = toolbar_.Buttons();
    bool changed = false;
    for (ToolButton& b : buttons) {
        // Buttons with id 0 stand for no command, so their state is left alone.
        if (b.id == 0) continue;
        const CmdUI ui = commands_.Query(b.id);
        changed |= b.enabled != ui.Enabled() || b.checked != ui.Checked();
        b.enabled = ui.Enabled();
        b.checked = ui.Checked();
    }
    if (changed) toolbar_.Set(std::move(buttons));
}

bool FrameWindow::UserCommand(int id) {
    const bool ran = commands_.Run(id);
    // The command may have closed the window, so the state is refreshed only while there still is
    // one. The frame object itself must outlive the command, because it is read here.
    if (ran && HasHandle()) UpdateCommandUI();
    return ran;
}

bool FrameWindow::UserKey(int key, unsigned modifiers) {
    const Accelerator* a = FindAccelerator(accelerators_, key, modifiers);
    // False means either that no accelerator fits or that its command did not run.
    return a && UserCommand(a->command);
}

void FrameWindow::UserClose() {
    // An override of OnClose keeps the window open by returning false.
    if (OnClose()) DestroyWindow();
}

bool FrameWindow::OnClose() {
    return true;
}

}  // namespace koprana
