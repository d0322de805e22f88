#pragma once

// The cable and terrestrial input page ("Input Parameter") of the four-input cards whose
// front ends are DVB-C, DVB-T or DVB-T2 tuners or ASI inputs: tuner inputs A and B with
// their delivery system, TV channel or free frequency, bandwidth and antenna supply, and
// on the router the ASI inputs C and D. Shared by the Dive SF (154-156), the Dive TC
// (204, 205), the router (248) and the service filters (196, 249-252); it edits the card's
// records in place.

#include <array>
#include <string>

#include "cards/common/IdentifierTexts.h"
#include "toolkit/PropertySheet.h"
#include "ui/Label.h"

namespace koprana {

class ComboBox;

class Karte_Quad_SF_M_Input : public PropertyPage {
public:
    Karte_Quad_SF_M_Input();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // A channel chosen for tuner input `input` (0 A, 1 B): its centre frequency, and for a
    // terrestrial input the bandwidth of its band; "free" frees the frequency field.
    void ApplyChannel(int input);
    bool StoreLockIds();
    void ShowLockIds();
    // Inputs A and B's status from the card status (the Dive TC frame calls it).
    void ShowInputStatus();

    // The program packet names as the records keep them, in Windows-1252.
    std::array<std::string, 4> m_Packet;
    std::array<std::string, 4> m_TsId, m_OnId;
    std::array<std::string, 2> m_Frequency, m_SymbolRate, m_Modulation;
    std::array<int, 4> m_Active{}, m_Lock{};
    std::array<int, 2> m_Supply{};
    std::array<CLabel, 2> m_Status;
    // Set when a signal-quality window was closed; the frame's timer refreshes the status.
    int m_StatusRefresh = 0;

private:
    int Type() const;
    // The inputs that this card type has: A and B, and C and D on the router.
    int Inputs() const { return Type() == 248 ? 4 : 2; }
    ComboBox& List(int base, int n) const;
    void LayoutTuner(int n);
    void ShowTuner(int n);
    void StoreTuner(int n);
    void OnHexDec();
    void OnSignalQuality(int n);

    ShownIdBase idsBase_;  // the TS-ID and ON-ID fields
};

}  // namespace koprana
