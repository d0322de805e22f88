#pragma once

// Helpers that work on the card of a slot or on the current card (CurrentUnit,
// CurrentCard): default transport-stream names, the channel-list filler of the output
// combo boxes, the sound-carrier text check and the progress-bar step.

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/Controls.h"

namespace koprana {

// Gives an empty 21-byte name field of channel 0 (A) or 1 (B) the name "TP_<bus address>_
// <slot 1-8>_<A or B>" for the card types that carry a transport stream without a name.
void DefaultTransportStreamName(int slot, int unit, uint8_t* name, int channel);
// The same for both channels of the card, each only while its output is on.
void DefaultOutputStreamNames(int slot, int unit);

// Checks and completes a sound-carrier text ("5" becomes "5,000", "5,5" becomes "5,500").
// Channel 0 or 1 is checked only while that channel's flags byte of the current card is 0;
// any other channel value is always checked. Returns 1 when accepted or not checked, 0 when
// the whole-MHz part is outside 5-9 (four BCD digits of x.xxx MHz can't hold 10 MHz).
int NormaliseSoundCarrierText(std::string& text, int channel);

// Adds one entry per ChannelTable row from first to last (rows named "----" left out),
// with " / <frequency> MHz" when asked, then "FM " for the FM card types or "free ".
void FillChannelCombo(int first, int last, int channel, ComboBox& combo, int secondName,
                      int withFrequency);

// The record byte that keeps a card's TV norm for channel 0 (A) or 1 (B): 845 on the single
// digital-to-PAL cards 105-108, 43 on the QPSK/PAL card 104, 45 and 847 on the twin cards
// (and every other type). Editors, unit read and programming and spare cards all use it.
size_t TvNormOffset(int type, int channel);

// The channel-table row behind a channel list entry (its item data); the last entry ("free ",
// "FM ") has none.
constexpr uintptr_t kNoChannelRow = ~uintptr_t{0};
// Selects the entry of table row `row`; a row the list lacks (or -1) selects the last entry.
void SelectChannelRow(ComboBox& combo, int row);
// The table row of the selected entry; -1 for the last entry or no selection.
int SelectedChannelRow(const ComboBox& combo);

// The A/V encoders (110, 111) keep their stream's TS-ID and ON-ID in the data area, where the
// card's tables carry them; the record's channel-A copies, which the assigned-program list
// (NIT rows, spare-card switch) reads, follow them.
constexpr size_t kEncoderTsId = 40, kEncoderOnId = 42;
void CopyEncoderIdentifiersToRecord(int unit, int slot);

// Steps the bar once when its position is below the limit; a missing bar is left alone.
void StepProgressIfBelow(ProgressBar* bar, int limit);

}  // namespace koprana
