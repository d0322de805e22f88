#pragma once

// Routines that each move one kind of card parameter between the project records and one
// card with sub-command exchanges (request 0xE7 through CardRequestBuffer). Every routine
// works on the card in `slot` of base unit `unit` at the unit's bus address and stops at the
// first failing telegram; what earlier answers of a read stored stays stored.
//
// Results: the list, SI, lock and NIT routines return 1 on success, 0 on failure; the FM,
// RDS and RF routines return 0 on success (or when the card has nothing of the kind) and 2 on
// failure, the RF routines 1 when the card's version is too old.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace koprana {

class Window;
class ProgressBar;

// Paged lists of the twin cards; `channel` is 0 for A, 1 for B.
int ReadSidFilterList(Window* window, int unit, int slot, int channel);
int WriteSidFilterList(Window* window, int unit, int slot, int channel);
int ReadPidFilterList(Window* window, int unit, int slot, int channel);
int WritePidFilterList(Window* window, int unit, int slot, int channel);
int ReadPidRemapList(Window* window, int unit, int slot, int channel);
int WritePidRemapList(Window* window, int unit, int slot, int channel);
int ReadCaSystemIdList(Window* window, int unit, int slot, int channel);
int WriteCaSystemIdList(Window* window, int unit, int slot, int channel);

// The services the other cards of the head-end filter (at most 64 reach the card).
int WriteServiceFilterTable(Window* window, int unit, int slot);

// SI filter flags (+1363) and the source lock information of both channels.
int ReadSiFilterFlags(Window* window, int unit, int slot);
int WriteSiFilterFlags(Window* window, int unit, int slot);
int ReadSourceLockInfo(Window* window, int unit, int slot);
int WriteSourceLockInfo(Window* window, int unit, int slot, uint8_t modeA, uint8_t modeB);

// The NIT: one transport-stream entry per assigned program (the number sent, or 255 on
// failure), and the network name descriptor.
int SendNitTransportEntries(Window* window, int unit, int slot);
int ReadNetworkName(Window* window, int unit, int slot);
int SendNetworkName(Window* window, int unit, int slot);
inline constexpr size_t kNetworkNameDescriptorSize = 70;
// [0x40, length, name] of the project's network name into a 70-byte buffer; a blank for an
// empty name. Returns the descriptor's length in bytes.
int BuildNetworkNameDescriptor(uint8_t* out);

// FM program cards: per-program loops (the bar, when given, is stepped before telegrams).
int ReadFmProgramEntries(Window* window, ProgressBar* progress, int unit, int slot);
int WriteFmProgramEntries(Window* window, ProgressBar* progress, int unit, int slot);
int ReadFmProgramNames(Window* window, ProgressBar* progress, int unit, int slot);
int WriteFmProgramNames(Window* window, ProgressBar* progress, int unit, int slot);
int ReadFmProgramTexts(Window* window, ProgressBar* progress, int unit, int slot);
int WriteFmProgramTexts(Window* window, ProgressBar* progress, int unit, int slot);
int ReadFmCardSettings(Window* window, int unit, int slot);
int WriteFmCardSettings(Window* window, int unit, int slot);
int ReadRdsTimeSource(Window* window, ProgressBar* progress, int unit, int slot);
int WriteRdsTimeSource(Window* window, ProgressBar* progress, int unit, int slot);

// RF level adjustment (+396, valid mark +395). ReadCardVersion reads the card's versions and
// returns 1 when they support the stored levels, 0 (after telling the person) when not.
int ReadCardVersion(Window* window, int unit, int slot);
int ReadRfLevelAdjust(Window* window, int unit, int slot);
int WriteRfLevelAdjust(Window* window, int unit, int slot);

// The level bytes a level dialog shows, as they were when it opened or last read them from the
// card or wrote them to it. Levels kept with "&Close" that differ from those are the person's
// choice: MarkIfChanged sets the valid mark, so that the editor's next Program card sends them
// instead of reading the card's own over them.
class ShownRfLevels {
public:
    // Remembers the values the given bytes of the project hold now.
    void Remember(const std::vector<uint8_t*>& bytes);
    void MarkIfChanged(int unit, int slot) const;

private:
    std::vector<std::pair<uint8_t*, uint8_t>> shown_;
};

// The last online-mode switch: the mode, read by the editors to know whether a card is still
// online, and the card it went to.
struct CardOnlineModeRecord {
    int32_t mode;
    uint8_t unit;
    uint8_t slot;
};
extern CardOnlineModeRecord CardOnlineModeState;
// 1 while the bus controller's TCP link is open (kept by the main frame's timer).
extern int32_t BcLinkOpen;

// Switches a routing card's online mode (0 off, 1 on); `force` sends even an unchanged mode
// and asks the card to take it at once. Returns 1 on success or for other card types, 0 on
// failure.
int SetCardOnlineMode(int mode, Window* window, int unit, int slot, int force);

// A card switched online for a read or a programming run, switched off again however the run
// ends: left online it would take every routing change at once.
class CardOnlineForRun {
public:
    CardOnlineForRun(Window* window, int unit, int slot)
        : window_(window), unit_(unit), slot_(slot) {}
    // Reached still on only when the run stopped on its way (a failure the person was told
    // of, a refusal): the card is switched off quietly, as far as the bus still answers, not
    // with a question for every card of a run on a bus that may be gone.
    ~CardOnlineForRun() {
        if (on_) SwitchOffQuietly(window_, unit_, slot_);
    }
    CardOnlineForRun(const CardOnlineForRun&) = delete;
    CardOnlineForRun& operator=(const CardOnlineForRun&) = delete;
    bool SwitchOn() { return on_ = SetCardOnlineMode(1, window_, unit_, slot_, 0) == 1; }
    bool SwitchOff() {
        on_ = false;
        return SetCardOnlineMode(0, window_, unit_, slot_, 0) == 1;
    }
    // The run went through: the card stays online for the step after it that switches it off.
    void Keep() { on_ = false; }

private:
    static void SwitchOffQuietly(Window* window, int unit, int slot);
    Window* window_;
    int unit_, slot_;
    bool on_ = false;
};

}  // namespace koprana
