#pragma once

#include <string>

namespace koprana {

class ComboBox;

// The entries of the level dialogs' lists: "%+.1f dB" of tenths of dB, and "0.0 dB" for zero.
std::string DbText(int tenths);

// Fills a list from `start` down (or up) to `end` in `step`, all in tenths of dB. Whole steps
// from the start, so that no rounding adds or drops the last entry.
void FillDbList(ComboBox& list, int start, int end, int step);

}  // namespace koprana
