#pragma once

// The system overview of one base unit on one page: its type, version and bus address, its
// SAT inputs, and a row per card slot with the card's programs, inputs and outputs.

#include <string>

namespace koprana {

class PrinterDC;

// Prints the page of base unit `unit` (1-based) and leaves it open; returns 1.
int PrintUnitOverview(PrinterDC& dc, int unit);

// The project file's name without its folder and without its extension (only the name's
// own last point counts); empty for an untitled project.
std::string ProjectFileTitle(const std::string& path);

}  // namespace koprana
