#pragma once

// The output channels of the cards: how a stored output-channel code is named and listed,
// and the card-type sets that decide which outputs a card has and how they are named.
// A code is a frequency as four packed-BCD digits, stored as a 16-bit little-endian word
// (tenths of MHz; FM outputs hundredths of MHz, 100-108 MHz without the leading 1).

#include <cstdint>
#include <string>
#include <string_view>

#include "project/TableRecords.h"
#include "project/TypedText.h"

namespace koprana {

struct CardRecord;

// The number 0-9999 of a code given as its higher and lower byte, and the way back (a
// number outside 0-9999 gives code 0).
int CodeToNumber(uint8_t high, uint8_t low);
void NumberToCode(int number, uint8_t& high, uint8_t& low);
uint16_t NumberToCodeWord(int number);

// Writes the label of output 0-3 of a card from its stored code; `secondName` names the
// outputs by the rows' second names and frequencies (digital outputs).
void OutputChannelText(int output, int unit, int slot, int secondName);

// The text of output 0 (A) or 1 (B) as an output combo box lists it (UTF-8, at most 24
// characters); empty when the card has no such output or the label names no row.
std::string ChannelListText(int unit, int slot, int output);
// Whether output 0 (A) or 1 (B) keeps a label that names no row of the channel table (a
// channel file of another norm): the lists have no entry for what the card sends.
bool ListedLabelNamesNoRow(int unit, int slot, int output);

// --- card-type sets -------------------------------------------------------------------
bool IsUncheckedCardType(int type);  // no occupancy check
bool HasOwnOutputB(int type);        // output B is chosen in its own combo box
bool HasFourOutputs(int type);       // outputs 3 and 4 kept in the card's data area
// The channel directly below the card's channel must stay free.
bool IsNonAdjacentCard(const CardRecord& card);
// Output 0 or 1 of the card is named by the rows' first names and frequencies.
bool UsesFirstNames(const CardRecord& card, int output);

// --- the channel table ----------------------------------------------------------------
// The channel rows (without the free row): 0 .. ChannelRowCount() - 1.
int ChannelRowCount();
// A row's first (which 0) or second name without trailing blanks (Windows-1252 bytes).
std::string ChannelRowName(int row, int which);
// The same name as a view into the channel table, valid while the table is unchanged.
std::string_view ChannelRowNameView(int row, int which);
inline std::string_view ChannelRowNameView(const ChannelRow& row, int which) {
    return WithoutTrailingBlanks(row.NameView(which));
}
// The first row whose first/second frequency equals the code word, or -1.
int RowOfCode(uint16_t code, int which);
// The first row whose first/second name equals the text, or -1.
int RowOfName(std::string_view name, int which);
// The row an output's label names: its name, or for a channel name longer than the label's
// four characters, the row that begins with the label (on `code` where several do); or -1.
int RowOfLabel(std::string_view label, int which, uint16_t code);
// The same with the names of column `which` and the code of column `codeColumn` (an output
// named by first names that keeps a centre frequency).
int RowOfLabel(std::string_view label, int which, uint16_t code, int codeColumn);
// The channel of an entry "K 21 / 471,2 MHz": the text before the first '/' without trailing
// blanks, at most maxChars characters.
std::string EntryChannel(std::string_view entry, size_t maxChars);

}  // namespace koprana
