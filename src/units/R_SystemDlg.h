#pragma once

// The base-unit overview window: one base unit of the project with its eight card slots.
// Every change goes straight into the project records of CurrentUnit; the window keeps no
// copy of the project. This file holds the class; the members live in R_SystemDlg.cpp (life,
// layouts, timer), R_SystemDlgSlots.cpp (card types, programs, lamps),
// R_SystemDlgOutputs.cpp (output channels) and R_SystemDlgDispatch.cpp (card editors).

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "comm/CardParameters.h"
#include "project/TableRecords.h"
#include "project/UnitRecords.h"
#include "toolkit/Dialog.h"
#include "toolkit/WinTypes.h"
#include "units/ProgramAssignment.h"

namespace koprana {

// The device type word of the last unit identification, and the progress-bar factor of the
// slot loops (2 five slots, 1 eight, 3 one, 5 two, 13 an incompatible device).
extern int32_t IdentifiedDeviceType;
extern int32_t ProgressSlotFactor;

// The confirmation of a head-end run: the whole head-end, or only the network information.
class R_SystemProgDlg : public Dialog {
public:
    R_SystemProgDlg();
    bool OnInitDialog() override;
    int m_NitOnly = 0;
};

// The slot count of the layout a unit type gets in the base-unit window.
int SlotsOfUnitType(int unitType);

class R_SystemDlg : public Dialog, public ProgramAssignmentOwner {
public:
    static constexpr int kTimerId = 110;
    static constexpr uint32_t kTimerMs = 1000;

    // The owner receives the window's user messages; the constructor creates no window.
    explicit R_SystemDlg(Window* owner = nullptr);

    // --- life ----------------------------------------------------------------------------
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { OnOK(); }
    // A window made again has its template's full height.
    void OnDestroy() override { compact_ = 0; }
    void OnTimer(int id) override;
    // Makes `unit` the shown unit; clears the device-operation and automatic-channel flags.
    void SelectBaseUnit(int unit);
    // Rebuilds the whole view for CurrentUnit.
    void ShowBaseUnit();
    // The unit the last rebuild showed; -1 before the first.
    int ShownUnit() const { return shownUnit_; }
    // Empties the combo boxes of every row.
    void ResetSlotLists();
    void UpdateTitle();
    void ShowUnitVersion();
    // An interface operation (reading, programming) runs in the window.
    bool Busy() const { return busy_ != 0; }
    void SetBusy(bool on) { busy_ = on ? 1 : 0; }
    bool CompactLayout() const { return compact_ != 0; }

    // --- layouts -------------------------------------------------------------------------
    void LayoutOneSlot();
    void LayoutTwoSlots();
    void LayoutFiveSlots();
    // Unit type 1, 2 or 16; `deviceChange` disables the channel-B programs of slots 6-8.
    void LayoutEightSlots(int unitType, bool deviceChange);
    void OnDeviceTypeChanged();

    // --- slot rows -----------------------------------------------------------------------
    void FillCardTypeCombos();
    void SelectCardTypeEntry(int slot);
    void SelectAllCardTypeEntries();
    void OnCardTypeChanged(int slot);
    void ApplySlotCardType(int slot);
    void ApplyAllSlots();
    void FillProgramCombos(int slot);
    void RefreshProgramLists();
    void RefreshAllSlots();
    void TakeProgramNamesFromDatabase(int slot);
    void StoreSlotTexts();
    void UpdateSlotLamps(int slot);
    void UpdateAllLamps();
    // Two program names as the records keep them (Windows-1252) as one entry: "Name A | Name B",
    // at most 24 characters, in UTF-8.
    static std::string PairedProgramText(const std::string& a, const std::string& b);

    // The names between question marks the program lists received; static 1856 is shown
    // while the count is above 0.
    int MissingNameCount() const override { return missingNames_; }
    void SetMissingNameCount(int count) override;
    Window* PromptOwner() override { return this; }
    void PostProjectModified() override { PostToOwner(WM_USER + 7); }

    // --- reading the unit ---------------------------------------------------------------
    // Asks unit `unit` (255: the current unit, adapting the project and the window to what
    // answers) for its device information and type. 1 identified or external, 0 failure.
    int IdentifyConnectedUnit(int unit);
    // Whether a run on the current unit (the three below) can start: an external unit has no
    // device of its own, and what answers at its address belongs to another unit; such a
    // run does nothing, whoever starts it. An identification that found an incompatible
    // device left no slot count while the window still shows its rows: the run starts from
    // the rows shown, or it would neither adapt the window to the device nor take every card.
    bool StartUnitRun();
    // Reads the installed card type of every slot of the current unit.
    void ReadCardTypes();
    // Reads the whole configuration of every card of the current unit into the project.
    void ReadBaseUnit();
    // Reads every unit of the project that is on the bus, one after the other.
    void ReadAllBaseUnits();

