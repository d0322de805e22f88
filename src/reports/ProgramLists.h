#pragma once

// The printed program lists: every analog output with its channel, frequency and program,
// every digital program with the channel and frequency of its transport stream, and every
// FM program with its frequency, collected from the card records of all 20 unit records
// and sorted by frequency.

#include <string>
#include <vector>

namespace koprana {

class PrinterDC;
class Window;

// One listed program; texts are Windows-1252 bytes as the records hold them.
struct ProgramListEntry {
    std::string label;      // output channel label (empty in the radio list)
    std::string frequency;  // "474,0"; the radio list: "104.73" until sorted, then "104,73"
    std::string name;       // at most 20 characters
    bool operator==(const ProgramListEntry&) const = default;
};

// The entries in card order, unsorted.
std::vector<ProgramListEntry> CollectAnalogPrograms();
std::vector<ProgramListEntry> CollectDigitalPrograms();
std::vector<ProgramListEntry> CollectRadioPrograms();

// The sort key: the number at the start of the frequency text ("474,9" gives 474,
// "104.73" gives 104.73).
double FrequencyKey(const std::string& frequency);
// The analog and radio lists' exchange sort and the digital list's selection sort; each
// moves entries of equal keys in its own way.
void ExchangeSortByFrequency(std::vector<ProgramListEntry>& entries);
void SelectionSortByFrequency(std::vector<ProgramListEntry>& entries);

// The reports: 1 with the last page open, 0 (after the message) when nothing is listed.
// Only the first 90 analog and radio entries are printed; the digital list takes pages.
int PrintAnalogProgramList(PrinterDC& dc, Window* owner);
int PrintDigitalProgramList(PrinterDC& dc, Window* owner);
int PrintRadioProgramList(PrinterDC& dc, Window* owner);

}  // namespace koprana
