#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/TcpSocket.h"
#include "sim/HeadEnd.h"

namespace koprana::sim {

// The fourth-generation bus controller's TCP service: status, login, file transfer with a
// small file store, and the tunnel that passes the program's telegrams to the simulated
// head-end once a login succeeded. Nothing runs by itself: Poll() accepts, reads and
// answers what is there and returns at once, so a test drives it from the program clock
// (ServingClock) on its own thread.
class BusControllerSim {
public:
    explicit BusControllerSim(HeadEnd& headEnd) : headEnd_(headEnd) {}

    // Listens on 127.0.0.1; port 0 takes a free port (see Port()). The program's own port
    // is 2001.
    bool Listen(uint16_t port = 0);
    uint16_t Port() const { return listener_.Port(); }
    // Stops listening: connects are refused from now on.
    void StopListening() { listener_.Close(); }
    // Closes the connection to the program.
    void Drop();
    bool Connected() const { return client_ != nullptr; }

    void Poll();

    // --- what the bus controller holds and reports ----------------------------------------
    std::string userName = "admin";
    std::string password = "tq7";
    uint8_t statusFlags = 0;  // bit 0 updates, 1 RF channel planned, 2 replacements
    std::string plannedTime = "240120252230";  // ddmmyyyyhhmm
    uint32_t projectId = 0;
    bool reportProjectId = true;  // the status answer carries the id (LEN 25, else 17)
    int requiredMajor = 6, requiredMinor = 80;
    bool reportRequiredVersion = true;  // the login answer carries it (LEN 8, else 4)
    std::map<std::string, std::vector<uint8_t>> files;
    // A read of a file it does not hold is refused (as a bus controller without a project
    // does) rather than answered with size 0.
    bool refuseMissingFiles = false;

    // --- faults ----------------------------------------------------------------------------
    size_t chunk = 0;  // answers leave in chunks of this size, one per poll (0: whole)
    std::optional<size_t> dropAtReadOffset;    // the read of this offset drops the connection
    std::optional<size_t> silentAtReadOffset;  // the read of this offset gets no answer
    std::optional<size_t> refuseAtReadOffset;  // the read of this offset is refused
    std::optional<size_t> shortAtReadOffset;   // the read of this offset lacks its last byte

    // --- what happened ---------------------------------------------------------------------
    bool loggedIn = false;
    int connections = 0;
    int logins = 0;
    std::vector<std::vector<uint8_t>> received;  // every sound frame, in order
    std::vector<std::string> written;            // names of the files written whole, in order
    std::vector<std::vector<uint8_t>> ReceivedCommands(uint8_t command) const;

    // An answer frame of the bus controller: a long block when it does not fit a short one.
    static std::vector<uint8_t> Frame(uint8_t command, uint8_t status,
                                      const std::vector<uint8_t>& data);

private:
    void Handle(const std::vector<uint8_t>& frame);
    std::optional<std::vector<uint8_t>> Answer(const std::vector<uint8_t>& frame);
    void Queue(std::vector<uint8_t> bytes, uint32_t delayMs = 0);
    void Stored(const std::string& name, std::vector<uint8_t> bytes);

    HeadEnd& headEnd_;
    TcpListener listener_;
    std::unique_ptr<TcpSocket> client_;
    std::vector<uint8_t> in_;
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> out_;  // due tick, bytes

    std::string openName_;
    bool openForWrite_ = false;
    bool openForRead_ = false;
    size_t openSize_ = 0;
    std::vector<uint8_t> writing_;
    size_t nextWriteOffset_ = 0;
};

}  // namespace koprana::sim
