/*
 * Simulates a dial-up modem on the program clock, with a HeadEnd at the far end of the call. Input
 * goes to CommandByte and Execute in command mode, or to DataBytes in data mode; what they answer
 * is queued in out_ under the tick at which it falls due, where DueCount counts it and Take
 * removes it. Nothing runs by itself: Update catches up with time in each of these calls, so ticks
 * must not go backwards. SimModemLine drives the model inside the process, PtyModem across a
 * pseudo-terminal.
 */
#include "sim/SimModem.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/Clock.h"
#include "sim/PtyHeadEnd.h"

namespace koprana::sim {

namespace {

// Silence a modem wants on the line before and after "+++".
constexpr uint32_t kGuardMs = 1000;
constexpr const char* kConnectText = "CONNECT 19200";

const char* CodeText(int code) {
    switch (code) {
        case 0: return "OK";
        case 1: return "CONNECT";
        case 2: return "RING";
        case 3: return "NO CARRIER";
        case 4: return "ERROR";
        case 6: return "NO DIALTONE";
        case 7: return "BUSY";
        default: return "ERROR";
    }
}

}  // namespace

// Bytes with the same tick leave in the order of insertion, as a multimap puts equal keys behind
// each other; a byte with an earlier tick overtakes them.
void ModemModel::Emit(const std::string& bytes, uint32_t at) {
    for (char c : bytes) out_.emplace(at, static_cast<uint8_t>(c));
}

void ModemModel::EmitBytes(const std::vector<uint8_t>& bytes, uint32_t at) {
    for (uint8_t b : bytes) out_.emplace(at, b);
}

// OK goes out as CR LF, OK, CR LF in verbose mode and as 0 and CR in numeric mode, where text is
// not used. Quiet drops the chatter too.
void ModemModel::Result(Code code, uint32_t at, const std::string& text) {
    if (quiet) return;
    if (chatterBytes > 0) Emit(std::string(chatterBytes, '#'), at);
    if (verbose)
        Emit("\r\n" + (text.empty() ? std::string(CodeText(code)) : text) + "\r\n", at);
    else
        Emit(std::to_string(static_cast<int>(code)) + "\r", at);
}

// Makes the changes that fall due with time, so callers run it before they look at the mode or the
// queue. An escape whose third plus came at 5000 takes effect from 6000, and its OK is dated 6000
// even if the call comes later. The carrier stays up, so ATO can return to the call.
void ModemModel::Update(uint32_t now) {
    if (escapePending_ && now - escapeAt_ >= kGuardMs) {
        escapePending_ = false;
        pluses_ = 0;
        dataMode_ = false;
        Result(kOk, escapeAt_ + kGuardMs);
    }
    if (dialling_ && static_cast<int32_t>(now - dialDue_) >= 0) {
        dialling_ = false;
        if (dialOutcome == DialOutcome::kConnect) {
            carrier_ = dataMode_ = true;
            lastData_ = dialDue_;
            telegrams_ = 0;
        }
    }
}

void ModemModel::Input(const uint8_t* data, size_t size, uint32_t now) {
    received_.append(reinterpret_cast<const char*>(data), size);
    Update(now);
    if (silent) return;
    if (dataMode_) {
        DataBytes(data, size, now);
        return;
    }
    for (size_t i = 0; i < size; ++i) CommandByte(data[i], now);
}

void ModemModel::DataBytes(const uint8_t* data, size_t size, uint32_t now) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        // Only the first plus needs 1000 ms of silence before it; pluses are held back until the
        // next byte or the guard time decides. A fourth plus fails this test, so all four go out
        // as data and the escape is cancelled.
        if (b == '+' && pluses_ < 3 && (pluses_ > 0 || now - lastData_ >= kGuardMs)) {
            if (++pluses_ == 3) {
                escapePending_ = true;
                escapeAt_ = now;
            }
            continue;
        }
        // Pluses without their guard times are data like any other byte.
        bytes.insert(bytes.end(), static_cast<size_t>(pluses_), uint8_t{'+'});
        pluses_ = 0;
        escapePending_ = false;
        bytes.push_back(b);
        lastData_ = now;
    }
    if (bytes.empty()) return;
    for (const HeadEnd::Reply& reply : headEnd_.Feed(bytes.data(), bytes.size())) {
        ++telegrams_;
        // With a limit of 2 the third telegram still reaches the head-end, but NO CARRIER replaces
        // its answer.
        if (dropAfterTelegrams >= 0 && telegrams_ > dropAfterTelegrams) {
            carrier_ = dataMode_ = false;
            Result(kNoCarrier, now + responseMs);
            return;
        }
        EmitBytes(reply.bytes, now + responseMs + reply.delayMs);
    }
}

void ModemModel::CommandByte(uint8_t b, uint32_t now) {
    if (b == '\n') return;  // the line ends at CR; a following LF is not part of it
    const bool text = b == '\r' || (b >= 0x20 && b < 0x7F);
    if (!text) return;
    // The echo is due at once, ahead of a result that comes responseMs later.
    if (echo) out_.emplace(now, b);
    if (b != '\r') {
        line_.push_back(static_cast<char>(b));
        return;
    }
    std::string line;
    line.swap(line_);
    Execute(line, now);
}

