#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/common/CardEditor.h"
#include "cards/digital/PalReceiver.h"

namespace koprana {

// The satellite receiver cards that decode one program of a DVB-S transponder onto a PAL
// channel (104) or an FM radio channel with RDS (102). Beyond the frame: the channel search
// with the choice of program, audio stream and subtitle, the signal quality and (102) the
// RDS data.
class Karte_QPSK_PAL : public CardEditor {
public:
    Karte_QPSK_PAL();

    bool OnInitDialog() override;

    void ShowStatusTexts(bool forced);
    void OnChannelSearch();
    void OnSelectProgram();
    void OnSelectSubtitle();
    void OnSelectAudio();
    void OnRdsInformation();
    void OnSignalQuality();

    bool SearchHintPending() const { return searchHint_; }
    const std::vector<FoundProgram>& FoundPrograms() const { return found_; }

protected:
    void FillLists() override;
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override { ShowStatusTexts(statusForced_); }
    void OnRecordRead(int type) override;
    int ReadExtras() override;
    int SatelliteChannels() const override { return 1; }
    int ProgramTransfers() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;

private:
    int Type() const;
    bool NewFirmware() const;  // firmware xx.12 or later: TV norm and stream texts
    int ReadRecordStatus();
    int ReadStreamTexts();
    void SearchFinalStep();
    PalReceiver Receiver();

    bool searchHint_ = true;
    bool statusForced_ = true;
    int programCount_ = 0;
    std::vector<FoundProgram> found_;
    // The TV norm of type 104 as this editor knows it: request 0 carries another value in its
    // byte, so every record read puts it back.
    uint8_t tvNorm_ = 0;
};

}  // namespace koprana
