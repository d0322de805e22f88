#pragma once

// The tuner input page ("Input parameter") of the transport-stream cards with two tuners:
// per tuner input the satellite transponder (SAT frequency, symbol rate, card input, search
// mode) or, for an ASI tuner, the stream's name; per input whether its front end is active
// and whether the card locks on the stored TS-ID and ON-ID. The router page uses all four
// input groups (A, B tuners; C, D ASI), the service filter and transcoder pages A and B.
//
// What the editors rely on: the status labels of inputs A-D (StatusLabel, top to bottom),
// the "Error info" button IDC_TI_ERROR_INFO (the editor shows it), `signalQualityClosed`
// (set after a signal-quality window closed; the editor refreshes the input status and
// clears it), OnKillActive stores every input and OnSetActive reloads everything.

#include <array>
#include <cstdint>
#include <string>

#include "cards/common/IdentifierTexts.h"
#include "toolkit/PropertySheet.h"
#include "ui/Label.h"

namespace koprana {

class Karte_Router_Page : public PropertyPage {
public:
    Karte_Router_Page();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void DoDataExchange(DataExchange& dx) override;

    // The TS-ID and ON-ID fields: shown in the current display base (HexIdDisplay), read in
    // the base they were shown in. False when a typed one was refused (with a message).
    virtual bool StoreLockIds();
    virtual void ShowLockIds();

    CLabel& StatusLabel(int input) { return status_[static_cast<size_t>(input)]; }
    int signalQualityClosed = 0;

protected:
    // A page with the first `inputs` input groups.
    explicit Karte_Router_Page(int inputs);

    // Steps common to every form: the identities, the hex/dec texts, and the two tuner
    // inputs by their kind.
    void ShowTuners();
    void ShowHexDecLabels();
    // The satellite layout of tuner input k (0, 1): shows the transponder fields.
    void ShowSatellite(int k);
    void StoreSatellite(int k, uint16_t& flags);
    void ShowAsiLayout(int k, bool asi);
    // Enables input k's fields while its front end is active.
    void EnableInput(int k, bool withSatellite);
    void ShowGroup(int k, bool on);
    bool StoreIdentities(int inputs);
    void ShowIdentities(int inputs);
    // Inputs A and B keep their lock identities in the card record; the input records 0 and 1
    // get a copy, which the card reads for an ASI tuner.
    void CopyTunerLockIdsToInputRecords();
    void LoadFlags(int k);

    // The "Frontend active" handler: switching a front end off empties the input's routing
    // tables on `outputs` outputs after asking; the page is stored and shown again.
    void ClearInputPidFilters(int input, int outputs);
    // The "Check signal quality" handler.
    void ShowSignalQuality(int input);
    void OnErrorInfo();
    void OnHexDec();

    int inputs_;
    std::array<int, 4> active_{};
    std::array<int, 4> lock_{};
    std::array<CLabel, 4> status_;
    ShownIdBase idsBase_;  // the TS-ID and ON-ID fields
};

// Two-input form for the service filter: inputs A and B, whose identities also go into the
// input records 0 and 1.
class Karte_ServFilter_Input : public Karte_Router_Page {
public:
    Karte_ServFilter_Input();

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool StoreLockIds() override;
    void ShowLockIds() override;

protected:
    explicit Karte_ServFilter_Input(bool transcoder);
};

// The transcoder's form: inputs A and B always satellite, identities shown read-only, no
// lock boxes; the page shows its own input status.
class Karte_Quad_TC_Input : public Karte_ServFilter_Input {
public:
    Karte_Quad_TC_Input();

    bool OnSetActive() override;
    bool OnKillActive() override;
    bool StoreLockIds() override;
    void ShowInputStatus();
};

// The hex/dec button texts of the two tuner inputs.
void ShowHexDecLabelsAB(Window& page);

}  // namespace koprana
