#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/TcpSocket.h"

namespace koprana {

// The fourth-generation bus controller reached over TCP: its own commands to bus address
// 242 and the frames they travel in. Commands with a LEN above 240 are long blocks whose
// length is (LEN AND 0x0F) x 128.
namespace bc {
inline constexpr uint8_t kAddress = 242;
inline constexpr uint8_t kStatus = 0xD6, kLogin = 0xD7, kFileOpen = 0xD9, kFileRead = 0xDA,
                         kFileWrite = 0xDB;
// A long write block is 1027 bytes on the wire.
inline constexpr size_t kTelegramBufferSize = 1040;
inline constexpr size_t kAnswerBufferSize = 1500;
inline constexpr size_t kMaxAnswer = 1050;       // the longest answer taken from the link
inline constexpr size_t kMaxTunnelAnswer = 150;  // the longest tunnelled device answer
inline constexpr size_t kBlockData = 1017;       // file bytes per read or write block
inline constexpr uint8_t kLongBlockLen = 248;    // 8 x 128 = 1024
inline constexpr uint16_t kDefaultPort = 2001;
inline constexpr uint32_t kAnswerWaitMs = 5500;
inline constexpr uint32_t kTunnelWaitMs = 3100;

// The L of a LEN: the bytes from 3 up to the checksum's position minus one.
inline size_t FrameBodyLength(uint8_t len) {
    return len > 240 ? static_cast<size_t>(len & 0x0F) * 128 : len;
}
// Header check and, when LEN > 3, the checksum at L+2.
void SealFrame(uint8_t* t);
// Whether the checksum at L+2 matches (a frame of LEN 3 carries none).
bool FrameChecksumValid(const uint8_t* frame);
}  // namespace bc

// The results of the bus-controller link, beside 0 for success.
using BcLoginResult = int;
namespace bcresult {
inline constexpr BcLoginResult kOk = 0;
inline constexpr BcLoginResult kNoConnection = 248;        // port not reachable, link dropped
inline constexpr BcLoginResult kCancelled = 257;           // login or IP change declined
inline constexpr BcLoginResult kTimeout = 258;             // no answer within 5500 ms
inline constexpr BcLoginResult kInvalidLogin = 259;        // user name or password invalid
inline constexpr BcLoginResult kUpdatesActive = 260;       // the bus controller is updating
inline constexpr BcLoginResult kDeclined = 261;            // declined by the user
inline constexpr BcLoginResult kFileRefused = 262;         // a file command was refused
inline constexpr BcLoginResult kFileNotReadable = 263;     // the file is empty or missing there
inline constexpr BcLoginResult kVersionTooOld = 264;       // this program is older than required
inline constexpr BcLoginResult kReplacementsActive = 265;  // initialisations or replacements
}  // namespace bcresult

// The one socket to the bus controller. Used non-blocking and polled; the two flags stand
// for the notifications a connection gives: connected, and closed (also set when a login is
// refused or declined, so the main window closes the link).
class TQ7_Socket {
public:
    // Makes a fresh link object (closing any old one).
    void Create();
    // Starts the connect; false when it failed at once.
    bool Connect(const std::string& address, uint16_t port);
    bool IsOpen() const { return link_ && link_->IsOpen(); }
    // Closes the connection without any telegram; the login is gone with it.
    void Close();
    TcpLink* Link() { return link_.get(); }

    void OnConnect() { connected = 1; }
    void OnClose() { closed = 1; }
    // Looks whether the bus controller closed the connection (a restart, the network) and
    // gives the close notification when it did.
    void PollClose();

    int32_t connected = 0;
    int32_t closed = 0;
    bool loggedIn = false;  // the login on this connection succeeded

private:
    std::unique_ptr<TcpLink> link_;
};

TQ7_Socket& BcSocket();

// Where new links come from: real sockets, or a test's double. Null restores the sockets.
void SetTcpLinkFactory(std::function<std::unique_ptr<TcpLink>()> factory);

// The bus controller's port; only tests change it.
extern uint16_t BcTcpPort;
// "Next time-shared RF-Channel at the ... !" from the last status answer, or empty.
extern std::string TimeSharedRfMessage;
// The id of the project stored on the bus controller, from the last status answer (0: none).
extern uint32_t BcStoredProjectId;
// The active spare-card replacements fetched at login, as shown to the person.
extern std::string ReplacementText;
// The status bar's online pane is to be refreshed.
extern int32_t OnlinePaneRefresh;

// Sends one of the bus controller's own commands and takes its answer. Status and login
// build their telegram here; the file commands come with LEN and payload filled in. The
// answer buffer holds bc::kAnswerBufferSize bytes. Returns 0 or a BcLoginResult.
int BcCommand(uint8_t* telegram, uint8_t command, uint8_t* answer);

// The three numbers of the program's version text, missing ones 0.
void ProgramVersionNumbers(int numbers[3]);

}  // namespace koprana
