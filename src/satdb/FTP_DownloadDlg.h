#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FtpClient.h"
#include "toolkit/Dialog.h"
#include "toolkit/TreeCtrl.h"
#include "ui/Label.h"
#include "ui/TreeCtrlColor.h"

namespace koprana {

class ProgressBar;

// "Management of the satellite databases": the databases on the FTP server beside the ones
// installed in the local database folder (never the imported set). Checked server files are
// downloaded, an older local copy moved into a folder of today's date; checked local files
// are deleted. Transfers run on the window's own thread; while one runs the dialog is busy
// and neither its timer nor clicks on the server tree act.
class FTP_DownloadDlg : public Dialog {
public:
    static constexpr int kTimerId = 106;
    static constexpr uint32_t kTimerMs = 50;
    static constexpr size_t kMaxFiles = 100;
    static constexpr COLORREF kCheckedServerColor = 0x50B000;
    static constexpr COLORREF kCheckedLocalColor = 0x0000FF;
    static constexpr COLORREF kUncheckedColor = 0x000000;

    struct Entry {
        std::string name;
        uint64_t size = 0;
        int64_t lastWrite = 0;  // Unix seconds, UTC
        HTREEITEM item = 0;
    };

    FTP_DownloadDlg();
    ~FTP_DownloadDlg() override;

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;
    void OnTimer(int id) override;

    void OnRefreshViews();
    void OnDownloadSelected();
    void OnSelectAll();
    void OnSelectNone();
    void OnDeleteSelected();
    void OnServerSettings();

    // The text of the size label for a sum of bytes ("1,500 MB", "999 KB").
    static std::string DownloadSizeText(uint64_t bytes);
    // The detail line under a file: "dd.mm.yyyy - n Bytes" of its UTC date.
    static std::string DetailText(uint64_t size, int64_t lastWrite);

    const std::vector<Entry>& ServerList() const { return m_ServerList; }
    const std::vector<Entry>& LocalList() const { return m_LocalList; }
    const std::string& LocalFolder() const { return m_LocalFolder; }
    bool IsBusy() const { return m_Busy; }
    TreeCtrl& ServerTree() const;
    TreeCtrl& LocalTree() const;

protected:
    void OnDestroy() override;

private:
    void ListLocalFiles();
    bool Connect();
    void Disconnect();
    void AddEntry(CTreeCtrlColor& tree, std::vector<Entry>& list, Entry entry);
    void SetServerChecks(bool checked);
    void ColourItems();
    void ShowDownloadSize();
    void OnTreeClick(CTreeCtrlColor& tree, bool server);
    void ClearSelectionAwayFromPointer(TreeCtrl& tree);
    ProgressBar& Progress() const;

    // One checked server file: true when it was downloaded, `moved` set when an older local
    // copy went into the backup folder. False with `stop` set ends the whole download.
    struct Outcome {
        bool loaded = false;
        bool moved = false;
        bool stop = false;
    };
    Outcome DownloadOne(const std::string& name, const std::string& backupName);

    CTreeCtrlColor m_TreeServer;
    CTreeCtrlColor m_TreeLocal;
    std::vector<std::string> m_CheckedBefore;  // server names checked before a refresh
    CLabel m_SizeLabel;
    std::string m_Server, m_Directory, m_User, m_Password;
    std::string m_LocalFolder;
    bool m_Busy = false;
    bool m_FirstTick = true;
    bool m_ChecksChanged = false;
    std::vector<Entry> m_ServerList;
    std::vector<Entry> m_LocalList;
    std::unique_ptr<FtpClient> m_Connection;  // only during a refresh or a download
};

}  // namespace koprana
