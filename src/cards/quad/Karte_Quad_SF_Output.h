#pragma once

// The "Output parameter" page of the four-input transmodulators: per RF output its
// channel or free frequency, modulation, symbol rate, spectrum and switch, per output pair
// the channel grid (the pair's second output follows the first) and the RF filter. The
// Dive SF page shows two pairs (A1/A2, B1/B2), one block of four (151) or two outputs
// (152-156); the Dive R's page (Karte_Quad_R_Output) has two freely chosen outputs. The
// page edits the card's records in place.

#include <array>
#include <string>

#include "toolkit/PropertySheet.h"
#include "ui/Label.h"

namespace koprana {

class ComboBox;

class Karte_Quad_SF_Output : public PropertyPage {
public:
    Karte_Quad_SF_Output();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool OnSetActive() override;
    // Stores output by output; a refused symbol rate stops the store and keeps the page.
    bool OnKillActive() override;

    // Checks and stores output n's symbol rate; false after the refusal message.
    bool ValidateOutputSymbolRate(int output, Window* parent, ComboBox& combo);
    // The paired output's frequency text (source + grid) and its channel.
    void DerivePairedOutputFrequency(const std::string& source, const ComboBox& grid,
                                     ComboBox& targetChannel, std::string& target);

    std::array<std::string, 4> m_Frequency;
    std::array<int, 4> m_Spectrum{-1, -1, -1, -1};
    std::array<int, 4> m_Active{};
    std::array<CLabel, 4> m_Status;

protected:
    enum class Family { Sf, R };
    explicit Karte_Quad_SF_Output(Family family);

private:
    int Type() const;
    // Outputs 2 and 3 exist (all types but 152-156; never on the Dive R).
    bool HasOutputsB() const;
    int Outputs() const { return HasOutputsB() ? 4 : 2; }
    bool RfFilterA() const;
    bool RfFilterB() const;
    ComboBox& Combo(int base, int n) const;
    void Layout();
    void LoadOutput(int n);
    bool StoreOutput(int n);
    void OnChannel(int n);
    void DeriveFrom(int n);
    void OnLevel();
    void ShowFromMembers();

    Family family_;
    // Set while the page writes its own fields, so their change notifications derive
    // nothing.
    bool quiet_ = false;
};

// The Dive R's output page: outputs A and B, both chosen freely.
class Karte_Quad_R_Output : public Karte_Quad_SF_Output {
public:
    Karte_Quad_R_Output() : Karte_Quad_SF_Output(Family::R) {}
};

}  // namespace koprana
