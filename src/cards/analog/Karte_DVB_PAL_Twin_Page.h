#pragma once

#include <string>

#include "toolkit/PropertySheet.h"

namespace koprana {

class ComboBox;
class Karte_DVB_PAL_Twin_Sheet;
struct PalTwinFields;
struct PalTwinType;

// One channel page of the digital-to-PAL twin editor ("Channel A", "Channel B"). One layout
// for every input kind; the fill shows the controls the card type needs. The handlers only
// raise change flags: the sheet's timer carries them out, one a tick.
class Karte_DVB_PAL_Twin_Page : public PropertyPage {
public:
    // The change flags, in the order the timer looks at them.
    enum Flag { kInputChannel, kSearch, kProgram, kAudio, kSubtitle, kRds, kAudioMode, kFlagCount };

    Karte_DVB_PAL_Twin_Page(Karte_DVB_PAL_Twin_Sheet& sheet, int channel);

    bool OnInitDialog() override;

    int Channel() const { return channel_; }
    // The channel's fields of the record into the page (repairs and fresh defaults included).
    void Fill();
    // The page into the channel's fields of the record.
    void Store();
    void EnableInputFields(bool enable);
    void ShowStatusTexts(uint8_t status);

    bool flags[kFlagCount] = {};
    bool operatingModeChanged = false;
    bool searchDone = false;

    // Timer actions.
    void OnInputChannelChosen();
    void OnAudioModeChanged();
    void OnOperatingModeChanged();
    void OnEditRds();

    ComboBox& Combo(int id) { return Ctrl<ComboBox>(id); }
    std::string OutputFrequencyText() const;
    void SetOutputFrequencyText(const std::string& text);

private:
    const PalTwinType& Kind() const;
    const PalTwinFields& F() const;
    void ShowInputLines();
    void ShowOutput();
    // Channel B follows channel A (redundancy or time-shared mode).
    bool Coupled(uint8_t flagsA) const;
    void ShowStoredProgram();
    void StoreInput();
    void Show(int id, bool on);
    void Enable(int id, bool on);
    void SelectLevel(int comboId);
    void StoreLevel(int comboId);

    Karte_DVB_PAL_Twin_Sheet& sheet_;
    int channel_;
};

// The output frequency of a channel as shown: tenths of MHz ("591,2"), or an FM frequency
// ("87,50", "108,00").
std::string PalTwinOutputText(int channel, bool fm);
// An output frequency in tenths of MHz plus the TV norm's channel spacing for it, as shown.
std::string FollowingOutputText(int tenths);

}  // namespace koprana
