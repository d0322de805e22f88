#pragma once

#include "toolkit/PropertySheet.h"

namespace koprana {

// The ASI routing of the twin cards with ASI outputs: which channel feeds each of the six
// outputs, the packet length and the TS format, all in channel A's byte 34.
class Karte_DVB_PAL_Twin_ASI : public PropertyPage {
public:
    Karte_DVB_PAL_Twin_ASI();

    // Record byte 34 into the radio groups, and back (a group without a choice keeps its bit).
    void Fill();
    void Store();

    // Radio-group values: 0 the first button, 1 the second, -1 none.
    int Output(int n) const;   // n 0..5: 0 channel A, 1 channel B
    int PacketLength() const;  // 0 188 bytes, 1 204 bytes
    int TsFormat() const;      // 0 continuous, 1 packet burst
};

}  // namespace koprana
