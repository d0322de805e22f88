#pragma once

// The SAT input settings of the base unit CurrentUnit: SAT_EingangDlg for the older units
// (R-3 Serie, R-1 twin: inputs X, Y, Extern 1-10, LNC power, multiswitch groups) and
// SAT_EingangM24Dlg for the newer ones (inputs 1-16, the SAT input switch and remote supply
// as set in the hardware configuration, and the immediate send of the unit's settings).

#include <vector>

#include "toolkit/Dialog.h"
#include "units/SatInputRows.h"

namespace koprana {

class SAT_EingangDlg : public Dialog {
public:
    SAT_EingangDlg();

    bool OnInitDialog() override;
    void OnOK() override;

private:
    // Shows the multiswitch box of a group and enables its button.
    void ShowMultiswitch(int box);
    void OnMultiswitchClicked(int box);
    void OpenMultiswitch(int box);
    // The rows this unit type shows: four for the R-1 twin, else twelve.
    int RowCount() const;

    int unit_ = 0;
    std::vector<SatInputRow> rows_;
};

class SAT_EingangM24Dlg : public Dialog {
public:
    SAT_EingangM24Dlg();

    bool OnInitDialog() override;
    void OnOK() override;
    // "Program changes now": stores and sends the unit's settings.
    void ProgramChangesNow();

private:
    // The switch rule of the unit type and the rows, group and text the switch state shows.
    void ShowSwitchState();
    void NoteChange();
    // Stores the power bits and the inputs shown; false when an input was refused.
    bool Store();

    int unit_ = 0;
    bool loading_ = false;
    std::vector<SatInputRow> rows_;
};

// "&Input settings" of the base-unit window: the dialog of the unit type for CurrentUnit,
// with the LNC-power notice of the older units.
void RunInputSettings(Window* owner);

}  // namespace koprana
