#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/UsbPresence.h"
#include "project/VersionText.h"
#include "toolkit/FrameWindow.h"
#include "toolkit/Printing.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "ui/ModelessWindows.h"

namespace koprana {

class CQVT_PCApp;

// Asks for the project's new file name: 1 when one was chosen (ProjectPath and ProjectDir
// then name it), 0 when cancelled.
int PromptProjectSaveAs(Window* owner);

// The main frame: menu bar, toolbar, the five status panes, the client area with the
// telegram trace, the one-second timer that supervises the bus-controller link and the
// delayed project actions, the project commands of the File menu and the close path.
class CMainFrame : public FrameWindow {
public:
    enum Pane { kMessagePane = 0, kMakerPane, kVersionPane, kOnlinePane, kInterfacePane };
    static constexpr int kTimerId = 103;
    static constexpr uint32_t kTickMs = 1000;
    static constexpr uint32_t kLinkIdleCloseMs = 290000;
    static constexpr uint32_t kTransmitQuestionMs = 180000;

    // Construction reads the command line, the settings files, the card setup and the TV
    // norm, and starts the USB library.
    explicit CMainFrame(const StartupEnvironment& env, CQVT_PCApp* app = nullptr);
    ~CMainFrame() override;

    // --- project commands (File menu) ---
    // The close routine every command that replaces the project runs first: 1 go on,
    // 0 cancelled.
    int CloseProject();
    int NewProject(int withDialog, int dialogFlag);
    void OnOpen();
    void OnSave();
    // Writes the project to ProjectPath: 1 written, 0 not (after its message).
    int SaveProject();
    void OnSaveAs();
    // The channel-list exports (*.fms, *.bes); both remember the chosen file in exportPath_.
    void OnExportFms();
    void OnExportBes();
    // Save, or Save as for an untitled project: 1 when the project was written.
    int SaveOrSaveAs();
    int SaveAs();
    void OpenRecentProject(int index);
    void RebuildRecentFileMenu();
    // The project and its side files into one ZIP archive, and such an archive unpacked into
    // the import folder and opened.
    void ArchiveProject();
    void ImportProjectArchive();
    // Reads the project at `path` and updates the window; 1 when it was loaded.
    int ReadProjectFile(const std::string& path);
    // Runs the project data dialog and applies its result; followUp numbers the units of a
    // new project.
    void EditProjectData(int followUp);
    // The bus-address dialog for the base units (mode 0) or the SAT IF splitters (mode 1).
    void EditBusAddresses(int mode);
    // The favoured card types; the base-unit window then shows the unit again.
    void OnFavoredCards();

    // Shows base unit index + 1 (index 0-19) in a freshly built base-unit window.
    void DisplayBaseUnit(int index);

    // --- bus-controller commands (Bus controller menu) ---
    void OnTransmitProjectToBc();
    void OnImportProjectFromBc();
    void OnBcLogin();
    void OnBcLogout();
    // The head-end status monitor; afterwards the unit is shown again.
    void OnHeadEndStatus();
    // The network's NIT settings ("Network (NIT)").
    void OnNetworkNit();
    // Closes the link to the bus controller on the next timer tick (a logout asked for by a
    // window).
    void RequestLinkClose() { linkCloseMark_ = 1; }
    // Opens, restores or closes the remote-programming window.
    void OnModemOnline();
    // Hangs up a modem connection ("+++", "ath"): 1 hung up, 0 failed (after its message).
    int EndOnlineConnection();
    // A modem connection is up; the remote-programming window sets and clears it.
    int32_t ModemConnected = 0;

    void ResetProjectData();
    void ClearUnitShownMarks();

    // --- satellite databases ---
    // Switches between the local and the imported databases and reloads the current unit.
    void OnToggleImportedDatabase();
    // The database editors on the local (0) or the imported (1) set; afterwards the lists
    // are reloaded, the cards may be compared with the databases, and the windows show it.
    void OnEditAnalogSatPrograms(int imported);
    void OnEditDigitalSatPrograms(int imported);
    // Offers, channel by channel, the values of the databases to the cards that carry a
    // program of them; marks the project and shows the unit again when something changed.
    void OnSynchronizeWithSatDatabase();
    void OnFtpDownload();

    // --- printing (File menu) ---
    // The chosen lists and unit overviews in one print job "Druck", with the copies made
    // here: collated in whole passes, otherwise each report repeated in a row.
    void OnPrint();
    // The reports: 1 with their last page open, 0 when they had nothing to print.
    int PrintAnalogPrograms(PrinterDC& dc);
    int PrintDigitalPrograms(PrinterDC& dc);
    int PrintRadioPrograms(PrinterDC& dc);
    int PrintLcnProgramList(PrinterDC& dc);
    int PrintCamServices(PrinterDC& dc);
    int PrintSystemOverview(PrinterDC& dc, int unit);

    void ShowInterfacePane();
    // The requests go over the bus controller's LAN link (the interface pane says so).
    bool LanControlled() const;
    void OnMenuSelect(int id) override;
    void OnTimer(int id) override;
    void OnPaint(Canvas& canvas) override;

