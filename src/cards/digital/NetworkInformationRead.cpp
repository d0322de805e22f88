/*
 * Sends the preparation block and then request 0x03 to the same card, the second only after the
 * first succeeded. The status line, the wait and the bar's new step are reached only when both
 * went through.
 */
#include "cards/digital/NetworkInformationRead.h"

#include <cstdint>

#include "cards/common/CardEditor.h"
#include "cards/common/CardEditorServices.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/Controls.h"

namespace koprana {

int StartNetworkInformationRead(CardEditor& editor) {
    const int unit = CurrentUnit, slot = CurrentCard;
    const auto networkId = static_cast<uint32_t>(Settings().I32(ProjectSettings::kNetworkId));
    // The preparation block's second byte has no meaning the card uses: 0.
    subcmd::Begin(0x35);
    subcmd::Put(0x80);
    subcmd::Put(0x00);
    // The network ID goes out high byte first and only its low 16 bits are used: 0x3001 is sent as
    // 0x30, 0x01.
    subcmd::Put(static_cast<uint8_t>(networkId >> 8));
    subcmd::Put(static_cast<uint8_t>(networkId));
    if (subcmd::Send(unit, slot, &editor, true) != 0) return 0;
    uint8_t scratch[160] = {};
    const int w =
        DeviceRequest(unit, scratch, &editor, 0x03, slot, Settings().UnitBusAddress(unit));
    if (w == result::kCardNotPresent) ShowCardNotAddressable(&editor);
    if (w != 0) return 0;
    editor.SetStatusLine("Reading network information...");
    DelayMs(2000);
    // An editor may have no progress bar; the read goes on without it.
    if (editor.Progress()) editor.Progress()->SetStep(1);
    return 1;
}

}  // namespace koprana
