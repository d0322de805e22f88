#pragma once

namespace koprana {

// Writes the channel name of an output's stored frequency (or "free") as the output's
// channel label. Outputs: 0 and 1 in the card record, 2 and 3 in the data area; `flag`
// chooses the first or the second name column.
void OutputChannelText(int output, int unit, int slot, int flag);

}  // namespace koprana
