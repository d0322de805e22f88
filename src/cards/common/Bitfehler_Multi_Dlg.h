#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

// The reception of a DVB-C, DVB-T or DVB-T2 tuner input of a four-input card ("Signal
// quality"): level, C/N, error ratio, packet errors, symbol rate or transmission mode,
// modulation and guard interval, polled like BitfehlermessungDlg.
class Bitfehler_Multi_Dlg : public Dialog {
public:
    enum Field { kLevel, kCn, kErrors, kPer, kRate, kModulation, kGuard, kFields };

    Bitfehler_Multi_Dlg();

    uint8_t m_Input = 0;  // set by the opener: input 0 or 1

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void OnTimer(int id) override;

    void Poll();
    // Shows the values SignalQualityValues holds, as a poll does after its requests.
    void ShowMeasurement();

    std::string m_TitleSuffix;
    std::array<std::string, kFields> m_Text;
    int m_Tuner = 0, m_TitleToggle = 0, m_Busy = 0, m_CancelFlag = 0;

private:
    int Type() const;
    uint8_t InputType() const;
    void SetSuffix(const std::string& text);
};

}  // namespace koprana
