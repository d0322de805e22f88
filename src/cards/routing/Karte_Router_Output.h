#pragma once

// The "Output parameter" page of the transport-stream cards with two RF outputs: per RF
// output A, B the output channel and frequency, modulation, symbol rate (or, for
// terrestrial outputs, bandwidth, guard interval and code rate), spectrum, RF filter and
// on/off; the router's ASI outputs C and D (as far as its hardware block leaves them) with
// data rate, transport-stream format and packet length.
//
// What the editors rely on: the status labels of outputs A-D (StatusLabel), the "Error
// info" button IDC_RO_ERROR_INFO, OnKillActive stores every output and refuses to let the
// page go (false) while a symbol rate or a data rate is refused, OnSetActive reloads.

#include <array>
#include <vector>

#include "toolkit/PropertySheet.h"
#include "ui/Label.h"

namespace koprana {

class Karte_Router_Output : public PropertyPage {
public:
    Karte_Router_Output();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void DoDataExchange(DataExchange& dx) override;

    CLabel& StatusLabel(int output) { return status_[static_cast<size_t>(output)]; }

protected:
    // The RF output's channel, frequency, on/off, RF filter and spectrum.
    void ShowRfOutput(int k);
    // Frequency and channel label of RF output k.
    void StoreRfFrequency(int k);
    // The flag byte: on/off, RF filter and, with `withSpectrum`, the spectrum.
    void StoreRfFlags(int k, bool withSpectrum);
    // The modulation list's index in bits 4-7; no selection leaves the bits.
    void StoreQamModulation(int k);
    void ShowAsiOutputs(bool shown);
    bool StoreAsiOutputs();
    void ShowOutputGroup(int k, bool on);
    void OnChannelChange(int k);

    std::array<int, 4> active_{};
    std::array<int, 2> spectrum_{-1, -1};
    std::array<int, 4> format_{-1, -1, -1, -1};
    std::array<int, 4> length_{-1, -1, -1, -1};
    std::array<CLabel, 4> status_;
    // The channel-table row of each entry of the two channel lists ("free " last).
    std::array<std::vector<int>, 2> rows_;
};

// The service filter's form (types 249-252): outputs A and B only; QAM for 249 and 250,
// terrestrial for 251 and 252; no RF filter choice on 249 and 251.
class Karte_ServFilter_Output : public Karte_Router_Output {
public:
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

private:
    bool Terrestrial() const;
};

}  // namespace koprana
