#pragma once

#include "toolkit/PropertySheet.h"

namespace koprana {

// The options page of the two-channel satellite receivers (80, 85, 87): the time-controlled
// switching between the SAT input parameters of channels A and B, and the time the card
// receives from the VPS signal of tuner B.
class Karte_A_Twin_Page_opt : public PropertyPage {
public:
    Karte_A_Twin_Page_opt();

    bool OnInitDialog() override;
    void Fill();
    // Takes the page into the record; 0 after a refused switch time (its message shown).
    int Collect();

private:
    void EnableFields();
    void OnUpdate();
};

}  // namespace koprana
