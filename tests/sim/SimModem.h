#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/SerialPort.h"
#include "sim/HeadEnd.h"

namespace koprana::sim {

// A dial-up modem on the PC's COM port with the head-end on the far side of its line. In
// command mode it answers AT command lines (echo, quiet, verbose or numeric result codes,
// OK and ERROR, dial, hang-up, back online); once a dial connects it passes the bytes
// between the PC and the head-end until "+++" with a second of silence on either side
// brings it back to command mode. Time is the program clock's tick, given by the caller.
class ModemModel {
public:
    enum class DialOutcome { kConnect, kBusy, kNoCarrier, kNoDialtone, kSilent };

    explicit ModemModel(HeadEnd& headEnd) : headEnd_(headEnd) {}

    // --- behaviour, set by the test ---
    bool echo = true;
    bool quiet = false;
    bool verbose = true;
    DialOutcome dialOutcome = DialOutcome::kConnect;
    uint32_t dialDelayMs = 12000;
    // A "RINGING" line halfway through the dial, before its result.
    bool ringing = false;
    // Faults: a modem that sends nothing at all; one that puts this many bytes of chatter
    // before every result; a line that drops after this many telegrams (-1: never).
    bool silent = false;
    size_t chatterBytes = 0;
    int dropAfterTelegrams = -1;
    // Raw bytes a command line (as received, without CR) is answered with instead of its
    // result; a dial sends them when its call would end.
    std::map<std::string, std::string> canned;
    // Time between a telegram and the head-end's answer on the line.
    uint32_t responseMs = 20;

    // Bytes from the PC at `now`.
    void Input(const uint8_t* data, size_t size, uint32_t now);
    // Bytes for the PC that are due at `now`, and taking them.
    size_t DueCount(uint32_t now);
    std::vector<uint8_t> Take(size_t max, uint32_t now);

    // A connection stands, and the modem passes data (not in command mode).
    bool CarrierUp() const { return carrier_; }
    bool DataMode() const { return dataMode_; }
    // Every command line received (without its CR), and the last number dialled.
    const std::vector<std::string>& Commands() const { return commands_; }
    const std::string& Dialled() const { return dialled_; }
    int Telegrams() const { return telegrams_; }
    // Every byte the PC sent, in order.
    const std::string& Received() const { return received_; }
    void ClearReceived() { received_.clear(); }

private:
    enum Code {
        kOk = 0,
        kConnect = 1,
        kRing = 2,
        kNoCarrier = 3,
        kError = 4,
        kNoDialtone = 6,
        kBusy = 7
    };
    void Update(uint32_t now);
    void CommandByte(uint8_t b, uint32_t now);
    void Execute(const std::string& line, uint32_t now);
    void DataBytes(const uint8_t* data, size_t size, uint32_t now);
    void Result(Code code, uint32_t at, const std::string& text = {});
    void Emit(const std::string& bytes, uint32_t at);
    void EmitBytes(const std::vector<uint8_t>& bytes, uint32_t at);

    HeadEnd& headEnd_;
    std::multimap<uint32_t, uint8_t> out_;  // due tick -> byte, in order of sending
    std::string line_;
    std::string received_;
    std::vector<std::string> commands_;
    std::string dialled_;
    bool carrier_ = false;
    bool dataMode_ = false;
    bool dialling_ = false;
    uint32_t dialDue_ = 0;
    uint32_t lastData_ = 0;
    int pluses_ = 0;
    bool escapePending_ = false;
    uint32_t escapeAt_ = 0;
    int telegrams_ = 0;
};

// The modem on a serial line inside the test process, on the program clock.
class SimModemLine final : public SerialLine {
public:
    explicit SimModemLine(ModemModel& modem) : modem_(modem) {}
    bool SetBaudRate(int baud) override {
        baud_ = baud;
        return true;
    }
    bool Write(const uint8_t* data, size_t length) override;
    int Queued() override;
    size_t Read(uint8_t* buffer, size_t max) override;
    int BaudRate() const { return baud_; }

private:
    ModemModel& modem_;
    int baud_ = 0;
};

// The modem behind a pseudo-terminal: the program opens the slave side as the modem's COM
// port.
class PtyModem {
public:
    explicit PtyModem(ModemModel& modem) : modem_(modem) {}
    ~PtyModem();
    PtyModem(const PtyModem&) = delete;
    PtyModem& operator=(const PtyModem&) = delete;

    bool Open();
    const std::string& SlavePath() const { return slavePath_; }
    // Takes what the program wrote (waiting at most `waitMs` of real time for it) and
    // writes what the modem has to say by now on the program clock.
    void Serve(int waitMs);

private:
    ModemModel& modem_;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace koprana::sim
