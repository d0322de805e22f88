#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

// The live reception quality of one input of a digital receiver card ("Signal quality"):
// C/N, its reserve, the error ratio or packet errors, and for DVB-S2 the MODCOD and pilot.
// It polls the card once a second (twice as slowly over the modem) until stopped; a failed
// poll closes it.
class BitfehlermessungDlg : public Dialog {
public:
    static constexpr int kTimerId = 111;
    // The value fields, in the order of m_Text.
    enum Field { kCn, kErrors, kReserve, kModCod, kPilot, kFields };

    BitfehlermessungDlg();

    // An error ratio as "%.1E" with a three-digit exponent ("6.6E-004"), the form of the
    // fixed texts such as "< 1.0E-008".
    static std::string Scientific(double v);

    uint8_t m_Input = 0;  // set by the opener: the input or tuner, 0 the first

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void OnTimer(int id) override;

    // One poll: the card's measurement, then its display.
    void Poll();
    // Shows the measurement that SignalQualityValues holds, as a poll does after its request.
    void ShowMeasurement();

    uint8_t m_InputMode = 1;  // 4: an ASI input
    std::string m_TitleSuffix;
    std::array<std::string, kFields> m_Text;
    int m_SampleCount = 0;
    uint8_t m_TitleToggle = 0;
    int m_Busy = 0;
    int m_ResetRequest = 0;

private:
    int Type() const;
    void SetSuffix(const std::string& text);
    void Layout(bool s2);
    void ShowTableGroup(uint8_t status);
    void ShowType104(uint8_t status, const uint16_t* v);
    void ShowTenthsGroup(const uint16_t* v);
    void ShowReceiverGroup(uint8_t status, const uint16_t* v);
    void ShowDefaultGroup(const uint16_t* v);
    void NoSignalCheck(uint8_t status);
    void AddSample(float sample);
    float Mean() const;
    void Show(int id, bool on);

    // The error samples, the newest last.
    std::array<float, 129> samples_{};
};

}  // namespace koprana
