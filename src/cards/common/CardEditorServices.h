#pragma once

// What every card editor shares beside its window: the texts of its status line and
// messages, the slot handed over by the dispatcher, the Reset card command and the
// parameter transfer to a card that an active spare card replaces.

#include <cstdint>
#include <string>

#include "project/UnitRecords.h"

namespace koprana {

class Window;

namespace cardtext {
inline constexpr const char* kNotAddressable = "The card is not addressable!";
inline constexpr const char* kTypesDiffer =
    "The selected card type and the installed card type are not equal!";
inline constexpr const char* kRestarted = "The card is restarted!";
inline constexpr const char* kReading = "Reading the card parameters...";
inline constexpr const char* kProgramming = "Programming the card parameters...";
inline constexpr const char* kStored = "The parameters are stored!";
inline constexpr const char* kPlugInCard = ". Plug-in card";
inline constexpr const char* kNotProgrammed = "Plug-in card not programmed!";
inline constexpr const char* kParametersOf = "Parameters of the ";
inline constexpr const char* kCarrier1Invalid = "The 1. sound carrier is invalid!";
inline constexpr const char* kCarrier2Invalid = "The 2. sound carrier is invalid!";
inline constexpr const char* kWrongInput = "Wrong input!";
inline constexpr const char* kWrongInputA = "Wrong input (Channel A)!";
inline constexpr const char* kWrongInputB = "Wrong input (Channel B)!";
inline constexpr const char* kInformation = "Information!";
}  // namespace cardtext

// The bus address of the unit being edited (CurrentUnit).
uint8_t CurrentBusAddress();

// "Parameters of the <slot + 1>. Plug-in card", cut to the 50 characters of the caption.
std::string CardEditorCaption(int slot);

// The caption of an editor whose slot holds an active spare card while the replacements are
// on ("3. Plug in card -> Aktive replace card for #5 in Addr.2!"); empty otherwise.
std::string ActiveSpareCaption(int unit, int slot);

// "The card is not addressable!" under "Information!", for a request that found no card.
void ShowCardNotAddressable(Window* window);

// "The selected card type and the installed card type are not equal!" under
// "<slot + 1>. Plug-in card", for a command that must not go on with another card type.
void ShowCardTypesDiffer(Window* window);

// Request 0 writes the card's bytes, its type among them, into the current card's record
// and, on units of type 0 and 4, the unit's power letter. Taken before the request, this puts
// both back when the card found is of another type that is not to be taken over.
class CardRecordBeforeRead {
public:
    CardRecordBeforeRead();
    int Type() const { return record_.Type(); }
    void Restore() const;

private:
    int unit_, slot_;
    CardRecord record_;
    uint8_t power_;
};

// Sets CurrentUnit and CurrentCard before an editor opens.
void SelectCurrentCard(int unit, int slot);

// Restarts the current card: newer units restart the one card at once, older ones restart
// all their cards after asking. Returns the failing request's result or the answer of the
// last message box; `restarted`, when given, tells whether the restart went out.
int ResetCards(Window* window, bool* restarted = nullptr);

// Offers the current card's record to the card its active spare card replaces (asked only
// when the adjusted record differs from what the replaced card has).
void CopyRecordToReplacedCard(Window* window = nullptr);

// The event logbook of the current card, opened modally by an editor's Logbook button. The
// logbook window belongs to the bus-controller services; the application installs how it
// opens (without an opener the button does nothing).
using CardLogbookOpener = void (*)(Window* owner);
void SetCardLogbookOpener(CardLogbookOpener opener);
void OpenCardLogbook(Window* owner);

}  // namespace koprana
