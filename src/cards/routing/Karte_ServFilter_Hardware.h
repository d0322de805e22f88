#pragma once

// The hardware pages of the service filter (tuner kind, "CI-Hardware (Version >= 40.xx)",
// "CAM-Cascade") and of the transcoder (a read-only view of its tuner kind and of its
// "CI-Interface" and "AC3-Decoder" options). Both edit bytes 72-74 of the card's data area
// in place and share their handlers.
//
// What the editors rely on: `camOptionChanged` after a click on an option box (the service
// filter adds or removes its CAM page), `pageSetChanged` after a change of the tuner kind of
// input A (the editor opens again with the input page that fits).

#include "toolkit/PropertySheet.h"

namespace koprana {

class Karte_ServFilter_Hardware : public PropertyPage {
public:
    Karte_ServFilter_Hardware();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void DoDataExchange(DataExchange& dx) override;

    int camOptionChanged = 0;
    int pageSetChanged = 0;

protected:
    explicit Karte_ServFilter_Hardware(const DialogTemplate& t);
    void OnOptionClick();
    void OnTunerChange();

    int first_ = 0;   // "CI-Hardware" / "CI-Interface"
    int second_ = 0;  // "CAM-Cascade" / "AC3-Decoder"
};

class Karte_Quad_TC_Hardware : public Karte_ServFilter_Hardware {
public:
    Karte_Quad_TC_Hardware();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void DoDataExchange(DataExchange& dx) override;
};

}  // namespace koprana
