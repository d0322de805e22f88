/*
 * Builds the captions and messages that card editors share, restarts cards, and copies a spare
 * card's record to the card it replaces. The functions take their unit and slot from CurrentUnit
 * and CurrentCard unless these are passed in, so both must be set before a command runs.
 * Restarting talks to the device, while the parameter transfer changes only the project's records.
 */
#include "cards/common/CardEditorServices.h"

#include <cstring>

#include "comm/DeviceRequest.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The FM program card marks every program of a replaced card as well as both channels.
void MarkReplaced(CardRecord& record) {
    record.U8(29) |= 0x10;
    record.U8(835) |= 0x10;
    // For other types the two marks above are all; the bytes below are touched only on type 128.
    if (record.Type() != 128) return;
    record.U8(34) |= 0x80;
    record.U8(840) |= 0x80;
    // One byte in every four is marked, at offsets 0, 4 and so on up to 28 from the start of the
    // programs.
    for (int j = 0; j < 8; ++j) record.U8(CardRecord::kFmPrograms + 4 * j) |= 0x80;
}

}  // namespace

uint8_t CurrentBusAddress() {
    return Settings().UnitBusAddress(CurrentUnit);
}

std::string CardEditorCaption(int slot) {
    return (std::string(cardtext::kParametersOf) + std::to_string(slot + 1) + cardtext::kPlugInCard)
        .substr(0, 50);
}

std::string ActiveSpareCaption(int unit, int slot) {
    CardStatusArea& status = Project().cardStatus[unit];
    if (!ReplacementMode || status.ActiveSpare(slot) == 0) return {};
    const int replacedUnit = status.PartnerUnit(slot);
    // The partner's number indexes the unit settings, so it is checked before the bus address is
    // looked up.
    if (replacedUnit >= kUnitCount) return {};
    return std::to_string(slot + 1) + ". Plug in card -> Aktive replace card for #" +
           std::to_string(status.PartnerSlot(slot) + 1) + " in Addr." +
           std::to_string(Settings().UnitBusAddress(replacedUnit)) + "!";
}

void ShowCardNotAddressable(Window* window) {
    MessageBox(window, cardtext::kNotAddressable, cardtext::kInformation,
               MB_OK | MB_ICONEXCLAMATION);
}

void ShowCardTypesDiffer(Window* window) {
    MessageBox(window, cardtext::kTypesDiffer,
               std::to_string(CurrentCard + 1) + cardtext::kPlugInCard, MB_OK | MB_ICONEXCLAMATION);
}

// Keeps the unit and slot along with the copies, so Restore writes to the same place even if
// CurrentUnit or CurrentCard has changed since.
CardRecordBeforeRead::CardRecordBeforeRead()
    : unit_(CurrentUnit),
      slot_(CurrentCard),
      record_(Card(unit_, slot_)),
      power_(Unit(unit_).PowerByte()) {}

void CardRecordBeforeRead::Restore() const {
    Card(unit_, slot_) = record_;
    Unit(unit_).PowerByte() = power_;
}

void SelectCurrentCard(int unit, int slot) {
    CurrentUnit = unit;
    CurrentCard = slot;
}

// The result mixes request results with message box answers, so a caller that must know whether
// the restart went out needs `restarted`. It is cleared first and set only after request 0xEA
// returned 0.
int ResetCards(Window* window, bool* restarted) {
    if (restarted) *restarted = false;
    const int unit = CurrentUnit;
    const uint8_t address = Settings().UnitBusAddress(unit);
    uint8_t data[160] = {};
    if (int r = DeviceRequest(unit, data, window, 0x42, 0, address); r != 0) return r;
    UnitInfoBlock& info = Project().unitInfo[unit];
    info.info[0] = data[0];
    info.info[1] = data[1];
    uint8_t scratch[160] = {};
    // The high four bits of the first info byte choose the way: 0x12 gives 1 and restarts the card
    // without asking, 0x05 gives 0 and leads to the question below.
    if ((info.info[0] >> 4) != 0) {
        if (int r = DeviceRequest(unit, scratch, window, 0xEA, CurrentCard, address); r != 0)
            return r;
        if (restarted) *restarted = true;
        return MessageBox(window, "The card has been restarted!", "Information", MB_OK);
    }
    const int answer = MessageBox(window,
                                  "All plug-in cards of the actual base-unit\nwill be restarted!"
                                  "\n\nDo restart?",
                                  "Restart the cards?", MB_YESNO | MB_ICONQUESTION);
    // Any answer but Yes ends here, before a restart request is sent.
    if (answer != IDYES) return answer;
    if (int r = DeviceRequest(unit, scratch, window, 0xEA, CurrentCard, address); r != 0) return r;
    if (restarted) *restarted = true;
    return MessageBox(window, "The cards have been restarted!", "Information", MB_OK);
}

void CopyRecordToReplacedCard(Window* window) {
    const int unit = CurrentUnit, slot = CurrentCard;
    CardStatusArea& status = Project().cardStatus[unit];
    if (!ReplacementMode || status.ActiveSpare(slot) == 0) return;
    const int replacedUnit = status.PartnerUnit(slot);
    const int replacedSlot = status.PartnerSlot(slot);
    // Both numbers index arrays below, so an entry out of range ends the transfer before anything
    // is read or written.
    if (replacedUnit >= kUnitCount || replacedSlot >= kSlotCount) return;
    const CardStatusArea& replacedStatus = Project().cardStatus[replacedUnit];
    // The replaced card's own flag bytes are kept in its unit's status area. They go into the copy
    // in place of the spare's.
    const uint8_t savedA = replacedStatus.U8(CardStatusArea::kSavedFlagsA + replacedSlot);
    const uint8_t savedB = replacedStatus.U8(CardStatusArea::kSavedFlagsB + replacedSlot);
    CardRecord& replaced = Card(replacedUnit, replacedSlot);

    // The record the replaced card gets, built once: it is what is compared and what is
    // written. The level is lowered by 3 only where the marks raised the spare's (and never
    // below 0): lowered elsewhere, an unchanged spare would differ from the replaced card and
    // a transfer would take 3 off its level.
    CardRecord candidate = Card(unit, slot);
    candidate.U8(29) = savedA;
    candidate.U8(835) = savedB;
    if (SpareLevelRaised(unit, slot) && candidate.U8(396) >= 3) candidate.U8(396) -= 3;
    // Must follow the two flag assignments, which would wipe the marks out again. A saved flag
    // byte of 0x03 ends up as 0x13.
    MarkReplaced(candidate);

    // Compares whole records, marks included, so a replaced card that already holds this result
    // raises no question.
    if (std::memcmp(candidate.Bytes(), replaced.Bytes(), sizeof(CardRecord)) == 0) return;
    if (MessageBox(window, "Transmit parameters to the replaced card?", "",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    replaced = candidate;
}

namespace {
// Stays null until the application installs an opener.
CardLogbookOpener logbookOpener = nullptr;
}  // namespace

void SetCardLogbookOpener(CardLogbookOpener opener) {
    logbookOpener = opener;
}

void OpenCardLogbook(Window* owner) {
    if (logbookOpener) logbookOpener(owner);
}

}  // namespace koprana
