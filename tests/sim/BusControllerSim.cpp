/*
 * Plays the network side of the bus controller, driven by Poll: it accepts a connection, collects
 * bytes, cuts out frames, has Handle deal with them and sends the replies whose time has come.
 * Handle passes commands 0xD6 to 0xDB for address 242 to Answer and, after a login, the rest to
 * the head-end. The open file is remembered between frames, so 0xD9 must come before 0xDA or 0xDB,
 * and a login with 0xD7 before all three. Replies leave in the order they were queued, even when a
 * later one is due earlier.
 */
#include "sim/BusControllerSim.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Clock.h"

namespace koprana::sim {

namespace {

constexpr uint8_t kAddress = 242;
// With the three offset bytes and the four bytes of address, command, status and checksum this
// fills 1024 bytes, eight blocks of 128.
constexpr size_t kBlockData = 1017;

// Above 240 the low four bits count blocks of 128 bytes: 0xF8 is 1024. A plain 240 is still a byte
// count.
size_t BodyLength(uint8_t len) {
    return len > 240 ? static_cast<size_t>(len & 0x0F) * 128 : len;
}

// Both ends are included. The result brings the sum to 0 modulo 256: 3, 242 and 214 add up to 459,
// which leaves 203, so the checksum is 53.
uint8_t Negated(const std::vector<uint8_t>& b, size_t from, size_t to) {
    unsigned sum = 0;
    for (size_t i = from; i <= to; ++i) sum += b[i];
    return static_cast<uint8_t>(-sum);
}

size_t Get24(const std::vector<uint8_t>& t, size_t at) {
    return (static_cast<size_t>(t[at]) << 16) | (static_cast<size_t>(t[at + 1]) << 8) | t[at + 2];
}

std::string Field(const std::vector<uint8_t>& t, size_t at, size_t width) {
    std::string s(reinterpret_cast<const char*>(t.data() + at), width);
    return s.substr(0, s.find('\0'));
}

}  // namespace

bool BusControllerSim::Listen(uint16_t port) {
    return listener_.Listen(port);
}

void BusControllerSim::Drop() {
    client_.reset();
    loggedIn = false;
    in_.clear();
    out_.clear();
}

std::vector<uint8_t> BusControllerSim::Frame(uint8_t command, uint8_t status,
                                             const std::vector<uint8_t>& data) {
    if (data.size() + 4 <= 240) return HeadEnd::Frame(kAddress, command, status, data);
    // Rounds up to whole blocks: 237 data bytes make 241 with the four around them, too many for
    // the short form, so two blocks, LEN 0xF2. LEN has room for 15 blocks at most, that is 1916
    // data bytes.
    const size_t blocks = (data.size() + 4 + 127) / 128;
    const size_t body = blocks * 128;
    std::vector<uint8_t> f(body + 3, 0);
    f[0] = 0xAA;
    f[1] = 0x55;
    f[2] = static_cast<uint8_t>(0xF0 | blocks);
    f[3] = kAddress;
    f[4] = command;
    f[5] = status;
    std::copy(data.begin(), data.end(), f.begin() + 6);
    f[body + 2] = Negated(f, 2, body + 1);
    return f;
}

std::vector<std::vector<uint8_t>> BusControllerSim::ReceivedCommands(uint8_t command) const {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : received)
        if (f[3] == kAddress && f[4] == command) out.push_back(f);
    return out;
}

void BusControllerSim::Queue(std::vector<uint8_t> bytes, uint32_t delayMs) {
    if (!bytes.empty()) out_.emplace_back(TheClock().TickCount() + delayMs, std::move(bytes));
}

void BusControllerSim::Stored(const std::string& name, std::vector<uint8_t> bytes) {
    // A project file carries its identity in its header; the status answer reports the
    // identity of the project stored last.
    static const std::string kHeader = "[Projektdaten]\r\n";
    constexpr size_t kIdentity = 820, kSettings = 824;
    const bool project = name.size() > 4 && (name.substr(name.size() - 4) == ".m24" ||
                                             name.substr(name.size() - 4) == ".M24");
    // The header has 16 characters, so a project needs at least 840 bytes and its identity sits at
    // bytes 836 to 839, lowest byte first. Shorter files or other contents are stored all the same
    // but leave projectId alone.
    if (project && bytes.size() >= kHeader.size() + kSettings &&
        std::equal(kHeader.begin(), kHeader.end(), bytes.begin())) {
        const uint8_t* id = bytes.data() + kHeader.size() + kIdentity;
        projectId = static_cast<uint32_t>(id[0] | id[1] << 8 | id[2] << 16 | id[3] << 24);
    }
    written.push_back(name);
    files[name] = std::move(bytes);
}

