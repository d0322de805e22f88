#pragma once

#include <string>

#include "busctl/TimeSwitchings.h"
#include "toolkit/Dialog.h"

namespace koprana {

// The time-controlled switchings of the bus controller ("Time-shared RF-Channels"): ten
// switchings of six rows, each row a time and a card channel of an RF channel that several
// card channels share, and the card the bus controller takes the time of day from. Stores
// into the project's bus-controller settings on "&Close" and before another switching is
// shown. "&Read time" and "time test" ask the time reference card for its clock.
class ModemConfigZeitPatDlg : public Dialog {
public:
    explicit ModemConfigZeitPatDlg(Window* parent = nullptr);

    int DoModal() { return Dialog::DoModal(m_pParent); }

    bool OnInitDialog() override;
    void OnOK() override;

    void ReadTime();
    // Writes the card's time beside the PC's into a .tst file every 20 seconds until a
    // request fails or Q is held when a wait ends.
    void TimeTest();
    // Shows switching n (0-based) / stores the shown one with the time reference.
    void ShowSwitching(int n);
    void StoreSwitching();

    TimeCardLists m_Lists;
    int m_Shown = 0;
    Window* m_pParent;

private:
    void OnRowChannel(int row);
    // The selected time reference, or nullptr for "none".
    const TimeCardEntry* Reference() const;
    // Asks the reference card for its clock; false when the request failed.
    bool ReadClock(const TimeCardEntry& card);
    // The clock's time as shown ("? : ?" when the card has no valid time).
    static std::string ClockTimeText();
};

}  // namespace koprana
