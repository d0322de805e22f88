#include "toolkit/CommandRegistry.h"

namespace koprana {

void CommandRegistry::Add(int id, Handler handler, UpdateRule rule) {
    Entry& e = entries_[id];
    e.handler = std::move(handler);
    if (rule) e.rule = std::move(rule);
}

void CommandRegistry::SetUpdateRule(int id, UpdateRule rule) {
    entries_[id].rule = std::move(rule);
}

bool CommandRegistry::HasHandler(int id) const {
    auto it = entries_.find(id);
    return it != entries_.end() && it->second.handler;
}

CmdUI CommandRegistry::Query(int id) const {
    CmdUI ui(id);
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.handler) {
        // Without a handler the rule still gives the check mark and text.
        if (it != entries_.end() && it->second.rule) it->second.rule(ui);
        ui.Enable(false);
        return ui;
    }
    if (it->second.rule) it->second.rule(ui);
    return ui;
}

bool CommandRegistry::Run(int id) {
    if (!Query(id).Enabled()) return false;
    // Copy: the handler may replace itself.
    Handler h = entries_[id].handler;
    h();
    return true;
}

}  // namespace koprana