// Runs the commands of a line from left to right and ends in one result at most. Settings act at
// once, so ATV0 is already answered in numeric form. O, D and an unknown letter end the line
// early; the others lead on to the final OK.
void ModemModel::Execute(const std::string& received, uint32_t now) {
    // A command line starts at "AT"; what came before it is not a command.
    size_t from = 0;
    while (from + 1 < received.size() &&
           !(std::toupper(received[from]) == 'A' && std::toupper(received[from + 1]) == 'T'))
        ++from;
    // A line without AT gets no answer and is not recorded.
    if (from + 1 >= received.size()) return;
    const std::string line = received.substr(from);
    commands_.push_back(line);
    const uint32_t at = now + responseMs;
    // A canned answer replaces the command altogether: no mode or setting changes, no call is
    // dialled, and quiet has no effect on it.
    if (auto it = canned.find(line); it != canned.end()) {
        const bool dial = line.size() > 2 && std::toupper(line[2]) == 'D';
        Emit(it->second, dial ? now + dialDelayMs : at);
        return;
    }
    // No digits count as 0, so ATE turns the echo off just as ATE0 does.
    auto digit = [&](size_t& i) {
        int value = 0;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
            value = value * 10 + (line[i++] - '0');
        return value;
    };
    for (size_t i = 2; i < line.size();) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i++])));
        switch (c) {
            case ' ': break;
            case 'E': echo = digit(i) != 0; break;
            case 'Q': quiet = digit(i) == 1; break;
            case 'V': verbose = digit(i) != 0; break;
            case 'X':
            case 'M':
            case 'L':
            case 'Z': digit(i); break;
            case '&': {
                const char what = i < line.size() ? static_cast<char>(std::toupper(line[i++])) : 0;
                if (what == 'F') {
                    echo = verbose = true;
                    quiet = false;
                }
                digit(i);
                break;
            }
            case 'S':
                digit(i);
                if (i < line.size() && line[i] == '=') {
                    ++i;
                    digit(i);
                }
                break;
            case 'H':
                digit(i);
                carrier_ = dataMode_ = dialling_ = false;
                break;
            case 'O':
                if (!carrier_) {
                    Result(kNoCarrier, at);
                    return;
                }
                dataMode_ = true;
                lastData_ = now;
                Result(kConnect, at, kConnectText);
                return;
            // The rest of the line is the number, after an optional T or P. The result is queued
            // now for dialDue_, the tick from which Update switches to data mode: dialled at 1000
            // with the default delay, CONNECT comes at 13000 and RINGING, if wanted, at 7000.
            case 'D': {
                if (i < line.size() &&
                    (std::toupper(line[i]) == 'T' || std::toupper(line[i]) == 'P'))
                    ++i;
                dialled_ = line.substr(i);
                dialling_ = true;
                dialDue_ = now + dialDelayMs;
                if (ringing && verbose && !quiet) Emit("\r\nRINGING\r\n", now + dialDelayMs / 2);
                switch (dialOutcome) {
                    case DialOutcome::kConnect: Result(kConnect, dialDue_, kConnectText); break;
                    case DialOutcome::kBusy: Result(kBusy, dialDue_); break;
                    case DialOutcome::kNoCarrier: Result(kNoCarrier, dialDue_); break;
                    case DialOutcome::kNoDialtone: Result(kNoDialtone, dialDue_); break;
                    case DialOutcome::kSilent: break;
                }
                return;
            }
            default: Result(kError, at); return;
        }
    }
    Result(kOk, at);
}

size_t ModemModel::DueCount(uint32_t now) {
    Update(now);
    size_t n = 0;
    for (auto it = out_.begin(); it != out_.end() && static_cast<int32_t>(now - it->first) >= 0;
         ++it)
        ++n;
    return n;
}

std::vector<uint8_t> ModemModel::Take(size_t max, uint32_t now) {
    Update(now);
    std::vector<uint8_t> bytes;
    while (bytes.size() < max && !out_.empty() &&
           static_cast<int32_t>(now - out_.begin()->first) >= 0) {
        bytes.push_back(out_.begin()->second);
        out_.erase(out_.begin());
    }
    return bytes;
}

bool SimModemLine::Write(const uint8_t* data, size_t length) {
    modem_.Input(data, length, TheClock().TickCount());
    return true;
}

int SimModemLine::Queued() {
    return static_cast<int>(modem_.DueCount(TheClock().TickCount()));
}

size_t SimModemLine::Read(uint8_t* buffer, size_t max) {
    std::vector<uint8_t> bytes = modem_.Take(max, TheClock().TickCount());
    std::copy(bytes.begin(), bytes.end(), buffer);
    return bytes.size();
}

PtyModem::~PtyModem() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
}

bool PtyModem::Open() {
    return OpenPseudoTerminal(master_, slave_, slavePath_);
}

void PtyModem::Serve(int waitMs) {
    if (master_ < 0) return;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
        uint8_t buffer[512];
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            modem_.Input(buffer, static_cast<size_t>(n), TheClock().TickCount());
        }
    }
    // Done even when nothing came in, as a dial result or an escape's OK falls due by time alone.
    const std::vector<uint8_t> out = modem_.Take(SIZE_MAX, TheClock().TickCount());
    size_t done = 0;
    while (done < out.size()) {
        const ssize_t w = ::write(master_, out.data() + done, out.size() - done);
        if (w > 0)
            done += static_cast<size_t>(w);
        else if (w < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    // The line passes bytes on a moment later: wait until the program's side can read them.
    if (!out.empty()) {
        pollfd s{slave_, POLLIN, 0};
        ::poll(&s, 1, 50);
    }
}

}  // namespace koprana::sim
