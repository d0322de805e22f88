#pragma once

// The "Output parameter" page of the Dive TC transcoders (card types 198-206): each decoded
// service leaves the card as an analog TV channel. Per output the page edits the channel or
// free vision-carrier frequency, on/off, TV norm, audio mode and levels, RF level and (in a
// dialog of its own) the sound standard; four-output types pair A2 with A1 and B2 with B1
// on the next channel of the TV norm. The page edits the card's records in place.

#include <array>
#include <string>

#include "toolkit/PropertySheet.h"
#include "ui/Label.h"

namespace koprana {

class ComboBox;

// The message on a too large RF-level difference within a pair: on from the start of the
// program until a person asks to suppress it.
extern int LevelPairMessageEnabled;

class Karte_Quad_TC_Output : public PropertyPage {
public:
    Karte_Quad_TC_Output();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // The paired output's frequency (source + the TV norm's channel spacing) and its channel.
    void DerivePalPairedChannel(const std::string& source, ComboBox& targetChannel,
                                std::string& target);
    // Keeps the RF levels of a pair within 2 dB of the one just changed.
    void CheckLevelPairDifference(const std::string& changed, const std::string& other,
                                  ComboBox& changedCombo, ComboBox& otherCombo);
    void ShowOutputStatus();

    bool HasOutputsB() const;
    bool HasRfFilter() const;

    std::array<std::string, 4> m_Frequency;
    std::array<int, 4> m_Active{};
    std::array<CLabel, 4> m_Status;

private:
    int Type() const;
    ComboBox& Combo(int base, int n) const;
    void Layout();
    void LoadOutput(int n);
    void StoreOutput(int n);
    // A channel chosen for output n: its vision carrier, or the free field for "free ".
    void TakeChannel(int n);
    void OnChannel(int n);
    void OnFrequencyChanged(int n);
    void OnRfLevel(int n);
    void OnSoundStandard(int n);
    std::string OutputName(int n) const;

    // Set while the page writes its own fields, so their change notifications derive nothing.
    bool quiet_ = false;
};

}  // namespace koprana
