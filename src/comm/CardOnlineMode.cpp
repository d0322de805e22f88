// The online mode of the routing cards: while on, the card follows the program's routing
// changes at once.

#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"

namespace koprana {

CardOnlineModeRecord CardOnlineModeState{};
int32_t BcLinkOpen = 0;

int SetCardOnlineMode(int mode, Window* window, int unit, int slot, int force) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    const int type = Card(unit, slot).Type();
    if (!IsOneOf(type, {118, 244, 247, 248})) return 1;
    CardOnlineModeRecord& last = CardOnlineModeState;
    if (mode == last.mode && !force && unit == last.unit && slot == last.slot) return 1;
    // On: 2 when the card is reached from afar (modem or bus controller), else 1.
    uint8_t modeByte = mode == 0 ? 0 : (ModemOnline || BcLinkOpen == 1) ? 2 : 1;
    int failed;
    if (type == 248) {
        failed = TransferConfigTable(unit, window, slot, 4, 6, 6, modeByte, 0, {}, 0);
    } else {
        if (force) modeByte |= 0x80;
        subcmd::Begin(0x79);
        subcmd::Put(modeByte);
        failed = subcmd::Send(unit, slot, window);
    }
    if (failed) {
        // A switch-off the card may have taken (its answer lost) counts as done: the next
        // switch-on must go out, or the card would stay offline while the program thinks
        // it follows the routing at once.
        if (mode == 0 && unit == last.unit && slot == last.slot) last.mode = 0;
        return 0;
    }
    // Only a switch-on the card took is remembered, so that a retry after a failure is sent.
    last = {mode, static_cast<uint8_t>(unit), static_cast<uint8_t>(slot)};
    return 1;
}

void CardOnlineForRun::SwitchOffQuietly(Window* window, int unit, int slot) {
    const ScopedProbeMode probe;
    const int32_t quiet = QuietDeviceStatus;
    QuietDeviceStatus = 1;
    SetCardOnlineMode(0, window, unit, slot, 0);
    QuietDeviceStatus = quiet;
}

}  // namespace koprana
