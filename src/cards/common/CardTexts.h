#pragma once

// The texts every card editor shows for its card (status, firmware version), the question
// that takes over a card type found in the slot, and the check of an entered output symbol
// rate. All of them work on the card of CurrentUnit and CurrentCard.

#include <cstdint>
#include <string>

namespace koprana {

class CLabel;
class ComboBox;
class Window;

// The code ("%.2X"), message and advice of a card status byte. Rules that do not apply to
// the card type leave the caller's message and advice as they were. Bit 7 of `aux` makes a
// device error a "Hardware configuration!" message.
void CardStatusText(uint8_t status, uint8_t aux, std::string& code, std::string& message,
                    std::string& advice);

// The status message in a colour label: codes above 15 get " (0x<code>) -> " in front, and
// any code but 0 is shown bold.
void ShowCardStatus(uint8_t status, CLabel& label);
// The same with the card's configuration flag handed to CardStatusText: bit 7 turns a
// device error into "Hardware configuration!".
void ShowCardStatusEx(uint8_t status, uint8_t configFlag, CLabel& label);

// The name of card type `type` with `subCode` from the project's card type table, as shown
// in an editor's type line.
std::string CardTypeName(int type, int subCode);

// "xx.yy" of the slot's firmware version bytes, with the revision letter for the card
// types that carry one.
void CardVersionText(std::string& text);

// Asks whether the type installed in the slot (its ident entry) is to be taken over. Yes
// writes it into the card record and asks for the editor to be opened again (1); No
// changes nothing (0).
int ConfirmInstalledCardType(Window* parent);

// Checks the output symbol rate chosen or typed in `combo` for output `output` (0 = A,
// 1 = B, from 2 the further outputs of multi-output cards) and stores it. Returns 1 when
// stored, 0 after the refusal message.
int CheckOutputSymbolRate(Window* parent, ComboBox& combo, int output);
// The same check under the caption "Error RF-Output <name> !".
int CheckOutputSymbolRateAs(Window* parent, ComboBox& combo, int output, const std::string& name);

// Reads a hexadecimal number into `value` (low 16 bits); a text without one leaves it.
void ParseHexShort(const std::string& text, uint16_t& value);

}  // namespace koprana
