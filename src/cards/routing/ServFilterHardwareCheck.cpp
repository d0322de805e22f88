/*
 * Compares the CI option in a card's configuration with the hardware version the card reported,
 * and refuses programming if the hardware is too old.
 */
#include "cards/routing/ServFilterHardwareCheck.h"

#include <cstdio>

#include "project/ProjectTables.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

int CheckServFilterHardware(int slot, Window* window, int unit) {
    // An index outside the tables returns 0 before anything is looked up.
    if (unit < 0 || unit >= kUnitCount || slot < 0 || slot >= kSlotCount) return 0;
    const int type = Card(unit, slot).Type();
    if (type != 250 && type != 252) return 0;
    constexpr uint8_t kCiHardware = 0x80;
    if ((CardData(unit, slot).HardwareFlags() & kCiHardware) == 0) return 0;
    // Version 0x3F is refused and 0x40 accepted; the version must have been read beforehand.
    if (Project().unitInfo[unit].cards[slot].HardwareVersion() >= 0x40) return 0;
    char caption[64];
    std::snprintf(caption, sizeof caption, "%d. Base-unit - %d. Plug-In Card", unit + 1, slot + 1);
    MessageBox(window,
               "The hardware configuration is not supported of the installed on plug-in "
               "card!\n\nPlease review the settings of the hardware configuration!",
               caption, MB_OK | MB_ICONEXCLAMATION);
    return 2;
}

}  // namespace koprana
