#pragma once

// Which editor class edits which card type. Each editor adds one line to
// RegisterCardEditors(); the dispatcher of the base-unit window looks the slot's type up
// and builds the editor it finds.
//
// The contract between the dispatcher and the editors:
// - a factory returns an owned, not yet created dialog; the dispatcher runs it modally and
//   destroys it before it builds the next one;
// - the dispatcher sets CurrentUnit and CurrentCard before it makes the editor, so an editor
//   may read them in its constructor (the twin editors take their layout from the type there)
//   as well as when it opens;
// - the dispatcher clears ReopenEditorFlag before the first editor. An editor that takes
//   over an installed card of another type (ConfirmInstalledCardType) writes the type and
//   sets the flag, then ends; the dispatcher opens the editor of the new type on the same
//   slot. A re-opened editor clears the flag at its first timer tick, before it reads;
// - the editors marked reopensOnPageFlag are opened again while PageReopenFlag is set.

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
// The editor of a card type, or null when the type has none. The entry stays valid for its
// holder when the type is registered again meanwhile (an editor that is running).
std::shared_ptr<const CardEditorEntry> FindCardEditor(int type);
// The editor class that edits a card type, whether or not it is registered yet; null for
// the types without parameters to edit.
const char* CardEditorClassName(int type);
// Registers every editor of the program (once; later calls do nothing).
void RegisterCardEditors();

}  // namespace koprana
