#pragma once

// Which editor class edits which card type. Each editor adds one line to
// RegisterCardEditors(); the dispatcher of the base-unit window looks the slot's type up
// and builds the editor it finds.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace koprana {

class Dialog;

struct CardEditorEntry {
    std::string className;
    std::function<std::unique_ptr<Dialog>()> make;
    // The editor is also opened again while PageReopenFlag is set after it closed.
    bool reopensOnPageFlag = false;
};

// Registers an editor for the card types of the given ranges (first, last); an entry
// without a factory takes the types' editor away.
void RegisterCardEditor(std::initializer_list<std::pair<int, int>> types, CardEditorEntry entry);
// The editor of a card type, or null when the type has none.
const CardEditorEntry* FindCardEditor(int type);
// Registers every editor of the program (once; later calls do nothing).
void RegisterCardEditors();

}  // namespace koprana
