#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/PropertySheet.h"

namespace koprana {

class ComboBox;
class Karte_A_TWIN_Sheet;

// The record fields of one output of the two-channel analog cards. Type 88 keeps its
// outputs 1B and 2B in bytes the other types use otherwise.
struct TwinChannelFields {
    size_t name, label;
    size_t outputHi;  // high byte of the output frequency; the low byte lies before it
    size_t flags, audio;
    int output;   // output number of OutputChannelText
    size_t oirt;  // OIRT codes of the 1. and 2. sound carrier (type 88)
};

// One channel page of the two-channel analog editor: channel A, B, 2A or 2B (the page
// index). The page's controls hold the edited values between a fill and the next collect.
class Karte_A_Twin_Page : public PropertyPage {
public:
    Karte_A_Twin_Page(Karte_A_TWIN_Sheet& sheet, int index);

    bool OnInitDialog() override;

    int Index() const { return index_; }
    const TwinChannelFields& Fields() const;
    // Shows the channel's fields of the record.
    void Fill();
    // Takes the page into the record; 0 after a refused sound carrier (its message shown).
    int Collect();
    void ShowOirtControls(bool show);
    // The card status texts of the channel's status code.
    void ShowStatus(uint8_t status);

    // What the sheet's timer couples: the output list (1A, 2A), frequency and label.
    ComboBox& OutputList() const;
    ComboBox& RfFilter() const;
    std::string OutputFrequencyText() const;
    void SetOutputFrequencyText(const std::string& text);
    void SetOutputLabel(const std::string& text);

private:
    int Type() const;
    bool SatelliteReceiver() const;  // 80, 85, 87: the channel has input parameters
    void ShowNameAndInput();
    void ShowOutput();
    void ShowInputChannel();
    void OnChannelChosen(int listId, int frequencyId);
    void OnOirtCarrier1Change();
    void SelectAudioMode(uint8_t code);
    int CollectInput();
    void CollectAudio();
    void CollectOirt();

    Karte_A_TWIN_Sheet& sheet_;
    int index_;
};

}  // namespace koprana
