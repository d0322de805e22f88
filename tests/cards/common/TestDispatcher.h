#pragma once

#include <memory>

#include "cards/common/CardEditorRegistry.h"
#include "cards/common/CardEditorServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/Dialog.h"

namespace koprana {

// The dispatcher's re-open loop, as the base-unit window runs it: the editor of the slot's
// type, again while the editor that closed asks for it.
inline void DispatchCardEditor(int unit, int slot) {
    ReopenEditorFlag = 0;
    for (;;) {
        const auto entry = FindCardEditor(Card(unit, slot).Type());
        if (!entry) return;
        SelectCurrentCard(unit, slot);
        std::unique_ptr<Dialog> editor = entry->make();
        editor->DoModal();
        if (!ReopenEditorFlag && !(entry->reopensOnPageFlag && PageReopenFlag)) return;
    }
}

}  // namespace koprana
