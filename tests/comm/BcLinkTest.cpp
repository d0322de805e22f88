/*
 * Checks login, file transfer and tunnelled device requests over the TCP link to the bus
 * controller, mostly against a simulated one and in a few tests against stub links that stay
 * pending or give fixed answers. BcEnsureLogin shows the dialog, connects, asks for the status,
 * sends the login and then looks for a replacement list; it returns 0 or a result code. A refused
 * login closes the link, so the next attempt shows the dialog again. The link, the dialog's fields
 * and the stored project id are shared globals, so tests reset or close the link where they need a
 * fresh login. Dialogs and messages are queued before the call that raises them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BcFixture.h"
#include "comm/BusTelegram.h"
#include "project/Windows1252.h"
#include "toolkit/Controls.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// The program is version 6.80. The major number decides first: 5.99 is accepted although 99 is
// above 80, and 7.0 is refused although 0 is below it. An equal version is accepted, so 6.81 is
// the lowest refusal within major 6.
TEST_F(BcTest, LoginSendsTheProgramVersionAndHonoursTheRequiredOne) {
    struct Case {
        int major, minor;
        int result;
    };
    for (Case c : {Case{6, 81, bcresult::kVersionTooOld}, Case{6, 80, 0}, Case{5, 99, 0},
                   Case{7, 0, bcresult::kVersionTooOld}}) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        // An accepted login leaves the link open, and BcEnsureLogin would then return 0 without
        // showing a dialog. Each version has to be tried from a closed link.
        ResetLink();
        bc.received.clear();
        bc.requiredMajor = c.major;
        bc.requiredMinor = c.minor;
        if (c.result != 0) host.Expect("Please use a Koprana software version > ", IDOK);
        EXPECT_EQ(Login(), c.result);
        host.VerifyAllUsed();
    }
}

TEST_F(BcTest, LoginTelegramAndVersionMessage) {
    bc.requiredMinor = 81;
    ConfirmLoginDialog();
    host.Expect("Please use a Koprana software version > 6.81!", IDOK);
    EXPECT_EQ(BcEnsureLogin(), bcresult::kVersionTooOld);
    EXPECT_EQ(host.Prompts().back().type, unsigned{MB_OK | MB_ICONINFORMATION});

    auto logins = bc.ReceivedCommands(bc::kLogin);
    ASSERT_EQ(logins.size(), 1u);
    const Bytes& t = logins[0];
    ASSERT_EQ(t.size(), 60u);
    // The third byte is the telegram's size less 3, so 60 bytes give 57. The sixth is the negated
    // sum of the three bytes before it: 57 + 242 + 0xD7 is 514, its low byte is 2, and the
    // negation is 0xFE.
    EXPECT_EQ(Bytes(t.begin(), t.begin() + 6),
              (Bytes{0x55, 0xAA, 57, 242, 0xD7, static_cast<uint8_t>(-(57 + 242 + 0xD7))}));
    EXPECT_EQ(std::string(t.begin() + 6, t.begin() + 11), "admin");
    // The user name starts at byte 6 and the password at 21, which leaves 15 bytes for the name.
    EXPECT_EQ(std::string(t.begin() + 21, t.begin() + 24), "tq7");
    // Three numbers of two bytes each, high byte first: 6, 80 and 0, the same three that
    // ProgramVersionNumbers gives. A new program version changes these bytes and the version cases
    // above together.
    EXPECT_EQ(Bytes(t.begin() + 53, t.begin() + 59), (Bytes{0, 6, 0, 80, 0, 0}));
    // The status went first, as a six-byte telegram.
    ASSERT_EQ(bc.received.size(), 2u);
    // The same rules for an empty telegram: 6 - 3 is 3, and 3 + 242 + 0xD6 is 459, low byte 0xCB,
    // negated 0x35.
    EXPECT_EQ(bc.received[0],
              (Bytes{0x55, 0xAA, 3, 242, 0xD6, static_cast<uint8_t>(-(3 + 242 + 0xD6))}));

    // The refused login left nothing open: the next attempt asks again.
    EXPECT_FALSE(BcSocket().IsOpen());
    EXPECT_EQ(BcSocket().closed, 1);
    bc.requiredMinor = 80;
    EXPECT_EQ(Login(), 0);
    EXPECT_TRUE(BcSocket().IsOpen());
    EXPECT_EQ(BcSocket().closed, 0);
    EXPECT_EQ(BcEnsureLogin(), 0) << "logged in: no second dialog";
}

// A refused login closes the link at once; the device request that wanted it returns the
// result without retrying it over a link that never logged in.
TEST_F(BcTest, WrongPasswordClosesTheLinkAndStopsTheRequest) {
    AddUnit(0, 5);
    bc.password = "other";
    ConfirmLoginDialog();
    host.Expect("User name or password invalid!", IDOK);
    EXPECT_EQ(Request(0, 0xE8), bcresult::kInvalidLogin);
    EXPECT_EQ(bc.logins, 1);
    EXPECT_FALSE(BcSocket().IsOpen());
    EXPECT_TRUE(headEnd.Received().empty());

    // Every result of the link from 257 on comes back at once.
    bc.password = "tq7";
    bc.requiredMinor = 99;
    ConfirmLoginDialog();
    host.Expect("Please use a Koprana software version", IDOK);
    EXPECT_EQ(Request(0, 0xE8), bcresult::kVersionTooOld);
    // The count rises for the version refusal too, because the required version comes with the
    // answer to a login telegram. The cancelled dialog that follows ends the request before the
    // head-end hears of it.
    EXPECT_EQ(bc.logins, 2);
    host.ExpectDialog(IDD_BC_LOGIN);  // cancelled
    EXPECT_EQ(Request(0, 0xE8), bcresult::kCancelled);
    EXPECT_TRUE(headEnd.Received().empty());
}

// Bit 0x01 stands for updates and 0x04 for initializations or replacements. With 0x05 both are set
// and the updates message wins. The status is judged before the login telegram goes out, which is
// why the login count is still 0 at the end.
TEST_F(BcTest, StatusFlagsRefuseTheLogin) {
    struct Case {
        uint8_t flags;
        const char* message;
        int result;
    };
    for (Case c : {Case{0x01, "Updates active!\n\nPlease retry later!", bcresult::kUpdatesActive},
                   Case{0x05, "Updates active!", bcresult::kUpdatesActive},
                   Case{0x04, "Initializations or replacements are active!\n\nPlease retry later!",
                        bcresult::kReplacementsActive}}) {
        ResetLink();
        bc.statusFlags = c.flags;
        ConfirmLoginDialog();
        host.Expect(c.message, IDOK);
        EXPECT_EQ(BcEnsureLogin(), c.result);
        EXPECT_EQ(host.Prompts().back().type, unsigned{MB_OK | MB_ICONINFORMATION});
        EXPECT_FALSE(BcSocket().IsOpen());
        EXPECT_EQ(BcSocket().closed, 1) << "left to be closed";
    }
    EXPECT_EQ(bc.logins, 0);
}

TEST_F(BcTest, TimeSharedChannelAsksBeforeLogin) {
    bc.statusFlags = 0x02;
    ConfirmLoginDialog();
    host.Expect(
        "Attention, during a online connection no time-shared RF-Channels are executed!\n\n"
        "Next time-shared RF-Channel at the 24.01.2025 at 22:30 !\n\nDo TQ 7 Login?",
        IDNO);
    // Declining empties TimeSharedRfMessage as well as closing the link; accepting the same
    // question keeps the text for later use.
    EXPECT_EQ(BcEnsureLogin(), bcresult::kDeclined);
    EXPECT_TRUE(TimeSharedRfMessage.empty());
    EXPECT_FALSE(BcSocket().IsOpen());

    ConfirmLoginDialog();
    host.Expect("Do TQ 7 Login?", IDYES);
    EXPECT_EQ(BcEnsureLogin(), 0);
    EXPECT_EQ(TimeSharedRfMessage, "Next time-shared RF-Channel at the 24.01.2025 at 22:30 !");
}

// The stored project's identity is compared at the first login after a project was set up.
TEST_F(BcTest, ProjectIdentityIsCheckedAtEveryLogin) {
    Settings().SetI32(ProjectSettings::kProjectIdentity, 0x1234ABCD);
    bc.projectId = 0x1234ABCE;
    ASSERT_EQ(BcProjectIdCheckPending, 1);
    ConfirmLoginDialog();
    host.Expect(
        "Attention, the local open project differs from\nthe project stored on the TQ-7!"
        "\n\nContinue anyway?",
        IDNO);
    EXPECT_EQ(BcEnsureLogin(), bcresult::kDeclined);
    EXPECT_FALSE(BcSocket().IsOpen());

    ConfirmLoginDialog();
    host.Expect("Continue anyway?", IDYES);
    EXPECT_EQ(BcEnsureLogin(), 0);
    EXPECT_EQ(BcStoredProjectId, 0x1234ABCEu);
    BcCloseLink();
    // Asked again at the next login: the bus controller may hold yet another project now.
    ConfirmLoginDialog();
    host.Expect("Continue anyway?", IDYES);
    EXPECT_EQ(BcEnsureLogin(), 0);
    host.VerifyAllUsed();

    // The same identity, or a status answer too short to carry one, asks nothing.
    BcProjectIdCheckPending = 1;
    Settings().SetI32(ProjectSettings::kProjectIdentity, 0x1234ABCE);
    BcCloseLink();
    EXPECT_EQ(Login(), 0);
    BcProjectIdCheckPending = 1;
    // Identity 7 would differ from an absent identity read as 0, so this login would ask if a
    // short answer were compared at all. BcStoredProjectId drops back to 0, and the value from the
    // earlier login does not linger.
    Settings().SetI32(ProjectSettings::kProjectIdentity, 7);
    bc.reportProjectId = false;
    BcCloseLink();
    EXPECT_EQ(Login(), 0);
    EXPECT_EQ(BcStoredProjectId, 0u);
}

// The simulated bus controller demands 6.99, which would refuse 6.80, but leaves the demand out of
// its answer. The login may judge just what the answer carries.
TEST_F(BcTest, LoginAnswerWithoutRequiredVersionIsAccepted) {
    bc.reportRequiredVersion = false;
    bc.requiredMinor = 99;
    EXPECT_EQ(Login(), 0);
}

TEST_F(BcTest, LoginDialogNeedsAddressUserAndPassword) {
    Settings().SetText(ProjectSettings::kBcIpAddress, 16, "");
    host.ExpectDialog(IDD_BC_LOGIN, [](Dialog& d) {
        EXPECT_EQ(d.FocusedId(), IDC_BC_IP_ADDRESS);
        // The typed name is cut at 15 characters, the room it has in the login telegram.
        d.Ctrl<Edit>(IDC_BC_USER_NAME).UserType("admin-with-a-long-name");
        EXPECT_EQ(d.GetDlgItemText(IDC_BC_USER_NAME), "admin-with-a-lo");
        // An address ending in 0 raises the message and keeps the dialog open, so the same dialog
        // can be corrected and confirmed. As the project's own address is empty, no question about
        // a mismatch follows.
        d.Ctrl<IpAddressCtrl>(IDC_BC_IP_ADDRESS).UserSetAddress(127, 0, 0, 0);
        d.Ctrl<Edit>(IDC_BC_PASSWORD).UserType("tq7");
        d.Press(IDOK);
        EXPECT_FALSE(d.IsEnded()) << "fourth field 0";
        d.Ctrl<IpAddressCtrl>(IDC_BC_IP_ADDRESS).UserSetAddress(127, 0, 0, 1);
        d.SetDlgItemText(IDC_BC_USER_NAME, "admin");
        d.Press(IDOK);
    });
    host.Expect("Please enter a valid IP-Address, user name and password!", IDOK);
    EXPECT_EQ(BcEnsureLogin(), 0);
    EXPECT_EQ(Settings().Text(ProjectSettings::kBcIpAddress, 16), "127.0.0.1")
        << "stored in the project";
}

TEST_F(BcTest, EnteredAddressReplacesTheProjectsAfterAsking) {
    Settings().SetText(ProjectSettings::kBcIpAddress, 16, "10.0.0.9");
    ProjectModified = 0;
    auto enter = [](Dialog& d) {
        d.Ctrl<IpAddressCtrl>(IDC_BC_IP_ADDRESS).UserSetAddress(127, 0, 0, 1);
        d.Press(IDOK);
    };
    host.ExpectDialog(IDD_BC_LOGIN, enter);
    host.Expect(
        "The entered IP-Address (127.0.0.1) does not match with the IP-Address "
        "(10.0.0.9) of the project data!",
        IDCANCEL);
    // Cancel leaves both the project's address and its modified mark alone, so the second attempt
    // meets the same mismatch and is asked again.
    EXPECT_EQ(BcEnsureLogin(), bcresult::kCancelled);
    EXPECT_EQ(Settings().Text(ProjectSettings::kBcIpAddress, 16), "10.0.0.9");
    EXPECT_EQ(ProjectModified, 0);
    host.ExpectDialog(IDD_BC_LOGIN, enter);
    host.Expect("does not match", IDOK);
    EXPECT_EQ(BcEnsureLogin(), 0);
    EXPECT_EQ(Settings().Text(ProjectSettings::kBcIpAddress, 16), "127.0.0.1");
    EXPECT_EQ(ProjectModified, 1) << "the address taken over is saved with the project";
}

TEST_F(BcTest, TransmitFileLoginConfirmsItself) {
    BC_Login& dialog = BcLoginDialog();
    dialog.confirmOnOpen = true;
    // The callback presses nothing: with confirmOnOpen set, the dialog ends by itself within the
    // 10 ms that the host runs. The flag is used up by this one login.
    host.ExpectDialog(IDD_BC_LOGIN, [this](Dialog& d) {
        host.RunFor(10);
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(BcEnsureLogin(), 0);
    EXPECT_FALSE(dialog.confirmOnOpen);
}

TEST_F(BcTest, ServerThatDoesNotAcceptGivesNoConnection) {
    AddUnit(0, 5);
    bc.StopListening();
    const std::string text =
        "No connection to (127.0.0.1 - Port " + std::to_string(BcTcpPort) + ")!";
    // Two messages come from two levels: the login names the port, and the request then asks
    // whether to retry. Answering No ends the request with the general result code, not with one
    // of the link's own.
    ConfirmLoginDialog();
    host.Expect(text, IDOK);
    host.Expect("No connection to (127.0.0.1)!\n\nRetry?", IDNO);
    const uint32_t start = clock.TickCount();
    EXPECT_EQ(Request(0, 0xE8), result::kNoConnection);
    EXPECT_LT(clock.TickCount() - start, 1200u) << "never retried silently";
    EXPECT_EQ(host.Prompts()[0].type, unsigned{MB_OK | MB_ICONEXCLAMATION});
    EXPECT_FALSE(BcSocket().IsOpen());
}

// A link whose connect never completes: 301 polls 10 ms apart, then "no connection".
class PendingLink final : public TcpLink {
public:
    bool Connect(const std::string&, uint16_t) override { return open_ = true; }
    ConnectState PollConnect() override {
        // The count is static because the factory hands the link over to the socket and the test
        // keeps no pointer to it. The test sets it to 0 before the login.
        ++polls;
        return ConnectState::kPending;
    }
    long Send(const uint8_t*, size_t) override { return -1; }
    long Receive(uint8_t*, size_t) override { return -1; }
    // A socket whose connect is under way reads as not connected.
    bool PeerClosed() override { return true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int LastError() const override { return 0; }
    static inline int polls = 0;

private:
    bool open_ = false;
};

TEST_F(BcTest, ConnectThatNeverCompletesGivesUpAfter301Polls) {
    PendingLink::polls = 0;
    SetTcpLinkFactory([] { return std::make_unique<PendingLink>(); });
    ConfirmLoginDialog();
    host.Expect("No connection to (127.0.0.1 - Port", IDOK);
    const uint32_t start = clock.TickCount();
    EXPECT_EQ(BcEnsureLogin(), bcresult::kNoConnection);
    EXPECT_EQ(PendingLink::polls, 301);
    // An exact time can be demanded because the clock belongs to the test: 301 polls of 10 ms are
    // 3010 ms.
    EXPECT_EQ(clock.TickCount() - start, 3010u);
    EXPECT_FALSE(BcSocket().IsOpen());
}

// A bus controller that takes the connection and answers each command with what `answer`
// gives for it (nothing: no answer).
class AnsweringLink final : public TcpLink {
public:
    using Answer = std::function<Bytes(const uint8_t* telegram)>;
    explicit AnsweringLink(Answer answer) : answer_(std::move(answer)) {}
    bool Connect(const std::string&, uint16_t) override { return open_ = true; }
    ConnectState PollConnect() override { return ConnectState::kConnected; }
    long Send(const uint8_t* bytes, size_t size) override {
        // The answer is made at the moment of sending and replaces whatever was still unread, so
        // an answer not yet collected is lost with the next telegram.
        pending_ = answer_(bytes);
        return static_cast<long>(size);
    }
    long Receive(uint8_t* buffer, size_t size) override {
        // A small buffer gets the front part and the rest waits for the next call. With nothing
        // pending the result is 0 while PeerClosed stays false, so the caller sees silence and not
        // a closed link.
        const size_t n = std::min(size, pending_.size());
        std::copy_n(pending_.begin(), n, buffer);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
        return static_cast<long>(n);
    }
    bool PeerClosed() override { return false; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    int LastError() const override { return 0; }

private:
    Answer answer_;
    bool open_ = false;
    Bytes pending_;
};

// A status request without an answer is no connection; the answer to another command is no
// answer to the login. Either way the link is closed again.
TEST_F(BcTest, LoginWithoutItsAnswerClosesTheLink) {
    struct Case {
        Bytes answer;
        const char* message;
        int result;
    };
    // Answers start with 0xAA 0x55, the reverse of a request. The second row is given to every
    // telegram: it satisfies the status request, and the login then receives a status answer,
    // which ends in the timeout.
    const Case cases[] = {
        {{}, "No connection to (127.0.0.1 - Port", bcresult::kNoConnection},
        {{0xAA, 0x55, 3, 242, bc::kStatus, 0}, "Login-Timeout!", bcresult::kTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetTcpLinkFactory([answer = c.answer] {
            return std::make_unique<AnsweringLink>([answer](const uint8_t*) { return answer; });
        });
        ConfirmLoginDialog();
        host.Expect(c.message, IDOK);
        EXPECT_EQ(BcEnsureLogin(), c.result);
        host.VerifyAllUsed();
        EXPECT_FALSE(BcSocket().IsOpen());
    }
}

// A status answer without its flag byte reports nothing active: the byte behind its header is
// the checksum, whatever bits it has. The login goes on.
TEST_F(BcTest, AStatusAnswerWithoutFlagsReportsNothingActive) {
    SetTcpLinkFactory([] {
        return std::make_unique<AnsweringLink>([](const uint8_t* t) {
            const uint8_t command = t[telegram::kCommand];
            Bytes a{0xAA, 0x55, command == bc::kStatus ? uint8_t{4} : uint8_t{3}, 242, command, 0};
            // By the negated sum used in the telegrams above, 4 + 242 + 0xD6 + 0 is 460, so this
            // checksum is 0x34. Read as flags, its 0x04 bit would report active replacements and
            // refuse the login.
            if (command == bc::kStatus) a.push_back(telegram::Complement(a.data(), 2, 5));
            return a;
        });
    });
    ConfirmLoginDialog();
    EXPECT_EQ(BcEnsureLogin(), 0);
    host.VerifyAllUsed();
    EXPECT_TRUE(BcSocket().IsOpen());
}

// The main window's tick asks whether the bus controller closed the link; a connect still
// under way (the tick runs in the login's waits) is no closed link.
TEST_F(BcTest, AConnectUnderWayIsNoClosedLink) {
    SetTcpLinkFactory([] { return std::make_unique<PendingLink>(); });
    TQ7_Socket& socket = BcSocket();
    socket.Create();
    ASSERT_TRUE(socket.Connect("127.0.0.1", 2001));
    socket.PollClose();
    EXPECT_EQ(0, socket.closed);
    // The mark is set by hand on a link that is still pending. The link reports its peer as closed
    // both times, so the different outcomes of the two PollClose calls come from loggedIn alone.
    socket.loggedIn = true;  // a login on it; now the close counts
    socket.PollClose();
    EXPECT_EQ(1, socket.closed);
    socket.Close();
    socket.closed = 0;
}

TEST_F(BcTest, TunnelledCardRead) {
    AddUnit(0, 5);
    sim::Card& card = PlaceCard(0, 2, 64);
    for (size_t i = 1; i < 14; ++i) card.config[i] = static_cast<uint8_t>(0x20 + i);
    ASSERT_EQ(Login(), 0);
    EXPECT_EQ(Request(0, 0x00, 2), 0);
    EXPECT_EQ(Card(0, 2).Type(), 64);
    // Config bytes 1 to 13 land at 27 to 39 of the card's record.
    for (size_t i = 1; i < 14; ++i) EXPECT_EQ(Card(0, 2).U8(26 + i), 0x20 + i) << i;
    EXPECT_EQ(headEnd.Received().back()[4], 0x00);

    // An empty slot and a unit that does not answer, through the same tunnel.
    EXPECT_EQ(Request(0, 0x00, 4), result::kCardNotPresent);
    headEnd.Inject(sim::Fault::NoAnswer(3));
    host.Expect("Device with bus address 5 does not reply!", IDNO);
    const uint32_t start = clock.TickCount();
    EXPECT_EQ(Request(0, 0xE8, 2), result::kNoAnswer);
    // Three attempts of 3100 ms make 9300, and with 1200 and 500 the lower bound is 11000 ms. The
    // fault is set for three telegrams so that no attempt gets through.
    EXPECT_GE(clock.TickCount() - start, 3 * 3100u + 1200u + 500u);
    // A late answer of the last attempt is not taken for the next one.
    headEnd.Inject(sim::Fault::Delay(3500));
    card.status = {1, 2, 3, 4};
    uint8_t data[160] = {};
    EXPECT_EQ(Request(0, 0xE8, 2, data), 0);
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(bc.logins, 1);
}

TEST_F(BcTest, AnswersSplitAcrossReadsAreCollected) {
    AddUnit(0, 5);
    PlaceCard(0, 0, 64).status = {9, 8, 7, 6};
    // Pieces of 3 bytes split even a six-byte telegram. The setting comes before the login, so the
    // status and login answers have to be pieced together too.
    bc.chunk = 3;
    ASSERT_EQ(Login(), 0);
    uint8_t data[160] = {};
    EXPECT_EQ(Request(0, 0xE8, 0, data), 0);
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{9, 8, 7, 6}));
}

TEST_F(BcTest, DroppedLinkIsReportedAndLoggedInAgain) {
    AddUnit(0, 5);
    PlaceCard(0, 0, 64);
    ASSERT_EQ(Login(), 0);
    bc.Drop();
    // Yes to the retry leads through a full new login, so the dialog must be queued as well; the
    // second connection shows that the broken link was not used again.
    host.Expect("No connection to (127.0.0.1)!\n\nRetry?", IDYES);
    ConfirmLoginDialog();
    EXPECT_EQ(Request(0, 0xE8, 0), 0);
    EXPECT_EQ(bc.connections, 2);
}

TEST_F(BcTest, UploadGoesInLongBlocks) {
    const Bytes content = Pattern(2035);
    WriteFile(fs::path(ProgramDir) / "export.dat", content);
    ASSERT_EQ(Login(), 0);
    EXPECT_EQ(BcFileTransfer("export.dat", bcfile::kModeToBusController, bcfile::kPlain, false), 0);

    auto open = bc.ReceivedCommands(bc::kFileOpen);
    ASSERT_EQ(open.size(), 2u);  // the replacement list at login, then this file
    // The length is 9 plus the 10 characters of the name. Behind the header come 0x01, the file
    // size in three bytes, 00 07 F3 for 2035, and the length of the name.
    EXPECT_EQ(Bytes(open[1].begin() + 2, open[1].begin() + 11),
              (Bytes{9 + 10, 242, 0xD9, static_cast<uint8_t>(-(19 + 242 + 0xD9)), 0x01, 0x00, 0x07,
                     0xF3, 10}));
    auto blocks = bc.ReceivedCommands(bc::kFileWrite);
    ASSERT_EQ(blocks.size(), 3u);
    // A block is 6 bytes of header, 3 of offset, 1017 of data and one at the end, 1027 in all. The
    // size 2035 is 2 * 1017 + 1, chosen so that the third block carries a single byte. Blocks keep
    // their full length, so the receiver needs the size from the open telegram to cut the file
    // right.
    const size_t offsets[] = {0, 1017, 2034};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i].size(), 1027u);
        EXPECT_EQ(blocks[i][2], 248);
        size_t offset = (blocks[i][6] << 16) | (blocks[i][7] << 8) | blocks[i][8];
        EXPECT_EQ(offset, offsets[i]);
    }
    EXPECT_EQ(blocks[2][9], content[2034]);
    EXPECT_EQ(blocks[2][10], 0) << "the rest of the last block is empty";
    EXPECT_EQ(bc.files["export.dat"], content);

    // Project and LCN files are sent from the project's own path.
    ProjectPath = (fs::path(ProgramDir) / "site.m24").string();
    WriteFile(ProjectPath, Pattern(10));
    WriteFile(fs::path(ProgramDir) / "site.lcn", Pattern(3));
    // For these two kinds the name given is the one on the bus controller. The content comes from
    // ProjectPath, for the LCN file with the extension changed to .lcn.
    EXPECT_EQ(BcFileTransfer("remote.m24", 1, bcfile::kProject, false), 0);
    EXPECT_EQ(BcFileTransfer("remote.lcn", 1, bcfile::kLcn, false), 0);
    EXPECT_EQ(bc.files["remote.m24"], Pattern(10));
    EXPECT_EQ(bc.files["remote.lcn"], Pattern(3));

    host.Expect("File to be exported cannot be opened!\n\n (" + ProgramDir + "/missing.dat)", IDOK);
    EXPECT_EQ(BcFileTransfer("missing.dat", 1, bcfile::kPlain, false), 1);
    ProjectPath.clear();
}

TEST_F(BcTest, DownloadArrivesWholeOrNotAtAll) {
    const Bytes content = Pattern(3000);
    bc.files["Astra.sat"] = content;
    bc.chunk = 200;  // every block arrives in several reads
    ASSERT_EQ(Login(), 0);
    const fs::path target = fs::path(BcImportDir()) / "Satelliten" / "Astra.sat";
    EXPECT_EQ(BcFileTransfer("Astra.sat", 0, bcfile::kDatabase, false), 0);
    EXPECT_EQ(ReadFile(target), content);
    // 3000 bytes take three reads, 1017 + 1017 + 966.
    EXPECT_EQ(bc.ReceivedCommands(bc::kFileRead).size(), 3u);

    // The link breaks off in the second block: the earlier file stays as it was.
    bc.files["Astra.sat"] = Pattern(2500);
    bc.dropAtReadOffset = 1017;
    EXPECT_EQ(BcFileTransfer("Astra.sat", 0, bcfile::kDatabase, false), bcresult::kNoConnection);
    EXPECT_EQ(ReadFile(target), content);
    // One entry in the folder means that the broken download left no partial file beside the old
    // one.
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator{}),
              1);
    EXPECT_FALSE(BcSocket().IsOpen());

    // A new file that breaks off leaves nothing.
    bc.files["Hotbird.sat"] = Pattern(2500);
    ConfirmLoginDialog();
    EXPECT_EQ(BcFileTransfer("Hotbird.sat", 0, bcfile::kDatabase, true), bcresult::kNoConnection);
    EXPECT_FALSE(fs::exists(target.parent_path() / "Hotbird.sat"));
    EXPECT_EQ(std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator{}),
              1);
    // A block that arrives short of its data fails the download: its checksum is no data.
    bc.dropAtReadOffset.reset();
    bc.shortAtReadOffset = 1017;
    // The second block should bring the remaining 50 bytes. When it comes short, the byte in the
    // last data place is the checksum, and accepting it would give a file of the right size with a
    // wrong end.
    bc.files["Eutelsat.sat"] = Pattern(1017 + 50);
    ConfirmLoginDialog();
    EXPECT_EQ(BcFileTransfer("Eutelsat.sat", 0, bcfile::kDatabase, true), bcresult::kFileRefused);
    EXPECT_FALSE(fs::exists(target.parent_path() / "Eutelsat.sat"));
}

TEST_F(BcTest, FileTheBusControllerCannotRead) {
    ASSERT_EQ(Login(), 0);
    // The last argument true keeps back the message that the next call, with false, has to show;
    // the result code is the same for both.
    EXPECT_EQ(BcFileTransfer("none.txt", 0, bcfile::kPlain, true), bcresult::kFileNotReadable);
    host.Expect("The file \"none.txt\" to be imported cannot be read by the bus controller!", IDOK);
    EXPECT_EQ(BcFileTransfer("none.txt", 0, bcfile::kPlain, false), bcresult::kFileNotReadable);
    EXPECT_FALSE(fs::exists(fs::path(BcImportDir()) / "none.txt"));
    // The bus controller's names are Windows-1252.
    host.Expect("The file \"T\u00FCrksat.sat\" to be imported", IDOK);
    EXPECT_EQ(BcFileTransfer("T\xFCrksat.sat", 0, bcfile::kPlain, false),
              bcresult::kFileNotReadable);
}

TEST_F(BcTest, NamesFromTheBusControllerStayInTheImportFolder) {
    ASSERT_EQ(Login(), 0);
    bc.received.clear();
    for (const char* name : {"../escape.txt", "a/b.txt", "..", "c:\\x.txt", ""}) {
        host.Expect("File to be imported cannot be saved!", IDOK);
        // These names are refused before a telegram is sent, which the empty list of received
        // telegrams proves. The message appears although the last argument is true, unlike the one
        // for an unreadable file.
        EXPECT_EQ(BcFileTransfer(name, 0, bcfile::kPlain, true), 1) << name;
    }
    EXPECT_TRUE(bc.received.empty());
}

TEST_F(BcTest, ReplacementListShownAtLogin) {
    bc.files["replace_status.txt"] = {};
    // A Card line holds unit address, card, new unit address and new card, so 5,3,7,2 reads as
    // unit 005 card 3 to unit 007 card 2. The Unit line adds nothing to the text shown.
    const std::string list = "Card,5,3,7,2\r\nUnit,1,1,1,1\r\nCard,12,8,1,1\r\n";
    bc.files["replace_status.txt"].assign(list.begin(), list.end());
    ConfirmLoginDialog();
    host.Expect(
        "Some functions of the Koprana are disabled because\nof the following active replacements "
        "(Web-Interface):\n\nBase unit Addr.005, Card #3 --> Base unit Addr. 007, Card #2\n"
        "Base unit Addr.012, Card #8 --> Base unit Addr. 001, Card #1\n",
        IDOK);
    EXPECT_EQ(BcEnsureLogin(), 0);
    EXPECT_EQ(ReplacementMode, 1);
    EXPECT_EQ(host.Prompts().back().text, ReplacementText);

    // Without a list there is nothing to show and no replacement mode.
    bc.files.clear();
    BcCloseLink();
    EXPECT_EQ(Login(), 0);
    EXPECT_EQ(ReplacementMode, 0);

    // A long list is shown in whole lines up to about 950 characters: 14 of these 20.
    std::string many;
    for (int i = 0; i < 20; ++i) many += "Card,5,3,7,2\r\n";
    bc.files["replace_status.txt"].assign(many.begin(), many.end());
    BcCloseLink();
    ConfirmLoginDialog();
    host.Expect("Some functions of the Koprana are disabled", IDOK);
    EXPECT_EQ(BcEnsureLogin(), 0);
    // The heading has 106 characters and 3 line breaks, and each entry adds 61 characters. After
    // 13 entries the text is at 899, still below 950, so a 14th goes in and ends it at 960.
    EXPECT_EQ(std::count(ReplacementText.begin(), ReplacementText.end(), '\n'), 3 + 14);
}

TEST_F(BcTest, TraceRecordsWhatWasSent) {
    TraceMode = 1;
    ASSERT_EQ(Login(), 0);
    ASSERT_GE(SentTraceLines.size(), 2u);
    // The two sizes are those of the status telegram, 6 bytes, and of the login telegram, 60
    // bytes, in the order they are sent.
    EXPECT_EQ(SentTraceLines[0], "Send = 6");
    EXPECT_EQ(ReplyTraceLines[0], "Send-Error= 0");
    EXPECT_EQ(SentTraceLines[1], "Send = 60");
}

TEST(ProgramVersion, NumbersOfTheVersionText) {
    int n[3];
    // The login tests rest on these numbers: the limits 6.80 and 6.81 and the version bytes in the
    // login telegram have to move with them.
    ProgramVersionNumbers(n);
    EXPECT_EQ(n[0], 6);
    EXPECT_EQ(n[1], 80);
    EXPECT_EQ(n[2], 0);
}

}  // namespace
}  // namespace koprana
