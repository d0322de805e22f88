#pragma once

// Finding the transponder (or analog program) of a unit's list that a card's input is tuned
// to, and taking its name (and identities) into the card.

namespace koprana {

// Card inputs a matcher works on.
enum CardInputSelector { kChannelA = 0, kChannelB = 1, kThirdInput = 2, kFourthInput = 3 };

// The SAT input (0-15) that channel A (0) or B (1) of the card in `slot` receives, as the
// list entries name it; -1 when the channel can match nothing. In units of type 0 and 4 it
// is the channel's X/Y/Extern code, and Extern 2 matches nothing while any of the inputs
// 5-12 is in use. Elsewhere it is the channel's SAT input index, or for the four-input card
// types (`fourInputCard`) the code of the input record the channel uses.
int ChannelSatInput(int unit, int slot, int channel, bool fourInputCard);

// The SAT input of input record `index` (0-3) of the card in `slot`: its input code less 1.
int InputRecordSatInput(int unit, int slot, int index);

// Whether the card type is one of the four-input types the matcher treats as such.
bool MatcherFourInputType(int type);

// Matches input `selector` of CurrentCard in CurrentUnit against the unit's list: mode 0
// analog (within 4 MHz, any entry kind; card type 81 also by its first sound carrier),
// mode 1 digital (within 2 MHz, packets only, with the identities). Selectors 2 and 3 are
// the third and fourth input of a four-input card (digital, name only). Without a match
// nothing changes.
void MatchCardTransponder(int selector, int mode);

}  // namespace koprana
