#pragma once

// The satellite input page ("Input parameter") of the four-input transport-stream cards:
// which of the unit's SAT inputs feed the card inputs In1-In4, and per front end its
// transponder ("program packet"), card input, SAT frequency, symbol rate, search mode,
// whether it is active and the TS-ID and ON-ID it locks on. One family serves three
// editors: the Dive SF (Karte_Quad_SF_Input), the Dive TC (Karte_Quad_TC_Input_4) and the
// Dive R (Karte_Quad_R_Input); the page edits the card's records in place.

#include <array>
#include <cstdint>
#include <string>

#include "cards/common/IdentifierTexts.h"
#include "toolkit/PropertySheet.h"
#include "ui/Label.h"

namespace koprana {

class ComboBox;

class Karte_Quad_SF_Input : public PropertyPage {
public:
    Karte_Quad_SF_Input();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    bool OnSetActive() override;
    bool OnKillActive() override;

    // The program-packet lists: the transponders of kinds 1 and 2 that the unit's
    // transponder list holds for the SAT inputs of In1-In4 (the frame calls it before the
    // page is shown when the card was read).
    void FillProgramPacketCombos();
    // Selects in a card-input list the entry of card input `input`'s stored SAT input.
    void SelectInputEntry(ComboBox& list, int input);
    // A program packet chosen for front end `input`: its identities, frequency, card
    // input, search mode and symbol rate into the fields, its program names into the
    // records. 0 when nothing changed.
    int ApplyProgramPacket(int input);
    // The chosen program packet's name into a 21-byte name field, unless it is marked, too
    // long or nothing is chosen.
    void TakeProgramPacketName(ComboBox& list, uint8_t* field);
    bool StoreLockIds();
    void ShowLockIds();
    // The front ends' status from the card status (Dive TC; the other frames write the
    // labels themselves).
    void ShowInputStatus();

    // Four-input mode: every card type but 152 and 153 (there two front ends choose their
    // SAT input directly).
    bool FourInputs() const;
    int FrontEnds() const { return FourInputs() ? 4 : 2; }

    // Bound to the controls.
    std::array<std::string, 4> m_TsId, m_OnId, m_Frequency, m_SymbolRate;
    std::array<int, 4> m_Active{}, m_Lock{};
    std::array<CLabel, 4> m_Status;
    // Set when the signal-quality window was closed; the frame's timer refreshes the status.
    int m_StatusRefresh = 0;

protected:
    enum class Family { Sf, Tc, R };
    explicit Karte_Quad_SF_Input(Family family);

private:
    int Type() const;
    ComboBox& CardInputList(int n) const;
    ComboBox& PacketList(int n) const;
    // Whether "Lock on TS-/ ON-ID" is shown and stored for this card.
    bool LockStored() const;
    // The SAT input (0-15) of card input n, or -1 for "open".
    int SatInputOf(int n) const;
    uint8_t* NameField(int n);
    void SetProgramName(int n, int i, const std::string& name);
    void OnCardInputChanged();
    void OnHexDec();
    void ShowFrontEnd(int n);
    void StoreFrontEnd(int n);

    Family family_;
    ShownIdBase idsBase_;  // the TS-ID and ON-ID fields
    // Per card-input list the SAT-input code of each entry (0 "open", 1-16).
    std::array<std::array<uint8_t, 17>, 4> codes_{};
    std::array<int, 4> codeCount_{};
};

// The Dive TC's page: inputs A-D, SAT inputs offered once, identities shown only, its own
// status display.
class Karte_Quad_TC_Input_4 : public Karte_Quad_SF_Input {
public:
    Karte_Quad_TC_Input_4() : Karte_Quad_SF_Input(Family::Tc) {}
};

// The Dive R's page: inputs A-D, SAT inputs offered once, the lock always stored.
class Karte_Quad_R_Input : public Karte_Quad_SF_Input {
public:
    Karte_Quad_R_Input() : Karte_Quad_SF_Input(Family::R) {}
};

}  // namespace koprana
