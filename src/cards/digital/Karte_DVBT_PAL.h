#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/common/CardEditor.h"
#include "cards/digital/PalReceiver.h"

namespace koprana {

// The single-channel digital-to-PAL receiver cards: one terrestrial (105), cable (106) or
// satellite (107, 108) input, one program of the received multiplex decoded and modulated
// as an analog TV channel. Beyond the frame: the channel search with the choice of program,
// audio stream and subtitle, the signal quality, the RF level (108) and the output options.
class Karte_DVBT_PAL : public CardEditor {
public:
    Karte_DVBT_PAL();

    bool OnInitDialog() override;

    // The status fields from the slot's status: `forced` shows the texts of a status below
    // 15, which an unforced display empties.
    void ShowStatusTexts(bool forced);

    void OnSelectInputChannel();
    void OnChannelSearch();
    void OnSelectProgram();
    void OnSelectSubtitle();
    void OnSelectAudio();
    void OnSignalQuality();
    void OnOptions();

    // Whether the hint to start a channel search is still to be given.
    bool SearchHintPending() const { return searchHint_; }
    const std::vector<FoundProgram>& FoundPrograms() const { return found_; }

protected:
    void FillLists() override;
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override { ShowStatusTexts(true); }
    void OnTypeKept(Command) override { ShowRecord(); }
    int AfterVersion(Command command) override;
    int ReadExtras() override;
    int SatelliteChannels() const override;
    int ProgramTransfers() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;

private:
    int Type() const;
    bool Satellite() const;
    int ReadCardInfo();
    // Request 0 into the record, the status byte taken as the slot's status; 1 or 0.
    int ReadRecordStatus();
    void SearchFinalStep();
    PalReceiver Receiver() { return PalReceiver(this, 0); }

    bool searchHint_ = true;
    int programCount_ = 0;
    std::vector<FoundProgram> found_;
    std::string savedName_;
    int selectedProgram_ = 0;
};

}  // namespace koprana
