#pragma once

// Frequencies and symbol rates of the current card's record as edit texts and back. The
// record keeps four packed-BCD digits per value, the low digit pair at the lower address;
// a field named by its "hi" byte has its other byte just before it.
//
// Selectors: 0 channel A, 1 channel B, 2 and 3 the tuning words of inputs 3 and 4 in the
// card's data area, 10 the time-switch frequency of the two-channel cards.

#include <cstdint>
#include <string>

namespace koprana {

class ComboBox;
class Window;

// A frequency in tenths of MHz ("615,2") or, with `fm`, an FM frequency ("87,5", "104,3")
// into the BCD pair at hi and hi - 1. The tenths form cuts the caller's text to five
// characters.
void FormatFrequencyText(std::string& text, uint8_t* hi, int fm);
// The tenths of MHz FormatFrequencyText would store for `text` ("471,25" is 4712): what a
// paired output is worked out from, so it follows the frequency as it is programmed.
int StoredFrequencyTenths(std::string text);

// A sound carrier typed as "5,5", "5.5" or "6" (x,xxx MHz) into the BCD pair at hi and
// hi - 1 ("5,500" is 0x55 0x00). The text is checked whatever the channel's flags hold: a
// whole part outside 5-9 MHz shows `refusal` under `caption` and returns 0, the pair kept.
int StoreSoundCarrierText(Window* parent, const std::string& typed, uint8_t* hi,
                          const char* refusal, const char* caption);

// A whole-MHz frequency ("950") into the selector's frequency field; the caller's text
// becomes its integer part with a leading '0' up to four digits ("0950").
void StoreBcdFrequency(std::string& text, int selector);
// A frequency in tenths of MHz into channel A's or B's frequency field.
void StoreBcdFrequencyAB(const std::string& text, int channelB);
// The selector's frequency field in whole MHz ("950", "1210").
void FormatRecordFrequency(std::string& text, int selector);

// A symbol rate ("27,50", or "27,500" with `fifth`) into the selector's symbol-rate field.
void StoreBcdValue(const std::string& text, int selector, int fifth);
// The selector's symbol-rate field as "dd,dd", or "dd,ddd" with `fifth`.
void FormatStoredFrequency(int selector, std::string& text, int fifth);

// Brings a symbol-rate entry to the form "dd,dd" in place; 0 (text unchanged) when its
// whole part is not 1 to 99 or the text is longer than seven characters.
int NormaliseSymbolRateText(std::string& text);

// One program of an eight-program FM card (entry at +286 + 4p): audio mode, level, the
// program's switch and its frequency; programs 0 and 1 also go into channels A and B.
void StoreFmProgramEntry(int program, const std::string& frequency, int active, ComboBox& audioMode,
                         ComboBox& level);

}  // namespace koprana
