#pragma once

#include <cstdint>
#include <string>

#include "toolkit/PropertySheet.h"

namespace koprana {

class Karte_Terr_Twin_Sheet;

// One channel of a terrestrial twin converter: a DVB multiplex or a PAL channel taken from
// the input channel and put out on the output channel. Channel A keeps its fields in the
// record's first part, channel B in the second.
class Karte_Terr_Twin_Page : public PropertyPage {
public:
    Karte_Terr_Twin_Page(Karte_Terr_Twin_Sheet& editor, int channel);

    int Channel() const { return channel_; }
    // The input channel list for the mode that bit 5 of `flags` names (set: PAL).
    void RefillInputChannels(uint8_t flags);
    // Record to fields, and fields to record (never refused).
    void Fill();
    void Collect();
    void ShowStatusTexts();

    // Set by the two selection changes, taken by the editor's timer.
    int inputChannelChanged = 0;
    int modeChanged = 0;

    // The timer's actions.
    void OnInputChannelChanged();
    void OnModeChanged();

protected:
    bool OnInitDialog() override;

private:
    bool Pal() const;  // the mode the input list shows
    int ModeColumn() const { return Pal() ? 0 : 1; }
    void ShowNameLabel(bool pal);
    void ShowOutput();

    Karte_Terr_Twin_Sheet& editor_;
    int channel_;
};

}  // namespace koprana
