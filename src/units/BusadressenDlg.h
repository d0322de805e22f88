#pragma once

// The bus addresses of the project's base units (1-20, 241 for a unit not yet addressed) or
// of its SAT IF splitters (31-50): edited in the project, programmed into one connected
// device, read from a single unknown device, and found by a scan of the whole bus.

#include <cstdint>
#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

class BusadressenDlg : public Dialog {
public:
    enum Mode { kUnits = 0, kSplitters = 1 };
    static constexpr int kScanTimer = 105;
    static constexpr int kLastScanned = 241;

    explicit BusadressenDlg(Mode mode);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int id) override;

    void ProgramBusAddress();      // 1155
    void ReadUnknownBusAddress();  // 1161
    void StartOrAbortScan();       // 1162

    bool Scanning() const { return scanning_; }

private:
    int Count() const;
    uint8_t& Stored(int entry) const;
    bool InRange(long address) const;
    const char* RangeText() const;
    void FillEntries();
    // One probe of the scan: the line of a device answering request 0x40 at `address`.
    bool Probe(uint8_t address, std::string& line);
    void ScanStep();
    void EndScan();

    Mode mode_;
    bool scanning_ = false;
    int next_ = 1;
    int scanned_ = 0;
};

}  // namespace koprana
