#pragma once

namespace koprana {

class Window;

// Takes the AC-3 decoding capability of a transcoder card (types 202-205 from firmware 0x20)
// from the card's hardware information into its data area. With `programming` set, a card
// configured to decode AC-3 on hardware without it is refused (after a message). Returns 0
// when the card is fine or the check does not apply, 2 on failure or refusal.
int CheckAc3Capability(Window* window, int unit, int slot, int programming);

}  // namespace koprana
