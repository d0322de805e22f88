/*
 * Drives a single libcurl easy handle as an FTP client and parses the two directory listing
 * formats servers answer with. Connect stores the settings, ChangeDirectory the folder, and List,
 * Lookup and Download build full URLs from both, so Connect has to come first. These calls funnel
 * through Request, which sets the handle up from scratch, performs the transfer and hands back
 * either an FtpResult or libcurl's own number. Text answers are collected in a string and parsed
 * line by line, while download bytes stream through Blocks into the caller's sink.
 */
#include "platform/FtpClient.h"

#include <curl/curl.h>
#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <sstream>

namespace koprana {

namespace {

// Empty unless a test has set it; MakeFtpClient asks it before touching libcurl.
std::function<std::unique_ptr<FtpClient>()> factory;

// Each path segment percent-encoded, so blanks and '#' reach the server as they are.
std::string Encode(const std::string& segment) {
    // Works byte by byte, so a UTF-8 letter becomes several escapes: "ü" (C3 BC) gives "%C3%BC",
    // and a blank gives "%20". The unsigned loop variable keeps the shift by four within the 16
    // digits.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : segment) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Empty segments are dropped and each remaining one gets a slash behind it: "/a b//c" becomes
// "a%20b/c/", and an empty path stays empty. The closing slash matters, because libcurl takes a
// URL ending in one as a directory and lists it instead of retrieving a file.
std::string EncodePath(const std::string& path) {
    std::string out;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string part = path.substr(start, slash - start);
        if (!part.empty()) out += Encode(part) + "/";
        start = slash + 1;
    }
    return out;
}

// libcurl may deliver an answer in several pieces, hence the append. Returning the full count
// means everything was taken; a smaller one would abort the transfer.
size_t Collect(char* p, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(p, size * n);
    return size * n;
}

size_t Discard(char*, size_t size, size_t n, void*) {
    return size * n;
}

// Returns 0 for a value that is too short or has a non-digit among its first 14 characters;
// checking the digits first keeps std::stoi from throwing. "20240102030405" gives tm_year 124 and
// tm_mon 0, and timegm reads the fields as UTC, giving 1704164645. A fraction behind the seconds
// is ignored.
int64_t ParseFactTime(const std::string& v) {
    // YYYYMMDDHHMMSS[.sss], UTC.
    if (v.size() < 14) return 0;
    std::tm tm{};
    for (size_t i = 0; i < 14; ++i)
        if (!std::isdigit(static_cast<unsigned char>(v[i]))) return 0;
    tm.tm_year = std::stoi(v.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(v.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(v.substr(6, 2));
    tm.tm_hour = std::stoi(v.substr(8, 2));
    tm.tm_min = std::stoi(v.substr(10, 2));
    tm.tm_sec = std::stoi(v.substr(12, 2));
    return static_cast<int64_t>(::timegm(&tm));
}

// Owns the curl handle, which may be null when libcurl could not create one; Request then answers
// kFtpNoConnection. The handle, directory_ and sink_ are shared by the calls without a lock, so
// one object serves one request at a time.
class CurlFtpClient : public FtpClient {
public:
    CurlFtpClient() : curl_(curl_easy_init()) {}
    ~CurlFtpClient() override {
        if (curl_) curl_easy_cleanup(curl_);
    }

    // Forgets the folder of an earlier session, then probes the server's root so that a wrong host
    // or a refused login shows here and not at the first listing.
    int Connect(const FtpSettings& settings) override {
        settings_ = settings;
        directory_.clear();
        if (!curl_) return kFtpNoConnection;
        return Request(Base(), Mode::kProbe);
    }

    int ChangeDirectory(const std::string& directory) override {
        // The path is built from Base() and not from the current folder, so choosing "a" and then
        // "b" leads to "b", not "a/b". On failure directory_ keeps its former value and later
        // calls go on working there.
        const int r = Request(Base() + EncodePath(directory), Mode::kProbe);
        if (r == kFtpOk) directory_ = directory;
        // A directory the server will not enter is told apart from a dead connection.
        if (r == CURLE_REMOTE_FILE_NOT_FOUND || r == CURLE_FTP_COULDNT_RETR_FILE)
            return kFtpNoDirectory;
        return r;
    }

    int List(std::vector<FtpFileInfo>& files) override {
        files.clear();
        std::string text;
        // MLSD is tried first because one answer carries type, size and time for the whole folder.
        int r = Request(Dir(), Mode::kText, "MLSD", &text);
        if (r == kFtpOk) {
            for (const std::string& line : Lines(text)) {
                FtpFileInfo info;
                if (ParseMlsdLine(line, info)) files.push_back(info);
            }
            return kFtpOk;
        }
        // With the connection timed out or unreachable, a second listing would only wait again.
        // Other errors are taken as a server that lacks MLSD.
        if (r == kFtpTimedOut || r == kFtpNoConnection || r == kFtpUnknownHost) return r;
        // Without MLSD: LIST for the names, then SIZE and MDTM for each file.
        text.clear();
        r = Request(Dir(), Mode::kText, nullptr, &text);
        if (r != kFtpOk) return r;
        for (const std::string& line : Lines(text)) {
            std::string name;
            if (!ParseListLine(line, name)) continue;
            FtpFileInfo info;
            // This costs one more request per file. An entry whose lookup fails is left out, and
            // the listing as a whole still succeeds.
            if (Lookup(name, info) == kFtpOk) files.push_back(info);
        }
        return kFtpOk;
    }

    // Asks for the size and time without transferring the body. The numbers belong to the handle's
    // last transfer, so they are read before another Request runs. A missing time becomes 0, but a
    // missing size counts as no such file, since Download needs it for its final check. `info` is
    // left untouched on failure.
    int Lookup(const std::string& name, FtpFileInfo& info) override {
        const int r = Request(Dir() + Encode(name), Mode::kInfo);
        if (r != kFtpOk) return r == CURLE_FTP_COULDNT_RETR_FILE ? kFtpNotPresent : r;
        curl_off_t size = -1, time = -1;
        curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
        curl_easy_getinfo(curl_, CURLINFO_FILETIME_T, &time);
        if (size < 0) return kFtpNotPresent;
        info.name = name;
        info.size = static_cast<uint64_t>(size);
        info.lastWrite = time < 0 ? 0 : static_cast<int64_t>(time);
        return kFtpOk;
    }

    int Download(const std::string& name, const BlockSink& sink) override {
        // A server may close the transfer early and still report success: the bytes that
        // arrived are counted against the file's size.
        FtpFileInfo info;
        if (const int r = Lookup(name, info); r != kFtpOk) return r;
        uint64_t received = 0;
        const BlockSink counting = [&](const uint8_t* p, size_t n) {
            received += n;
            return sink(p, n);
        };
        // Blocks reaches the sink through this pointer, which refers to a local object and is
        // therefore cleared as soon as the request returns.
        sink_ = &counting;
        const int r = Request(Dir() + Encode(name), Mode::kDownload);
        sink_ = nullptr;
        // The file is there (its size was just read): a 550 or other refusal of RETR means
        // the server will not send it.
        if (r == CURLE_REMOTE_FILE_NOT_FOUND || r == CURLE_FTP_COULDNT_RETR_FILE)
            return kFtpRetrieveRefused;
        if (r != kFtpOk) return r;
        // With a file of 10000 bytes, 9000 received give kFtpTransferFailed even though libcurl
        // reported success. The sink has already had those bytes by then, so the caller must
        // discard them on any result but kFtpOk.
        return received == info.size ? kFtpOk : kFtpTransferFailed;
    }

    // The settings and the folder stay stored; a later request would open a new connection with
    // them.
    void Disconnect() override {
        if (curl_) curl_easy_reset(curl_);
        // A fresh handle drops the control connection.
        if (curl_) curl_easy_cleanup(curl_);
        curl_ = curl_easy_init();
    }

private:
    enum class Mode { kProbe, kText, kInfo, kDownload };

    std::string Base() const { return "ftp://" + settings_.server + "/"; }
    std::string Dir() const { return Base() + EncodePath(directory_); }

    // Accepts both CRLF and bare LF line ends and drops blank lines.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }

    // Cuts what libcurl delivers into the pieces of at most 4096 bytes that BlockSink promises:
    // 5000 bytes go out as 4096 and 904. When the sink says false, returning 0 makes libcurl end
    // the transfer with its write error, which Download passes on.
    static size_t Blocks(char* p, size_t size, size_t n, void* user) {
        auto* self = static_cast<CurlFtpClient*>(user);
        const size_t total = size * n;
        for (size_t done = 0; done < total;) {
            const size_t piece = std::min<size_t>(4096, total - done);
            if (!(*self->sink_)(reinterpret_cast<const uint8_t*>(p + done), piece)) return 0;
            done += piece;
        }
        return total;
    }

    int Request(const std::string& url, Mode mode, const char* command = nullptr,
                std::string* text = nullptr) {
        if (!curl_) return kFtpNoConnection;
        CURL* c = curl_;
        // Clears every option of the previous request, so a NOBODY or a custom command can't leak
        // into this one, but keeps the live connection for reuse. This is why the login and
        // time-outs are set again each time.
        curl_easy_reset(c);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_USERNAME, settings_.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, settings_.password.c_str());
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(settings_.connectTimeoutMs));
        // These options count whole seconds, so the milliseconds are rounded up: 10000 gives 10,
        // and 1 gives 1 instead of 0, which would switch the stall check off.
        const long stall = long((settings_.stallTimeoutMs + 999) / 1000);
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stall);
        // Fewer than one byte per second over the stall time ends the transfer, so a slow but
        // moving download may take as long as it needs.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stall);
        curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
        // Keeps libcurl from using signals for its time-outs, which would be unsafe in a program
        // with several threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        // What a request without a body writes (headers, listings not asked for) goes nowhere.
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, Discard);
        switch (mode) {
            case Mode::kProbe: curl_easy_setopt(c, CURLOPT_NOBODY, 1L); break;
            case Mode::kInfo:
                curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
                curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
                break;
            case Mode::kText:
                if (command) curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, command);
                curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
                curl_easy_setopt(c, CURLOPT_WRITEDATA, text);
                break;
            case Mode::kDownload:
                // The smaller buffer is a request that libcurl need not honour; Blocks enforces
                // the piece size regardless.
                curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 4096L);
                curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
                curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Blocks);
                curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
                break;
        }
        const CURLcode r = curl_easy_perform(c);
        // For the root probe, "not found" still proves that the server answered and accepted the
        // login, so it counts as success. For a deeper path the same code is kept as an error.
        if (r == CURLE_OK ||
            (mode == Mode::kProbe && r == CURLE_REMOTE_FILE_NOT_FOUND && url == Base()))
            return kFtpOk;
        // These two join libcurl's ordinary time-out, whose number already equals kFtpTimedOut.
        // Other codes go through unchanged, so callers can also see numbers that FtpResult does
        // not list.
        if (r == CURLE_FTP_ACCEPT_TIMEOUT || r == CURLE_GOT_NOTHING) return kFtpTimedOut;
        return static_cast<int>(r);
    }

    CURL* curl_;
    FtpSettings settings_;
    std::string directory_;
    const BlockSink* sink_ = nullptr;
};

}  // namespace

