#pragma once

// The online service routing of the four-channel transmodulators and the service filter:
// output o routes only its own input o, whole services in the pass or drop mode of its
// service filter. These routines turn the output's tables into the check states of its view
// of the stream information and back, and write what the page exports.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "project/CardDataArea.h"
#include "project/StreamInfoViews.h"

namespace koprana {

// Sets the states of input o in output o's view from the output's tables: every service and
// component in the filter's mode, the listed services the other way, the components whose
// PID the output remaps marked with their new PID. Returns whether the filter drops.
bool LoadServiceRouting(CardDataArea& d, int o, const OutputView& v);

// Writes output o's service filter from its view: the other inputs' filters and service
// remappings emptied; for its own input, when it is shown (a root item) and has services,
// the services that differ from the filter's mode as whole-service entries. The mode, the
// PID filter and the remap lists of its own input stay.
void StoreServiceRouting(CardDataArea& d, int o, const OutputView& v, int inputs);

// Removes the entries of output o's PID remappings of input o that replace one of `pids`.
void RemovePidRemaps(CardDataArea& d, int o, std::span<const uint16_t> pids);

// The program names of output o (nine of 21 bytes: outputs 0 and 1 in the card record, 2 and
// 3 in the card data): the list is emptied, then the first nine non-empty `names` are
// written, cut to 20 characters.
void SetOutputProgramNames(int o, const std::vector<std::string>& names);
// The names of the selected services of input o in output o's view.
std::vector<std::string> SelectedServiceNames(const OutputView& v, int o);

// The export of the stream information of the four inputs (from the primary buffer), one
// line per TV, HDTV and radio service under each input's program-packet name; lines end
// in "\n".
std::string StreamInfoExportText();
// Writes the text with CR LF line ends through a temporary file renamed into place; false
// when the file cannot be written (nothing is changed then).
bool WriteStreamInfoExport(const std::string& path, const std::string& text);

}  // namespace koprana
