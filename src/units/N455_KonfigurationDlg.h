#pragma once

// "SAT IF Splitter N455": the settings of the project's SAT IF splitters, one at a time,
// programmed into the device and read back over the bus. The settings live in the project's
// SplitterRecord table; the dialog keeps the shown splitter in its controls and stores it
// on a change of splitter, before programming and on Close.

#include <array>
#include <cstdint>
#include <string>

#include "project/ProjectTables.h"
#include "project/TableRecords.h"
#include "toolkit/Dialog.h"

namespace koprana {

class N455_KonfigurationDlg : public Dialog {
public:
    static constexpr int kTimerId = 115;
    static constexpr size_t kBufferSize = 150;  // room for any answer a request hands on

    N455_KonfigurationDlg();

    bool OnInitDialog() override;
    void OnOK() override;      // Close: store the shown splitter and close
    void OnCancel() override;  // close without storing the shown splitter
    void OnTimer(int id) override;

    void ShowSplitter();
    void StoreSplitter();
    // Makes sure the device at the splitter's address is a splitter and shows its version.
    // False after the message (bus failures are reported by the request itself).
    bool IdentifySplitter();
    void ProgramSplitter();
    void ReadSplitter();

    int Shown() const { return shown_; }

private:
    void OnSplitterChanged();
    void StartEnablingTimer(uint32_t ms) { SetTimer(kTimerId, ms); }
    void UpdateEnabling();
    // Whether the shown splitter's bus address is one a splitter can have; false after the
    // range message (address 0 would reach every device on the bus).
    bool AddressInRange();
    int Request(uint8_t request, int slot = 0);
    void ShowCurrents();
    void Progress(int percent);
    void MarkProjectIfChanged();

    int shown_ = 0;
    std::array<uint8_t, kBufferSize> buffer_{};
    std::array<SplitterRecord, kUnitCount> opened_{};
};

}  // namespace koprana
