// The project commands of the main frame: the close routine, New, Open, Save, Save as, the
// recent projects and the project data.
#include <cstdio>
#include <filesystem>

#include "app/MainFrame.h"
#include "app/ProjectArchive.h"
#include "busctl/BusControllerSeam.h"
#include "comm/BcLink.h"
#include "comm/BcLogin.h"
#include "comm/ModemCommand.h"
#include "comm/Transports.h"
#include "platform/Files.h"
#include "project/BytesWatch.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/SettingsFiles.h"
#include "resources/CommandIds.h"
#include "resources/MainMenu.h"
#include "satdb/LcnFile.h"
#include "toolkit/UiHost.h"
#include "ui/ProjektdatenDlg.h"
#include "units/BusadressenDlg.h"
#include "units/CardTypeSelection.h"
#include "units/KartenauswahlDlg.h"

namespace koprana {

namespace {

constexpr int kFileMenu = 0;
constexpr size_t kMenuPathChars = 60;
constexpr uint8_t kUnaddressed = 241;
const char* const kOpenFilter =
    "M24 Configurations Files (*.m24)|*.m24|QVT R-12 Configurations Files (*.r12)|*.r12||";
const char* const kSaveAsFilter = "Configurations Files (*.m24)|*.m24||";
constexpr char kCannotSaveText[] =
    "The file can not be saved!\n\nPerhaps the file is write protected!";

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string SearchPattern() {
    return JoinPath(ProjectDir.empty() ? ProgramDir : ProjectDir, "*.m24");
}

// A long path in the menu: its first folder, "..." and its file name.
std::string MenuPath(const std::string& path) {
    if (path.size() <= kMenuPathChars) return path;
    const size_t first = path.find('/', 1);
    const size_t last = path.find_last_of('/');
    if (first == std::string::npos || last == std::string::npos || last <= first) return path;
    return path.substr(0, first + 1) + "..." + path.substr(last);
}

bool FourthGenerationBc() {
    return Project().busController.Generation() == 3 && Settings().HasBusController();
}

}  // namespace

int PromptProjectSaveAs(Window* owner) {
    FileDialogSpec spec;
    spec.save = true;
    spec.filter = kSaveAsFilter;
    spec.defaultExt = "M24";
    spec.initialName = ProjectUntitled || ProjectPath.empty() ? SearchPattern() : ProjectPath;
    spec.overwritePrompt = true;
    std::optional<std::string> chosen = Host().ChooseFile(owner, spec);
    if (!chosen) return 0;
    ProjectPath = *chosen;
    ProjectDir = FolderOf(*chosen);
    return 1;
}

int CMainFrame::CloseProject() {
    if (ModemOnline) {
        if (MessageBox(this, "The Online connection is terminated!", "Information!", MB_OKCANCEL) ==
            IDCANCEL)
            return 0;
        if (remoteWindow_->Exists()) {
            remoteWindow_->HangUp();
            remoteWindow_->Destroy();
            remoteWindowShown_ = 0;
        } else {
            EndOnlineConnection();
        }
        // The project goes either way; the next one starts on the interface, and so does
        // the status bar after a hang-up that failed.
        ModemOnline = 0;
        ModemConnected = 0;
        CloseModemPort();
        OnlinePaneRefresh = 1;
    }
    if (ProjectModified) {
        const int answer =
            MessageBox(this, "Save current data?", "Possible loss of data!", MB_YESNOCANCEL);
        if (answer == IDCANCEL) return 0;
        if (answer == IDYES) {
            // A project that could not be written is never given up.
            if (!SaveOrSaveAs()) return 0;
            if (FourthGenerationBc()) {
                const int update =
                    MessageBox(this, "Update project on TQ 7?", "TQ 7", MB_YESNOCANCEL);
                if (update == IDCANCEL) return 0;
                const BcAddressWatch address;
                if (update == IDYES) {
                    if (BusController().ExportProjectToBc(nullptr) != 0) {
                        MessageBox(this, "The project was not transferred to the TQ7!", "Error!",
                                   MB_OK);
                        return 0;
                    }
                    MessageBox(this, "The project on the TQ 7 was updated successfully !",
                               "Information!", MB_OK);
                }
                if (BusController().LinkOpen()) ProjectModified = 0;
                // The address a login took over came after the save: it is saved too, as the
                // login said it would be.
                if (address.Changed() && !SaveProject()) return 0;
            }
            // A save while the link is open keeps the modified mark by design; the write
            // itself succeeded, so that mark alone does not hold the close.
            if (ProjectModified && !BusController().LinkOpen()) return 0;
        }
    }
    // The replacement list of the login belongs to this project's head-end: applied to the
    // next project by bus address, it would copy one of its cards over another.
    if (BusController().LinkOpen() || ReplacementMode) EndLinkSession();
    // A call from the remote-programming window would dial this project's head-end.
    remoteWindow_->ForgetProject();
    remoteWindowShown_ = 0;
    for (TransponderList& list : Project().transponders) list.Clear();
    BusBaudRate = 19200;
    CloseSerialPort();
    RebuildRecentFileMenu();
    return 1;
}

int CMainFrame::NewProject(int withDialog, int dialogFlag) {
    if (!CloseProject()) return 0;
    SetWindowText(title_);
    ProjectModified = 0;
    ProjectUntitled = 1;
    ResetProjectData();
    if (withDialog) EditProjectData(dialogFlag);
    // A project without units shows no unit window: what was edited in one no save would keep.
    if (Settings().UnitCount() == 0) {
        DisplayBaseUnit(0);
        return 1;
    }
    OpenOverviewWithNextUnit();
    if (baseUnitWindow_->Exists()) {
        baseUnitWindow_->ResetSlotLists();
        CurrentUnit = 0;
        baseUnitWindow_->ShowBaseUnit();
    } else {
        baseUnitWindow_->SelectBaseUnit(0);
        baseUnitWindow_->Create();
    }
    channelOverview_->Repaint();
    return 1;
}

void CMainFrame::OpenOverviewWithNextUnit() {
    // A stand-in opens nothing, so it is not marked as shown either.
    if (!channelOverview_->Available()) return;
    if (overviewShown_ || !openOverviewWithNextUnit_ || channelOverview_->Exists()) return;
    channelOverview_->Create(ProgramDir);
    overviewShown_ = 1;
    openOverviewWithNextUnit_ = 0;
}

void CMainFrame::DisplayBaseUnit(int index) {
    if (index < 0 || index >= kUnitCount) return;
    ClearUnitShownMarks();
    unitShown_[index + 1] = 1;
    if (Settings().UnitCount() == 0) {
        unitShown_[index + 1] = 0;
        baseUnitWindow_->Destroy();
        if (channelOverview_->Exists()) channelOverview_->Destroy();
        overviewShown_ = 0;
        return;
    }
    OpenOverviewWithNextUnit();
    baseUnitWindow_->Destroy();
    baseUnitWindow_->SelectBaseUnit(index);
    baseUnitWindow_->Create();
    if (channelOverview_->Exists()) channelOverview_->Repaint();
}

void CMainFrame::ReshowUnit() {
    if (!baseUnitWindow_->Exists()) return;
    baseUnitWindow_->ResetSlotLists();
    baseUnitWindow_->ShowBaseUnit();
}

void CMainFrame::OnOpen() {
    FileDialogSpec spec;
    spec.filter = kOpenFilter;
    spec.defaultExt = "*.m24";
    spec.initialName = ProjectPath.empty() ? SearchPattern() : ProjectPath;
    if (!CloseProject()) return;
    std::optional<std::string> chosen = Host().ChooseFile(this, spec);
    if (!chosen) return ReshowUnit();
    ProjectDir = FolderOf(*chosen);
    WriteKartenCfg();
    OpenAfterClose(*chosen);
}

// Closing emptied the lists the unit's window picks programs from: when no other project
// comes, the one still open shows its unit again, which fills them.
void CMainFrame::OpenAfterClose(const std::string& path) {
    if (ReadProjectFile(path))
        RebuildRecentFileMenu();
    else
        ReshowUnit();
}

void CMainFrame::OnSave() {
    SaveOrSaveAs();
}

int CMainFrame::SaveOrSaveAs() {
    return ProjectUntitled || ProjectPath.empty() ? SaveAs() : SaveProject();
}

int CMainFrame::SaveProject() {
    // The modified mark stays when the file could not be written: nothing is lost.
    if (!WriteProjectFile()) {
        MessageBox(this, kCannotSaveText, "File Error!", MB_OK);
        return 0;
    }
    SetWindowTitleForProject();
    if (!BusController().LinkOpen()) ProjectModified = 0;
    if (projectOverview_->Exists()) projectOverview_->Refresh();
    return 1;
}

void CMainFrame::OnSaveAs() {
    SaveAs();
}

int CMainFrame::SaveAs() {
    std::string oldLcn;
    if ((Settings().NitFlags() & 0x81) == 0x81 && !ProjectPath.empty())
        oldLcn = PlannedLcnPath();  // found as the LCN editor finds it, in any case
    const std::string oldPath = ProjectPath;
    const std::string oldDir = ProjectDir;
    if (!PromptProjectSaveAs(this)) return 0;
    if (!SaveProject()) {
        // The project keeps the name it had: Save goes on writing where it was.
        ProjectPath = oldPath;
        ProjectDir = oldDir;
        return 0;
    }
    // The card setup file remembers the folder only once the project is there.
    WriteKartenCfg();
    RebuildRecentFileMenu();
    ProjectUntitled = 0;
    // The LCN table goes along as every file is written: whole or not at all, never cut. A
    // project that never had one planned has nothing to take along; one that could not go
    // along is named, as the project itself was saved.
    std::error_code ec;
    if (!oldLcn.empty() && !ProjectPath.empty() && std::filesystem::exists(oldLcn, ec)) {
        std::vector<uint8_t> lcn;
        const std::string newLcn = LcnFileOf(ProjectPath);
        if (ReadWholeFile(oldLcn, lcn, kMaxLcnFileBytes) != kReadOk ||
            !WriteFileAtomically(newLcn, lcn))
            MessageBox(this, newLcn + "\n\n" + kCannotSaveText, "File Error!", MB_OK);
    }
    return 1;
}

void CMainFrame::OpenRecentProject(int index) {
    if (index < 0 || index >= kRecentProjectCount) return;
    const std::string path = RecentProjects[index];
    if (path.empty()) return;
    if (!CloseProject()) return;
    OpenAfterClose(path);
}

namespace {

// Where the recent projects begin: at the separator before the first recent project or
// Exit, so that entries added above them never shift the rebuilt part.
int FirstRecentPosition(const MenuItem& file) {
    int i = 0;
    for (; i < static_cast<int>(file.items.size()); ++i) {
        const MenuItem& m = file.items[i];
        if (!m.separator && (m.id == ID_APP_EXIT ||
                             (m.id >= ID_RECENT_PROJECT_FIRST && m.id <= ID_RECENT_PROJECT_LAST)))
            break;
    }
    if (i > 0 && file.items[i - 1].separator) --i;
    return i;
}

}  // namespace

void CMainFrame::RebuildRecentFileMenu() {
    WritePcSetup(1);
    Menu& menu = GetMenu();
    MenuItem* file = menu.Popup(kFileMenu);
    if (!file) return;
    const int firstRecent = FirstRecentPosition(*file);
    while (static_cast<int>(file->items.size()) > firstRecent)
        menu.RemoveAt(kFileMenu, firstRecent);
    if (!RecentProjects[0].empty()) {
        menu.InsertAt(kFileMenu, -1, MenuItem::Separator());
        for (int i = 0; i < kRecentProjectCount; ++i) {
            if (RecentProjects[i].empty()) continue;
            char text[16];
            std::snprintf(text, sizeof text, "&%d: ", i + 1);
            menu.InsertAt(
                kFileMenu, -1,
                MenuItem::Command(ID_RECENT_PROJECT_FIRST + i, text + MenuPath(RecentProjects[i])));
        }
    }
    menu.InsertAt(kFileMenu, -1, MenuItem::Separator());
    menu.InsertAt(kFileMenu, -1, MenuItem::Command(ID_APP_EXIT, "&Exit"));
}

void CMainFrame::OnMenuSelect(int id) {
    if (id >= ID_RECENT_PROJECT_FIRST && id <= ID_RECENT_PROJECT_LAST) {
        GetStatusBar().SetPaneText(
            kMessagePane, "Open the project: " + RecentProjects[id - ID_RECENT_PROJECT_FIRST]);
        return;
    }
    GetStatusBar().SetPaneText(kMessagePane, id == 0 ? "Ready" : CommandPrompt(id));
}

void CMainFrame::SetWindowTitleForProject() {
    SetWindowText(title_ + " - [ " + ProjectPath + " ]");
}

int CMainFrame::ReadProjectFile(const std::string& path) {
    ProjectReadOutcome outcome;
    if (!koprana::ReadProjectFile(path, &outcome)) return 0;
    // The question to read the device parameters is counted from when the unit's window
    // stands: building the windows may show a message box whose loop delivers the ticks, and
    // the reading destroys and builds the unit's window again under the build still running.
    deviceParamsIncomplete_ = 0;
    deviceParamsTicks_ = 0;
    SetWindowTitleForProject();
    ClearUnitShownMarks();
    unitShown_[(outcome.shownUnit >= 0 ? outcome.shownUnit : CurrentUnit) + 1] = 1;
    OpenOverviewWithNextUnit();
    baseUnitWindow_->Destroy();
    if (Settings().UnitCount() == 0) {
        channelOverview_->Destroy();
        overviewShown_ = 0;
        unitShown_[1] = 0;
    } else {
        baseUnitWindow_->SelectBaseUnit(CurrentUnit);
        baseUnitWindow_->Create();
        channelOverview_->Repaint();
    }
    deviceParamsIncomplete_ = outcome.deviceParametersIncomplete ? 1 : 0;
    deviceParamsTicks_ = 0;
    ShowInterfacePane();
    return 1;
}

void CMainFrame::OnFavoredCards() {
    KartenauswahlDlg dialog;
    dialog.DoModal(this);
    ReshowUnit();
}

void CMainFrame::EditProjectData(int followUp) {
    const uint8_t* settings = Settings().bytes;
    const BytesWatch modem{
        {settings + ProjectSettings::kModemNumber, 21 + 9},  // the call number and code
        {settings + ProjectSettings::kModemComPort, 1}};
    ProjektdatenDlg dialog(this);
    if (dialog.DoModal(this) != IDOK) return;
    if (modem.Changed()) remoteWindow_->TakeProjectModemData();
    ShowInterfacePane();
    LoadTvNorm(0);
    const int units = Settings().UnitCount();
    if (units != 0) {
        if (projectOverview_->Exists()) projectOverview_->Refresh();
        if (CurrentUnit < units) {
            ReshowUnit();
        } else if (baseUnitWindow_->Exists()) {
            // The unit shown is gone: edits in its window would land in no saved unit.
            DisplayBaseUnit(units - 1);
        } else {
            CurrentUnit = units - 1;
        }
    } else {
        baseUnitWindow_->Destroy();
        ClearUnitShownMarks();
        channelOverview_->Destroy();
        overviewShown_ = 0;
    }
    PostMessage(WM_PROJECT_MODIFIED, 1);
    if (followUp != 1) return;
    ProjectSettings& s = Settings();
    if (BusControllerJustEnabled) {
        for (int unit = 0; unit < units && unit < kUnitCount; ++unit)
            s.UnitBusAddress(unit) = static_cast<uint8_t>(unit + 1);
        EditBusAddresses(0);
    } else {
        for (int unit = 0; unit < kUnitCount; ++unit) s.UnitBusAddress(unit) = kUnaddressed;
    }
}

void CMainFrame::EditBusAddresses(int mode) {
    BusadressenDlg dialog(mode == 1 ? BusadressenDlg::kSplitters : BusadressenDlg::kUnits);
    const BytesWatch kept{BytesOf(Settings()), BytesOf(Project().splitters)};
    if (dialog.DoModal(this) != IDOK) {
        // Addresses an OK stored before an entry was refused stay; they must be saved too.
        if (kept.Changed()) {
            ReshowUnit();
            PostMessage(WM_PROJECT_MODIFIED, 1);
        }
        return;
    }
    BusControllerJustEnabled = 0;
    ReshowUnit();
    PostMessage(WM_PROJECT_MODIFIED, 1);
}

}  // namespace koprana
