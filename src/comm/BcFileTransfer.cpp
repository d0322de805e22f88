/*
 * Copies files between the local disk and the bus controller as a series of BcCommand exchanges.
 * BcFileTransfer settles the local side first, then logs in, opens the remote file and hands over
 * to Download or Upload. All exchanges of a transfer share one telegram buffer and one answer
 * buffer, so the open answer in `a` must be used before the next command overwrites it. A further
 * pair of functions fetches the replacement list with such a transfer and turns it into a message
 * for the user.
 */
#include "comm/BcFileTransfer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "comm/BcLink.h"
#include "comm/BcLogin.h"
#include "platform/AtomicFile.h"
#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectFile.h"
#include "project/VersionText.h"
#include "project/Windows1252.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace fs = std::filesystem;

namespace {

// The longest name an open command carries (its LEN stays a short frame).
constexpr size_t kMaxNameLength = 200;
constexpr size_t kMaxFileSize = 0xFFFFFF;  // 24-bit sizes and offsets
// Tested before a line is appended, so the finished message can pass this limit by one line.
constexpr size_t kReplaceMessageLimit = 950;

// Text beyond 599 characters is cut off by snprintf, so an overlong path shortens the message
// instead of overrunning the buffer.
std::string Format(const char* format, const std::string& text) {
    char buffer[600];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

void CannotSave(const std::string& path) {
    MessageBox(nullptr, Format("File to be imported cannot be saved!\n\n (%s)", path),
               ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
}

void CannotOpen(const std::string& path) {
    MessageBox(nullptr, Format("File to be exported cannot be opened!\n\n (%s)", path),
               ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
}

// A name that stays inside the folder it is put in: no separators, no "..", no drive.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name.size() <= kMaxNameLength && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

// High byte first: 0x012345 is stored as 01 23 45. Larger values would lose their upper bits,
// which is why BcFileTransfer holds a file to kMaxFileSize.
void Put24(uint8_t* p, size_t v) {
    p[0] = static_cast<uint8_t>(v >> 16);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v);
}

// Where a file read from the bus controller goes; the folders are made on the way.
fs::path ImportPath(const std::string& name, int kind) {
    fs::path dir = BcImportDir();
    if (kind == bcfile::kDatabase) dir /= "Satelliten";
    if (kind == bcfile::kProject) dir /= "tmp";
    // With an error code the call does not throw. The code is not looked at here; Download shows a
    // message if the target cannot be opened.
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir / name;
}

// A file of the data directory as the disk spells it; the exact spelling when no file
// matches, so a message names the path that was looked for.
std::string FoundIgnoringCase(const std::string& dir, const std::string& relative) {
    if (std::optional<std::string> found = FindPathIgnoringCase(dir, relative)) return *found;
    return JoinPath(dir, relative);
}

int OpenRemote(const std::string& name, uint8_t mode, size_t size, uint8_t* t, uint8_t* a) {
    std::memset(t, 0, bc::kTelegramBufferSize);
    // The last payload byte of a frame is L+1. The name starts at byte 11, so a name of 18 bytes
    // ends at byte 28 and LEN is 27.
    t[2] = static_cast<uint8_t>(9 + name.size());
    t[6] = mode;
    Put24(t + 7, size);
    t[10] = static_cast<uint8_t>(name.size());
    std::memcpy(t + 11, name.data(), name.size());
    return BcCommand(t, bc::kFileOpen, a);
}

int Download(const std::string& name, const fs::path& local, bool quiet, uint8_t* t, uint8_t* a) {
    // `a` still holds the answer to the open command, with the file size in bytes 7 to 9, high
    // byte first. They are all present only from LEN 8 on, where the last payload byte is 9; a
    // shorter answer counts as size 0.
    const size_t size = a[2] >= 8 ? (static_cast<size_t>(a[7]) << 16) | (a[8] << 8) | a[9] : 0;
    // An empty remote file is treated like an unreadable one and creates no local file. `quiet`
    // suppresses only this message; errors in saving are still shown.
    if (size == 0) {
        if (!quiet)
            MessageBox(
                nullptr,
                Format("The file \"%s\" to be imported cannot be read by the bus controller!",
                       Cp1252ToUtf8(name)),
                ApplicationTitle, MB_OK | MB_ICONEXCLAMATION);
        return bcresult::kFileNotReadable;
    }
    // The blocks go to a name beside the target; only a whole file takes the real name.
    AtomicFile file;
    if (!file.Open(local.string())) {
        CannotSave(local.string());
        return 1;
    }
    int r = 0;
    // With blocks of 1017 bytes, a file of 2000 bytes is read at offsets 0 and 1017, and the
    // second block contributes the remaining 983 bytes.
    for (size_t offset = 0; offset < size && r == 0; offset += bc::kBlockData) {
        std::memset(t, 0, bc::kTelegramBufferSize);
        // Three payload bytes, 6 to 8, carry the offset.
        t[2] = 7;
        Put24(t + 6, offset);
        r = BcCommand(t, bc::kFileRead, a);
        if (r != 0) break;
        const size_t count = std::min(bc::kBlockData, size - offset);
        // The block's data run from byte 9 up to the last payload byte L+1.
        if (bc::FrameBodyLength(a[2]) < 7 + count) {
            r = bcresult::kFileRefused;
            break;
        }
        if (!file.Write(a + 9, count)) {
            CannotSave(local.string());
            r = 1;
        }
    }
    // Commit is reached only after every block was received and written; any earlier error leaves
    // it out.
    if (r == 0 && !file.Commit()) {
        CannotSave(local.string());
        r = 1;
    }
    return r;
}

int Upload(const std::vector<uint8_t>& data, uint8_t* t, uint8_t* a) {
    for (size_t offset = 0; offset < data.size(); offset += bc::kBlockData) {
        std::memset(t, 0, bc::kTelegramBufferSize);
        // Each block is sent at the full length, also the last one, whose unused rest is zero from
        // the memset. The true size went out with the open command. Empty data sends no block and
        // counts as success.
        t[2] = bc::kLongBlockLen;
        Put24(t + 6, offset);
        const size_t count = std::min(bc::kBlockData, data.size() - offset);
        std::memcpy(t + 9, data.data() + offset, count);
        if (int r = BcCommand(t, bc::kFileWrite, a); r != 0) return r;
    }
    return 0;
}

}  // namespace

std::string BcExportPath(const std::string& fileName, int kind) {
    const std::string name = Cp1252ToUtf8(fileName);
    switch (kind) {
        case bcfile::kProject: return ProjectPath;
        case bcfile::kLcn: {
            // A path this short is returned as it is, without deriving an LCN name from it.
            if (ProjectPath.size() < 3) return ProjectPath;
            // Found in any case beside the project, as the LCN editor finds it.
            const fs::path lcn(LcnFileOf(ProjectPath));
            return FoundIgnoringCase(lcn.parent_path().string(), lcn.filename().string());
        }
        // The satellite databases have two possible homes: the folder that ImportPath fills for
        // this kind, or the one directly in the program directory. ImportedDatabaseActive picks
        // between them.
        case bcfile::kDatabase:
            return FoundIgnoringCase(
                ProgramDir,
                std::string(ImportedDatabaseActive ? "BC_Import/Satelliten/" : "Satelliten/") +
                    name);
        default: return FoundIgnoringCase(ProgramDir, name);
    }
}

std::string BcImportDir() {
    return ProgramDir + "/BC_Import";
}

int BcFileTransfer(const std::string& fileName, uint8_t mode, int kind, bool quiet) {
    const bool writing = (mode & bcfile::kModeToBusController) != 0;
    fs::path local;
    std::vector<uint8_t> content;
    if (!writing) {
        // The name becomes part of a local path, so it is checked before ImportPath creates
        // folders and joins it on.
        if (!PlainFileName(fileName)) {
            CannotSave(Cp1252ToUtf8(fileName));
            return 1;
        }
        local = ImportPath(Cp1252ToUtf8(fileName), kind);
    } else {
        const std::string path = BcExportPath(fileName, kind);
        std::ifstream in(path, std::ios::binary);
        if (in) content.assign(std::istreambuf_iterator<char>(in), {});
        // Iterating over the stream buffer does not set the stream's end-of-file state, so `in`
        // stays true after a complete read and an empty file passes. The size limit is that of the
        // 24-bit offsets.
        if (!in || in.bad() || content.size() > kMaxFileSize || fileName.empty() ||
            fileName.size() > kMaxNameLength) {
            CannotOpen(path);
            return 1;
        }
    }

    // Only now is the bus controller needed: a bad name or unreadable local file has already
    // returned 1 without any traffic.
    if (int r = BcEnsureLogin(); r != 0) return r;
    uint8_t t[bc::kTelegramBufferSize];
    uint8_t a[bc::kAnswerBufferSize];
    // When reading, `content` is empty and the size sent is 0; the real size comes back in the
    // answer that Download evaluates.
    if (int r = OpenRemote(fileName, mode, content.size(), t, a); r != 0) return r;
    return writing ? Upload(content, t, a) : Download(fileName, local, quiet, t, a);
}

int FetchReplaceStatus() {
    std::error_code ec;
    // The old list goes first, so that after a failed transfer EvaluateReplaceStatus finds no file
    // and does not show outdated replacements.
    fs::remove(BcImportDir() + "/tmp/replace_status.txt", ec);
    return BcFileTransfer("replace_status.txt", 0, bcfile::kProject, true);
}

// Without a fetched file nothing is shown and ReplacementText keeps its value. A line such as
// "Card,1,2,3,4" becomes "Base unit Addr.001, Card #2 --> Base unit Addr. 003, Card #4".
void EvaluateReplaceStatus() {
    std::ifstream in(BcImportDir() + "/tmp/replace_status.txt");
    if (!in) return;
    std::string message =
        "Some functions of the Koprana are disabled because\nof the following active "
        "replacements (Web-Interface):\n\n";
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        std::string fields[5];
        size_t start = 0;
        // Takes the first five comma-separated fields and ignores the rest. Fields a short line
        // lacks stay empty, and atoi reads them as 0.
        for (int f = 0; f < 5; ++f) {
            size_t comma = line.find(',', start);
            std::string field =
                line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Cutting to ten characters bounds the formatted line: 53 fixed characters and four
            // numbers of up to ten fit the 128-byte buffer.
            fields[f] = field.substr(0, 10);
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (fields[0] != "Card" || message.size() >= kReplaceMessageLimit) continue;
        char text[128];
        std::snprintf(text, sizeof text,
                      "Base unit Addr.%03d, Card #%d --> Base unit Addr. %03d, Card #%d\n",
                      std::atoi(fields[1].c_str()), std::atoi(fields[2].c_str()),
                      std::atoi(fields[3].c_str()), std::atoi(fields[4].c_str()));
        message += text;
    }
    ReplacementText = message;
    MessageBox(nullptr, message, ApplicationTitle, MB_OK | MB_ICONINFORMATION);
}

}  // namespace koprana
