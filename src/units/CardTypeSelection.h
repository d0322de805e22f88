#pragma once

// Which card types the card-type lists of the base-unit window offer: the favoured types
// the installer chose, the types the project uses, and the placement rules by unit type.
// The choice and the option byte are kept in the card setup file.

#include <string>
#include <vector>

#include "toolkit/Controls.h"

namespace koprana {

class Window;

// Initial state of one check box of the card-type choice: ticked when a row of this type
// and sub-code is offered; disabled when a card of the project has the type (for type 67
// the card's sub-code must match too), so types in use cannot be taken away.
void CheckCardTypeBox(Window& dialog, int id, int type, int subCode);

// Takes one check box into the table: every row of this type and sub-code gets the
// offered flag 1 when the box is ticked, else 0.
void ReadCardTypeBox(Window& dialog, int id, int type, int subCode);

// Writes the card setup file ("Karten.cfg" in ProgramDir): the offered types, the option
// byte and the project folder. A file that cannot be written is left as it was, without a
// message; the flags stay in memory. Returns 1 when written.
int WriteKartenCfg();

// Every row whose type code a card of the project uses becomes offered (sub-codes are not
// compared).
void MarkUsedCardTypesOffered();

// The display names of the rows that a unit of this unit's type offers, in table order.
std::vector<std::string> OfferedCardTypeNames(int unit);

// Fills a slot's card-type combo box with these names (OfferedCardTypeNames). A combo that
// lists exactly these names already keeps them and only loses its choice, as emptying it
// would.
void FillCardTypeCombo(const std::vector<std::string>& names, ComboBox& combo);
void FillCardTypeCombo(int unit, ComboBox& combo);

}  // namespace koprana
