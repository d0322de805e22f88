#pragma once

// What the LCN import reads from the cards: the transponders the project's cards put out,
// one input of a card read for its services, the services as rows of the LCN selection, and
// the rows taken into the selection.

#include <cstdint>
#include <string>
#include <vector>

#include "satdb/LcnGrids.h"

namespace koprana {

class Window;

// One transponder a card puts out, and the card input it comes from.
struct LcnImportEntry {
    std::string name;  // at most 20 characters
    uint8_t busAddress = 0;
    uint8_t tunerCode = 0;  // slot 1-8 in bits 0-3; bits 7 and 6 the input (as in the NIT list)
    uint8_t cardType = 0;
    int unit = 0;  // unaddressed units share a bus address: the unit is kept by its index

    int Slot() const { return (tunerCode & 0x0F) - 1; }
    // 0x00 first input, 0x80 second, 0x40 third, 0xC0 fourth.
    int Input() const;
};

// The card types that can deliver LCN information (their transponders are shown bold).
bool DeliversLcnInformation(int type);

// Every program the project's cards put out, with the third and fourth inputs of the types
// 248 and 194, sorted by name in byte order (exchange sort). Rebuilds AssignedProgramList.
std::vector<LcnImportEntry> CollectLcnImportEntries();

enum class LcnReadResult {
    kRead,      // the input's StreamInfoBuffer area holds what the card reported
    kTimedOut,  // no valid information within 5000 ms (told; counts as read)
    kFailed,    // a request failed or the input has no signal: the read command stops
};

// Reads the services of the entry's input into its StreamInfoBuffer area, for at most
// 5000 ms on the program clock.
LcnReadResult ReadLcnInput(Window* owner, const LcnImportEntry& entry);

// "SD-TV", "HD-TV" or "Radio" for a service of the input's area; empty: not listed.
std::string LcnServiceType(int input, int service);

// Appends the services of input 0-3 (those with a name and a known type) that `rows` does not
// hold yet, their names cut to what the LCN database keeps. Returns the number of rows added.
int AddLcnServiceRows(int input, bool hex, std::vector<SelectionRow>& rows);

// Takes the read rows into the selection: an equal row (name and the three IDs) takes the
// read row's type, any other row is appended; the selection is sorted afterwards.
struct LcnImportCount {
    int added = 0, contained = 0;
};
LcnImportCount ImportLcnRows(const std::vector<SelectionRow>& read,
                             std::vector<SelectionRow>& selection);
// "%d new LCN-Informations were imported!" with the line about rows already there.
std::string LcnImportMessage(const LcnImportCount& count);

}  // namespace koprana
