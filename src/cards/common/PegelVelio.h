#pragma once

#include <array>

#include "comm/CardParameters.h"
#include "toolkit/Dialog.h"

namespace koprana {

// The RF level of each program of an FM program card or of the four-channel FM converter
// ("Adjustment"): record byte 396 + p, -9 (+4,5 dB) to 60 (-30,0 dB) in half dB. Read and
// write exchange the levels with the card at once; "&Close" keeps them in the record.
class PegelVelio : public Dialog {
public:
    PegelVelio();

    // The programs a card type has: 2, 4 or 8.

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;

    void OnParameterRead();
    void OnParameterWrite();

    std::array<int, 8> m_Level{};  // list index per program

private:
    void Load();
    void Store();
    void RememberLevels();

    ShownRfLevels shown_;
};

}  // namespace koprana
