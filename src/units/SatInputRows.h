#pragma once

// What the two SAT input dialogs share: the lists of an input row, filling a row from its
// `SatInputEntry`, the band change and the storing with its oscillator check.

#include <string>
#include <vector>

#include "project/UnitRecords.h"

namespace koprana {

class ComboBox;
class Dialog;

// The stems of the satellite databases an input can name, sorted ignoring case: files
// "*.sat" of the database folder (the imported one while it is active) whose name is at
// most 19 characters long and whose stem has at least 2. Windows-1252 bytes.
std::vector<std::string> SatInputDatabaseNames();

// Adds the four polarisation/band texts and selects the first; with an oscillator box also
// the three oscillator frequencies, the first selected.
void FillPolarisationCombo(ComboBox& polarisation, ComboBox* oscillator);

// The band letter of a polarisation/band list index, and back (unknown letters: 0).
char BandLetterOf(int index);
int BandIndexOf(char letter);

struct SatInputRowIds {
    int satellite, polarisation, oscillator;
};

// One input row of a dialog. The row keeps the band letter it shows, so that a band change
// touches the project only when the inputs are stored.
class SatInputRow {
public:
    SatInputRow(Dialog& dialog, SatInputRowIds ids) : dialog_(dialog), ids_(ids) {}

    // Fills the lists ("open" and the names; the polarisation and oscillator lists).
    void FillLists(const std::vector<std::string>& names);
    // Shows the entry. The dialog of the newer units shows a stored oscillator text only when
    // it begins with a digit.
    void Show(const SatInputEntry& entry, bool newerUnits);
    // The polarisation/band box changed: a change between Low and High band chooses the
    // oscillator of the new band. True when it did.
    bool BandChanged();
    // Stores the row into the entry; false, after the message `invalidText` under "Invalid
    // input!" and with the oscillator box focused, when a satellite is named and its
    // oscillator is not 1000-13000 MHz.
    bool Store(SatInputEntry& entry, const std::string& invalidText) const;

    const SatInputRowIds& Ids() const { return ids_; }

private:
    ComboBox& Combo(int id) const;

    Dialog& dialog_;
    SatInputRowIds ids_;
    char letter_ = 'h';
};

}  // namespace koprana