    // --- programming --------------------------------------------------------------------
    // Programs the cards of the current unit, restarts them and reads their status.
    void ProgramBaseUnit();
    // The status of every card of `unit` after programming: 1 done, 0 stopped.
    int ReadUnitCardStatus(int unit);
    // PowerSupplyConfig's write of the unit's settings; marks what it changed in the record.
    int WriteUnitSettings(int unit);
    // "Program System": the whole head-end, with the message when it stopped.
    void OnProgramSystem();
    // Programs every unit but `excluded`: 1 the whole run, 0 stopped.
    int ProgramSystem(int excluded);

    // --- card editors --------------------------------------------------------------------
    // "Details" of slot n (1-8).
    void OnDetailsButton(int n);
    void DispatchCardEditor(int n);

    // --- output channels -----------------------------------------------------------------
    // Fills the output combo boxes of a slot and selects the stored channels; chooses a free
    // channel when the stored one is not offered. Returns 0 when none could be chosen.
    int FillOutputChannelCombos(int slot, ComboBox& comboA, ComboBox& comboB);
    // Take the selected entry into the card's records, deriving the further outputs.
    void SelectOutputChannelA(int slot, ComboBox& combo);
    void SelectOutputChannelB(int slot, ComboBox& combo);
    // Select the entries of the stored channels.
    void SelectOutputTexts(int slot, ComboBox& comboA, ComboBox& comboB);
    void SelectAllOutputTexts();
    // With `chooseChannel` clear a card whose channel the lists do not offer keeps it, and the
    // lists only show it (ShowOutputChannels).
    void RefillOutputChannels(int slot, ComboBox& comboA, ComboBox& comboB,
                              bool chooseChannel = true);
    // Fills a slot's output lists for showing it, without choosing a channel for its card;
    // true when they show the card's own channels (nothing had to be chosen).
    bool ShowOutputChannels(int slot);
    // Asks for an output channel when the card has none.
    void PromptOutputChannel(int slot, ComboBox& comboA);
    // Checks a newly selected channel against the project and stores it: 1 accepted, 0
    // rejected (the combo shows the old channel again and its list is open).
    int AssignOutputChannel(int slot, int output, ComboBox& combo, int onSelection);

    int AutomaticChannelFlag() const { return automaticSlot_ >= 0 ? 1 : 0; }
    // The window's status text (static 1103).
    void SetStatusText(const std::string& text);

    ComboBox& CardTypeCombo(int slot) const;
    ComboBox& ProgramACombo(int slot) const;
    ComboBox& ProgramBCombo(int slot) const;
    // The program entries of the shown rows that name a program missing from the database.
    int ShownMissingNames() const;
    ComboBox& OutputACombo(int slot) const;
    ComboBox& OutputBCombo(int slot) const;

private:
    // IdentifyConnectedUnit without telling the owner about what the adapting changed.
    int IdentifyUnit(int argument);
    void PostToOwner(unsigned message);
    void ShowRows(int count);
    void UseCompactControls(bool compact);
    void SetCompactHeight(bool compact);
    void EnableDeviceButtons(bool enable);
    void PlaceWindow();
    void ShowReplacements();
    void ShowMissingNamesNotice();
    // The card-type row the slot's combo shows: its table index, 0 for "unknown", -1 for the
    // entry that stands for a stored type the combo does not offer.
    int SelectedCardTypeRow(int slot) const;
    // SelectCardTypeEntry with the names the unit offers (OfferedCardTypeNames) at hand.
    void SelectCardTypeEntry(int slot, const std::vector<std::string>& offered);
    // Puts the stored name into a program combo: selects it, or adds it as "?name?".
    void SelectStoredName(ComboBox& combo, const std::string& name);
    bool OnDeviceTypeLoss(int firstSlot, const char* question);
    // The slot rows after a read: card types, output lists and texts of every shown slot,
    // or of the slots whose bits are set in `slots` only. The slots set in `newTypes` got
    // another card type and a channel of its lists; the others keep theirs.
    void RebuildSlotRows(unsigned slots = ~0u, unsigned newTypes = 0);
    // How one slot of a unit read ended: go on with the next slot, stop the loop (the rows
    // are still rebuilt), or end the whole read at once.
    // kRead: the slot holds what the device answered (or is empty now), the loop goes on.
    enum class SlotRead { kNext, kRead, kStopLoop, kAbort };
    SlotRead ReadSlot(int unit, int slot);
    // The card's parameters after its record was read (the calls by card type); false when
    // one of them failed and the rest of the slot is passed over.
    bool ReadSlotParameters(int unit, int slot);
    // The output labels named from the output frequencies read.
    void ReadSlotOutputTexts(int unit, int slot);
    // The output labels, then the transponders and program names the frequencies match.
    void ReadSlotOutputs(int unit, int slot);
    // One sub-command without data through the window's own buffer; true when answered.
    bool SendSubCommand(int unit, int slot, uint8_t sub);
    // Answer data byte i of the window's buffer, when the answer carried it.
    bool SubAnswerByte(size_t i, uint8_t& value) const;
    // The answer's data as a name into a 21-byte record field (at most 20 characters).
    void StoreSubAnswerText(uint8_t* field) const;
    // "&Input settings": the unit's SAT input dialog, then the program lists built again.
    void OnInputSettings();

