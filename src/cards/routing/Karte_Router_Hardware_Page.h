#pragma once

// The router's hardware page: the tuner kind of its two inputs and the configuration of its
// two ASI ports (global SDT-other/EIT-other processing, ASI mode, bypass of an input into
// ASI output C or D). It edits bytes 72-77 of the card's data area in place.
//
// What the router editor relies on: `pageSetChanged` is set when the tuner kind of input A
// changes (the editor then opens again with the input page that fits), and OnKillActive
// stores everything (also from hidden lists).

#include <cstdint>

#include "toolkit/PropertySheet.h"

namespace koprana {

class Karte_Router_Hardware_Page : public PropertyPage {
public:
    Karte_Router_Hardware_Page();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void DoDataExchange(DataExchange& dx) override;

    uint8_t pageSetChanged = 0;  // read and cleared by the router editor's timer

private:
    void OnTunerChange();
    void Reload();
    void OnBypassChange(int output);

    int global_ = 0;
};

// The tuner kind code of a list index and back: 0 "DVB-S2", 4 "ASI", 5 "DVB-CT2". A code
// the lists do not know shows as "DVB-S2".
int TunerListIndex(uint8_t kindByte);
uint8_t TunerCodeOfIndex(int index);
// Sets bits 0-3 of a tuner kind byte; bits 4-7 stay only for the cable/terrestrial kind 5,
// which keeps its input standard there.
void SetTunerKind(uint8_t& kindByte, uint8_t code);

}  // namespace koprana
