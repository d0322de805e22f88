#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

// The FM reception of one input of the four-channel FM converter card ("Signal quality"):
// level, S/N, frequency offset, stereo blend, RDS errors and the locked, RDS, pilot and soft
// mute states, polled like BitfehlermessungDlg.
class Bitfehler_UKW_Dlg : public Dialog {
public:
    enum Field { kLevel, kSn, kOffset, kBlend, kRdsErrors, kFields };
    // The bytes the card reports per input, input i from answer data byte 6 i on.
    static constexpr size_t kInputBytes = 6;

    Bitfehler_UKW_Dlg();

    uint8_t m_Input = 0;  // set by the opener: input 0-3

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnClose() override;
    void OnTimer(int id) override;

    void PollFmQuality();
    // Shows one input's six bytes; nullptr shows the not-locked state.
    void ShowReception(const uint8_t* bytes);

    std::string m_TitleSuffix;
    std::array<std::string, kFields> m_Text;
    int m_Busy = 0;
};

}  // namespace koprana
