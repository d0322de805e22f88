#pragma once

// Switching a spare card into the place of a failed card: the installer picks both cards;
// the failed card's configuration is read from the device (or taken from the project), its
// outputs are switched off, the spare card is programmed with it, and in the project the
// card record moves to the spare slot while the failed slot is freed. The dialog is in
// Ersatzkartenschaltung.cpp, the procedure in SpareCardReplacement.cpp.

#include <cstdint>
#include <string>

#include "toolkit/Dialog.h"

namespace koprana {

class ComboBox;
class ProgressBar;

// The card families the procedure treats alike.
namespace spare {
// The cards whose filter lists go over with the replacement (the PID twins are a few of them).
bool IsFilterListCard(int type);
bool IsNitReadCard(int type);
bool IsNitWriteCard(int type);
bool IsTvCard(int type);
bool IsTvBCard(int type);
bool IsTableCard(int type);
bool IsXmlCard(int type);
bool IsFourOutputCard(int type);
}  // namespace spare

class Ersatzkartenschaltung : public Dialog {
public:
    Ersatzkartenschaltung();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnFailedUnitChanged();
    void OnSpareUnitChanged();
    void FillFailedCardList();
    void FillSpareCardList();
    // The text of one card's entry.
    static std::string CardEntryText(int unit, int slot);
    void AddCardEntry(int unit, int slot, ComboBox& combo);
    // Whether the failed card's unit may take part: 1 go on, 0 stop (the message shown).
    int CheckFailedCardUnit();
    // The replacement procedure ("Activate the spare card").
    void OnActivateSpareCard();

    // The procedure copied the failed card's record to the spare slot: the project changed.
    bool ProjectChanged() const { return projectChanged_; }

    int FailedUnit = 0;
    int FailedSlot = 0;
    int SpareUnit = 0;
    int SpareSlot = 0;
    int KeepProjectData = 0;

private:
    void FillCardList(int unit, ComboBox& combo);
    ProgressBar& Progress() const;
    void SetStatus(const std::string& text);
    void SetProgress(int pos);
    // The steps of the procedure; false ends it.
    bool ReadFailedCard();
    bool SwitchFailedCardOff();
    bool ProgramSpareCard();
    // Puts the outputs the failed card's record had before it was switched off back.
    void PutBackFailedCardOutputs();
    void FreeFailedSlot();
    bool RequestRecord(int unit, int slot, uint8_t request);
    bool Item(int unit, int slot, int item, uint8_t argument = 0);
    bool IdentifyCard(int unit, int slot);
    bool SendNitEntries();
    // Whether the failed or the spare card takes part in a replacement made through the bus
    // controller's web interface (by its marks), and the refusal that ends the procedure.
    bool InWebReplacement();
    // The same, by the bus controller's list, before the frame has applied its marks.
    bool ListedForWebReplacement();
    // Programs a card's tables (progress up to `tableLimit`) or XML sections, as its type
    // has them; false when the card did not take them.
    bool WriteCardConfig(int unit, int slot, int type, int tableLimit);
    void RefuseWebReplacement();
    void End();

    int nitEntriesSent_ = 0;
    bool projectChanged_ = false;
    // What the switch-off changed, for the spare card's record.
    uint8_t savedFm_[10] = {};
    uint8_t savedFlags_[2] = {};
    uint16_t savedOutputs_[2] = {};
    // The installer answered yes to switching the spare card on although the failed card's
    // output was already off.
    bool switchOnAnyway_ = false;
};

}  // namespace koprana
