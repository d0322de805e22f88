/*
 * Asks a transcoder card for its hardware flags through an XML exchange and merges two of them,
 * common interface and AC-3, into the stored card data. The global XmlHardwareInfo carries the
 * flags into and out of the exchange, so it is seeded before the request.
 */
#include "units/Ac3Capability.h"

#include <cstdio>

#include "comm/XmlExchange.h"
#include "project/ProjectTables.h"
#include "project/XmlCardState.h"
#include "project/XmlRequestWriter.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

int CheckAc3Capability(Window* window, int unit, int slot, int programming) {
    if (unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount) return 0;
    const int type = Card(unit, slot).Type();
    if (type < 202 || type > 205) return 0;
    if (Project().unitInfo[unit].cards[slot].SoftwareVersion() < 0x20) return 0;
    uint8_t& flags = CardData(unit, slot).HardwareFlags();
    // The hardware answer sets only the flags it names: start from this card's own, so no
    // other card's capability is taken over when the answer lacks one.
    XmlHardwareInfo = flags;
    if (XmlExchange(window, unit, slot, 0, kXmlHardwareInfo, 1) != kXmlExchangeDone) return 2;
    // Merged before the AC-3 check, so the common interface bit is updated even when the card is
    // then refused.
    flags = static_cast<uint8_t>((flags & ~kHardwareCommonInterface) |
                                 (XmlHardwareInfo & kHardwareCommonInterface));
    // The stored flag still holds the configured AC-3 setting here; a refusal returns before the
    // merge below and leaves it set.
    if (programming != 0 && (flags & kHardwareAc3) != 0 && (XmlHardwareInfo & kHardwareAc3) == 0) {
        char caption[64];
        std::snprintf(caption, sizeof caption, "%d. Base-unit - %d. Plug-In Card", unit + 1,
                      slot + 1);
        MessageBox(window,
                   "The Decoding of AC-3 sounds (Dolby Digital)\nis not supported by this "
                   "hardware version!",
                   caption, MB_OK | MB_ICONEXCLAMATION);
        return 2;
    }
    flags = static_cast<uint8_t>((flags & ~kHardwareAc3) | (XmlHardwareInfo & kHardwareAc3));
    return 0;
}

}  // namespace koprana