void BusControllerSim::Poll() {
    if (auto incoming = listener_.Accept()) {
        Drop();
        client_ = std::move(incoming);
        ++connections;
    }
    if (!client_) return;

    uint8_t buffer[4096];
    for (;;) {
        long n = client_->Receive(buffer, sizeof buffer);
        if (n < 0) {
            Drop();
            return;
        }
        if (n == 0) break;
        in_.insert(in_.end(), buffer, buffer + n);
    }

    // Whole frames: hunt for the start bytes, take LEN, wait for the rest.
    for (;;) {
        auto start = std::find(in_.begin(), in_.end(), uint8_t{0x55});
        // Steps over a 0x55 not followed by 0xAA. A 0x55 as the very last byte stays in the
        // buffer, since its partner may arrive with the next poll.
        while (start != in_.end() && start + 1 != in_.end() && start[1] != 0xAA)
            start = std::find(start + 1, in_.end(), uint8_t{0x55});
        in_.erase(in_.begin(), start);
        if (in_.size() < 3) break;
        const size_t size = BodyLength(in_[2]) + 3;
        // LEN must cover at least address, command and header checksum, which also ensures that
        // Handle can read bytes 3 to 5. Dropping one byte lets the hunt go on behind this false
        // start.
        if (in_[2] < 3) {
            in_.erase(in_.begin());
            continue;
        }
        if (in_.size() < size) break;
        std::vector<uint8_t> frame(in_.begin(), in_.begin() + static_cast<long>(size));
        in_.erase(in_.begin(), in_.begin() + static_cast<long>(size));
        const size_t body = size - 3;
        // Byte 5 checks bytes 2 to 4; the last byte checks everything from LEN on, byte 5
        // included. With LEN 3 the two would be the same byte, so only the first test applies.
        bool sound = Negated(frame, 2, 4) == frame[5] &&
                     (frame[2] == 3 || Negated(frame, 2, body + 1) == frame[body + 2]);
        if (sound) Handle(frame);
        // Answer may have dropped the connection, which empties in_ as well.
        if (!client_) return;
    }

    const uint32_t now = TheClock().TickCount();
    // The signed difference keeps working when the tick counter wraps: due at 5 and now 0xFFFFFFFE
    // gives -7, so the reply waits.
    while (client_ && !out_.empty() && static_cast<int32_t>(now - out_.front().first) >= 0) {
        std::vector<uint8_t>& bytes = out_.front().second;
        size_t count = chunk == 0 ? bytes.size() : std::min(chunk, bytes.size());
        long sent = client_->Send(bytes.data(), count);
        if (sent < 0) {
            Drop();
            return;
        }
        bytes.erase(bytes.begin(), bytes.begin() + sent);
        if (bytes.empty()) out_.pop_front();
        // A send that took nothing must end the loop, or it would spin here until the socket has
        // room again.
        if (chunk != 0 || sent == 0) break;
    }
}

void BusControllerSim::Handle(const std::vector<uint8_t>& frame) {
    received.push_back(frame);
    const uint8_t command = frame[4];
    const bool own = frame[3] == kAddress && command >= 0xD6 && command <= 0xDB;
    if (own) {
        if (auto answer = Answer(frame)) Queue(*answer);
        return;
    }
    // The tunnel carries nothing for a program that has not logged in.
    if (!loggedIn) return;
    // The bus controller puts the telegram on the bus at its own bus speed.
    const int lineBaud = headEnd_.LineBaud();
    if (BusControllerDevice* device = headEnd_.BusController()) {
        headEnd_.SetLineBaud(frame[3] == kAddress ? 0 : device->BusBaud());
    }
    std::vector<HeadEnd::Reply> replies = headEnd_.Feed(frame.data(), frame.size());
    headEnd_.SetLineBaud(lineBaud);
    for (HeadEnd::Reply& reply : replies) Queue(std::move(reply.bytes), reply.delayMs);
}

