#pragma once

#include <array>

#include "cards/common/LevelWriteGuard.h"
#include "comm/CardParameters.h"
#include "toolkit/Dialog.h"

namespace koprana {

// The RF level and tilt of each output of the A/V encoder cards (110, 111) and the
// four-output transmodulators (149-156) ("Adjustment"). The levels and tilts travel in
// configuration table 69; the tilt rows show after a click on the first level label.
class Pegel_Tilt : public Dialog {
public:
    Pegel_Tilt();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int id) override;

    void OnParameterRead();
    void OnParameterWrite();
    void OnToggleTilt();

    // The list range in tenths of dB.
    int m_RangeStart = 0, m_RangeEnd = -155, m_RangeStep = 1;
    bool m_TiltShown = false;
    std::array<int, 4> m_Level{}, m_Tilt{};  // list indexes per output A, B, 2A, 2B

private:
    void Load();
    void Store();
    bool SendLevels();
    void RememberLevels();

    LevelWriteGuard guard_{*this};
    ShownRfLevels shown_;
};

}  // namespace koprana
