// The main frame's menu commands and the rules that enable them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "app/Seri_Portdlg.h"
#include "busctl/BusControllerSeam.h"
#include "cards/digital/ProjectPassword.h"
#include "comm/Trace.h"
#include "comm/Transports.h"
#include "project/ByteFields.h"
#include "project/BytesWatch.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"
#include "resources/CommandIds.h"
#include "toolkit/UiHost.h"
#include "ui/FrameMessages.h"
#include "units/Ersatzkartenschaltung.h"
#include "units/N455_KonfigurationDlg.h"

namespace koprana {

namespace {

bool BusControllerGeneration3() {
    return Project().busController.Generation() == 3;
}

// The PID lists of a type-117 card (ten 16-bit entries, bit 15 marks one in use) and the
// type-118 lists they become (a 16-bit count and the entries), per channel.
struct PidListMove {
    size_t from;
    size_t count;
    size_t to;
};
constexpr PidListMove kPidListMoves[2]{{266, 554, 556}, {1062, 1364, 1366}};
constexpr int kType117Entries = 10;
constexpr uint8_t kType117 = 117, kType118 = 118;

void ConvertCard(CardRecord& card) {
    card.Type() = kType118;
    for (const PidListMove& m : kPidListMoves) {
        uint16_t used = 0;
        for (int i = 0; i < kType117Entries; ++i) {
            const uint16_t entry = card.U16(m.from + 2 * static_cast<size_t>(i));
            if (!(entry & 0x8000)) continue;
            card.SetU16(m.to + 2 * static_cast<size_t>(used), entry & 0x7FFF);
            ++used;
        }
        card.SetU16(m.count, used);
    }
}

}  // namespace

void CMainFrame::RegisterCommands() {
    CommandRegistry& c = Commands();
    c.Add(ID_FILE_NEW, [this] { NewProject(1, 1); });
    c.Add(ID_FILE_OPEN, [this] { OnOpen(); });
    c.Add(ID_FILE_SAVE, [this] { OnSave(); });
    c.Add(ID_FILE_SAVE_AS, [this] { OnSaveAs(); });
    for (int i = 0; i < kRecentProjectCount; ++i)
        c.Add(ID_RECENT_PROJECT_FIRST + i, [this, i] { OpenRecentProject(i); });
    c.Add(ID_PROJECT_DATA, [this] { EditProjectData(0); });
    c.Add(ID_ARCHIVE_PROJECT, [this] { ArchiveProject(); });
    c.Add(ID_IMPORT_PROJECT_ARCHIVE, [this] { ImportProjectArchive(); });
    c.Add(ID_FILE_PRINT, [this] { OnPrint(); });
    c.Add(ID_SYNC_SAT_DATABASE, [this] { OnSynchronizeWithSatDatabase(); });
    c.Add(ID_EXPORT_FMS, [this] { OnExportFms(); });
    c.Add(ID_EXPORT_BES, [this] { OnExportBes(); });
    c.Add(ID_FAVORED_CARDS, [this] { OnFavoredCards(); });
    c.Add(ID_BUS_ADDRESSES_UNITS, [this] {
        if (Settings().UnitCount() == 0) Settings().SetUnitCount(1);
        EditBusAddresses(0);
    });
    c.Add(ID_BUS_ADDRESSES_SPLITTERS, [this] {
        if (Settings().SplitterCount() == 0) Settings().SplitterCount() = 1;
        EditBusAddresses(1);
    });
    c.Add(ID_SPLITTER_CONFIG, [this] {
        N455_KonfigurationDlg dialog;
        dialog.DoModal(this);
    });
    c.Add(ID_MTP_PASSWORD, [this] {
        // The protection mark and the password are saved with the project; the dialog
        // changes them as soon as a password is given, whichever way it is then closed.
        const BytesWatch kept{BytesOf(Settings())};
        PasswortschutzMTPDlg dialog;
        dialog.DoModal(this);
        if (kept.Changed()) PostMessage(WM_PROJECT_MODIFIED, 1);
    });
    c.Add(ID_APP_EXIT, [this] { UserClose(); });
    c.Add(ID_VIEW_TOOLBAR, [this] { OnToggleToolBar(); });
    c.Add(ID_VIEW_STATUS_BAR, [this] { OnToggleStatusBar(); });
    c.Add(ID_HELP, [this] { OnHelp(); });
    c.Add(ID_APP_ABOUT, [this] { RunAboutBox(*this); });
    c.Add(ID_TRACE_ON, [] { TraceMode = 1; });
    c.Add(ID_TRACE_OFF, [this] { OnTraceOff(); });
    c.Add(ID_DEBUG_INFO, [] { DebugInfoMode = 1; });

    for (int i = 0; i < kDisplayUnitCount; ++i)
        c.Add(kDisplayUnitCommands[i], [this, i] { OnDisplayUnitCommand(i); });
    for (int id : {ID_READ_CARD_TYPES, ID_READ_UNIT, ID_PROGRAM_UNIT})
        c.Add(id, [this, id] { OnBaseUnitCommand(id); });
    c.Add(ID_SELECT_INTERFACE, [this] { OnSelectInterface(); });
    c.Add(ID_CHANNEL_OVERVIEW, [this] { OnChannelOverview(); });
    c.Add(ID_SPARE_EQUIPMENT, [this] { OnSpareEquipment(); });
    c.Add(ID_PLACE_WINDOWS, [this] { OnPlaceWindows(); });
    c.Add(ID_CONVERT_TYPE_117, [this] { OnConvertType117Cards(); });
    c.Add(ID_ENDURANCE_TEST, [this] { OnEnduranceTest(); });
    c.Add(ID_REPLACEMENT_TEST, [this] { OnReplacementTest(); });
    c.Add(ID_TOGGLE_IMPORTED_DATABASE, [this] { OnToggleImportedDatabase(); });
    c.Add(ID_EDIT_ANALOG_SAT, [this] { OnEditAnalogSatPrograms(0); });
    c.Add(ID_EDIT_IMPORTED_ANALOG_SAT, [this] { OnEditAnalogSatPrograms(1); });
    c.Add(ID_EDIT_DIGITAL_SAT, [this] { OnEditDigitalSatPrograms(0); });
    c.Add(ID_EDIT_IMPORTED_DIGITAL_SAT, [this] { OnEditDigitalSatPrograms(1); });
    c.Add(ID_FTP_DOWNLOAD, [this] { OnFtpDownload(); });
    c.Add(ID_MODEM_ONLINE, [this] { OnModemOnline(); });
    RegisterBusControllerCommands();
    RegisterUpdateRules();
}

void CMainFrame::RegisterUpdateRules() {
    CommandRegistry& c = Commands();
    c.SetUpdateRule(ID_VIEW_TOOLBAR, [this](CmdUI& ui) { ui.SetCheck(GetToolBar().IsVisible()); });
    c.SetUpdateRule(ID_VIEW_STATUS_BAR,
                    [this](CmdUI& ui) { ui.SetCheck(GetStatusBar().IsVisible()); });
    for (int i = 0; i < kDisplayUnitCount; ++i) {
        c.SetUpdateRule(kDisplayUnitCommands[i], [this, i](CmdUI& ui) {
            ui.Enable(baseUnitWindow_->Available() && (i == 0 || Settings().UnitCount() > i));
            ui.SetCheck(unitShown_[i + 1] != 0);
        });
    }
    // The window shows an external unit: it has no device to read or program.
    for (int id : {ID_READ_CARD_TYPES, ID_READ_UNIT, ID_PROGRAM_UNIT})
        c.SetUpdateRule(id, [this](CmdUI& ui) {
            ui.Enable(baseUnitWindow_->Available() &&
                      !(baseUnitWindow_->Exists() && Unit(CurrentUnit).External()));
        });
    c.SetUpdateRule(ID_CHANNEL_OVERVIEW, [this](CmdUI& ui) {
        ui.Enable(channelOverview_->Available());
        ui.SetCheck(overviewShown_ != 0);
    });
    c.SetUpdateRule(ID_PLACE_WINDOWS, [this](CmdUI& ui) {
        ui.Enable(baseUnitWindow_->Available() || channelOverview_->Available());
    });
    c.SetUpdateRule(ID_BC_CONFIGURATION,
                    [](CmdUI& ui) { ui.Enable(Settings().HasBusController()); });
    for (int id : {ID_EDIT_IMPORTED_ANALOG_SAT, ID_EDIT_IMPORTED_DIGITAL_SAT})
        c.SetUpdateRule(id, [](CmdUI& ui) { ui.Enable(ImportedDatabaseAvailable != 0); });
    c.SetUpdateRule(ID_TOGGLE_IMPORTED_DATABASE, [](CmdUI& ui) {
        ui.Enable(ImportedDatabaseAvailable != 0);
        ui.SetText(ImportedDatabaseActive ? "Activate local satellite database!"
                                          : "Activate imported satellite database!");
    });
    c.SetUpdateRule(ID_MODEM_ONLINE, [this](CmdUI& ui) {
        ui.Enable(Settings().I32(ProjectSettings::kBusController) == 1 &&
                  !BusControllerGeneration3());
        ui.SetCheck(remoteWindowShown_ != 0);
    });
}

void CMainFrame::OnToggleToolBar() {
    GetToolBar().Show(!GetToolBar().IsVisible());
}

void CMainFrame::OnToggleStatusBar() {
    GetStatusBar().Show(!GetStatusBar().IsVisible());
}

void CMainFrame::OnDisplayUnitCommand(int index) {
    if (index == 0 && Settings().UnitCount() == 0) EditProjectData(1);
    DisplayBaseUnit(index);
}

void CMainFrame::OnBaseUnitCommand(int id) {
    if (Settings().UnitCount() == 0) {
        EditProjectData(1);
        // Without a unit there is nothing to read or program (the dialog was cancelled or
        // left the count at 0): what a read took into unit 1, no save would keep.
        if (Settings().UnitCount() == 0) return;
    }
    if (!baseUnitWindow_->Exists()) {
        baseUnitWindow_->SelectBaseUnit(0);
        baseUnitWindow_->Create();
    }
    if (id == ID_READ_CARD_TYPES)
        baseUnitWindow_->ReadCardTypes();
    else if (id == ID_READ_UNIT)
        baseUnitWindow_->ReadBaseUnit();
    else
        baseUnitWindow_->ProgramBaseUnit();
}

void CMainFrame::OnSelectInterface() {
    Seri_Portdlg dialog;
    const std::string before(InterfaceName, strnlen(InterfaceName, sizeof InterfaceName));
    if (InterfaceName[0] == 'U') {
        dialog.usbChosen = 1;
        dialog.comPort = 1;
    } else {
        dialog.usbChosen = 0;
        dialog.comPort = before.size() > 3 ? std::atoi(before.c_str() + 3) : 0;
    }
    // The pane text changes only when a new interface was chosen: Escape keeps it whole.
    if (dialog.DoModal(this) == IDOK) {
        const std::string name = dialog.usbChosen ? "USB" : "COM" + std::to_string(dialog.comPort);
        // The open port belongs to the old interface; the next request opens the new one.
        if (name != before) CloseSerialPort();
        SetInterfaceName(name);
        interfacePaneText_ = std::string(kInterfacePrefix) + name + "   ";
        WritePcSetup(0);
        // Last, so that a project controlled over LAN keeps showing so.
        ShowInterfacePane();
    }
    lastUsbState_ = 2;
}

void CMainFrame::OnChannelOverview() {
    overviewShown_ = !overviewShown_;
    if (!overviewShown_) {
        channelOverview_->Destroy();
    } else if (!channelOverview_->Exists()) {
        channelOverview_->Create(ProgramDir);
    }
}

void CMainFrame::OnSpareEquipment() {
    Ersatzkartenschaltung dialog;
    dialog.DoModal(this);
    ReshowUnit();
    // The showing of the unit clears the modified mark, but a replacement has moved a card
    // in the project while the devices changed: the project must still be saved.
    if (dialog.ProjectChanged()) PostMessage(WM_PROJECT_MODIFIED, 1);
}

void CMainFrame::OnPlaceWindows() {
    if (baseUnitWindow_->Exists()) {
        const Window::Rect r = baseUnitWindow_->GetWindowRect();
        ProjectSettings& s = Settings();
        const int16_t place[4] = {300, 100, static_cast<int16_t>(r.width),
                                  static_cast<int16_t>(r.height)};
        for (int i = 0; i < 4; ++i)
            s.SetI16(ProjectSettings::kUnitWindowRect + 2 * static_cast<size_t>(i), place[i]);
        baseUnitWindow_->MoveWindow(300, 100, r.width, r.height);
        baseUnitWindow_->Repaint();
    }
    if (channelOverview_->Exists()) {
        channelOverview_->MoveWindow(10, 100, 240, 550);
        channelOverview_->Repaint();
    }
}

void CMainFrame::OnConvertType117Cards() {
    const char* const caption = "Sorvi 7.1 Upgrade";
    if (MessageBox(this,
                   "Sollen alle Sorvi 7.1 Einsteckkarten\n in den Kartentyp Sorvi 7.2 "
                   "konvertiert werden?",
                   caption, MB_YESNO) != IDYES)
        return;
    bool converted = false;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CardRecord& card = Card(unit, slot);
            if (card.Type() != kType117) continue;
            ConvertCard(card);
            converted = true;
        }
    }
    const BytesWatch kept{BytesOf(Settings())};
    Settings().NitFlags() &= static_cast<uint8_t>(~1u);
    // Marked at once: showing the unit again may ask something, and a mark still queued
    // then would be taken inside the rebuild and cleared with the rebuild's own marks.
    if (converted || kept.Changed()) SendMessage(WM_PROJECT_MODIFIED, 1);
    DisplayBaseUnit(CurrentUnit);
    MessageBox(this, "Konvertierung erfolgreich durchgeführt!", caption, MB_OK);
}

void CMainFrame::OnEnduranceTest() {
    enduranceTest_ = !enduranceTest_;
    TraceMode = enduranceTest_;
    Invalidate();
}

void CMainFrame::OnReplacementTest() {
    ReplacementMode = 1;
    replacementTest_ = true;
    MessageBox(this, "Replacement Testfunktion aktiviert!", ApplicationTitle, MB_OK);
}

}  // namespace koprana
