#pragma once

// Card-type sets and project switches that the programming of a unit and of the head-end
// share.

namespace koprana {

struct CardRecord;

// Cards that generate network information from their input streams.
bool IsNitCard(int type);
// Cards switched online around their list and table transfers.
bool IsOnlineModeCard(int type);
// The twin cards with PID filter lists (118, 244, 247).
bool IsPidTwinCard(int type);
bool IsTableConfiguredCard(int type);
// The cards whose status is read (0xE6 and the status request) after their programming.
bool ReadsStatusAfterProgramming(int type);
// The cards whose programming asks for the project's write password.
bool NeedsProjectPassword(int type);
// A card that needs an output channel, has its output on and none assigned.
bool LacksOutputChannel(const CardRecord& card);
// The project asks the cards to generate the network information (CABLE-NIT).
bool NitGenerationOn();

}  // namespace koprana
