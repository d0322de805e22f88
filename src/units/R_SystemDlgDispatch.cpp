// The "Details" buttons of the base-unit window: the card editor of a slot's card type,
// opened modally through the editor registry and opened again while the editor asks for it,
// then the refresh of the rows.
#include <cstdio>
#include <memory>

#include "cards/common/CardEditorRegistry.h"
#include "cards/common/CardEditorServices.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/R_SystemDlg.h"

namespace koprana {

namespace {

const char* const kUnknownType = "Unknown card type!";

}  // namespace

void R_SystemDlg::OnDetailsButton(int n) {
    const int slot = n - 1;
    if (slot < 0 || slot >= kSlotCount) return;
    if (Card(CurrentUnit, slot).U8(37) == 0 &&
        AssignOutputChannel(slot, 0, OutputACombo(slot), 1) == 1) {
        SelectOutputChannelA(slot, OutputACombo(slot));
        SelectOutputTexts(slot, OutputACombo(slot), OutputBCombo(slot));
    }
    DispatchCardEditor(n);
}

void R_SystemDlg::DispatchCardEditor(int n) {
    const int slot = n - 1;
    if (slot < 0 || slot >= kSlotCount) return;
    PostToOwner(WM_PROJECT_MODIFIED);
    StoreSlotTexts();
    CardRecord& card = Card(CurrentUnit, slot);

    if (card.Type() == 1) {
        MessageBox(this, "No parameters available!", "Information!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    bool justRead = false;
    if (card.Type() == 0) {
        if (MessageBox(this, "Should be read out the card type?", kUnknownType,
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        if (IdentifyBaseUnit(this) == 0) return;
        for (;;) {
            const int r = DeviceRequest(CurrentUnit, card.bytes + CardRecord::kType, this, 0x00,
                                        slot, Settings().UnitBusAddress(CurrentUnit));
            if (r == result::kOk) break;
            if (r != result::kCardNotPresent) return;
            if (MessageBox(this, "No plug-in card was recognized!\n\nRetry?", kUnknownType,
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
        }
        justRead = true;
    }
    if (!justRead && !IsOneOf(card.Type(), {86, 88, 129, 193, 194, 196, 217, 222, 223}) &&
        card.Label(0).empty()) {
        MessageBox(this, "Please assign an output channel first!", "Information!",
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    ReopenEditorFlag = 0;
    for (;;) {
        const int type = card.Type();
        const char* className = type > 252 ? nullptr : CardEditorClassName(type);
        if (!className) break;
        const auto entry = FindCardEditor(type);
        if (!entry) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "The editor of this card type (%s) is not available in this "
                          "version.",
                          className);
            MessageBox(this, text, "Information!", MB_OK | MB_ICONINFORMATION);
            break;
        }
        // Selected before the editor is built: an editor that works out its layout from the
        // card's type when it is made must find this slot, not the last one the window touched.
        SelectCurrentCard(CurrentUnit, slot);
        std::unique_ptr<Dialog> editor = entry->make();
        CardEditorOpen = 1;
        editor->DoModal();
        CardEditorOpen = 0;
        editor.reset();
        // A flag left over from an editor that ended before its first tick would re-open
        // the same editor for ever: only a type the editor took over opens another one.
        const bool typeTaken = ReopenEditorFlag != 0 && card.Type() != type;
        const bool pages = entry->reopensOnPageFlag && PageReopenFlag != 0;
        if (!typeTaken && !pages) break;
    }
    // No editor is opened again from here on: a page-set mark left by an editor that could
    // not be built (or one that is not opened again) must not steer the next dispatch.
    PageReopenFlag = 0;

    TakeProgramNamesFromDatabase(CurrentCard);
    UpdateAllLamps();
    SelectAllCardTypeEntries();
    // The edited card may offer other channels now (its type or naming changed) and gets one
    // of them; the others keep theirs.
    for (int s = 0; s < ShownSlotCount && s < kSlotCount; ++s)
        RefillOutputChannels(s, OutputACombo(s), OutputBCombo(s), s == slot);
    SelectAllOutputTexts();
    ApplyAllSlots();
    PostToOwner(WM_PROJECT_MODIFIED);
    ChannelOverviewDirty = 1;
}

}  // namespace koprana
