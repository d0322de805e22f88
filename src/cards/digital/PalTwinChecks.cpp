#include "cards/digital/PalTwinChecks.h"

#include "cards/analog/PalTwinTypes.h"
#include "comm/CardSubCommand.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

bool AlwaysAsked(int type) {
    return type >= 228 && type <= 230;
}

// Channel B takes the transport stream of channel A.
constexpr size_t kChannelBFlags = 835;
constexpr uint8_t kUsesStreamOfA = 0x20;

}  // namespace

int QueryCiExpansion(int unit, Window* window, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    const int type = Card(unit, slot).Type();
    if (!AlwaysAsked(type) && Project().unitInfo[unit].cards[slot].SoftwareVersion() <= 0x13)
        return 255;
    subcmd::Begin(0x28);
    if (subcmd::Send(unit, slot, window) != 0) return 0;
    return (subcmd::Data(0) & 0x01) ? 1 : 255;
}

int CheckChannelATransportOption(int unit, Window* window, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return 2;
    const int type = Card(unit, slot).Type();
    // The A/V twins feed channel B from its own inputs and offer no choice of channel A's
    // stream: a mark another card type left in the record is not theirs.
    const PalTwinType* kind = FindPalTwinType(type);
    const bool av = kind != nullptr && kind->input == PalTwinInput::AudioVideo;
    const bool usesA = !av && (Card(unit, slot).U8(kChannelBFlags) & kUsesStreamOfA) != 0;
    if (!AlwaysAsked(type) && Project().unitInfo[unit].cards[slot].SoftwareVersion() < 0x14 &&
        usesA) {
        MessageBox(window,
                   "The usage of the transport stream of channel A is supported first from "
                   "version xx.14!",
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
        return 2;
    }
    const int r = QueryCiExpansion(unit, window, slot);
    // A failed query is a refusal whatever the flag says (the request showed its message).
    if (r == 0) return 2;
    if (r == 1 && Unit(unit).UnitType() == 0 && PlacementUnlock == 0) {
        MessageBox(window, "Cards with CI-Expansion are not allowed in the base unit R-3 TWIN!",
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
        return 2;
    }
    if (usesA) {
        if (r == 255) {
            MessageBox(window,
                       "The usage of the transport stream of channel A is only with the "
                       "CI-Expansion possible!",
                       "Information!", MB_OK | MB_ICONEXCLAMATION);
            return 2;
        }
    }
    return 0;
}

}  // namespace koprana