    // --- state other windows and the tests read ---
    const std::string& InterfacePaneText() const { return interfacePaneText_; }
    bool UsbUsable() const { return usbUsable_ != 0; }
    bool TransmitFilePending() const { return transmitFileMark_ != 0; }
    bool UnitShown(int unit) const { return unitShown_[unit] != 0; }
    bool ChannelOverviewShown() const { return overviewShown_ != 0; }
    bool RemoteWindowShown() const { return remoteWindowShown_ != 0; }
    bool EnduranceTest() const { return enduranceTest_ != 0; }
    bool DeviceParametersIncomplete() const { return deviceParamsIncomplete_ != 0; }
    // The one printer dialog of the run; the filter printout and the logbook show it too.
    PrintDialog& SharedPrintDialog() { return ProgramPrintDialog(); }
    // The installer that WM_RUN_UPDATE_INSTALLER starts.
    void SetInstallerPath(const std::string& path) { installerPath_ = path; }

    BaseUnitWindowPort& BaseUnitWindow() { return *baseUnitWindow_; }
    ChannelOverviewPort& ChannelOverview() { return *channelOverview_; }
    RemoteWindowPort& RemoteWindow() { return *remoteWindow_; }
    ProjectOverviewPort& ProjectOverview() { return *projectOverview_; }
    // Tests: doubles of the windows.
    void SetWindows(std::unique_ptr<BaseUnitWindowPort> baseUnit,
                    std::unique_ptr<ChannelOverviewPort> overview,
                    std::unique_ptr<RemoteWindowPort> remote,
                    std::unique_ptr<ProjectOverviewPort> projects);

protected:
    void OnCreate() override;
    bool OnClose() override;

private:
    static constexpr const char* kInterfacePrefix = "   Interface: ";
    static void SetInterfaceName(const std::string& name);
    void TakeCommandLine(const CommandLineChoice& c);
    void ReadTransmitFile();
    void StartUsbLibrary();
    void SearchUsbDevice();
    void PollUsbDevice();
    void SortCardTypes();
    void SetUpMenu();
    void RegisterCommands();
    void RegisterUpdateRules();
    // The menu commands of this frame.
    void OnDisplayUnitCommand(int index);
    void OnBaseUnitCommand(int id);
    void OnSelectInterface();
    void OnChannelOverview();
    void OnSpareEquipment();
    void OnPlaceWindows();
    void OnConvertType117Cards();
    void OnEnduranceTest();
    void OnReplacementTest();
    void OnToggleToolBar();
    void OnToggleStatusBar();
    void RegisterMessages();
    void RegisterBusControllerCommands();
    void SetPane(int pane, const std::string& text);
    void SetWindowTitleForProject();
    void RunUpdateInstaller();
    void OnHelp();
    void OnTraceOff();
    void OnEditProjectDataCommand();
    void OpenOverviewWithNextUnit();
    // Shows what changed databases mean for the cards in the open windows.
    void RefreshAfterDatabaseChange();
    void ReshowUnit();
    // Opens `path` after the project open before was closed; when it does not open, the
    // project still open is shown again.
    void OpenAfterClose(const std::string& path);
    // The archive import after the close: false when no project was loaded.
    bool ImportChosenArchive();
    void ReportNotPutBack(const std::vector<std::string>& paths);

    // The timer tick's steps.
    void Tick();
    void TickReadChosenProject();
    void TickUsbPane();
    void TickReplacementMarks();
    void TickDeviceParameters();
    bool TickBusControllerLink();
    void TickCloseLink();
    // Closes the bus controller's link and ends what its login brought: the replacement mode,
    // and the marks of its list, which are undone. Returns whether marks were undone.
    bool EndLinkSession();
    // Builds the unit's window again when it is open (after its records changed under it).
    void RebuildUnitWindow();
    void TickOnlinePane();
    bool SaveAndTransmitToBc();

    CQVT_PCApp* app_;
    std::string programFolder_;
    std::string title_;
    std::string interfacePaneText_;
    std::string onlinePaneText_;
    std::string comPortText_;
    std::string transmitFilePath_;
    std::string startupProject_;  // the project the command line names
    std::string exportPath_;
    std::string installerPath_;
    int usbUsable_ = 1;
    int lastUsbState_ = 0;
    int transmitFileMark_ = 0;
    int openOverviewSwitch_ = 0;
    std::array<int32_t, 21> unitShown_{};
    int deviceParamsIncomplete_ = 0;
    int deviceParamsTicks_ = 0;
    int remoteWindowShown_ = 0;
    int enduranceTest_ = 0;
    int overviewShown_ = 0;
    int openOverviewWithNextUnit_ = 0;
    int linkCloseMark_ = 0;
    bool tickRunning_ = false;
    std::unique_ptr<UsbHid> usbDevice_;
    std::unique_ptr<BaseUnitWindowPort> baseUnitWindow_;
    std::unique_ptr<ChannelOverviewPort> channelOverview_;
    std::unique_ptr<RemoteWindowPort> remoteWindow_;
    std::unique_ptr<ProjectOverviewPort> projectOverview_;
    // What the link step of the tick shows in the client area.
    std::string timeSharedRfText_;
    std::string replacementText_;
    // The replacement marks were switched on by the test command, not by a login: no link
    // that dropped ends them.
    bool replacementTest_ = false;
};

}  // namespace koprana
