#pragma once

// The channel grid of the two-output QAM cards: the second output of a pair lies a grid
// distance above the first. The normal grid offers 2, 4, 6 and 8 MHz; the extended grid
// (card setup flag bit 1) 7 to 10 MHz in quarter-MHz steps, which the records keep with one
// decimal (.2 for .25, .7 for .75). Frequencies here are in tenths of MHz, as the records
// hold them.

namespace koprana {

// The channel-grid list index that fits the distance of a pair's two stored output
// frequencies (pair 0 or 1: the card record's outputs A and B; 2: outputs C and D of the
// card data area), on the card of CurrentUnit/CurrentCard; the extended lists are those of
// card setup flag bit 1 and of type 114. Without the extended lists the
// four-step grid code is also stored for pairs 0 and 2 of the four-output transmodulators.
int DeriveBandwidthIndex(int pair);

// The second output on the normal grid: index 0-2 for 2, 4 and 6 MHz, any other 8 MHz.
int NormalGridFollower(int first, int index);

// The extended grid: the first output snapped to the quarter-MHz point the record can show
// (306,3 -> 306,2 for 306.25; 306,6 -> 306,5) and the second at the grid index's distance
// (0: 7, 1: 8, 2: 8.25, 3: 8.5, 4: 8.75, 5: 9, 6: 9.25, 7: 9.5, 8: 9.75, 9: 10 MHz; any
// other: 8.25), rounded to tenths as the record keeps it.
struct GridPair {
    int first, second;
};
GridPair SnapExtendedGrid(int first, int index);

}  // namespace koprana
