/*
 * Builds the program's main window and carries it through start, message handling and closing. The
 * constructor sets defaults, lets the command line override them, reads the settings and starts
 * the USB library. OnCreate relies on what that left behind: the pane texts, the start project and
 * the USB state. Later the child windows report their closing through messages, and the handlers
 * registered here destroy them and reset the frame's marks. Much of the state is program-wide,
 * such as ProgramDir, InterfaceName and UsbDevicePresent, so the order of the assignments matters.
 * Both OnClose and the update installer go through CloseProject, which can still cancel them.
 */
#include "app/MainFrame.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "app/Application.h"
#include "app/Projektuebersicht.h"
#include "busctl/BusControllerSeam.h"
#include "busctl/LogbuchDlg.h"
#include "cards/common/CardEditorServices.h"
#include "comm/BcLink.h"
#include "comm/CardParameters.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/Trace.h"
#include "comm/Transports.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"
#include "project/VersionText.h"
#include "project/Windows1252.h"
#include "reports/ChannelListExport.h"
#include "resources/CommandIds.h"
#include "resources/MainMenu.h"
#include "toolkit/UiHost.h"
#include "units/ProgramAssignment.h"

namespace koprana {

namespace {

constexpr size_t kPathChars = 4095;  // the longest path the system takes
constexpr size_t kTitleChars = 60;
const char* const kIdleMessage = "Ready";
const char* const kOffline = "             OFFLINE";

// One line of a transmit file without its line end, at most `chars` characters. The whole
// line is consumed, so an over-long line does not spill into the next field.
std::string TransmitLine(std::FILE* f, size_t chars) {
    std::string text;
    // c stays an int so that a 0xFF byte in the file is not taken for EOF. At the end of the file
    // the loop stores nothing, so a missing line gives the same empty string as a blank one.
    for (int c = std::fgetc(f); c != EOF && c != '\n'; c = std::fgetc(f))
        if (text.size() <= chars) text.push_back(static_cast<char>(c));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // The buffer may hold one character more than the limit, 17 for a limit of 16, and this cut
    // brings it back.
    return text.substr(0, chars);
}

}  // namespace

void CMainFrame::SetInterfaceName(const std::string& name) {
    // Zero-filling first and copying at most one byte less than the array holds keeps the name
    // terminated, and leaves nothing of a longer earlier name behind a shorter one.
    std::memset(InterfaceName, 0, sizeof InterfaceName);
    std::memcpy(InterfaceName, name.data(), std::min(name.size(), sizeof InterfaceName - 1));
}

// The window ports start as default objects, so the accessors that dereference them have something
// to return before SetWindows puts others in their place.
CMainFrame::CMainFrame(const StartupEnvironment& env, CQVT_PCApp* app)
    : app_(app),
      baseUnitWindow_(std::make_unique<BaseUnitWindowPort>()),
      channelOverview_(std::make_unique<ChannelOverviewPort>()),
      remoteWindow_(std::make_unique<RemoteWindowPort>()),
      projectOverview_(std::make_unique<ProjectOverviewWindow>()) {
    SetWindowText(ApplicationTitle);
    InstallCardTableBuilder();
    // The card editors' Logbook button: the logbook opens without a parent.
    SetCardLogbookOpener([](Window*) {
        LogbuchDlg logbook;
        logbook.DoModal();
    });
    SetMainFrameWindow(this);

    // These are defaults. They have to be set before TakeCommandLine, which overwrites the port,
    // the interface name and several of the switches.
    comPortText_ = "1";
    SetInterfaceName("COM1");
    std::strcpy(ModemPortName, "COM1");
    onlinePaneText_ = kOffline;
    TraceMode = SingleStepMode = ModemOnline = 0;
    UnlockFieldSwitch = 0;
    PlacementUnlock = 0;
    ReportOutputDuplicates = 1;
    ReportProgramDuplicates = 1;
    InterfaceChecked = 0;
    BcLinkOpen = 0;
    OnlinePaneRefresh = 0;
    BusBaudRate = 19200;

    // ProgramDir and programFolder_ must both be set before the command line is taken: a project
    // name is joined to the first, and a full project path or a transmit file replaces the first
    // with the second.
    ProgramDir = env.currentDir.substr(0, kPathChars);
    ProjectPath.clear();
    for (std::string& entry : RecentProjects) entry.clear();
    ResetProjectData();
    programFolder_ = env.programFolder;

    const CommandLineChoice choice = ParseCommandLine(env.args);
    TakeCommandLine(choice);
    if (transmitFileMark_) ReadTransmitFile();

    // With an interface from the command line the settings file still gives the recent
    // projects: the menu rebuild at creation writes the file back.
    interfacePaneText_ = kInterfacePrefix;
    // USB is tested before the COM port, matching TakeCommandLine, which writes the USB name last.
    // With both given, pane and InterfaceName therefore agree on USB.
    if (choice.usb) {
        interfacePaneText_ += "USB  ";
        ReadPcSetup(1);
    } else if (choice.interfaceChosen) {
        // A port of "2" shows as "COM 2" in the pane, while InterfaceName holds "COM2" without the
        // space.
        interfacePaneText_ += "COM " + comPortText_;
        ReadPcSetup(1);
    } else if (ReadPcSetup(0)) {
        // At most six characters are shown; strnlen stops earlier at the terminating zero, so
        // "COM1" adds four.
        interfacePaneText_ += std::string(InterfaceName, strnlen(InterfaceName, 6));
    } else {
        interfacePaneText_ += "COM 1";
    }

    remoteWindowShown_ = overviewShown_ = 0;
    ModemOnline = 0;
    HexIdDisplay = 0;
    openOverviewWithNextUnit_ = 1;
    ChannelOverviewDirty = 1;
    FmSpacingWarningOn = 1;
    ProjectDir.clear();

    ReadCardSetup();
    LoadTvNorm(1);
    SortCardTypes();
    StartUsbLibrary();
}

// The registration is cleared only if it still names this frame, so a frame registered later keeps
// its own. The USB interface is withdrawn here because it is a plain pointer into usbDevice_,
// which is destroyed right after this body.
CMainFrame::~CMainFrame() {
    if (MainFrameWindow() == this) SetMainFrameWindow(nullptr);
    SetUsbInterface(nullptr);
}

void CMainFrame::TakeCommandLine(const CommandLineChoice& c) {
    if (!c.comPort.empty()) {
        comPortText_ = c.comPort;
        SetInterfaceName("COM" + c.comPort);
    }
    if (c.usb) SetInterfaceName("USB  ");
    SingleStepMode = c.singleStep ? 1 : 0;
    openOverviewSwitch_ = c.openOverview ? 1 : 0;
    UnlockFieldSwitch = c.unlockField ? 1 : 0;
    PlacementUnlock = c.liftPlacement ? 1 : 0;
    if (!c.projectName.empty()) {
        // A name that would make the path longer than a path may be is not taken.
        const std::string path = JoinPath(ProgramDir, c.projectName);
        if (path.size() <= kPathChars) startupProject_ = path;
    }
    // This comes after the project name, so when both are given the path wins. The name has by
    // then been joined to the old ProgramDir.
    if (!c.projectPath.empty()) {
        startupProject_ = c.projectPath.substr(0, kPathChars);
        ProgramDir = programFolder_;
    }
    if (!c.transmitFile.empty()) {
        transmitFilePath_ = c.transmitFile;
        transmitFileMark_ = 1;
    }
}

// Expects three lines in this order: address, user, password. If the file cannot be opened, the
// mark is cleared, TransmitFilePending answers false and ProgramDir stays as it was.
void CMainFrame::ReadTransmitFile() {
    std::FILE* f = std::fopen(transmitFilePath_.c_str(), "rb");
    if (!f) {
        MessageBox(this, "Cannot open transmit file file!", "File Error!", MB_OK);
        transmitFileMark_ = 0;
        return;
    }
    ProgramDir = programFolder_;
    const std::string ip = TransmitLine(f, 16);
    const std::string user = TransmitLine(f, 15);
    const std::string password = TransmitLine(f, 15);
    std::fclose(f);
    // The file keeps Windows-1252 text; the login dialog holds what it shows.
    BusController().PrefillLogin(ip, Cp1252ToUtf8(user), Cp1252ToUtf8(password));
    // The file is deleted once its login has been handed over, so it serves a single start.
    std::remove(transmitFilePath_.c_str());
}

// Sorts the rows in place by their leading zero-terminated text, comparing bytes. Row 0 is left
// out and keeps its position. Rows 1 to 3 holding C, A, B become A, C, B after the first pass and
// A, B, C after the second. A row with empty text sorts to the front, at row 1 or behind other
// empty ones.
void CMainFrame::SortCardTypes() {
    CardTypeTable& table = Project().cardTypes;
    for (int i = 1; i < CardTypeTable::kRows - 1; ++i)
        for (int j = i + 1; j < CardTypeTable::kRows; ++j)
            if (std::strcmp(reinterpret_cast<const char*>(table.rows[j].bytes),
                            reinterpret_cast<const char*>(table.rows[i].bytes)) < 0)
                std::swap(table.rows[i], table.rows[j]);
}

// When the library does not load, usbUsable_ becomes 0. OnCreate then skips the device search and
// PollUsbDevice returns at once.
void CMainFrame::StartUsbLibrary() {
    usbUsable_ = 1;
    UsbDevicePresent = 0;
    if (!CurrentUsbProbe().InitLibrary()) {
        MessageBox(this,
                   "The following program module could not be loaded:\n\nAtUsbHid.dll\n\nThe "
                   "program will be closed!",
                   ApplicationTitle, MB_OK | MB_ICONERROR);
        usbUsable_ = 0;
    }
}

// Keeps three things in step: the owned device, the global flag and the plain pointer other code
// uses. If Open yields nothing, the flag stays 0, so the next poll that sees a device present
// tries again.
void CMainFrame::SearchUsbDevice() {
    usbDevice_ = CurrentUsbProbe().Open();
    UsbDevicePresent = usbDevice_ ? 1 : 0;
    SetUsbInterface(usbDevice_.get());
}

// Acts only on a change between the probe's answer and UsbDevicePresent. A device that stays
// plugged in is not reopened once it has been opened.
void CMainFrame::PollUsbDevice() {
    if (!usbUsable_) return;
    const bool present = CurrentUsbProbe().Present();
    if (present && !UsbDevicePresent) {
        SearchUsbDevice();
    } else if (!present && UsbDevicePresent) {
        UsbDevicePresent = 0;
        // The shared pointer must be withdrawn before the device is released, or it would point at
        // a destroyed object.
        SetUsbInterface(nullptr);
        usbDevice_.reset();
    }
}

// A null argument keeps the port already in place, so a caller can replace a single window and the
// members never become null.
void CMainFrame::SetWindows(std::unique_ptr<BaseUnitWindowPort> baseUnit,
                            std::unique_ptr<ChannelOverviewPort> overview,
                            std::unique_ptr<RemoteWindowPort> remote,
                            std::unique_ptr<ProjectOverviewPort> projects) {
    if (baseUnit) baseUnitWindow_ = std::move(baseUnit);
    if (overview) channelOverview_ = std::move(overview);
    if (remote) remoteWindow_ = std::move(remote);
    if (projects) projectOverview_ = std::move(projects);
}

// --- window creation -------------------------------------------------------------------

void CMainFrame::OnCreate() {
    // The frame covers the screen's width and its height less 80 pixels, and opens maximised.
    const UiHost::ScreenSize screen = Host().Screen();
    MoveWindow(0, 0, screen.width, screen.height - 80);
    ShowWindow(SW_MAXIMIZE);
    RegisterCommands();
    SetUpMenu();
    RegisterMessages();

    const std::string version = VersionPaneText();
    // The panes must follow the order of the Pane enum, because SetPane addresses them by index.
    // Widths allow 5 units per character, so "Ready" gets 25.
    GetStatusBar().SetPanes({
        {kIdleMessage, 5 * static_cast<int>(std::strlen(kIdleMessage))},
        {"     TIRVO     ", 5 * 15},
        {version, 5 * static_cast<int>(version.size())},
        {onlinePaneText_, 5 * static_cast<int>(onlinePaneText_.size())},
        {interfacePaneText_, 5 * static_cast<int>(interfacePaneText_.size())},
    });
    title_ = GetWindowText().substr(0, kTitleChars);

    if (openOverviewSwitch_) {
        openOverviewSwitch_ = 0;
        if (!projectOverview_->Exists()) projectOverview_->Create();
    }
    if (!startupProject_.empty()) ReadProjectFile(startupProject_);
    // The timer starts after the start project has been read, so its ticks cannot fall into that
    // load.
    SetTimer(kTimerId, kTickMs);
    if (usbUsable_) SearchUsbDevice();
    RebuildRecentFileMenu();
    UpdateCommandUI();
}

void CMainFrame::SetUpMenu() {
    GetMenu().Set(MainMenuBar());
    GetToolBar().Set(MainToolBarButtons());
    Accelerators() = MainAccelerators();
    UpdateCommandUI();
}

void CMainFrame::RegisterMessages() {
    OnMessage(WM_SYSTEM_WINDOW_CLOSED, [this](uintptr_t, intptr_t) {
        // Once the unit window is gone no unit counts as shown, and the mark for opening the
        // overview with the next unit is set again, as at the start.
        baseUnitWindow_->Destroy();
        ClearUnitShownMarks();
        openOverviewWithNextUnit_ = 1;
    });
    OnMessage(WM_PROJECT_MODIFIED, [this](uintptr_t, intptr_t) {
        ProjectModified = 1;
        if (channelOverview_->Exists()) channelOverview_->Repaint();
    });
    OnMessage(WM_PROJECT_UNMODIFIED, [](uintptr_t, intptr_t) { ProjectModified = 0; });
    OnMessage(WM_CHANNEL_OVERVIEW_CLOSED, [this](uintptr_t, intptr_t) {
        overviewShown_ = 0;
        channelOverview_->Destroy();
    });
    OnMessage(WM_REMOTE_WINDOW_CLOSED, [this](uintptr_t, intptr_t) {
        remoteWindowShown_ = 0;
        remoteWindow_->Destroy();
    });
    OnMessage(WM_RUN_UPDATE_INSTALLER, [this](uintptr_t, intptr_t) { RunUpdateInstaller(); });
}

// The width follows the text at 5 units per byte: "    Interface: LAN" has 18 characters and gets
// 90.
void CMainFrame::SetPane(int pane, const std::string& text) {
    GetStatusBar().SetPaneText(pane, text);
    GetStatusBar().SetPaneWidth(pane, 5 * static_cast<int>(text.size()));
}

bool CMainFrame::LanControlled() const {
    const ProjectSettings& s = Settings();
    // As the requests choose their way: over the LAN only with the bus controller switched on.
    return Project().busController.Generation() == 3 && s.I32(ProjectSettings::kTcpControl) != 0 &&
           s.I32(ProjectSettings::kBusController) == 1;
}

// The LAN text is not stored, so interfacePaneText_ keeps the serial or USB name and returns when
// LAN control ends. InterfaceChecked is reset only on that second way.
void CMainFrame::ShowInterfacePane() {
    if (LanControlled()) {
        SetPane(kInterfacePane, "    Interface: LAN");
        return;
    }
    InterfaceChecked = 0;
    SetPane(kInterfacePane, interfacePaneText_);
}

void CMainFrame::ClearUnitShownMarks() {
    unitShown_.fill(0);
}

void CMainFrame::OnExportFms() {
    ExportChannelList(this, ChannelListKind::kFms, exportPath_);
}

void CMainFrame::OnExportBes() {
    ExportChannelList(this, ChannelListKind::kBes, exportPath_);
}

void CMainFrame::ResetProjectData() {
    ClearUnitShownMarks();
    exportPath_.clear();
    // The qualification is needed: without it the name would find this method itself and recurse
    // without end. The free function resets the project data, while this method adds the frame's
    // own marks and export path.
    koprana::ResetProjectData();
    if (HasHandle()) UpdateCommandUI();
}

void CMainFrame::OnHelp() {
    // app_ may be null, since the constructor's argument defaults to that; the help command then
    // does nothing.
    if (app_) app_->WinHelp(0);
}

void CMainFrame::OnTraceOff() {
    Invalidate();
    SentTraceLines.clear();
    ReplyTraceLines.clear();
    TraceMode = 0;
    DebugInfoMode = 0;
}

// --- closing -------------------------------------------------------------------------

bool CMainFrame::OnClose() {
    // A running interface operation is asked about before anything is closed, so a refusal
    // leaves the project and its link as they were.
    if (baseUnitWindow_->Exists() && baseUnitWindow_->Busy()) {
        MessageBox(this, "Please terminate the interface operations first!", "Information!", MB_OK);
        return false;
    }
    // This is the last point at which closing can be refused. The serial port and the windows are
    // given up only afterwards, so a cancel leaves them usable.
    if (!CloseProject()) return false;
    CloseSerialPort();
    if (channelOverview_->Exists()) channelOverview_->Destroy();
    if (projectOverview_->Exists()) projectOverview_->Destroy();
    if (baseUnitWindow_->Exists()) baseUnitWindow_->Destroy();
    if (remoteWindow_->Exists()) remoteWindow_->Destroy();
    return true;
}

void CMainFrame::RunUpdateInstaller() {
    auto notFound = [this] {
        MessageBox(this,
                   "The installation program was not found!\n\nThe update process is "
                   "interrupted!",
                   "Information!", MB_OK);
    };
    // An update without an installer ends here, before the close routine asks to save and
    // ends the bus-controller link or the modem line for nothing.
    if (installerPath_.empty() || !PlainFileAt(installerPath_)) return notFound();
    // The project is closed (and saved when the person wants) before the installer starts;
    // Cancel keeps the program and the project as they were.
    if (!CloseProject()) return;
    if (!RunProgram(installerPath_)) {
        notFound();
        // The project stays open; the close emptied its unit's program lists.
        ReshowUnit();
        return;
    }
    // Reached only after the project was closed and RunProgram reported success; the earlier
    // returns leave the frame standing.
    DestroyWindow();
}

}  // namespace koprana
