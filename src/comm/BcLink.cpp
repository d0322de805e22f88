/*
 * Speaks the bus controller's framed protocol over one shared TCP connection. BcCommand seals and
 * sends a command, collects one answer and turns it into a result code; status and login answers
 * also update global texts and the stored project id. BcTunnel sends a ready-made device telegram
 * over the same connection after making sure of the login. Both discard waiting bytes before
 * sending, since an answer is matched to its request only by coming next. A dropped link closes
 * the socket and with it the login state, whereas a timeout leaves both in place.
 */
#include "comm/BcLink.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "comm/BcLogin.h"
#include "comm/BusTelegram.h"
#include "comm/DeviceRequest.h"
#include "comm/Trace.h"
#include "comm/Transports.h"
#include "platform/Clock.h"
#include "project/ByteFields.h"
#include "project/Globals.h"
#include "project/VersionText.h"
#include "project/Windows1252.h"

namespace koprana {

uint16_t BcTcpPort = bc::kDefaultPort;
std::string TimeSharedRfMessage;
// Set by StatusAnswer; 0 stands for no id or one that is not valid hexadecimal.
uint32_t BcStoredProjectId = 0;
std::string ReplacementText;
int32_t OnlinePaneRefresh = 0;

namespace {

// A static inside the function exists from its first use, whatever the initialisation order of
// other files. While it is empty, TQ7_Socket::Create makes a real TcpSocket.
std::function<std::unique_ptr<TcpLink>()>& Factory() {
    static std::function<std::unique_ptr<TcpLink>()> factory;
    return factory;
}

// The callers close the socket on kDropped only. On kGarbled they drain the remaining bytes and
// keep the connection.
enum class Received { kComplete, kTimeout, kDropped, kGarbled };

// Throws away whatever is waiting: it belongs to an earlier exchange, never to the next.
bool DrainStale(TcpLink& link) {
    uint8_t stale[256];
    for (;;) {
        long n = link.Receive(stale, sizeof stale);
        // A negative count means the link is gone, zero that nothing is waiting.
        if (n < 0) return false;
        if (n == 0) return true;
    }
}

// Hands all bytes to the link, waiting while its send buffer is full.
long SendAll(TcpLink& link, const uint8_t* data, size_t size) {
    Clock& clock = TheClock();
    const uint32_t start = clock.TickCount();
    size_t sent = 0;
    while (sent < size) {
        long n = link.Send(data + sent, size - sent);
        if (n < 0) return -1;
        sent += static_cast<size_t>(n);
        if (sent < size) {
            // The limit covers the whole send and does not restart with progress. The unsigned
            // difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
            if (clock.TickCount() - start >= bc::kAnswerWaitMs) return -1;
            clock.Sleep(1);
        }
    }
    return static_cast<long>(sent);
}

// Whether two bytes open a frame: an answer's 0xAA 0x55, or 0x55 0xAA of a telegram that
// came back unchanged.
bool FrameStart(uint8_t b0, uint8_t b1) {
    // The second form is let through for BcTunnel, which reads its own telegram coming back as a
    // switched-off device. BcCommand turns it down afterwards by its first byte.
    return (b0 == telegram::kAnswerStart0 && b1 == telegram::kAnswerStart1) ||
           (b0 == telegram::kSendStart0 && b1 == telegram::kSendStart1);
}

// Collects one frame, polling every millisecond: the start bytes, LEN, then the rest of the
// frame however it is split across reads. Never takes a byte beyond the frame.
Received ReceiveFrame(TcpLink& link, uint8_t* answer, size_t maxFrame, uint32_t waitMs) {
    Clock& clock = TheClock();
    const uint32_t start = clock.TickCount();
    // Three bytes are wanted first because the frame length is known only once LEN has arrived.
    size_t got = 0, want = 3;
    for (;;) {
        // Asking for no more than `want - got` keeps bytes of a following frame in the link.
        long n = link.Receive(answer + got, want - got);
        if (n < 0) return Received::kDropped;
        got += static_cast<size_t>(n);
        if (got >= 1 && answer[0] != telegram::kAnswerStart0 && answer[0] != telegram::kSendStart0)
            return Received::kGarbled;
        if (got >= 2 && !FrameStart(answer[0], answer[1])) return Received::kGarbled;
        if (got == 3 && want == 3) {
            if (answer[2] < telegram::kMinLen) return Received::kGarbled;
            // A body length of l makes a frame of l + 3 bytes, from the first start byte to index
            // l + 2. Checking against `maxFrame` before reading on keeps the rest within the
            // caller's buffer.
            want = bc::FrameBodyLength(answer[2]) + 3;
            if (want > maxFrame) return Received::kGarbled;
        }
        if (got == want && want > 3) return Received::kComplete;
        // While bytes keep coming the next read follows at once; the time limit is tested only
        // after an empty read. It runs from the start of the wait, not from the last byte.
        if (n > 0) continue;
        if (clock.TickCount() - start >= waitMs) return Received::kTimeout;
        clock.Sleep(1);
    }
}

void TraceSend(long sent, int error) {
    if (!TraceMode) return;
    char line1[32], line2[32];
    std::snprintf(line1, sizeof line1, "Send = %ld", sent);
    std::snprintf(line2, sizeof line2, "Send-Error= %d", error);
    TraceExchange(line1, line2);
}

// The login payload: user name and password (15 bytes each, NUL-filled) and the program's
// version numbers, high byte first.
void BuildLoginPayload(uint8_t* t) {
    // BcCommand has zeroed the telegram beforehand, which supplies the NUL filling. Texts are
    // converted first and then cut, so the 15 counts Windows-1252 bytes.
    const BC_Login& login = BcLoginDialog();
    std::string user = Utf8ToCp1252(login.userName);
    std::string password = Utf8ToCp1252(login.password);
    std::memcpy(t + 6, user.data(), std::min<size_t>(user.size(), 15));
    std::memcpy(t + 21, password.data(), std::min<size_t>(password.size(), 15));
    int numbers[3];
    ProgramVersionNumbers(numbers);
    // The numbers occupy bytes 53 to 58, the last being the L+1 of the login's LEN 57.
    for (int i = 0; i < 3; ++i) PutU16Be(t + 53 + 2 * i, static_cast<uint16_t>(numbers[i]));
}

// "ddmmyyyyhhmm" becomes "dd.mm.yyyy at hh:mm".
std::string PlannedTimeText(const uint8_t* a, size_t end) {
    std::string digits;
    // Takes up to twelve characters from bytes 7 to 18 and stops early at a NUL or at the end of
    // the payload, so a checksum is not taken for text.
    for (size_t i = 7; i <= 18 && i <= end && a[i] != 0; ++i) digits += static_cast<char>(a[i]);
    static constexpr struct {
        size_t after;
        const char* text;
    } kMarks[] = {{10, ":"}, {8, " at "}, {4, "."}, {2, "."}};
    // The marks go in from back to front, because each insertion shifts everything behind it. A
    // short text gets only the marks that have digits after them: four digits become "dd.mm".
    for (const auto& m : kMarks)
        if (digits.size() > m.after) digits.insert(m.after, m.text);
    return digits;
}

// The stored project's id: eight hexadecimal characters, anything else counts as none.
uint32_t ParseProjectId(const uint8_t* p) {
    uint32_t id = 0;
    for (int i = 0; i < 8; ++i) {
        int c = p[i];
        // One wrong character discards the whole id; "0000001F" gives 31, while "1F" followed by
        // blanks gives 0.
        if (!std::isxdigit(c)) return 0;
        id =
            id * 16 + static_cast<uint32_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return id;
}

int StatusAnswer(const uint8_t* a) {
    const uint8_t len = a[telegram::kLen];
    const size_t end = static_cast<size_t>(len) + 1;  // last payload byte
    // The flags are the first payload byte; an answer of LEN 4 has only its checksum there.
    const uint8_t flags = len >= 5 ? a[6] : 0;
    // Active updates win over active replacements. Both return before the project id and the
    // time-shared message are touched, so those keep the values of an earlier status.
    if (flags & 0x01) return bcresult::kUpdatesActive;
    if (flags & 0x04) return bcresult::kReplacementsActive;
    // The id fills bytes 19 to 26, and byte 26 belongs to the payload only from LEN 25 on.
    BcStoredProjectId = len >= 25 ? ParseProjectId(a + 19) : 0;
    if (flags & 0x02) {
        std::string text = "Next time-shared RF-Channel at the " + PlannedTimeText(a, end) + " !";
        TimeSharedRfMessage = text.substr(0, 125);
    } else {
        TimeSharedRfMessage.clear();
    }
    return bcresult::kOk;
}

int LoginAnswer(const uint8_t* a) {
    if (a[telegram::kStatus] != 0) return bcresult::kInvalidLogin;
    // Without the required version the bus controller asks for none.
    if (a[telegram::kLen] < 8) return bcresult::kOk;
    // LEN 8 is the shortest that contains both numbers, bytes 6 to 9.
    const int major = GetU16Be(a + 6), minor = GetU16Be(a + 8);
    int numbers[3];
    ProgramVersionNumbers(numbers);
    // The second number counts only when the first ones are equal: if 5.10 is required, 5.9 is
    // refused and 6.0 accepted. The program's third number plays no part.
    if (numbers[0] < major || (numbers[0] == major && numbers[1] < minor)) {
        char text[96];
        std::snprintf(text, sizeof text, "Please use a Koprana software version > %d.%02d!", major,
                      minor);
        VersionRequiredText = text;
        return bcresult::kVersionTooOld;
    }
    return bcresult::kOk;
}

}  // namespace

// The order matters: the closing checksum runs from LEN to the last payload byte and so includes
// the status byte written just before. A telegram of LEN 3 has no payload and no second checksum.
void bc::SealFrame(uint8_t* t) {
    const uint8_t len = t[telegram::kLen];
    t[telegram::kStatus] = telegram::Complement(t, 2, 4);
    if (len > 3) {
        size_t l = FrameBodyLength(len);
        t[l + 2] = telegram::Complement(t, 2, l + 1);
    }
}

bool bc::FrameChecksumValid(const uint8_t* a) {
    const uint8_t len = a[telegram::kLen];
    // Such a short answer carries no closing checksum to compare.
    if (len <= 3) return true;
    size_t l = FrameBodyLength(len);
    return telegram::Complement(a, 2, l + 1) == a[l + 2];
}

void TQ7_Socket::Create() {
    // Closing first drops the previous link and its login, so a new link starts as not logged in.
    Close();
    link_ = Factory() ? Factory()() : std::make_unique<TcpSocket>();
}

bool TQ7_Socket::Connect(const std::string& address, uint16_t port) {
    return link_ && link_->Connect(address, port);
}

void TQ7_Socket::Close() {
    if (link_) link_->Close();
    link_.reset();
    loggedIn = false;
    connected = 0;
}

void TQ7_Socket::PollClose() {
    // Only an established login is looked at: a connect still under way reads as not
    // connected, and the login itself sees its own failures.
    if (!closed && loggedIn && link_ && link_->IsOpen() && link_->PeerClosed()) OnClose();
}

TQ7_Socket& BcSocket() {
    static TQ7_Socket socket;
    return socket;
}

// Takes effect at the next Create; a link that already exists stays in use.
void SetTcpLinkFactory(std::function<std::unique_ptr<TcpLink>()> factory) {
    Factory() = std::move(factory);
}

// Collects up to three groups of digits, whatever separates them: "5.12.3" gives 5, 12 and 3.
// Groups that are absent stay 0.
void ProgramVersionNumbers(int numbers[3]) {
    numbers[0] = numbers[1] = numbers[2] = 0;
    int group = -1, digits = 0;
    bool inNumber = false;
    for (const char* p = ProgramVersion; *p && group < 3; ++p) {
        if (std::isdigit(static_cast<unsigned char>(*p))) {
            if (!inNumber) {
                // A fourth group ends the scan before it could be written past the array.
                if (++group == 3) break;
                digits = 0;
                inNumber = true;
            }
            // Digits after the fourth are skipped, which holds each number to 9999 and lets it fit
            // the 16 bits of the login payload.
            if (digits++ < 4) numbers[group] = numbers[group] * 10 + (*p - '0');
        } else {
            inNumber = false;
        }
    }
}

// `t` and `a` must have the full kTelegramBufferSize and kAnswerBufferSize, as both may be cleared
// to that size. For file commands the caller has already set LEN and payload; status and login
// telegrams are built here from nothing.
int BcCommand(uint8_t* t, uint8_t command, uint8_t* a) {
    std::memset(a, 0, bc::kAnswerBufferSize);
    if (command == bc::kStatus || command == bc::kLogin) {
        std::memset(t, 0, bc::kTelegramBufferSize);
        t[telegram::kLen] = command == bc::kStatus ? 3 : 57;
        if (command == bc::kLogin) BuildLoginPayload(t);
    }
    t[0] = telegram::kSendStart0;
    t[1] = telegram::kSendStart1;
    t[telegram::kAddress] = bc::kAddress;
    t[telegram::kCommand] = command;
    // Sealing comes last because the checksums cover LEN, address, command and payload.
    bc::SealFrame(t);

    TQ7_Socket& socket = BcSocket();
    TcpLink* link = socket.Link();
    // IsOpen is tested first, so the link is not dereferenced when the socket is closed.
    if (!socket.IsOpen() || !DrainStale(*link)) {
        socket.Close();
        return bcresult::kNoConnection;
    }
    const size_t size = bc::FrameBodyLength(t[telegram::kLen]) + 3;
    long sent = SendAll(*link, t, size);
    TraceSend(sent, sent < 0 ? link->LastError() : 0);
    if (sent < 0) {
        socket.Close();
        return bcresult::kNoConnection;
    }

    switch (ReceiveFrame(*link, a, bc::kMaxAnswer, bc::kAnswerWaitMs)) {
        case Received::kComplete: break;
        // The connection stays open; an answer that arrives late is thrown away by the next
        // command's DrainStale.
        case Received::kTimeout: return bcresult::kTimeout;
        case Received::kDropped: socket.Close(); return bcresult::kNoConnection;
        case Received::kGarbled:
            // Not an answer of the bus controller: nothing of it can be trusted.
            DrainStale(*link);
            return bcresult::kTimeout;
    }
    // Only a sound answer to this command counts; anything else is as good as none.
    if (a[0] != telegram::kAnswerStart0 || a[telegram::kAddress] != bc::kAddress ||
        a[telegram::kCommand] != command || !bc::FrameChecksumValid(a))
        return bcresult::kTimeout;

    switch (command) {
        case bc::kStatus: return StatusAnswer(a);
        case bc::kLogin: return LoginAnswer(a);
        default: return a[telegram::kStatus] != 0 ? bcresult::kFileRefused : bcresult::kOk;
    }
}

// `t` goes out unchanged, so it must be complete with its checksums. A failed login returns
// BcEnsureLogin's own code, the later failures a code from `result`.
int BcTunnel(const uint8_t* t, uint8_t* a) {
    if (int r = BcEnsureLogin(); r != 0) return r;
    TQ7_Socket& socket = BcSocket();
    TcpLink* link = socket.Link();
    if (!DrainStale(*link) || SendAll(*link, t, telegram::FrameSize(t)) < 0) {
        socket.Close();
        return result::kNoConnection;
    }
    // Received into a local buffer, so `a` gets nothing but a frame that passed the tests below
    // and fits it.
    uint8_t frame[bc::kMaxAnswer] = {};
    switch (ReceiveFrame(*link, frame, bc::kMaxAnswer, bc::kTunnelWaitMs)) {
        case Received::kComplete: break;
        case Received::kTimeout: std::memset(a, 0, 10); return result::kNoAnswer;
        case Received::kDropped: socket.Close(); return result::kNoConnection;
        case Received::kGarbled: DrainStale(*link); return result::kInvalidAnswer;
    }
    const size_t size = bc::FrameBodyLength(frame[telegram::kLen]) + 3;
    // The comparison with the sent telegram comes before the size test, so an echo is reported as
    // switched off whatever its length.
    if (size == telegram::FrameSize(t) && std::memcmp(frame, t, size) == 0)
        return result::kSwitchedOff;
    if (size > bc::kMaxTunnelAnswer) return result::kInvalidAnswer;
    std::memcpy(a, frame, size);
    return result::kOk;
}

}  // namespace koprana
