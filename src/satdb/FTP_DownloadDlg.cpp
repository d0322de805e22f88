/*
 * Runs a dialog that shows server and local satellite database files in two check-box trees and
 * copies or deletes the checked ones. Each tree has a parallel list of entries whose handles tie a
 * row to its file name, so tree and list are rebuilt together. A click only raises a flag; the
 * timer later recolours the rows and sums the sizes, unless a transfer has set the busy flag.
 * Refresh and download each open their own connection, do their work and close it again. A
 * download goes file by file through a temporary file, a backup of the existing copy and a final
 * commit, after which the local tree is read anew from disk.
 */
#include "satdb/FTP_DownloadDlg.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "platform/LocalTime.h"
#include "project/Windows1252.h"
#include "resources/FtpTemplates.h"
#include "satdb/FtpSettings.h"
#include "satdb/SatDatabaseFile.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Bytes per progress step, and also how much arrives between two repaints of the dialog during a
// download.
constexpr uint32_t kBlock = 4096;
constexpr const char* kConnectionError = "Connection error!";

// The progress bar counts in int, so larger sizes are capped: 5,000,000,000 bytes become
// 2,147,483,647. A bare cast could turn such a size into a negative range.
int ProgressValue(uint64_t v) {
    return static_cast<int>(std::min<uint64_t>(v, INT_MAX));
}

// Month and day are padded to two digits, so month 3 and day 7 give "03_07" and the folders sort
// by date. Downloads of the same day share one folder.
std::string BackupFolderName(const LocalTime& today) {
    char text[32];
    std::snprintf(text, sizeof text, "%d_%02d_%02d_old", today.year, today.month, today.day);
    return text;
}

// Picks singular or plural separately for both counts and leaves out the second part when nothing
// was moved. The folder name is spelled out again here, so its format has to stay the same as in
// BackupFolderName.
std::string LoadedMessage(int loaded, int moved, const LocalTime& today) {
    char text[256];
    std::snprintf(text, sizeof text,
                  loaded == 1 ? "%d satellite database loaded successfully!"
                              : "%d satellite databases loaded successfully!",
                  loaded);
    std::string message = text;
    if (moved > 0) {
        std::snprintf(text, sizeof text,
                      moved == 1 ? "\n\n%d satellite database moved in the subdirectory\n"
                                   "'%d_%02d_%02d_old'!"
                                 : "\n\n%d satellite databases moved in the subdirectory\n"
                                   "'%d_%02d_%02d_old' verschoben!",
                      moved, today.year, today.month, today.day);
        message += text;
    }
    return message;
}

}  // namespace

FTP_DownloadDlg::FTP_DownloadDlg() : Dialog(kFtpDownloadTemplate) {
    OnCommand(IDC_FTP_REFRESH, [this] { OnRefreshViews(); });
    OnCommand(IDC_FTP_DOWNLOAD, [this] { OnDownloadSelected(); });
    OnCommand(IDC_FTP_SELECT_ALL, [this] { OnSelectAll(); });
    OnCommand(IDC_FTP_SELECT_NONE, [this] { OnSelectNone(); });
    OnCommand(IDC_FTP_UNUSED_1288, [] {});
    OnCommand(IDC_FTP_DELETE, [this] { OnDeleteSelected(); });
    OnCommand(IDC_FTP_SETTINGS, [this] { OnServerSettings(); });
    On(IDC_FTP_SERVER_TREE, Notify::Clicked, [this] { OnTreeClick(m_TreeServer, true); });
    On(IDC_FTP_LOCAL_TREE, Notify::Clicked, [this] { OnTreeClick(m_TreeLocal, false); });
}

FTP_DownloadDlg::~FTP_DownloadDlg() = default;

TreeCtrl& FTP_DownloadDlg::ServerTree() const {
    return Ctrl<TreeCtrl>(IDC_FTP_SERVER_TREE);
}

TreeCtrl& FTP_DownloadDlg::LocalTree() const {
    return Ctrl<TreeCtrl>(IDC_FTP_LOCAL_TREE);
}

ProgressBar& FTP_DownloadDlg::Progress() const {
    return Ctrl<ProgressBar>(IDC_FTP_PROGRESS);
}

// The wrappers are attached to their controls only when the dialog is being filled; the saving
// direction has nothing to collect. The other methods reach the trees through these wrappers.
void FTP_DownloadDlg::DoDataExchange(DataExchange& dx) {
    if (dx.saveAndValidate) return;
    m_TreeServer.SubclassDlgItem(IDC_FTP_SERVER_TREE, dx.window);
    m_TreeLocal.SubclassDlgItem(IDC_FTP_LOCAL_TREE, dx.window);
    m_SizeLabel.SubclassDlgItem(IDC_FTP_SIZE, dx.window);
}

