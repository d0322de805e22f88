// Screenshots of the base-unit window in each layout, filled from a demo project.
#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <cstring>
#include <memory>
#include <string>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/common/CardEditorRegistry.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/BaseUnitTemplate.h"
#include "resources/CommandIds.h"
#include "toolkit/WinTypes.h"
#include "toolkit/qt/QtHost.h"
#include "units/BaseUnitWindow.h"
#include "units/R_SystemDlg.h"

namespace koprana {

namespace {

// Takes pictures of the base-unit window for five unit types and, in a second entry, checks that
// an open card editor keeps the main frame from switching units. For the pictures, FillDemoUnit
// writes eight demo cards with their status, and Shoot adds a transponder list, refreshes the
// window by hand and saves it. The check drives real widgets: a timer in a hidden helper window
// presses the key and closes the editor while the click on Details is still being handled. Both
// entries change project globals and put back the settings they saved beforehand.
constexpr int kUnit = 0;

// Appends at entries[count] and then raises count, so the list must have room for one more. The
// list owns the entry afterwards.
void AddTransponder(const char* name, int kind) {
    TransponderList& list = Project().transponders[kUnit];
    auto e = std::make_unique<TransponderEntry>();
    e->Clear();
    e->U8(TransponderEntry::kKind) = static_cast<uint8_t>(kind);
    e->SetText(TransponderEntry::kName, TransponderEntry::kNameWidth, name);
    list.entries[list.count++] = std::move(e);
}

void FillDemoUnit(int unitType) {
    Unit(kUnit).UnitType() = static_cast<uint8_t>(unitType);
    struct Demo {
        int type;
        const char *nameA, *nameB, *label;
        int status;  // -1 not read, 0 in order, else fault
        bool off;
    };
    // One row per slot, chosen to cover different states. "Missing one" is not among the names
    // that Shoot puts in the transponder list, so slot 1 has a name without an entry there.
    const Demo demo[8] = {
        {118, "Das Erste HD", "ZDF HD", "K 21", 0, false},
        {118, "arte HD", "Missing one", "K 23", 3, false},
        {64, "Analog Eins", "", "K 25", -1, false},
        {103, "QAM Eins", "", "K 26", 0, false},
        {128, "", "", "", 0, false},
        {112, "Das Erste HD", "arte HD", "K 30", 0, true},
        {1, "", "", "", -1, false},
        {0, "", "", "", -1, false},
    };
    CardStatusArea& status = Project().cardStatus[kUnit];
    status.Clear();
    for (int slot = 0; slot < 8; ++slot) {
        CardRecord& c = Card(kUnit, slot);
        c.Clear();
        c.Type() = static_cast<uint8_t>(demo[slot].type);
        c.SetName(0, demo[slot].nameA);
        c.SetName(1, demo[slot].nameB);
        c.SetLabel(0, demo[slot].label);
        if (demo[slot].off) c.Flags(0) |= CardRecord::kFlagOutputOff;
        for (int k = 0; k < 2; ++k) {
            // Status -1 leaves the mark at 0 and the byte at 0, so only the mark tells a card that
            // was not read from one in order. A positive status gives mark 1 and byte 3, as in
            // slot 1.
            status.SetValidMark(slot, k, demo[slot].status >= 0 ? 1 : 0);
            status.StatusByte(slot, k) = static_cast<uint8_t>(demo[slot].status > 0 ? 3 : 0);
        }
    }
    Settings().UnitBusAddress(kUnit) = 1;
}

void Shoot(CMainFrame& frame, const QString& folder, int unitType, const QString& name,
           bool replacing) {
    FillDemoUnit(unitType);
    ReplacementMode = replacing ? 1 : 0;
    // Has to follow FillDemoUnit, which clears the status area. Slot 2 is marked as replaced, with
    // slot 1 of unit 0 as its partner.
    if (replacing) {
        CardStatusArea& status = Project().cardStatus[kUnit];
        status.ReplacedBySpare(2) = 1;
        status.PartnerSlot(2) = 1;
        status.PartnerUnit(2) = 0;
    }
    R_SystemDlg window(&frame);
    window.SelectBaseUnit(kUnit);
    window.Create(&frame);
    // The databases are not on this machine: the transponder list of the demo stands in.
    Project().transponders[kUnit].Clear();
    // The list is filled after Create and before ApplyAllSlots, so the slots are applied with
    // these names present.
    for (const char* n : {"Das Erste HD", "ZDF HD", "arte HD", "QAM Eins"}) AddTransponder(n, 1);
    AddTransponder("Analog Eins", 0);
    window.ApplyAllSlots();
    window.UpdateAllLamps();
    // Runs one tick by hand instead of waiting for the timer.
    window.OnTimer(R_SystemDlg::kTimerId);
    if (QWidget* w = QtHost::WidgetOf(&window)) {
        Settle();
        SaveScreenshot(w, folder, name);
    } else {
        Fail((name + ": no window").toStdString());
    }
    window.DestroyWindow();
    // Without this, the next picture would start in replacement mode.
    ReplacementMode = 0;
}

GuiShotRegistration baseUnitShot("units_base_unit", [](CMainFrame& frame, const QString& folder) {
    // These are copies, not references, so they keep the old values while Shoot overwrites the
    // originals.
    const BaseUnitRecord savedUnit = Unit(kUnit);
    const ProjectSettings savedSettings = Settings();
    const CardTypeTable savedTypes = Project().cardTypes;
    const int savedCurrent = CurrentUnit;
    const int32_t savedNotice = MissingNamesNoticeSuppressed;
    MissingNamesNoticeSuppressed = 1;  // the notice box would cover the window
    // Changes every row of the table; the copy in savedTypes undoes it as a whole.
    for (CardTypeRow& row : Project().cardTypes.rows) row.Offered() = 1;

    Shoot(frame, folder, 1, QStringLiteral("base_unit_eight_slots"), false);
    Shoot(frame, folder, 0, QStringLiteral("base_unit_five_slots"), false);
    Shoot(frame, folder, 4, QStringLiteral("base_unit_two_slots"), false);
    Shoot(frame, folder, 3, QStringLiteral("base_unit_one_slot"), false);
    Shoot(frame, folder, 2, QStringLiteral("base_unit_replacement"), true);

    Project().transponders[kUnit].Clear();
    MissingNamesNoticeSuppressed = savedNotice;
    CurrentUnit = savedCurrent;
    Project().cardTypes = savedTypes;
    Settings() = savedSettings;
    Unit(kUnit) = savedUnit;
});

// While the card editor runs, presses Ctrl+1 in the main frame (show the first unit) and
// then closes the editor with its Close button.
class EditorDriver : public Window {
public:
    // Receives the key press, and must be set before the timer starts.
    QWidget* frameWidget = nullptr;
    QWidgetList before;  // the top-level windows shown before the editor opened
    // Stays false until an editor window was found and the key was sent.
    bool pressed = false;

protected:
    // Treats a visible top-level window that was not there before the click as the editor. If
    // there are several, the last one in Qt's list is taken. The helper itself is hidden and so is
    // passed over.
    void OnTimer(int id) override {
        QWidget* editor = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w)) editor = w;
        if (!editor) return;  // not open yet: try again on the next tick
        // Stopped first because the key press and the click may process events, and a further tick
        // would then send the key a second time.
        KillTimer(id);
        PressKey(frameWidget, Qt::Key_1, Qt::ControlModifier);
        pressed = true;
        // The text is compared with its mnemonic mark, so "&Close" matches and "Close" does not.
        // The loop is left right after the click, since the editor may be gone by then.
        for (QPushButton* b : editor->findChildren<QPushButton*>())
            if (b->text() == "&Close") {
                b->click();
                return;
            }
        Fail("editor holds the frame: no Close button in the editor");
    }
};

