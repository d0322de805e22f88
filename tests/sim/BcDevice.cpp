#include "sim/BcDevice.h"

#include <algorithm>

namespace koprana::sim {

namespace {

// The payload of a telegram: bytes 6 up to the checksum.
std::vector<uint8_t> Payload(const std::vector<uint8_t>& t) {
    if (t.size() <= 7) return {};
    return std::vector<uint8_t>(t.begin() + 6, t.end() - 1);
}

// A text as kept: up to its first NUL.
std::vector<uint8_t> Trimmed(std::vector<uint8_t> text) {
    text.erase(std::find(text.begin(), text.end(), uint8_t{0}), text.end());
    return text;
}

}  // namespace

std::optional<BusControllerDevice::Answer> BusControllerDevice::Respond(
    const std::vector<uint8_t>& t) {
    const uint8_t command = t[4];
    commands.push_back(command);
    const std::vector<uint8_t> p = Payload(t);
    const uint8_t index = p.empty() ? 0 : p[0];
    auto tail = [&](size_t from) {
        return p.size() > from ? std::vector<uint8_t>(p.begin() + from, p.end())
                               : std::vector<uint8_t>{};
    };
    auto withIndex = [&](const std::vector<uint8_t>& data) {
        std::vector<uint8_t> out{index};
        out.insert(out.end(), data.begin(), data.end());
        return Answer{out};
    };
    switch (command) {
        case 0x40:
            return Answer{{static_cast<uint8_t>(typeWord >> 8), static_cast<uint8_t>(typeWord)}};
        case 0x42: return Answer{{version[0], version[1]}};
        case 0x00: return Answer{std::vector<uint8_t>(modem.begin(), modem.end())};
        case 0x03:
            modem.fill(0);
            std::copy_n(p.begin(), std::min(p.size(), modem.size()), modem.begin());
            return Answer{};
        case 0xE6:
            if (index >= switchings.size()) return Answer{{}, 0x01};
            return withIndex({switchings[index].begin(), switchings[index].end()});
        case 0xE7:
            if (index >= switchings.size()) return Answer{{}, 0x01};
            switchings[index].fill(0);
            std::copy_n(p.begin() + 1, std::min<size_t>(p.size() - 1, 24),
                        switchings[index].begin());
            return Answer{};
        case 0xEA:
            if (index >= texts.size()) return Answer{{}, 0x01};
            return withIndex(Trimmed({texts[index].begin(), texts[index].end()}));
        case 0xEB:
            if (index >= texts.size()) return Answer{{}, 0x01};
            texts[index].fill(0);
            std::copy_n(p.begin() + 1, std::min<size_t>(p.size() - 1, 30), texts[index].begin());
            return Answer{};
        case 0xEC: return Answer{emailService};
        case 0xED: emailService = Trimmed(p); return Answer{};
        case 0xEE:
            if (index >= emailAddresses.size()) return Answer{{}, 0x01};
            return withIndex(emailAddresses[index]);
        case 0xEF:
            if (index >= emailAddresses.size()) return Answer{{}, 0x01};
            emailAddresses[index] = Trimmed(tail(1));
            return Answer{};
        case 0xE1:
            std::copy_n(p.begin(), std::min<size_t>(p.size(), 20), unitAddresses.begin());
            return Answer{};
        case 0xE9:
            std::copy_n(p.begin(), std::min<size_t>(p.size(), 20), splitterAddresses.begin());
            return Answer{};
        case 0xE2:
            if (index >= smsNumbers.size()) return Answer{{}, 0x01};
            return withIndex(smsNumbers[index]);
        case 0xE3:
            if (index >= smsNumbers.size()) return Answer{{}, 0x01};
            smsNumbers[index] = Trimmed(tail(1));
            return Answer{};
        case 0xE4: return Answer{infoText};
        case 0xE5: infoText = Trimmed(p); return Answer{};
        case 0xF2: return Answer{};
        default: return std::nullopt;
    }
}

}  // namespace koprana::sim