// Makes no contact with the server. The local listing and the question about a refresh wait for
// the first timer tick, which needs the folder and settings read here.
bool FTP_DownloadDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Only the program's own database folder; the imported set is never touched here.
    m_LocalFolder = SatFolder(false);
    ReadFtpSettings(m_Server, m_Directory, m_User, m_Password);
    m_SizeLabel.SetFontBold(true);
    m_Busy = false;
    m_FirstTick = true;
    m_ChecksChanged = false;
    SetTimer(kTimerId, kTimerMs);
    return true;
}

void FTP_DownloadDlg::OnDestroy() {
    KillTimer(kTimerId);
    Disconnect();
    Dialog::OnDestroy();
}

// While m_Busy is set nothing is consumed: a raised m_ChecksChanged or m_FirstTick stays up and is
// handled by the first tick after the transfer.
void FTP_DownloadDlg::OnTimer(int id) {
    if (id != kTimerId || m_Busy) return;
    ClearSelectionAwayFromPointer(ServerTree());
    ClearSelectionAwayFromPointer(LocalTree());
    if (m_ChecksChanged) {
        m_ChecksChanged = false;
        ColourItems();
        ShowDownloadSize();
    }
    if (m_FirstTick) {
        // Cleared before asking: the timer keeps running while the question is open.
        m_FirstTick = false;
        ListLocalFiles();
        if (MessageBox(this, "Refresh FTP-View now?", "Satellite database on the FTP-Server",
                       MB_YESNO | MB_ICONQUESTION) == IDYES)
            OnRefreshViews();
    }
}

// Drops the selection as soon as the pointer is no longer on an item, so a highlighted row is not
// taken for a checked one. The flags are tested as well because a hit test can return an item for
// a point in its row but beside its icon and text.
void FTP_DownloadDlg::ClearSelectionAwayFromPointer(TreeCtrl& tree) {
    if (!tree.GetSelectedItem()) return;
    unsigned flags = 0;
    if (!tree.HitTest(tree.CursorPosition(), &flags) || !(flags & TVHT_ONITEM)) tree.SelectItem(0);
}

// Only a click on the check box counts; one on the text or the expand button leaves the flag
// alone. Clicks in the local tree are accepted even during a transfer, and their colours follow
// once the timer acts again.
void FTP_DownloadDlg::OnTreeClick(CTreeCtrlColor& colorTree, bool server) {
    TreeCtrl& tree = *colorTree.Tree();
    unsigned flags = 0;
    const HTREEITEM item = tree.HitTest(tree.LastClickPoint(), &flags);
    if (!item || !(flags & TVHT_ONITEMSTATEICON)) return;
    if (server && m_Busy) {
        // The tree has toggled the box already: while a transfer runs the click is undone.
        tree.SetCheck(item, !tree.GetCheck(item));
        return;
    }
    m_ChecksChanged = true;
}

// Adds a bold file row with an unchecked colour and a child row for date and size. The child gets
// no check box because only file rows stand for something to download or delete. The handle is
// stored in the entry before the entry moves into the list, as later checks are read through it.
void FTP_DownloadDlg::AddEntry(CTreeCtrlColor& colorTree, std::vector<Entry>& list, Entry entry) {
    TreeCtrl& tree = *colorTree.Tree();
    // A server may list names in Windows-1252; the entry keeps them as listed for the transfer.
    entry.item = tree.InsertItem(NameAsUtf8(entry.name));
    colorTree.SetItemBold(entry.item, true);
    colorTree.SetItemColor(entry.item, kUncheckedColor);
    const HTREEITEM detail = tree.InsertItem(DetailText(entry.size, entry.lastWrite), entry.item);
    tree.SetItemCheckBox(detail, false);
    list.push_back(std::move(entry));
}

// Deleting the rows makes the handles in m_LocalList stale, so both are emptied together. Check
// marks in the local tree are lost with every call. Listing ends with the entry that brings the
// list to kMaxFiles.
void FTP_DownloadDlg::ListLocalFiles() {
    LocalTree().DeleteAllItems();
    m_LocalList.clear();
    for (const FolderFile& file : ListFolder(m_LocalFolder, "*.sat")) {
        AddEntry(m_TreeLocal, m_LocalList, {file.name, file.size, file.lastWrite});
        if (m_LocalList.size() == kMaxFiles) {
            MessageBox(this,
                       "The local overview is incomplete!\n\nMax. 100 satellite database are "
                       "allowed!\n\nPlease delete databases of the directory 'Satellite'!",
                       "Information", MB_OK | MB_ICONINFORMATION);
            break;
        }
    }
}

