#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace koprana {

// What an update rule says about one command: whether it may run, whether its menu entry and
// tool button carry a check mark, and (when set) the menu entry's text.
class CmdUI {
public:
    explicit CmdUI(int id) : id_(id) {}
    int Id() const { return id_; }
    void Enable(bool on = true) { enabled_ = on; }
    void SetCheck(bool on = true) { checked_ = on; }
    void SetText(std::string text) { text_ = std::move(text); }
    bool Enabled() const { return enabled_; }
    bool Checked() const { return checked_; }
    const std::optional<std::string>& Text() const { return text_; }

private:
    int id_;
    bool enabled_ = true;
    bool checked_ = false;
    std::optional<std::string> text_;
};

// The frame's commands by id: a handler that runs the command and, where the command has
// one, an update rule that decides its enabling, check mark and text. A command without a
// handler is disabled; one with a handler and no rule is enabled. A rule may be registered
// before the command's handler exists: it applies as soon as the handler comes.
class CommandRegistry {
public:
    using Handler = std::function<void()>;
    using UpdateRule = std::function<void(CmdUI&)>;

    // Registers (or replaces) a command's handler and, optionally, its update rule.
    void Add(int id, Handler handler, UpdateRule rule = nullptr);
    // Registers (or replaces) only the update rule.
    void SetUpdateRule(int id, UpdateRule rule);
    bool HasHandler(int id) const;
    // The command's state as its rule gives it now.
    CmdUI Query(int id) const;
    // Runs the command when its state allows it; returns whether it ran.
    bool Run(int id);

private:
    struct Entry {
        Handler handler;
        UpdateRule rule;
    };
    std::map<int, Entry> entries_;
};

}  // namespace koprana
