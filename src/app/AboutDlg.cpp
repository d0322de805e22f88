#include "app/AboutDlg.h"

#include "app/MainFrame.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/FtpClient.h"
#include "platform/LocalTime.h"
#include "platform/TempFolder.h"
#include "platform/ZipReader.h"
#include "project/Unzip.h"
#include "project/VersionText.h"
#include "resources/AboutTemplate.h"
#include "resources/CommandIds.h"
#include "toolkit/SmallControls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"

namespace koprana {

std::string UpdateInstallerPath;

namespace {

// The compiled-in update server; without a reachable server the search reports that it
// could not connect and the box stays open.
constexpr const char* kDefaultUpdateHost = "ftp.koprana-software.example";
constexpr uint32_t kTimeoutMs = 3000;
constexpr uint32_t kBlock = 4096;
constexpr uint32_t kExtractPauseMs = 2000;
constexpr uint32_t kStartPauseMs = 1500;

std::string updateHost;
int updatePort = 0;

const char* MonthName(int month) {
    static const char* const kNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : "???";
}

// A name from the server that may name a file here: no folder part, no parent.
bool PlainName(const std::string& name) {
    return name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

bool EndsWithXe(const std::string& name) {
    return name.size() >= 2 && name.compare(name.size() - 2, 2, "xe") == 0;
}

// Whether every item of the archive names a place inside the folder it is unpacked into.
bool ItemNamesStayInside(const std::string& archive) {
    std::unique_ptr<ZipReader> reader = ZipReader::Open(archive);
    if (!reader) return false;
    for (int i = 0; i < reader->Count(); ++i) {
        ZipReader::Entry e;
        if (reader->ReadEntry(i, e) != ZipReader::kOk || SanitiseZipName(e.name) != e.name)
            return false;
    }
    return true;
}

}  // namespace

void SetUpdateEndpoint(const std::string& host, int port) {
    updateHost = host;
    updatePort = port;
}

std::string UpdateServerName() {
    return updateHost.empty() ? kDefaultUpdateHost : updateHost;
}

CAboutDlg::CAboutDlg() : Dialog(kAboutTemplate) {
    OnCommand(IDCANCEL, [this] { CheckForProgramUpdate(); });
}

void CAboutDlg::DoDataExchange(DataExchange& /*dx*/) {}

bool CAboutDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    Ctrl<Picture>(IDC_ABOUT_ICON).SetBitmap(kApplicationIcon);
    GetDlgItem(IDC_ABOUT_STATE)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_ABOUT_PROGRESS)->ShowWindow(SW_HIDE);
    m_UpdateReady = 0;
    m_RemoteVersion = 100;
    SetDlgItemText(IDC_ABOUT_VERSION, ProgramVersion);
    return true;
}

int CAboutDlg::OwnVersion() {
    const std::string text = ProgramVersion;
    const size_t digit = text.find_first_of("0123456789");
    int major = 0, minor = 0;
    if (digit == std::string::npos ||
        std::sscanf(text.c_str() + digit, "%d.%d", &major, &minor) != 2)
        return 0;
    return major * 100 + minor;
}

int CAboutDlg::ArchiveVersion(const std::string& name) {
    int version = 100;
    std::sscanf(name.c_str(), "Koprana_Software_v%d", &version);
    return version;
}

void CAboutDlg::EndSearch() {
    GetDlgItem(IDC_ABOUT_STATE)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_ABOUT_PROGRESS)->ShowWindow(SW_HIDE);
}