// On true the connection is open in the database directory and the caller has to call Disconnect.
// On false m_Connection is already empty and the user has been told, so callers just return.
bool FTP_DownloadDlg::Connect() {
    m_Connection = MakeFtpClient();
    FtpSettings settings;
    settings.server = m_Server;
    settings.user = m_User;
    settings.password = m_Password;
    if (m_Connection->Connect(settings) != kFtpOk) {
        m_Connection.reset();
        MessageBox(this, "The FTP-Server could not be connected!\n\n" + Cp1252ToUtf8(m_Server),
                   kConnectionError, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (m_Connection->ChangeDirectory(m_Directory) != kFtpOk) {
        Disconnect();
        MessageBox(this,
                   "The directory of the satellite databases could not be found!\n\n" +
                       Cp1252ToUtf8(m_Server + "/" + m_Directory),
                   kConnectionError, MB_OK | MB_ICONSTOP);
        return false;
    }
    return true;
}

void FTP_DownloadDlg::Disconnect() {
    if (m_Connection) m_Connection->Disconnect();
    m_Connection.reset();
}

// Renews both trees and carries the server check marks over by name, since the old item handles
// end with DeleteAllItems. The names are therefore collected before anything is cleared.
void FTP_DownloadDlg::OnRefreshViews() {
    ListLocalFiles();
    SetDlgItemText(IDC_FTP_STATUS, "Refreshing the FTP-Satellite database view");
    m_CheckedBefore.clear();
    for (const Entry& e : m_ServerList)
        if (ServerTree().GetCheck(e.item)) m_CheckedBefore.push_back(e.name);
    if (!Connect()) return;
    m_Busy = true;
    // Fetched fresh every time; names that cannot name a database file here are left out.
    std::vector<FtpFileInfo> files;
    const int listed = m_Connection->List(files);
    std::erase_if(files, [](const FtpFileInfo& f) { return !FtpDatabaseNameUsable(f.name); });
    if (listed == kFtpOk) {
        ProgressBar& bar = Progress();
        bar.SetRange(0, static_cast<int>(files.size()));
        bar.SetPos(0);
        bar.SetStep(1);
        ServerTree().DeleteAllItems();
        m_ServerList.clear();
        for (const FtpFileInfo& f : files) {
            bar.StepIt();
            AddEntry(m_TreeServer, m_ServerList, {f.name, f.size, f.lastWrite});
            if (m_ServerList.size() == kMaxFiles) {
                MessageBox(this,
                           "Too much satellite databases on the FTP-Server!\n\nPlease contact "
                           "TIRVO!",
                           "Information", MB_OK | MB_ICONINFORMATION);
                break;
            }
        }
        // A name that the server no longer lists simply loses its mark; new names start unchecked.
        for (const Entry& e : m_ServerList) {
            if (std::find(m_CheckedBefore.begin(), m_CheckedBefore.end(), e.name) ==
                m_CheckedBefore.end())
                continue;
            ServerTree().SetCheck(e.item, true);
            m_TreeServer.SetItemColor(e.item, kCheckedServerColor);
        }
        // Sizes may differ from the last listing even with the same marks, so the next tick sums
        // them again.
        m_ChecksChanged = true;
    } else {
        // A listing that broke off leaves the view as it was and says so.
        MessageBox(this, "The FTP-Server could not be connected!\n\n" + Cp1252ToUtf8(m_Server),
                   kConnectionError, MB_OK | MB_ICONSTOP);
    }
    Disconnect();
    SetDlgItemText(IDC_FTP_STATUS, "");
    Progress().SetPos(0);
    m_Busy = false;
}

// The checked names are copied first, so the loop depends on neither the tree nor its handles
// while messages are open or the dialog repaints.
void FTP_DownloadDlg::OnDownloadSelected() {
    std::vector<std::string> names;
    for (const Entry& e : m_ServerList)
        if (ServerTree().GetCheck(e.item)) names.push_back(e.name);
    if (names.empty()) {
        MessageBox(this, "Please select a satellite database of the FTP-Server!", "Information",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!Connect()) return;
    m_Busy = true;
    // Taken once for the whole run: all backups go into one folder, and the closing message names
    // that same folder even if midnight passes meanwhile. The day is the UTC day.
    const LocalTime today = CurrentUtcTime();
    int loaded = 0, moved = 0;
    for (const std::string& name : names) {
        const Outcome outcome = DownloadOne(name, BackupFolderName(today));
        loaded += outcome.loaded ? 1 : 0;
        moved += outcome.moved ? 1 : 0;
        // Only an obstacle that would hit the remaining files too sets `stop`; other failures skip
        // one file. Files loaded before the stop are still counted and reported.
        if (outcome.stop) break;
    }
    Disconnect();
    Progress().SetPos(0);
    SetDlgItemText(IDC_FTP_STATUS, "");
    m_Busy = false;
    ListLocalFiles();
    if (loaded > 0)
        MessageBox(this, LoadedMessage(loaded, moved, today), "Information!",
                   MB_OK | MB_ICONINFORMATION);
}

// The file arrives under a temporary name beside its place. Only a complete transfer moves
// the old copy aside and takes the name; anything less leaves the local file as it was.
FTP_DownloadDlg::Outcome FTP_DownloadDlg::DownloadOne(const std::string& name,
                                                      const std::string& backupName) {
    Outcome outcome;
    // The name as the disk and the screen spell it; the server is asked by its own.
    const std::string shown = NameAsUtf8(name);
    FtpFileInfo info;
    // Size and time are asked for again because the shown list may be old, and the file may have
    // gone since.
    if (m_Connection->Lookup(name, info) != kFtpOk) {
        MessageBox(this, "The following satellite database is not present:\n\n" + shown,
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
        return outcome;
    }
    // A local file whose name differs only in case is the same database and keeps its spelling:
    // with "ABC.SAT" on disk, a server file "abc.sat" replaces "ABC.SAT" instead of landing beside
    // it. Where `local` is empty there is neither a question about age nor a backup.
    const auto existing = FindPathIgnoringCase(m_LocalFolder, shown);
    const std::string target = existing ? *existing : JoinPath(m_LocalFolder, shown);
    const std::optional<FolderFile> local = existing ? PlainFileAt(target) : std::nullopt;
    // Equal times ask nothing; only a strictly newer local file does. The question comes before
    // the temporary file is opened, so a No leaves nothing to undo.
    if (local && local->lastWrite > info.lastWrite &&
        MessageBox(this,
                   "Attention, this local satellite database is newer as\nthe database on the "
                   "FTP-Server!\nPossibly even genrated transponder or changes are\noverwritten "
                   "by the FTP-Download!\n\nLoad ths satellite database nevertheless?",
                   shown, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return outcome;
    // Without the folder none of the remaining files could be stored either, so this failure ends
    // the run.
    if (!CreateFolders(m_LocalFolder)) {
        MessageBox(this, "The following directory could not be created:\n\n" + m_LocalFolder,
                   "File Error!", MB_OK | MB_ICONEXCLAMATION);
        outcome.stop = true;
        return outcome;
    }
    AtomicFile file;
    if (!file.Open(target)) {
        MessageBox(this, "Unable to open file!\n\nPerhaps the file is write protected!",
                   "File Error!", MB_OK | MB_ICONEXCLAMATION);
        return outcome;
    }

    ProgressBar& bar = Progress();
    const int size = ProgressValue(info.size);
    bar.SetRange(0, size);
    bar.SetPos(0);
    bar.SetStep(static_cast<int>(kBlock));
    SetDlgItemText(IDC_FTP_STATUS, "Downloading: \"" + shown + "\"");
    PaintPump();
    uint64_t received = 0, stepped = 0;
    const int result = m_Connection->Download(name, [&](const uint8_t* bytes, size_t count) {
        if (!file.Write(bytes, count)) return false;
        received += count;
        // Turns chunks of any length into whole steps and carries the rest over: a first chunk of
        // 10000 bytes makes two steps, leaves `stepped` at 8192 and keeps 1808 for the next chunk.
        // The bar steps only while the result stays below the file size, so with 10000 bytes it
        // goes to 4096 and 8192, and SetPos(size) fills it after a complete transfer. The repaint
        // is needed because the transfer occupies the window's own thread.
        for (; received - stepped >= kBlock; stepped += kBlock) {
            if (bar.GetPos() < size - static_cast<int>(kBlock)) bar.StepIt();
            PaintPump();
        }
        return true;
    });
    const auto finish = [&] { SetDlgItemText(IDC_FTP_STATUS, ""); };
    // A refused retrieval ends this file without a message of its own, and the caller goes on with
    // the next name.
    if (result == kFtpRetrieveRefused) {
        finish();
        return outcome;
    }
    if (result != kFtpOk) {
        finish();
        MessageBox(this, "The following satellite database could not be downloaded:\n\n" + shown,
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
        return outcome;
    }
    bar.SetPos(size);

    // The backup has to come after the complete transfer and before Commit, which puts the new
    // content under the target name. It is a copy, so the target stays in place until then; if the
    // copy fails, the method returns without committing.
    if (local) {
        const std::string backupFolder = JoinPath(m_LocalFolder, backupName);
        if (!CreateFolders(backupFolder) ||
            !CopyFileReplacing(target, JoinPath(backupFolder, local->name))) {
            finish();
            MessageBox(this,
                       "The following satellite database could not be moved in the "
                       "subdirectory\n'" +
                           backupName + "':\n\n" + shown,
                       "File Error!", MB_OK | MB_ICONEXCLAMATION);
            return outcome;
        }
    }
    if (!file.Commit()) {
        finish();
        MessageBox(this, "The following satellite database could not be downloaded:\n\n" + shown,
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
        return outcome;
    }
    // The file takes the server's time, which the age question of a later download compares. With
    // the time of the download instead, an untouched copy would look newer than its source and the
    // question would come up for it.
    SetFileTimes(target, info.lastWrite, info.lastWrite);
    finish();
    outcome.loaded = true;
    outcome.moved = local.has_value();
    return outcome;
}

// Colours and size label are set at once here, without going through m_ChecksChanged and the
// timer.
void FTP_DownloadDlg::SetServerChecks(bool checked) {
    for (const Entry& e : m_ServerList) {
        ServerTree().SetCheck(e.item, checked);
        m_TreeServer.SetItemColor(e.item, checked ? kCheckedServerColor : kUncheckedColor);
    }
    ShowDownloadSize();
}

void FTP_DownloadDlg::OnSelectAll() {
    SetServerChecks(true);
}

void FTP_DownloadDlg::OnSelectNone() {
    SetServerChecks(false);
}

// The list is read from disk again afterwards, so a file that could not be removed shows up once
// more, unchecked.
void FTP_DownloadDlg::OnDeleteSelected() {
    // Only the database file itself: the program writes no companion files beside it.
    for (const Entry& e : m_LocalList)
        if (LocalTree().GetCheck(e.item)) RemoveFile(JoinPath(m_LocalFolder, e.name));
    ListLocalFiles();
}

// The new texts take effect with the next Connect. The server tree keeps showing the earlier
// listing until it is refreshed.
void FTP_DownloadDlg::OnServerSettings() {
    FtpServerTexts texts = EditFtpServerSettings(this);
    m_Server = std::move(texts.server);
    m_Directory = std::move(texts.directory);
    m_User = std::move(texts.user);
    m_Password = std::move(texts.password);
}

// Recolours every file row from its current check state, so it need not know which row was clicked
// and may run at any time between two listings.
void FTP_DownloadDlg::ColourItems() {
    for (const Entry& e : m_ServerList)
        m_TreeServer.SetItemColor(
            e.item, ServerTree().GetCheck(e.item) ? kCheckedServerColor : kUncheckedColor);
    for (const Entry& e : m_LocalList)
        m_TreeLocal.SetItemColor(
            e.item, LocalTree().GetCheck(e.item) ? kCheckedLocalColor : kUncheckedColor);
}

// Sums the sizes from the last listing, not from the server, so the label can differ from what a
// download then finds.
void FTP_DownloadDlg::ShowDownloadSize() {
    uint64_t sum = 0;
    for (const Entry& e : m_ServerList)
        if (ServerTree().GetCheck(e.item)) sum += e.size;
    m_SizeLabel.SetText(DownloadSizeText(sum));
}

// Units are decimal, and the switch to MB comes only above one million: 1,000,000 gives "1000 KB",
// 1,500,000 gives "1,500 MB" with a decimal comma. KB are cut, not rounded, so 999 bytes show as
// "0 KB".
std::string FTP_DownloadDlg::DownloadSizeText(uint64_t bytes) {
    char text[64];
    if (bytes > 1000000) {
        std::snprintf(text, sizeof text, "%.3f MB", static_cast<double>(bytes) / 1000000.0);
        std::replace(text, text + sizeof text, '.', ',');
    } else {
        std::snprintf(text, sizeof text, "%d KB", static_cast<int>(bytes / 1000));
    }
    return text;
}

// The date is taken in UTC, so it does not depend on the computer's time zone: size 1234 with time
// 0 gives "01.01.1970 - 1234 Bytes".
std::string FTP_DownloadDlg::DetailText(uint64_t size, int64_t lastWrite) {
    const LocalTime t = UtcTimeOf(lastWrite);
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%d - %llu Bytes", t.day, t.month, t.year,
                  static_cast<unsigned long long>(size));
    return text;
}

}  // namespace koprana
