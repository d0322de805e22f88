#pragma once

// FTP access for the satellite database download and the program update: log in, change
// directory, list a directory with sizes and times, look up and download files. Results are
// libcurl's error numbers, so the callers can tell the kinds of failure apart.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace koprana {

enum FtpResult : int {
    kFtpOk = 0,
    kFtpUnknownHost = 6,
    kFtpNoConnection = 7,  // nothing answers on that port
    kFtpNoDirectory = 9,   // the directory cannot be entered
    kFtpTimedOut = 28,     // connect or stall time-out
    kFtpLoginRefused = 67,
    kFtpNotPresent = 78,       // no such file
    kFtpTransferFailed = 18,   // the transfer ended before the file did
    kFtpRetrieveRefused = 19,  // the server will not send that file
};

struct FtpSettings {
    std::string server;  // host, optionally with ":port"
    std::string user;
    std::string password;
    uint32_t connectTimeoutMs = 3000;
    uint32_t stallTimeoutMs = 10000;  // no byte and no answer for this long ends a request
};

struct FtpFileInfo {
    std::string name;
    uint64_t size = 0;
    int64_t lastWrite = 0;  // Unix seconds, UTC
};

class FtpClient {
public:
    // Receives each piece of a download (at most 4096 bytes); false stops the transfer.
    using BlockSink = std::function<bool(const uint8_t* bytes, size_t count)>;

    virtual ~FtpClient() = default;
    // Logs in. Everything later works below the directory that ChangeDirectory chose.
    virtual int Connect(const FtpSettings& settings) = 0;
    virtual int ChangeDirectory(const std::string& directory) = 0;
    // The plain files of the current directory (folders left out).
    virtual int List(std::vector<FtpFileInfo>& files) = 0;
    virtual int Lookup(const std::string& name, FtpFileInfo& info) = 0;
    // kFtpNotPresent when the file is not there, kFtpRetrieveRefused when it is but the
    // server will not send it, kFtpTransferFailed when fewer bytes came than it has.
    virtual int Download(const std::string& name, const BlockSink& sink) = 0;
    virtual void Disconnect() = 0;
};

// The real client on libcurl (passive mode, binary transfers).
std::unique_ptr<FtpClient> MakeFtpClient();

// Tests: MakeFtpClient hands out what `factory` makes instead; an empty one restores libcurl.
void SetFtpClientFactory(std::function<std::unique_ptr<FtpClient>()> factory);

// A name from a server listing that may name a satellite database here: a plain name (no
// '/', '\', leading '.', control character) ending in ".sat" ignoring case.
bool FtpDatabaseNameUsable(const std::string& name);

// Whether `name` matches a wildcard pattern ("Koprana_Software*.zip"), case sensitive.
bool FtpNameMatches(const std::string& pattern, const std::string& name);

// One line of an MLSD or a LIST answer: false for lines that name no plain file.
bool ParseMlsdLine(const std::string& line, FtpFileInfo& info);
// LIST gives no size or time that can be trusted; only the name and that it is a file.
bool ParseListLine(const std::string& line, std::string& name);

}  // namespace koprana