    // Programming (R_SystemDlgProgram.cpp, R_SystemDlgProgramSystem.cpp).
    enum class CardCheck { kProgram, kSkip, kEnd };
    // Compares the installed card with the planned one; unmarks what is not programmed.
    CardCheck CheckInstalledCard(int unit, int slot, const std::string& caption);
    // The write sequence of one card; false ends the whole run. `system`: the head-end form.
    bool WriteCard(int unit, int slot, bool system);
    // Request 0xA0 into the scratch record's slot, cleared first.
    int ReadInstalledCard(int unit, int slot);
    // Copies the installed type and sub-code into the project and marks the status valid.
    bool TakeInstalledCard(int unit, int slot);
    bool SendCardByte(int unit, int slot, uint8_t sub, uint8_t value);
    // The password and output-channel checks of a unit's first `slots` cards.
    bool PrecheckCards(int unit, int slots, bool* digital);
    void WaitForBusyInputs(int unit, int slot, int& waits);
    void ClearProgramMarks();
    // The message of a programming run that stopped before every card was written.
    void ReportIncompleteProgramming();
    bool NitPollEligible(int unit, int slot) const;
    // Polls one card for the identifiers of its inputs; false when the person ended the run.
    bool PollNetworkInformation(int unit, int slot, bool& specialSoftware);
    bool ProgramSystemChecks(int excluded, bool nitOnly, int* slotsOf);
    // The cards a head-end run switched online, by unit and slot: each is switched off again
    // however the run ends.
    using OnlineCards = std::map<std::pair<int, int>, CardOnlineForRun>;
    bool ReadNetworkInformation(int excluded, const int* slotsOf, OnlineCards& online);
    void ReadStatusAfterRestart(int unit, int slots, int& waits, OnlineCards& online);

    // Rebuilds the occupancy of the channel rows for the automatic choice.
    void ScanOccupancyForChoice();
    // Rebuilds it for the check of a channel chosen for a slot (with output segments on,
    // only cards sharing a segment with it count).
    void ScanOccupancyForCheck(int slot);
    bool Used(int row) const;
    // The first entry whose row is free, and for a non-adjacent card the row below it, and the
    // `derived` rows above it that the card's derived outputs take.
    int ChooseFreeEntry(ComboBox& combo, bool nonAdjacent, int derived) const;
    // Marks the row of the combo's selected channel and the `derived` rows above it as used.
    void TakeRows(const ComboBox& combo, int derived);
    // Sets the automatic-channel flag and selects the first free entry; false (after the
    // message when every entry is taken) when there is none.
    bool ChooseAutomatically(ComboBox& combo, bool nonAdjacent, int derived);

    Window* owner_;
    int shownUnit_ = -1;
    int compact_ = 0;
    int missingNames_ = 0;
    // The slot rows the layout shows; a unit found with more slots keeps its layout.
    int shownRows_ = kSlotCount;
    int automaticSlot_ = -1;  // the slot whose channel the lists chose, -1 for none
    int busy_ = 0;
    // One mark per channel-table row.
    int occupancy_[ChannelTable::kMaxRows] = {};
    // The window's own block of request 0xE7: length, sub-command, data.
    uint8_t subBuffer_[152] = {};
    // One mark per unit and slot: 1 the card is programmed in the running operation.
    int programMarks_[kUnitCount][kSlotCount] = {};
    // Receives the answers of request 0xA0, slot by slot.
    std::unique_ptr<BaseUnitRecord> scratch_ = std::make_unique<BaseUnitRecord>();
    // The entries of the two program lists being filled, kept from show to show with
    // their storage.
    std::vector<ListItem> programItems_[2];
    // While every shown slot is filled (ApplyAllSlots) the transponder list and the unit's
    // inputs stay as they are: a program list filtered for one slot is taken again for each
    // slot with the same filter (entry kinds and usable inputs) instead of filtering anew.
    bool reuseProgramLists_ = false;
    std::vector<std::pair<uint32_t, std::vector<ListItem>>> programLists_;
};

}  // namespace koprana