std::optional<std::vector<uint8_t>> BusControllerSim::Answer(const std::vector<uint8_t>& t) {
    const uint8_t command = t[4];
    switch (command) {
        case 0xD6: {
            std::vector<uint8_t> data{statusFlags};
            std::string time = plannedTime;
            time.resize(12, '0');
            data.insert(data.end(), time.begin(), time.end());
            if (reportProjectId) {
                char id[9];
                std::snprintf(id, sizeof id, "%08X", projectId);
                data.insert(data.end(), id, id + 8);
            }
            return Frame(command, 0, data);
        }
        case 0xD7: {
            if (t.size() != 60) return Frame(command, 1, {});
            ++logins;
            // A failed attempt also ends an earlier login. Attempts of the right size are counted
            // whether they succeed or not.
            loggedIn = Field(t, 6, 15) == userName && Field(t, 21, 15) == password;
            std::vector<uint8_t> data;
            if (reportRequiredVersion)
                data = {
                    static_cast<uint8_t>(requiredMajor >> 8), static_cast<uint8_t>(requiredMajor),
                    static_cast<uint8_t>(requiredMinor >> 8), static_cast<uint8_t>(requiredMinor)};
            return Frame(command, loggedIn ? 0 : 1, data);
        }
        case 0xD9: {
            // LEN is 3 for the header, 5 for mode, size and name length, the name, and 1 for the
            // checksum: an eight-letter name gives 17.
            if (!loggedIn || t.size() < 12 || t[2] != 9u + t[10]) return Frame(command, 1, {});
            const size_t nameLength = std::min<size_t>(t[10], t.size() - 12);
            nextWriteOffset_ = 0;
            openName_ = std::string(t.begin() + 11, t.begin() + 11 + static_cast<long>(nameLength));
            openForWrite_ = (t[6] & 1) != 0;
            openForRead_ = !openForWrite_;
            if (openForWrite_) {
                openSize_ = Get24(t, 7);
                writing_.assign(openSize_, 0);
                // An empty file has no block to complete it, so it is stored on opening.
                if (openSize_ == 0) Stored(openName_, {});
                return Frame(command, 0, {0, 0, 0, 0});
            }
            auto it = files.find(openName_);
            if (it == files.end() && refuseMissingFiles) {
                openForRead_ = false;
                return Frame(command, 1, {});
            }
            // A missing file opens with size 0, after which each read is refused because no offset
            // lies below it.
            openSize_ = it == files.end() ? 0 : it->second.size();
            return Frame(command, 0,
                         {0, static_cast<uint8_t>(openSize_ >> 16),
                          static_cast<uint8_t>(openSize_ >> 8), static_cast<uint8_t>(openSize_)});
        }
        case 0xDA: {
            if (!loggedIn || !openForRead_ || t[2] != 7) return Frame(command, 1, {});
            const size_t offset = Get24(t, 6);
            if (offset >= openSize_ || offset % kBlockData != 0) return Frame(command, 1, {});
            if (dropAtReadOffset && offset >= *dropAtReadOffset) {
                Drop();
                return std::nullopt;
            }
            if (silentAtReadOffset && offset >= *silentAtReadOffset) return std::nullopt;
            if (refuseAtReadOffset && offset >= *refuseAtReadOffset) return Frame(command, 1, {});
            const std::vector<uint8_t>& file = files[openName_];
            std::vector<uint8_t> data(t.begin() + 6, t.begin() + 9);
            // The block goes out at full size with zeros behind the file's end; the reader has to
            // cut it by the size the open answer gave.
            data.resize(3 + kBlockData, 0);
            if (offset < file.size())
                std::copy_n(file.begin() + static_cast<long>(offset),
                            std::min(kBlockData, file.size() - offset), data.begin() + 3);
            if (shortAtReadOffset && offset >= *shortAtReadOffset)
                data.resize(3 + std::min(kBlockData, openSize_ - offset) - 1);
            return Frame(command, 0, data);
        }
        case 0xDB: {
            if (!loggedIn || !openForWrite_ || t.size() != 1027) return Frame(command, 1, {});
            const size_t offset = Get24(t, 6);
            // The blocks of a file come one after the other from its start.
            if (offset >= openSize_ || offset != nextWriteOffset_) return Frame(command, 1, {});
            // A file of 2000 bytes comes as blocks at 0 and 1017, the second giving 983 bytes;
            // what follows them in the frame is ignored. The expected offset then stands at 2000,
            // and a repeated block is refused.
            const size_t count = std::min(kBlockData, openSize_ - offset);
            std::copy_n(t.begin() + 9, count, writing_.begin() + static_cast<long>(offset));
            nextWriteOffset_ = offset + count;
            if (offset + count == openSize_) Stored(openName_, writing_);
            return Frame(command, 0, {});
        }
        default: return std::nullopt;
    }
}

}  // namespace koprana::sim
