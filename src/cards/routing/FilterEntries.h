#pragma once

// Entries of the routing pages' filter lists: the prompts that ask for one, the reading of
// a typed hexadecimal value, and the conflict check that the routing pages run when left.

#include <optional>
#include <string>

namespace koprana {

class ComboBox;
class Window;

// Asks for one hexadecimal value with the "Data Input" prompt; nothing on Cancel. A value
// wider than 16 bits is refused with a message, never cut to its low bits; with `pid` a
// value of 0 or above 0x1FFE is refused with the invalid-PID message.
std::optional<uint16_t> AskHexValue(Window* owner, const std::string& prompt, bool pid);

// The kinds of entry of the filter lists' "&Add" (AddFilterEntry here, AddFilterComboEntry
// of the Dive SF's SI configuration): services, PIDs, PID remaps, service-ID remaps, the
// Dive R's secondary PID.
enum FilterEntryKind : int {
    kServiceIdEntry = 1,
    kPidEntry = 3,
    kPidRemapEntry = 4,
    kServiceRemapEntry = 5,
    kSecondaryPidEntry = 6
};

// Asks for a new entry of a filter list and adds it: at most `maximum` entries (the
// placeholder counts, except for the one secondary PID), no text twice; remaps ask for the
// new value too. The list's first entry is selected at the end.
void AddFilterEntry(Window& page, ComboBox& list, int maximum, int kind);

// Checks every output of the current card for a service ID or PID passed more than once and
// reports each with OK and Cancel: 0 when Cancel was chosen, else 1.
int CheckOfflineRoutingConflicts(Window* owner);

}  // namespace koprana
