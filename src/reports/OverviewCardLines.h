#pragma once

// What the system overview prints for one card slot: up to four lines in the program
// column, each with its font, and the lines of the SAT and HF frequency columns.

#include <array>
#include <string>

#include "toolkit/Canvas.h"

namespace koprana {

struct OverviewCardLines {
    static constexpr int kLines = 4;
    std::array<std::string, kLines> program;  // Windows-1252
    std::array<Font, kLines> programFont;
    std::array<std::string, kLines> sat;
    std::array<std::string, kLines> hf;  // Windows-1252 (labels)
};

// Lines of a card's row; the card type is not 0. unitType decides whether input tags are
// shown (not for unit types 0 and 4).
OverviewCardLines BuildOverviewCardLines(int unit, int slot);

// Rows of four lines (the four-output cards); all others take two.
bool FourLineCardType(int type);

}  // namespace koprana
