#pragma once

// Packed-BCD conversions and the small text encodings shared by every part of the program.
// Packed BCD holds one decimal digit per nibble. A "BCD pair" is two bytes, the first with
// the thousands and hundreds, the second with the tens and units; a "BCD word" is a 16-bit
// value with the thousands in the top nibble. The scale of the four digits (MHz, tenths of
// MHz, kilosymbols, versions) is fixed by the field that holds them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace koprana {

// The four nibbles of a BCD pair as characters '0' + nibble (nibbles above 9 are not
// checked: 0x1A 0x00 gives "1:00").
std::string BcdToText(const uint8_t pair[2]);

// 0-9999 to a BCD word, and back (each nibble taken with its value 0-15).
uint16_t NumberToBcd(int number);
int BcdToNumber(uint16_t word);

// 0-9999 to a BCD pair.
void NumberToBcd2(int number, uint8_t pair[2]);

// Packs a text of digits into a BCD pair: a three-character text counts as having a
// leading '0'; of a longer one the first four characters count; a character that is not a
// digit, and any position past the end of a shorter text, counts as 0. The text is
// overwritten with the four digit values.
void PackCodeNibbles(std::string& text, uint8_t pair[2]);

// Four upper-case hexadecimal digits.
std::string FormatHex4(uint16_t value);

// The frequency text of a BCD pair given as its high and low byte. Without the FM flag a
// decimal comma follows the third digit ("474,0"). With it, codes up to 800 stand for
// 100,00 to 108,00 MHz and larger ones for 87,50 to 99,99 MHz.
std::string FormatBcdFrequency(uint8_t high, uint8_t low, bool fm);

// The number at the start of a text as atof reads it in the "C" locale (blanks, a sign,
// digits with a decimal point), whatever locale the program runs in; 0 when there is none.
double ParseDecimal(std::string_view text);
// A value with a fixed number of decimals and a decimal point, as "%.<n>f" writes it in the
// "C" locale, whatever locale the program runs in.
std::string FormatFixed(double value, int decimals);

// ASN.1 BER definite length; returns the number of bytes written (1-4), or 0 for a length
// above 0xFFFFFF, which nothing here ever encodes.
int WriteBerLength(uint32_t length, uint8_t* out);

// Repairs a Cyrillic name that a device sent in ISO 8859-5: when the buffer looks Cyrillic,
// every byte from 0xA1 is converted to Windows-1251 in place.
void Iso8859_5ToCp1251(uint8_t* buffer, size_t length);

// The calendar date of a Modified Julian Date, as DVB tables and the cards carry dates
// (EN 300 468 Annex C); an MJD of 0 gives day, month and year 0.
void MjdToDate(unsigned mjd, int& day, int& month, int& year);

}  // namespace koprana
