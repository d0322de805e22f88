#pragma once

// "Hardware configuration" of the base unit CurrentUnit: its description, SAT input switch,
// remote supply powering of the LNC inputs and the RF output, fan mode and bus address, and
// the power-supply configuration read from and programmed into the unit. A change of the
// settings the unit keeps marks them pending, so they go out before the next programming
// (or at once with "Program changes now").

#include <array>
#include <cstdint>

#include "toolkit/Dialog.h"

namespace koprana {

class BaseUnitConfiguration : public Dialog {
public:
    BaseUnitConfiguration();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The button handlers, by their captions.
    void ReadConfiguration();
    void ProgramConfiguration();
    void ProgramChangesNow();
    void ReadUnknownBusAddress();
    void ProgramBusAddress();

private:
    // Unit types 2 and 16 (external) have no SAT input switch; an external unit has
    // no remote powering either.
    void ApplySwitchRule();
    void OnSwitchInstalledClicked();
    // A setting the unit keeps was changed: it is marked pending and the button that sends
    // it at once appears (not for an external unit, which is never asked).
    void NoteChange();
    // Takes the controls into the project records; false (after the message) when the bus
    // address typed is not one a unit can have.
    bool Store();
    // Posts the project's modified mark when the unit's records differ from what the dialog
    // found when it opened.
    void MarkProjectIfChanged();
    // Reads the bus-address edit: 1-20 or 241; anything else is refused with the range
    // message and the person is taken to the edit.
    bool ReadNewAddress(int& address);

    int unit_ = 0;
    bool loading_ = false;
    std::array<uint8_t, 4> openedHead_{};
    std::array<uint8_t, 19> openedSettings_{};
    uint8_t openedAddress_ = 0;
};

}  // namespace koprana