// A card editor opened by Details in the frame's base-unit window holds the main frame: the
// frame's Ctrl+1 does not switch the base-unit window to another unit under it, so Close
// writes the editor's fields into the card it opened with, and the first unit's cards stay
// as they were.
GuiShotRegistration editorHoldsFrame("units_editor_holds_frame", [](CMainFrame& frame,
                                                                    const QString&) {
    const int savedCurrent = CurrentUnit;
    const int32_t savedNotice = MissingNamesNoticeSuppressed;
    MissingNamesNoticeSuppressed = 1;
    RegisterCardEditors();  // as the program does at start
    // Every card gets a name of its own, such as "UNIT2-SLOT8" for unit 1, slot 7, so a write to
    // the wrong card can be seen.
    for (int unit : {0, 1}) {
        Unit(unit).UnitType() = 1;
        for (int slot : {0, 7}) {
            CardRecord& c = Card(unit, slot);
            c.Clear();
            c.Type() = 74;
            c.SetName(0, "UNIT" + std::to_string(unit + 1) + "-SLOT" + std::to_string(slot + 1));
            c.SetLabel(0, slot == 0 ? "K 21" : "K 30");
        }
    }
    // A copy of the whole record, compared byte by byte after the editor has closed.
    const CardRecord firstUnitSlot8 = Card(0, 7);
    auto owned = std::make_unique<BaseUnitWindow>(&frame);
    // The reference is taken before the pointer is moved into the frame. Moving the pointer does
    // not move the window, so the reference holds until the frame is given another window below.
    BaseUnitWindow& unitWindow = *owned;
    frame.SetWindows(std::move(owned), nullptr, nullptr, nullptr);
    // Index 1 selects the second unit; Ctrl+1 would go back to the first.
    frame.UserCommand(kDisplayUnitCommands[1]);
    Settle();
    const Control* details =
        unitWindow.Exists() ? unitWindow.Dialog().GetDlgItem(BaseUnitDetailsId(0)) : nullptr;
    auto* button = details
                       ? qobject_cast<QPushButton*>(ControlWidget(unitWindow.Dialog(), *details))
                       : nullptr;
    if (!button) {
        Fail("editor holds the frame: the second unit's Details button");
    } else {
        EditorDriver driver;
        driver.frameWidget = QtHost::WidgetOf(&frame);
        driver.Create();
        driver.ShowWindow(SW_HIDE);
        // Taken before the click, so that the editor is the only newcomer the timer can find. The
        // timer is started after this list is complete.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) driver.before.append(w);
        driver.SetTimer(1, 20);
        // The checks below rely on this call returning only after the driver has closed the
        // editor.
        button->click();
        driver.DestroyWindow();
        GUI_EXPECT(driver.pressed, "editor holds the frame: the editor opened");
        // Had Ctrl+1 taken effect, CurrentUnit would be 0 here.
        GUI_EXPECT(CurrentUnit == 1,
                   "editor holds the frame: the frame's Ctrl+1 does not run under the editor");
        GUI_EXPECT(Card(1, 0).NameText(0) == "UNIT2-SLOT1",
                   "editor holds the frame: the edited card keeps its name");
        GUI_EXPECT(
            std::memcmp(Card(0, 7).bytes, firstUnitSlot8.bytes, sizeof firstUnitSlot8.bytes) == 0,
            "editor holds the frame: the first unit's card is unchanged");
    }
    // Replaces the test's window with a plain port; unitWindow must not be used after this.
    frame.SetWindows(std::make_unique<BaseUnitWindowPort>(), nullptr, nullptr, nullptr);
    frame.UpdateCommandUI();
    Settle();
    MissingNamesNoticeSuppressed = savedNotice;
    CurrentUnit = savedCurrent;
});

}  // namespace

}  // namespace koprana
