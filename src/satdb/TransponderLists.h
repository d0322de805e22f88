#pragma once

// The per-unit transponder lists: every analog program and program packet of the databases
// that a unit's SAT inputs name, as far as it arrives on that input (same polarisation and
// band), with its frequency turned into the IF a card on that input is tuned to.

#include <string>
#include <string_view>
#include <vector>

namespace koprana {

class Window;

// An input name that assigns no satellite: "open", "unbelegt" or empty.
bool SatInputUnassigned(std::string_view name);

// The satellites the SAT inputs of the project's units name, each once, in the order of first
// use (Windows-1252 bytes as the records hold them).
std::vector<std::string> UsedSatelliteNames();

// The IF frequency text of a satellite frequency (MHz) on an input with the given
// polarisation/band letter and LNC oscillator text: |frequency - LNC|, at most 9999, four
// digits. An LNC text of 0 or none means 9750 MHz for 'h' and 'v', 10600 MHz otherwise.
std::string IfFrequencyText(int frequency, char letter, std::string_view lncText);

// Rebuilds the unit's TransponderList from the databases its inputs name. A database that
// cannot be opened or is damaged is reported (to `owner`) and ends the load: the inputs
// after it are not loaded, what came before stays.
void ReadSatFileForCards(int unit, Window* owner);

}  // namespace koprana
