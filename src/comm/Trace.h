#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace koprana {

// The last telegrams and answers for the main window's trace display, oldest first.
extern std::vector<std::string> SentTraceLines;
extern std::vector<std::string> ReplyTraceLines;
inline constexpr size_t kTraceRingLines = 10;
// debug.txt is started afresh once it has grown beyond this size.
inline constexpr long kTraceFileLimit = 60000;

// Records one exchange: appends both lines to the rings (dropping the oldest of each when
// full) and to debug.txt in the program folder, followed by an empty line.
void TraceExchange(const std::string& sentLine, const std::string& replyLine);
// Appends one line to each ring only (the modem's AT dialogue does not go to debug.txt).
void TraceRings(const std::string& sentLine, const std::string& replyLine);

}  // namespace koprana
