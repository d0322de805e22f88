#pragma once

// Routines the pages of the transport-stream card editors share: the card's error bits as
// a message, the stored name in a list (marked when the list lacks it), emptying the
// routing tables of an input whose front end goes off, the signal-quality window of an
// input and the "No"/"Yes" lists. They work on CurrentUnit and CurrentCard.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "project/Globals.h"  // SelectedOutputTab

namespace koprana {

class CLabel;
class ComboBox;
class ListControl;
class PropertyPage;
class Window;

// Error layouts of ShowHardwareErrorInfo.
enum ErrorInfoLayout : int { kTunerErrors = 0, kProcessorErrors = 1 };

// Reads the card's status block and lists the set bits of its tuner or processor error
// pair in a message box "Error info (0x../0x..)". 0 after the box, 2 when the read failed
// (the transfer has shown its prompts; no box then).
int ShowHardwareErrorInfo(Window* owner, int unit, int slot, int layout);
// The box's text for an error pair of a card type.
std::string HardwareErrorText(int cardType, uint8_t first, uint8_t second, int layout);

// Selects the entry equal to `text` (ignoring case). A text the list lacks is shown as
// "?text?", added once; the pages never store a marked entry back.
void ComboSelectOrMark(ComboBox& combo, const std::string& text);
// True for an entry that ComboSelectOrMark marked.
bool IsMarkedEntry(const std::string& text);

// The input pages whose "Frontend active" boxes may empty an input's routing tables.
enum class InputPageKind { QuadSf, QuadTc4, QuadR, QuadSfM, ServiceFilter, Router };
// How many outputs (from the first) such a page examines for the card type; 0: none.
int ExaminedOutputs(InputPageKind kind, int cardType);

// The click on "Frontend active" of input `input` (0-3): when the front end went off and
// the input still has filter or remap entries on the examined outputs, asks whether they
// are to be deleted; Cancel puts the check mark back and stores nothing. Then the page is
// stored and shown again.
void ClearInputPidFilters(PropertyPage& page, int input, int& frontendActive, int outputs);

// Opens the signal-quality window of input `input` modally; afterwards the page's status
// refresh is requested.
void ShowSignalQuality(Window* owner, int input, int& statusRefreshRequest);

// How a page stores a front end's TS-ID and ON-ID: the Dive SF form copies inputs 1 and 2
// into their input records too and gives an output without identities of its own those of
// the front end feeding it; the Dive TC form keeps inputs 1 and 2 in the card record and
// copies inputs 3 and 4 to outputs 3 and 4 always.
enum class LockIdForm { DiveSf, DiveTc };
// Front end n's typed identities (hexadecimal or decimal by `hex`, the base the page showed
// them in) into the records; an emptied field keeps the stored value. A text that does not
// read is refused with a message over `page` and nothing is stored (false).
bool StoreFrontEndIds(Window* page, int n, const std::string& tsId, const std::string& onId,
                      LockIdForm form, bool hex);
// Front end n's stored identities as the page shows them (in the current display base).
void ShowFrontEndIds(int n, std::string& tsId, std::string& onId);

// The live status of the card's inputs and outputs as the editors put it on their pages:
// input k's code from its status byte (bits 1 and 5) and its status-block byte (bit 0 to
// bit 5, bit 1 to bit 3); output n's code from its status-block byte (bit 0 to bit 7, bit
// 4 to bit 0); whether a byte of the tuner or the processor error pair is set.
uint8_t InputStatusCode(int unit, int slot, int k);
uint8_t OutputStatusCode(int unit, int slot, int n);
bool TunerErrorReported(int unit, int slot);
bool ProcessorErrorReported(int unit, int slot);

// An input page's own status display: labels[k] shows input k's status byte (bits 1 and
// 4-7) when the input has a valid mark; the others keep what they show.
void ShowInputStatusLabels(std::span<CLabel> labels);

// The hex/dec button of a page with TS-ID and ON-ID fields: the typed identities are
// stored in the base shown so far, the other base is chosen for every page, and the
// identities and the base labels are shown again.
void SwitchIdentityBase(const std::function<bool()>& storeIds, const std::function<void()>& showIds,
                        const std::function<void()>& showLabels);

// A sheet's tick for its input page's request to show the status again (a signal-quality
// window closed): with a request, the page's typed values are taken, `showStatus` runs,
// the request is cleared and the values are put back.
void ServeStatusRefresh(PropertyPage& page, int& request, const std::function<void()>& showStatus);

// A paired output's frequency `mhz`, derived from its partner's: `target` gets it as the page
// shows it ("306,0"), and `channel` selects the row of the channel table whose frequency in
// column `column` reads the same (none found: no row selected).
void ShowPairedChannel(float mhz, int column, ComboBox& channel, std::string& target);

// "No", then "Yes".
void FillNoYesCombo(ListControl& list);

// The letter of input or output `index` (0 = "A") as the messages name it.
std::string InputLetter(int index);

}  // namespace koprana
