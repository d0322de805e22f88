#pragma once

#include <cstdint>
#include <string>

#include "cards/common/CardEditor.h"

namespace koprana {

// Bits per symbol of an output modulation index (0 QPSK ... 5 256 QAM); 0 for any other.
int ModulationBitsPerSymbol(int modulation);
// The code rate of a FEC code (0x12 1/2 ... 0x78 7/8); 0 for auto and any other code.
double FecCodeRate(uint8_t fec);
// The output symbol rate (MS/s) a transparent card derives from its input: the input rate
// times two times the code rate over the bits per symbol; 0 where there is no such rate.
double TransparentSymbolRate(double inputMsps, uint8_t fec, int modulation);
// The rate as the output rate list shows it: three decimals with a decimal comma.
std::string SymbolRateEntryText(double msps);

// The single-channel QAM transmodulators (types 96, 97, and 103, which is edited offline
// only): one satellite transponder out as one QAM channel. The card takes all its
// parameters in its record; in the transparent data mode the output symbol rate follows
// from the input parameters.
class Karte_D_Dlg : public CardEditor {
public:
    Karte_D_Dlg();

protected:
    void FillLists() override;
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void OnRecordRead(int type) override;
    bool VersionInRecord(const CardRecord& source) const override;
    int SatelliteChannels() const override { return 1; }
    int AfterVersion(Command command) override;
    int CheckVersionLimits(const CardRecord& installed) override;

private:
    void ShowTransparentSymbolRate();
    void OnTransparent();
    void OnSelectModulation();
    // Removes the computed entry in front of the four fixed rates, where there is one.
    void RemoveComputedRate();
};

}  // namespace koprana