std::unique_ptr<FtpClient> MakeFtpClient() {
    if (factory) return factory();
    // The static runs libcurl's global set-up once, on the first real client, even when several
    // threads arrive together.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    return std::make_unique<CurlFtpClient>();
}

void SetFtpClientFactory(std::function<std::unique_ptr<FtpClient>()> f) {
    factory = std::move(f);
}

bool FtpDatabaseNameUsable(const std::string& name) {
    // Five characters are the least that leave a name before ".sat"; the check also keeps the
    // size() - 4 below from running under zero.
    if (name.size() < 5 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return ::strcasecmp(name.c_str() + name.size() - 4, ".sat") == 0;
}

bool FtpNameMatches(const std::string& pattern, const std::string& name) {
    // With FNM_PERIOD a leading dot has to be matched by a dot in the pattern, so "*.zip" does not
    // match ".zip".
    return ::fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0;
}

// "type=file;size=12; a b.sat" gives the name "a b.sat" and size 12. Both a type of file and a
// readable size are required, so folders and the "cdir" and "pdir" entries are refused; a missing
// time is accepted and stays 0. `info` may be partly filled when the result is false.
bool ParseMlsdLine(const std::string& line, FtpFileInfo& info) {
    // "fact=value;fact=value; name": the name follows the first blank and is kept whole.
    const size_t blank = line.find(' ');
    if (blank == std::string::npos || blank + 1 >= line.size()) return false;
    info = FtpFileInfo{};
    info.name = line.substr(blank + 1);
    bool file = false, sized = false;
    std::istringstream facts(line.substr(0, blank));
    std::string fact;
    while (std::getline(facts, fact, ';')) {
        const size_t eq = fact.find('=');
        if (eq == std::string::npos) continue;
        std::string key = fact.substr(0, eq);
        for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::string value = fact.substr(eq + 1);
        if (key == "type") {
            file = ::strcasecmp(value.c_str(), "file") == 0;
        } else if (key == "size") {
            // A size that is no number or too large for one names no file we could fetch.
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, info.size);
            // Requiring the parse to stop at the end refuses values such as "12x", which
            // from_chars alone would accept as 12.
            sized = !value.empty() && error == std::errc() && stop == end;
        } else if (key == "modify") {
            info.lastWrite = ParseFactTime(value);
        }
    }
    return file && sized;
}

// The leading '-' marks a plain file, so folders and links are refused. Eight fields are skipped
// and the rest of the line is the name, blanks inside it included: "-rw-r--r-- 1 u g 12 Jan 1 2024
// a b.sat" gives "a b.sat".
bool ParseListLine(const std::string& line, std::string& name) {
    // Unix form: mode, links, owner, group, size, month, day, year or time, name.
    if (line.empty() || line[0] != '-') return false;
    std::istringstream in(line);
    std::string field;
    for (int i = 0; i < 8; ++i)
        if (!(in >> field)) return false;
    std::string rest;
    std::getline(in, rest);
    const size_t start = rest.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    name = rest.substr(start);
    return true;
}

}  // namespace koprana
