#pragma once

// The drop-down lists of the card editors: fillers whose entries depend on the card type
// (type = byte +26 of the current card record, unit type = byte 0 of its base unit), and
// the routines that select the entry of a stored code and store the chosen entry back.
// Fillers marked "empties" reset the list first; the others append.

#include <cstdint>
#include <string>

namespace koprana {

class ComboBox;
class ListControl;

void FillModulationCombo(ListControl& list);  // empties
// RF level steps in dB; `extended` adds -10 to -20 dB for the types with whole-dB steps.
void FillLevelCombo(ListControl& list, int extended);
void FillInputCombo(ListControl& list);
void FillSymbolRateCombo(ListControl& list, int flag);
void FillBandwidthCombo(ListControl& list);
void FillFecCombo(ListControl& list, int withAuto);
void FillTvNormCombo(ListControl& list);  // empties
void FillInputStandardCombo(ListControl& list);
void FillDeliverySystemCombo(ListControl& list);               // empties
void FillDvbtBandwidthCombo(ListControl& list, int with5Mhz);  // empties
void FillFftModeCombo(ListControl& list);                      // empties
void FillGuardIntervalCombo(ListControl& list);
// The channel names of the rows in use of the channel table, then "free"; each entry
// carries its table row as item data (SelectChannelRow, SelectedChannelRow). Bit 5 of
// `flagByte` picks the first name for the terrestrial twin cards and type 231.
void FillOutputChannelCombo(ListControl& list, uint8_t flagByte);
void FillAudioModeList(ListControl& list);

// FEC codes of channel A or B (channelB = 1): select / store.
void SelectFecCombo(ComboBox& combo, int channelB, int preset);
void StoreFecCode(ComboBox& combo, int channelB);
// The input (LNB) selection of channel A or B: the low two bits of the flag byte on units
// of type 0 and 4, the selection byte on the others.
void ShowInputSelection(ComboBox& combo, int channelB);
void StoreInputSelection(ComboBox& combo, int channelB);
// Selects the stored output symbol rate of output `output` ("6,900" when none is stored;
// the rate as edit text when no entry has it).
void SelectSymbolRateEntry(int output, ComboBox& combo);

// A level list entry: "+ 3,0 dB", "  0,0 dB", "- 9,5 dB" for a level in tenths of dB.
std::string LevelEntryText(int tenthsDb);

}  // namespace koprana
