#pragma once

// The base-unit overview window: one base unit of the project with its eight card slots.
// Every change goes straight into the project records of CurrentUnit; the window keeps no
// copy of the project. This file holds the class; the output-channel members live in
// R_SystemDlgOutputs.cpp.

#include <string>

#include "project/TableRecords.h"
#include "toolkit/Dialog.h"

namespace koprana {

class R_SystemDlg : public Dialog {
public:
    // The owner receives the window's user messages; the constructor creates no window.
    explicit R_SystemDlg(Window* owner = nullptr);

    // --- output channels ---------------------------------------------------------------
    // Fills the output combo boxes of a slot and selects the stored channels; chooses a free
    // channel when the stored one is not offered. Returns 0 when none could be chosen.
    int FillOutputChannelCombos(int slot, ComboBox& comboA, ComboBox& comboB);
    // Take the selected entry into the card's records, deriving the further outputs.
    void SelectOutputChannelA(int slot, ComboBox& combo);
    void SelectOutputChannelB(int slot, ComboBox& combo);
    // Select the entries of the stored channels.
    void SelectOutputTexts(int slot, ComboBox& comboA, ComboBox& comboB);
    void SelectAllOutputTexts();
    void RefillOutputChannels(int slot, ComboBox& comboA, ComboBox& comboB);
    // Asks for an output channel when the card has none.
    void PromptOutputChannel(int slot, ComboBox& comboA);
    // Checks a newly selected channel against the project and stores it: 1 accepted, 0
    // rejected (the combo shows the old channel again and its list is open).
    int AssignOutputChannel(int slot, int output, ComboBox& combo, int onSelection);

    int AutomaticChannelFlag() const { return automaticChannel_; }
    void SetAutomaticChannelFlag(int on) { automaticChannel_ = on; }
    // The window's status text (static 1103).
    void SetStatusText(const std::string& text);

    ComboBox& OutputACombo(int slot) const;
    ComboBox& OutputBCombo(int slot) const;

private:
    // Rebuilds the occupancy of the channel rows for the automatic choice.
    void ScanOccupancyForChoice();
    // Rebuilds it for the check of a channel chosen for a slot (with output segments on,
    // only cards sharing a segment with it count).
    void ScanOccupancyForCheck(int slot);
    bool Used(int row) const;
    int ChooseFreeEntry(ComboBox& combo, bool nonAdjacent) const;
    // Sets the automatic-channel flag and selects the first free entry; false (after the
    // message when every entry is taken) when there is none.
    bool ChooseAutomatically(ComboBox& combo, bool nonAdjacent);

    Window* owner_;
    int automaticChannel_ = 0;
    // One mark per channel-table row.
    int occupancy_[ChannelTable::kMaxRows] = {};
};

}  // namespace koprana
