#pragma once

// Checks of the twin digital-to-PAL cards that their editor and the base unit's programming
// both run before a card is read or programmed.

namespace koprana {

class Window;

// Asks the card whether a CI expansion is fitted (types 228-230 always, the others from
// software xx.14 on). 0 the request failed, 1 fitted, 255 not fitted or not asked.
int QueryCiExpansion(int unit, Window* window, int slot);

// Checks channel B's use of channel A's transport stream and the CI expansion against the
// card's software and the unit it sits in. 0 accepted, 2 refused (a message was shown, or
// the query failed).
int CheckChannelATransportOption(int unit, Window* window, int slot);

}  // namespace koprana
