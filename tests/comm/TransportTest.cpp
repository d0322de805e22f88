#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "comm/BusSpeed.h"
#include "comm/BusTelegram.h"
#include "comm/CommFixture.h"
#include "comm/LineReceiver.h"
#include "sim/PtyHeadEnd.h"
#include "toolkit/WinTypes.h"

namespace koprana {
namespace {

using Bytes = std::vector<uint8_t>;

class TransportTest : public CommTest {
protected:
    TransportTest() {
        AddUnit(0, 3);
        PlaceCard(0, 0, 120);
    }
    // Card status telegram for slot 1 of the unit at address 3.
    static void StatusTelegram(uint8_t* t) {
        telegram::BeginTelegram(t, 5, 3, 0xE8);
        t[6] = 1;
        telegram::SealTelegram(t);
    }
};

TEST_F(TransportTest, NoiseBeforeTheStartBytesIsSkipped) {
    for (Bytes noise : {Bytes{0x00, 0x13, 0x55}, Bytes{0xAA, 0x07, 0xAA}, Bytes{0xAA}}) {
        headEnd.Inject(sim::Fault::Noise(noise));
        headEnd.ClearReceived();
        uint8_t data[8] = {};
        headEnd.UnitAt(3)->slots[0].status = {1, 2, 3, 4};
        EXPECT_EQ(Request(0, 0xE8, 0, data), 0);
        EXPECT_EQ(Bytes(data, data + 4), (Bytes{1, 2, 3, 4}));
        EXPECT_EQ(headEnd.Received().size(), 1u) << "taken at the first attempt";
    }
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(TransportTest, PortStaysOpenUntilAnAnswerFails) {
    EXPECT_EQ(Request(0, 0xE8), 0);
    EXPECT_EQ(Request(0, 0xE8), 0);
    EXPECT_EQ(opens, 2);  // the interface check, then one port for both requests
    EXPECT_EQ(openedNames.back(), "COM1");

    headEnd.Inject(sim::Fault::Fragment(9, 3));
    host.Expect("The received data are fragmentary!\n\nRetry?", IDNO);
    uint32_t start = clock.TickCount();
    EXPECT_EQ(Request(0, 0xE8), result::kFragmentary);
    EXPECT_EQ(clock.TickCount() - start, 3 * 3000 + 1200 + 500);
    EXPECT_EQ(opens, 4);  // closed after each fragment, opened afresh for the next attempt
}

TEST_F(TransportTest, AnIdlePortIsClosedAfterTenTicks) {
    BusBaudRate = 115200;
    headEnd.UnitAt(3)->speedCode = 6;  // the unit listens at the raised speed
    EXPECT_EQ(Request(0, 0xE8), 0);
    const int opened = opens;
    for (int tick = 0; tick < 10; ++tick) ComPortIdleTick();
    EXPECT_EQ(Request(0, 0xE8), 0);
    EXPECT_EQ(opens, opened) << "an exchange starts the count again";
    for (int tick = 0; tick < 10; ++tick) ComPortIdleTick();
    EXPECT_EQ(BusBaudRate, 115200);
    ComPortIdleTick();
    EXPECT_EQ(BusBaudRate, 19200);
    headEnd.UnitAt(3)->speedCode = 0;
    EXPECT_EQ(Request(0, 0xE8), 0);
    EXPECT_EQ(opens, opened + 1) << "closed by the eleventh tick";

    // A run at the raised speed keeps its port and speed however long it pauses, so the
    // units are switched back at the speed they listen at.
    ASSERT_EQ(SetBusBaudRate(nullptr, 0, 0, 115200), 0);
    const int raised = opens;
    for (int tick = 0; tick < 20; ++tick) ComPortIdleTick();
    EXPECT_EQ(BusBaudRate, 115200);
    EXPECT_EQ(SetBusBaudRate(nullptr, 0, 0, 19200), 0);
    EXPECT_EQ(opens, raised);
    EXPECT_EQ(headEnd.UnitAt(3)->speedCode, 0);
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(TransportTest, TrailingBytesDoNotSpoilThisOrTheNextAnswer) {
    headEnd.Inject(sim::Fault::Trailing({0xAA, 0x55, 0x09}));
    EXPECT_EQ(Request(0, 0xE8), 0);
    EXPECT_EQ(Request(0, 0xE8), 0);
    EXPECT_TRUE(host.Prompts().empty());
}

TEST_F(TransportTest, LongAnswerIsCutTo147) {
    Bytes raw{0xAA, 0x55, 200};
    raw.resize(203, 0x31);
    headEnd.Inject(sim::Fault::Raw(raw));
    uint8_t t[200] = {}, a[200] = {};
    StatusTelegram(t);
    EXPECT_EQ(SerialTransfer("COM1", t, a), 0);
    EXPECT_EQ(a[2], 147);
    EXPECT_EQ(a[149], 0x31);
    EXPECT_EQ(a[150], 0);
}

TEST_F(TransportTest, QuitKeyEndsTheWait) {
    host.SetKeyDown('Q', true);
    host.Expect("Device with bus address 3 does not reply!", IDNO);
    uint32_t start = clock.TickCount();
    EXPECT_EQ(Request(0, 0xE8), result::kNoAnswer);
    EXPECT_EQ(clock.TickCount() - start, 1200u + 500u);
}

TEST_F(TransportTest, AnswerWaits) {
    uint8_t t[200] = {}, a[200] = {};
    struct Case {
        uint8_t command;
        bool probe, shortOnce;
        uint32_t wait;
    };
    for (Case c : {Case{0xE8, false, false, 3000}, Case{0xE7, false, false, 5000},
                   Case{0xE7, true, false, 500}, Case{0xE7, false, true, 800}}) {
        telegram::BeginTelegram(t, 3, 40, c.command);  // nobody at address 40
        telegram::SealTelegram(t);
        ProbeMode = c.probe;
        ShortReplyWaitOnce = c.shortOnce;
        uint32_t start = clock.TickCount();
        EXPECT_EQ(SerialTransfer("COM1", t, a), result::kNoAnswer);
        EXPECT_EQ(clock.TickCount() - start, c.wait) << int(c.command);
        EXPECT_EQ(ShortReplyWaitOnce, 0);
    }
}

TEST_F(TransportTest, PortThatCannotBeOpened) {
    refuseOpen = true;
    host.Expect("Interface Error!", IDOK);
    EXPECT_EQ(Request(0, 0xE8), result::kNoInterface);
    EXPECT_EQ(host.Prompts()[0].text, "COM1 cannot be opened!");
    EXPECT_EQ(InterfaceChecked, 0);
    EXPECT_TRUE(headEnd.Received().empty());

    // The port vanished after the check: the transfer reports a port error.
    InterfaceChecked = 1;
    host.Expect("COM-Port Error!\nPlease check the setup of the COM-Port!\n\nRetry?", IDNO);
    EXPECT_EQ(Request(0, 0xE8), result::kComPortError);
}

// A COM port is given to one holder at a time, as the system gives it.
class ExclusiveLine : public SerialLine {
public:
    ExclusiveLine(sim::HeadEnd& headEnd, int& holders) : line_(headEnd, 0), holders_(holders) {
        ++holders_;
    }
    ~ExclusiveLine() override { --holders_; }
    bool SetBaudRate(int baud) override { return line_.SetBaudRate(baud); }
    bool Write(const uint8_t* data, size_t length) override { return line_.Write(data, length); }
    int Queued() override { return line_.Queued(); }
    size_t Read(uint8_t* buffer, size_t max) override { return line_.Read(buffer, max); }

private:
    sim::SimSerialLine line_;
    int& holders_;
};

// The interface is checked again after the project's settings changed, while the program
// still holds the port open from the requests before.
TEST_F(TransportTest, TheInterfaceCheckTakesThePortTheProgramHolds) {
    int holders = 0;
    SetSerialLineOpener([&](const std::string&) -> std::unique_ptr<SerialLine> {
        if (holders > 0) return nullptr;
        return std::make_unique<ExclusiveLine>(headEnd, holders);
    });
    EXPECT_EQ(Request(0, 0xE8), 0);
    InterfaceChecked = 0;
    EXPECT_EQ(Request(0, 0xE8), 0);
    EXPECT_TRUE(host.Prompts().empty());
    EXPECT_EQ(InterfaceChecked, 1);
    CloseSerialPort();
    EXPECT_EQ(holders, 0);
}

class UsbTransportTest : public TransportTest {
protected:
    UsbTransportTest() : usb(headEnd) {
        std::strcpy(InterfaceName, "USB  ");
        UsbDevicePresent = 1;
        SetUsbInterface(&usb);
    }
    sim::SimUsb usb;
};

TEST_F(UsbTransportTest, TelegramsTravelIn32ByteReports) {
    Bytes block(40, 0);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
    headEnd.SetAnswer(3, 0x04, block);
    uint8_t data[152] = {24};
    EXPECT_EQ(Request(0, 0x04, 0, data), 0);  // LEN 29: one report
    data[0] = 25;
    EXPECT_EQ(Request(0, 0x04, 0, data), 0);  // LEN 30: two
    EXPECT_EQ(usb.ReportsPerTelegram(), (std::vector<int>{1, 2}));
    // The answer (LEN 44) came in two reports.
    EXPECT_EQ(data[0], 39);
    EXPECT_EQ(Bytes(data + 1, data + 40), Bytes(block.begin() + 1, block.end()));
    EXPECT_EQ(opens, 0);
}

TEST_F(UsbTransportTest, EchoAndOversizedAnswersAreRefused) {
    for (int i = 0; i < 3; ++i) headEnd.Inject(sim::Fault::Echo());
    host.Expect("The device is switched 'OFF'!\n\nRetry?", IDNO);
    EXPECT_EQ(Request(0, 0xE8), result::kSwitchedOff);

    Bytes raw{0xAA, 0x55, 150, 3, 0xE8, 0};
    raw.resize(153, 0);
    for (int i = 0; i < 3; ++i) headEnd.Inject(sim::Fault::Raw(raw));
    host.Expect("The received data are invalid!\n\nRetry?", IDNO);
    EXPECT_EQ(Request(0, 0xE8), result::kInvalidAnswer);
}

// The USB box's answer waits: half a second while probing, except for a telegram with 0xC3
// in byte 8, which keeps the full wait of its command.
TEST_F(UsbTransportTest, AnswerWaits) {
    uint8_t t[200] = {}, a[200] = {};
    struct Case {
        uint8_t command, byte8;
        bool probe;
        uint32_t wait;
    };
    for (Case c :
         {Case{0xE8, 0x00, false, 3000}, Case{0xE7, 0x00, false, 5000}, Case{0xE7, 0x00, true, 500},
          Case{0xE8, 0xC3, true, 3000}, Case{0xE7, 0xC3, true, 5000}}) {
        telegram::BeginTelegram(t, 7, 40, c.command);  // nobody at address 40
        t[8] = c.byte8;
        telegram::SealTelegram(t);
        ProbeMode = c.probe;
        uint32_t start = clock.TickCount();
        EXPECT_EQ(UsbTransfer(t, a), result::kNoAnswer) << int(c.command) << " " << int(c.byte8);
        EXPECT_EQ(clock.TickCount() - start, c.wait) << int(c.command) << " " << int(c.byte8);
    }
}

TEST_F(UsbTransportTest, MissingBoxIsReportedOnEveryRequest) {
    UsbDevicePresent = 0;
    host.Expect("Information", IDOK).Expect("No compatible USB device is connected!", IDOK);
    EXPECT_EQ(Request(0, 0xE8), result::kNoInterface);
    EXPECT_EQ(Request(0, 0xE8), result::kNoInterface);
}

TEST_F(TransportTest, ModemLine) {
    ModemOnline = 1;
    // No modem port: nothing goes out, and that is not success.
    host.Expect("Interface Error!", IDNO);
    EXPECT_EQ(Request(0, 0xE8), result::kModemNoAnswer);
    EXPECT_EQ(host.Prompts()[0].text, "The modem does not reply!\n\nRetry?");

    sim::SimSerialLine modem(headEnd, 40);
    ModemPortHandle = &modem;
    uint8_t data[8] = {};
    headEnd.UnitAt(3)->slots[0].status = {9, 8, 7, 6};
    EXPECT_EQ(Request(0, 0xE8, 0, data), 0);
    EXPECT_EQ(data[0], 9);
    EXPECT_EQ(opens, 0);

    // A fragment is waited for 2000 ms longer than on the COM port.
    uint8_t t[200] = {}, a[200] = {};
    StatusTelegram(t);
    headEnd.Inject(sim::Fault::Fragment(8));
    uint32_t start = clock.TickCount();
    EXPECT_EQ(ModemTransfer(a, t), result::kFragmentary);
    EXPECT_EQ(clock.TickCount() - start, 40u + 5000u);
}

// A unit that answers after the wait: its late answer reaches the line while the program has
// moved on, and must not be taken as the answer of the next telegram.
TEST_F(TransportTest, ModemLateAnswerIsNotTakenForTheNextOne) {
    PlaceCard(0, 1, 120);
    headEnd.UnitAt(3)->slots[0].status = {1, 2, 3, 4};
    headEnd.UnitAt(3)->slots[1].status = {9, 9, 9, 9};
    sim::SimSerialLine modem(headEnd, 40);
    ModemPortHandle = &modem;
    ModemOnline = 1;

    // The first attempt's answer comes 3540 ms after its telegram: after that attempt gave up,
    // before the silent retry goes out. The retry and the next request get their own answers.
    headEnd.Inject(sim::Fault::Delay(3500));
    uint8_t data[8] = {};
    EXPECT_EQ(Request(0, 0xE8, 0, data), 0);
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{1, 2, 3, 4}));
    clock.Sleep(1000);
    EXPECT_EQ(Request(0, 0xE8, 1, data), 0);
    EXPECT_EQ(Bytes(data, data + 4), (Bytes{9, 9, 9, 9}));

    // A single exchange: slot 0 gets no answer in time, slot 1 then gets its own.
    uint8_t t[200] = {}, a[200] = {};
    StatusTelegram(t);
    headEnd.Inject(sim::Fault::Delay(3500));
    EXPECT_EQ(ModemTransfer(a, t), result::kNoAnswer);
    clock.Sleep(1000);
    t[6] = 2;
    telegram::SealTelegram(t);
    EXPECT_EQ(ModemTransfer(a, t), 0);
    EXPECT_EQ(Bytes(a + 6, a + 11), (Bytes{2, 9, 9, 9, 9}));
    EXPECT_EQ(modem.Pending(), 0u);
    EXPECT_TRUE(host.Prompts().empty());
}

// The modem line sets no limit on LEN: the whole answer comes off the line (what lies beyond
// the answer buffer is dropped), and the request refuses it as invalid data.
TEST_F(TransportTest, ModemTakesLongAnswersWholeOffTheLine) {
    sim::SimSerialLine modem(headEnd, 40);
    ModemPortHandle = &modem;
    uint8_t t[200] = {};
    StatusTelegram(t);
    for (uint8_t len : {uint8_t{160}, uint8_t{250}}) {
        Bytes raw{0xAA, 0x55, len};
        raw.resize(len + 3u, 0x31);
        headEnd.Inject(sim::Fault::Raw(raw));
        struct {
            uint8_t answer[200];
            uint8_t beyond[64];
        } buffer{};
        EXPECT_EQ(ModemTransfer(buffer.answer, t), 0) << int(len);
        EXPECT_EQ(buffer.answer[2], len);
        EXPECT_EQ(buffer.answer[std::min(len + 2, 199)], 0x31);
        EXPECT_EQ(Bytes(buffer.beyond, buffer.beyond + 64), Bytes(64, 0));
        EXPECT_EQ(modem.Pending(), 0u);
    }

    ModemOnline = 1;
    Bytes raw{0xAA, 0x55, 160};
    raw.resize(163, 0x31);
    for (int i = 0; i < 3; ++i) headEnd.Inject(sim::Fault::Raw(raw));
    host.Expect("The received data are invalid!\n\nRetry?", IDNO);
    EXPECT_EQ(Request(0, 0xE8), result::kInvalidAnswer);
    EXPECT_EQ(modem.Pending(), 0u);
}

// A line whose driver reports waiting bytes but hands none over ends in a fragment once the
// wait has passed (the answer's first bytes come after the telegram went out).
TEST_F(TransportTest, LineThatDeliversNothingEndsTheWait) {
    class StuckLine final : public SerialLine {
    public:
        bool SetBaudRate(int) override { return true; }
        bool Write(const uint8_t*, size_t) override {
            written = true;
            return true;
        }
        int Queued() override { return written ? 4 : 0; }
        size_t Read(uint8_t* buffer, size_t max) override {
            static const uint8_t kHead[] = {0xAA, 0x55, 0x05};
            if (at < sizeof kHead) {
                buffer[0] = kHead[at++];
                return 1;
            }
            // Give up after a while so that a receiver that never looks at the clock ends.
            if (++emptyReads < 100000) return 0;
            std::fill_n(buffer, max, 0);
            return max;
        }
        bool written = false;
        size_t at = 0;
        size_t emptyReads = 0;
    } line;
    ModemPortHandle = &line;
    uint8_t t[200] = {}, a[200] = {};
    StatusTelegram(t);
    uint32_t start = clock.TickCount();
    EXPECT_EQ(ModemTransfer(a, t), result::kFragmentary);
    EXPECT_EQ(clock.TickCount() - start, 3000u + 2000u);
}

// A line that never stops talking, one byte a millisecond (with or without a pause for the
// reader between bytes), and never says 0xAA 0x55: the hunt for the answer still ends once
// the wait has passed since the write (plus the one restart the first 0xAA gives), on the
// COM port's receiver and through the modem.
TEST_F(TransportTest, ALineThatKeepsTalkingEndsTheHunt) {
    class TalkingLine final : public SerialLine {
    public:
        TalkingLine(Clock& clock, Bytes pattern, bool gapless)
            : clock_(clock), pattern_(std::move(pattern)), gapless_(gapless) {}
        bool SetBaudRate(int) override { return true; }
        bool Write(const uint8_t*, size_t) override {
            written_ = true;
            return true;
        }
        // It starts talking once the telegram went out (what was queued before is taken off).
        int Queued() override {
            return written_ && (gapless_ || clock_.TickCount() != last_) ? 1 : 0;
        }
        size_t Read(uint8_t* buffer, size_t max) override {
            if (max == 0 || Queued() == 0) return 0;
            last_ = clock_.TickCount();
            buffer[0] = pattern_[at_++ % pattern_.size()];
            if (gapless_) clock_.Sleep(1);  // the byte took its time on the line
            return 1;
        }

    private:
        Clock& clock_;
        Bytes pattern_;
        bool gapless_;
        bool written_ = false;
        size_t at_ = 0;
        uint32_t last_ = ~0u;
    };
    uint8_t t[200] = {}, a[200] = {};
    StatusTelegram(t);
    for (const bool gapless : {false, true}) {
        for (const Bytes& pattern : {Bytes{0x13}, Bytes{0xAA, 0x00}, Bytes{0xAA}}) {
            SCOPED_TRACE(::testing::Message() << pattern.size() << (gapless ? " gapless" : ""));
            TalkingLine line(clock, pattern, gapless);
            uint32_t start = clock.TickCount();
            EXPECT_EQ(ReceiveLineAnswer(line, t, a, LineReceiveSpec{}), result::kNoAnswer);
            EXPECT_LE(clock.TickCount() - start, 2u * 3000u);
            TalkingLine modemLine(clock, pattern, gapless);
            ModemPortHandle = &modemLine;
            start = clock.TickCount();
            EXPECT_EQ(ModemTransfer(a, t), result::kNoAnswer);
            EXPECT_LE(clock.TickCount() - start, 2u * 5000u);
            ModemPortHandle = nullptr;
        }
    }
}

// Every phase of an answer (start bytes, LEN, the rest) gets the whole wait anew: a unit that
// answers late and slowly is still heard in full.
TEST_F(TransportTest, EachPhaseOfTheAnswerGetsTheWholeWait) {
    class SlowLine final : public SerialLine {
    public:
        // Each byte with the time after the start at which it arrives.
        SlowLine(Clock& clock, std::vector<std::pair<uint32_t, uint8_t>> bytes)
            : clock_(clock), start_(clock.TickCount()), bytes_(std::move(bytes)) {}
        bool SetBaudRate(int) override { return true; }
        bool Write(const uint8_t*, size_t) override { return true; }
        int Queued() override {
            return at_ < bytes_.size() && clock_.TickCount() - start_ >= bytes_[at_].first ? 1 : 0;
        }
        size_t Read(uint8_t* buffer, size_t max) override {
            if (max == 0 || Queued() == 0) return 0;
            buffer[0] = bytes_[at_++].second;
            return 1;
        }

    private:
        Clock& clock_;
        uint32_t start_;
        std::vector<std::pair<uint32_t, uint8_t>> bytes_;
        size_t at_ = 0;
    };
    uint8_t t[200] = {}, a[200] = {};
    StatusTelegram(t);
    SlowLine line(
        clock,
        {{2900, 0xAA}, {5800, 0x55}, {8700, 0x03}, {11600, 0x03}, {11600, 0xE8}, {11600, 0x00}});
    EXPECT_EQ(ReceiveLineAnswer(line, t, a, LineReceiveSpec{}), 0);
    EXPECT_EQ(Bytes(a, a + 7), (Bytes{0xAA, 0x55, 0x03, 0x03, 0xE8, 0x00, 0x00}));
}

// The program's own serial port on a real pseudo-terminal, the head-end on the far side.
TEST_F(TransportTest, CardRecordThroughAPseudoTerminal) {
    sim::PtyHeadEnd pty(headEnd);
    ASSERT_TRUE(pty.Open());
    ::setenv("KOPRANA_COM7", pty.SlavePath().c_str(), 1);
    std::strcpy(InterfaceName, "COM7");
    SetSerialLineOpener(nullptr);
    sim::ServingClock serving(clock, [&] { pty.Serve(2); });
    ScopedClock clockGuard(serving);

    uint8_t* r = Card(0, 0).Bytes();
    const size_t fields[] = {27, 28, 36, 37, 38, 40, 41, 42, 43, 44, 45, 833, 834, 835, 842, 851};
    for (size_t off : fields)
        r[off] = static_cast<uint8_t>(0x0A + off % 0x70);  // 0x0A, 0x0D, 0x11 too
    Bytes written(r, r + CardRecord::kSize);
    ASSERT_EQ(Request(0, 0x03, 0), 0);
    for (size_t off : fields) r[off] = 0;
    headEnd.Inject(sim::Fault::Noise({0x13, 0x11, 0x55, 0xAA}));
    ASSERT_EQ(Request(0, 0x00, 0), 0);
    for (size_t off : fields) EXPECT_EQ(r[off], written[off]) << "+" << off;
    EXPECT_TRUE(host.Prompts().empty());
    CloseSerialPort();
    ::unsetenv("KOPRANA_COM7");
}

}  // namespace
}  // namespace koprana
