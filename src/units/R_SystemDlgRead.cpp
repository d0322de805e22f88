// Reading the connected base unit into the window: its identification, which adapts the
// unit type and layout of the project to the device that answers, and the installed card
// types.
#include <cstdio>
#include <cstring>
#include <memory>

#include "comm/DeviceRequest.h"
#include "comm/Transports.h"
#include "project/BytesWatch.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/BaseUnitTemplate.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/R_SystemDlg.h"

namespace koprana {

int32_t IdentifiedDeviceType = 0;
int32_t ProgressSlotFactor = 1;

namespace {

constexpr int kAdapt = 255;
const char* const kInformation = "Information";

bool Ask(Window* w, const char* text) {
    return MessageBox(w, text, kInformation, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The slots k + 5 lose their records where slot k holds a type of at most 112.
void ClearUpperRecords(int unit) {
    for (int k = 0; k < 3; ++k)
        if (Card(unit, k).Type() <= 112) Card(unit, k + 5).Clear();
}

}  // namespace

int R_SystemDlg::IdentifyConnectedUnit(int argument) {
    if (argument != kAdapt || CurrentUnit < 0 || CurrentUnit >= kUnitCount)
        return IdentifyUnit(argument);
    // Adapting changes the unit's type and may clear cards the installer agreed to lose:
    // that is project data, to be saved like any edit.
    const int unit = CurrentUnit;
    const BytesWatch kept{BytesOf(Unit(unit))};
    const int identified = IdentifyUnit(argument);
    if (kept.Changed() && owner_) owner_->SendMessage(WM_PROJECT_MODIFIED, 1);
    return identified;
}

int R_SystemDlg::IdentifyUnit(int argument) {
    const bool adapt = argument == kAdapt;
    const int unit = adapt ? CurrentUnit : argument;
    if (unit < 0 || unit >= kUnitCount) return 0;
    if (Unit(unit).External()) return 1;
    UnitInfoBlock& info = Project().unitInfo[unit];
    if (Project().unitInfo[CurrentUnit].info[0] > 0x20) ShortReplyWaitOnce = 1;
    const uint8_t address = Settings().UnitBusAddress(unit);

    uint8_t data[160] = {};
    if (DeviceRequest(unit, data, this, 0x42, 0, address) != result::kOk) return 0;
    info.info[0] = data[0];
    info.info[1] = data[1];
    if (unit == CurrentUnit) ShowUnitVersion();
    std::memset(data, 0, sizeof data);
    if (DeviceRequest(unit, data, this, 0x40, 0, address) != result::kOk) return 0;
    IdentifiedDeviceType = (data[0] << 8) | data[1];

    switch (IdentifiedDeviceType) {
        case 0x6001:
            if (adapt && ShownSlotCount > 5) {
                if (!Ask(this,
                         "Device type \"R-3 Serie\" identified!\n\nThe inputs of the cards "
                         "6-8 will be deleted!\n\nContinue?"))
                    return 0;
                for (int slot = 5; slot < kSlotCount; ++slot) Card(unit, slot).Type() = 0;
                ClearUpperRecords(unit);
                LayoutFiveSlots();
            }
            ProgressSlotFactor = 2;
            ShownSlotCount = 5;
            return 1;
        case 0x6004:
        case 0x6005: {
            const bool m24 = IdentifiedDeviceType == 0x6004;
            if (adapt) {
                if (ShownSlotCount != 8)
                    MessageBox(this,
                               m24 ? "M24 identified!\n\nThe cards 6-8 will be enabled!"
                                   : "R-6 identified!\n\nThe cards 6-8 will be enabled!",
                               kInformation, MB_OK | MB_ICONINFORMATION);
                LayoutEightSlots(m24 ? 1 : 2, false);
            }
            ProgressSlotFactor = 1;
            ShownSlotCount = 8;
            return 1;
        }
        case 0x6006:
            if (adapt && ShownSlotCount > 2) {
                if (!Ask(this,
                         "Device type \"R-1 twin\" identified!\n\nThe inputs of the cards "
                         "3-8 will be deleted!\n\nContinue?"))
                    return 0;
                for (int slot = 2; slot < kSlotCount; ++slot) Card(unit, slot).Clear();
                LayoutTwoSlots();
            }
            ProgressSlotFactor = 5;
            ShownSlotCount = 2;
            return 1;
        case 0x6008:
            if (adapt && ShownSlotCount > 1) {
                if (!Ask(this,
                         "Device type \"N8\" identified!\n\nThe inputs of the cards 2-8 "
                         "will be deleted!\n\nContinue?"))
                    return 0;
                for (int slot = 1; slot < kSlotCount; ++slot) Card(unit, slot).Type() = 0;
                ClearUpperRecords(unit);
                LayoutOneSlot();
            }
            ProgressSlotFactor = 3;
            ShownSlotCount = 1;
            return 1;
        default:
            MessageBox(this, "The connected device is incompatible!", kInformation,
                       MB_OK | MB_ICONSTOP);
            ProgressSlotFactor = 13;
            ShownSlotCount = 0;
            return 0;
    }
}

void R_SystemDlg::ReadCardTypes() {
    if (!StartUnitRun()) return;
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    busy_ = 1;
    SetStatusText("Reading types of all plug-in cards...");
    progress.SetPos(2);
    bool changed = false;
    bool refresh = false;
    unsigned taken = 0;     // slots whose type was read
    unsigned newTypes = 0;  // slots whose type the read changed
    if (IdentifyConnectedUnit(kAdapt) != 0) {
        refresh = true;
        progress.SetStep(2 * ProgressSlotFactor);
        progress.SetPos(5);
        // The whole record, as the answers fill each slot from its type byte on.
        auto scratch = std::make_unique<BaseUnitRecord>();
        std::memset(scratch->Bytes(), 0, sizeof(BaseUnitRecord));
        const int unit = CurrentUnit;
        CardStatusArea& status = Project().cardStatus[unit];
        for (int slot = 0; slot < ShownSlotCount && slot < kSlotCount; ++slot) {
            CardRecord& card = Card(unit, slot);
            if (card.Type() == 1 || card.Type() == 103) continue;
            if (status.ReplacedBySpare(slot)) {
                progress.StepIt();
                continue;
            }
            progress.SetPos((slot + 1) * ProgressSlotFactor * 10);
            CardRecord& read = scratch->cards[slot];
            const int r = DeviceRequest(unit, read.bytes + CardRecord::kType, this, 0xA0, slot,
                                        Settings().UnitBusAddress(unit));
            if (r != result::kOk && r != result::kCardNotPresent) {
                refresh = false;
                break;
            }
            const bool otherType = card.Type() != read.Type();
            if (otherType || card.SubCode() != read.SubCode()) {
                changed = true;
                newTypes |= 1u << slot;
            }
            card.Type() = read.Type();
            card.SubCode() = read.SubCode();
            // The card found starts from its type's card settings, as a chosen one does, and
            // has not had its levels read.
            if (otherType) StartAnotherCardType(unit, slot);
            taken |= 1u << slot;
            if (r == result::kCardNotPresent) {
                char caption[40];
                std::snprintf(caption, sizeof caption, "%d. Plug-in card", slot + 1);
                if (MessageBox(this, "This card is not addessable!\n\nContinue?", caption,
                               MB_YESNO | MB_ICONQUESTION) != IDYES)
                    break;
            }
        }
    }
    // A read that broke off shows the types it took: a row left on the old type would put it
    // back into the record at the next rebuild of the rows.
    if (refresh || taken != 0) RebuildSlotRows(refresh ? ~0u : taken, newTypes);
    // The types read are project data: the change must be saved.
    if (changed && owner_) owner_->SendMessage(WM_PROJECT_MODIFIED, 1);
    busy_ = 0;
    progress.SetPos(0);
    SetStatusText("");
}

}  // namespace koprana