void CAboutDlg::CheckForProgramUpdate() {
    const bool forced = IsKeyDown(VK_CONTROL);
    const std::string server = UpdateServerName();
    const std::string directory = kUpdateDirectory;
    const auto connectionError = [&] {
        MessageBox(this,
                   "The FTP-Server could not be connected!\n(www." + server +
                       ")\n\nPlease check your internet connection!",
                   "Connection error!", MB_OK | MB_ICONSTOP);
    };
    // Every request is bounded from the first one on, the connect included.
    FtpSettings settings;
    settings.server = updatePort > 0 ? server + ":" + std::to_string(updatePort) : server;
    settings.user = "anonymous";
    settings.password = "morab";
    settings.connectTimeoutMs = kTimeoutMs;
    settings.stallTimeoutMs = kTimeoutMs;
    std::unique_ptr<FtpClient> ftp = MakeFtpClient();
    if (ftp->Connect(settings) != kFtpOk) {
        connectionError();
        return EndSearch();
    }
    if (ftp->ChangeDirectory(directory) != kFtpOk) {
        MessageBox(
            this,
            "The following FTP-Directory could not be found:\n\nwww." + server + "/" + directory,
            "Connection error!", MB_OK | MB_ICONSTOP);
        ftp->Disconnect();
        return EndSearch();
    }

    // Only the first archive listed counts.
    std::vector<FtpFileInfo> files;
    const FtpFileInfo* found = nullptr;
    if (ftp->List(files) == kFtpOk) {
        for (const FtpFileInfo& f : files) {
            if (PlainName(f.name) && FtpNameMatches(kArchivePattern, f.name)) {
                found = &f;
                break;
            }
        }
    }
    if (found == nullptr) {
        MessageBox(this,
                   "No valid software version found!\n\n(" + server + "/" + directory +
                       ")\n\nPlease check the settings of the firewall!",
                   "Information", MB_OK | MB_ICONSTOP);
        ftp->Disconnect();
        return EndSearch();
    }
    const FtpFileInfo file = *found;
    m_FileTime = file.lastWrite;
    m_RemoteVersion = ArchiveVersion(file.name);
    if (!forced && !(OwnVersion() < m_RemoteVersion)) {
        MessageBox(this, "The software is up-to-date!", "Information", MB_OK | MB_ICONINFORMATION);
        ftp->Disconnect();
        return EndSearch();
    }
    const LocalTime date = UtcTimeOf(m_FileTime);
    char question[320];
    std::snprintf(question, sizeof question,
                  "A program update is available:\n\nVersion %d.%02d   (%02d %s %d)\n\n"
                  "Download program update,\nclose Koprana Software and start update?",
                  m_RemoteVersion / 100, m_RemoteVersion % 100, date.day, MonthName(date.month),
                  date.year);
    if (MessageBox(this, question, "Information!", MB_YESNO | MB_ICONINFORMATION) != IDYES) {
        ftp->Disconnect();
        return EndSearch();
    }

    // The archive and what it holds go into a folder of their own that only this user may
    // enter; the current directory stays as it is.
    SetDlgItemText(IDC_ABOUT_STATE, "Update is downloading..");
    GetDlgItem(IDC_ABOUT_STATE)->ShowWindow(SW_SHOW);
    ProgressBar& bar = Ctrl<ProgressBar>(IDC_ABOUT_PROGRESS);
    bar.ShowWindow(SW_SHOW);
    const int size = static_cast<int>(std::min<uint64_t>(file.size, INT_MAX));
    bar.SetPos(0);
    bar.SetRange(0, size);
    bar.SetStep(static_cast<int>(kBlock));
    UpdateWindow();
    const std::optional<std::string> folder = CreatePrivateTempFolder("koprana-update-");
    const auto writeError = [&] {
        std::error_code ec;
        MessageBox(this,
                   "The update archive could not be written!\nPlease check the writing "
                   "authorisations of the following directory:\n\n" +
                       std::filesystem::temp_directory_path(ec).string(),
                   "File Error!", MB_OK | MB_ICONEXCLAMATION);
    };
    const auto discard = [&] {
        std::error_code ec;
        if (folder) std::filesystem::remove_all(*folder, ec);
    };
    if (!folder) {
        writeError();
        ftp->Disconnect();
        return EndSearch();
    }
    const std::string archive = JoinPath(*folder, file.name);
    {
        AtomicFile out;
        if (!out.Open(archive)) {
            writeError();
            ftp->Disconnect();
            discard();
            return EndSearch();
        }
        uint64_t received = 0, stepped = 0;
        bool written = true;
        const int result = ftp->Download(file.name, [&](const uint8_t* bytes, size_t count) {
            if (!out.Write(bytes, count)) return written = false;
            received += count;
            for (; received - stepped >= kBlock; stepped += kBlock) {
                if (bar.GetPos() < size - static_cast<int>(kBlock)) bar.StepIt();
                PaintPump();
            }
            return true;
        });
        ftp->Disconnect();
        // A short or broken transfer is a connection failure: nothing of it is unpacked.
        if (!written || (result == kFtpOk && !out.Commit())) {
            writeError();
            discard();
            return EndSearch();
        }
        if (result != kFtpOk) {
            connectionError();
            discard();
            return EndSearch();
        }
    }
    SetDlgItemText(IDC_ABOUT_STATE, "Download 'OK', archive is extracting..");
    UpdateWindow();
    TheClock().Sleep(kExtractPauseMs);

    std::string installer;
    if (!Unpack(archive, *folder, installer)) {
        MessageBox(this,
                   "The program update could not be extracted!\n\nThe update process is "
                   "interrupted!",
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
        discard();
        return EndSearch();
    }
    UpdateInstallerPath = installer;
    SetDlgItemText(IDC_ABOUT_STATE, "Update is starting..");
    UpdateWindow();
    TheClock().Sleep(kStartPauseMs);
    m_UpdateReady = 1;
    EndSearch();
    EndDialog(IDOK);
}

void RunAboutBox(CMainFrame& frame) {
    CAboutDlg dlg;
    dlg.DoModal(&frame);
    if (dlg.m_UpdateReady != 1) return;
    frame.SetInstallerPath(UpdateInstallerPath);
    frame.PostMessage(WM_RUN_UPDATE_INSTALLER, 1, 0);
}

// Every item goes into `folder` under its base name; an item whose name would lead out of
// the folder spoils the whole archive. The last item whose name ends in "xe" is the
// installer.
bool CAboutDlg::Unpack(const std::string& archive, const std::string& folder,
                       std::string& installer) {
    if (!ItemNamesStayInside(archive)) return false;
    std::unique_ptr<ZipHandle> zip = OpenZip(archive);
    if (!zip) return false;
    ZipEntry count;
    bool ok = GetZipItem(zip.get(), -1, count) == kZipOk;
    for (int i = 0; ok && i < count.index; ++i) {
        ZipEntry e;
        ok = GetZipItem(zip.get(), i, e) == kZipOk;
        if (!ok || (e.attributes & 0x10)) continue;
        const std::string base = ZipBaseName(e.name);
        if (base.empty()) continue;
        const std::string target = JoinPath(folder, base);
        ok = UnzipItem(zip.get(), i, target) == kZipOk;
        if (ok && EndsWithXe(base)) installer = target;
    }
    CloseUnzip(zip);
    return ok;
}

}  // namespace koprana
