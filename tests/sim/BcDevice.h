#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace koprana::sim {

// The bus controller as a device on the bus (address 242): its type and version, and the
// settings it keeps as they were written and gives back on reading — modem settings,
// time-controlled switchings, SMS and e-mail numbers, texts and the two address tables.
struct BusControllerDevice {
    static constexpr uint8_t kAddress = 0xF2;

    uint16_t typeWord = 0x1003;  // 0x1001 + generation
    std::array<uint8_t, 2> version{0x01, 0x20};
    std::array<uint8_t, 20> modem{};  // as request 0x91 wrote it (10 bytes for a TQ 4)
    std::array<std::array<uint8_t, 24>, 10> switchings{};
    std::array<std::vector<uint8_t>, 3> smsNumbers;
    std::vector<uint8_t> infoText;  // written with 0xE5
    std::vector<uint8_t> emailService;
    std::array<std::vector<uint8_t>, 3> emailAddresses;
    std::array<std::array<uint8_t, 30>, 2> texts{};  // written with 0x9B slots 0 and 1
    std::array<uint8_t, 20> unitAddresses{};
    std::array<uint8_t, 20> splitterAddresses{};
    // Every command byte received, in order.
    std::vector<uint8_t> commands;

    struct Answer {
        std::vector<uint8_t> data;
        uint8_t status = 0;
    };
    // The answer to a whole telegram addressed to the bus controller; none for a command it
    // does not know.
    std::optional<Answer> Respond(const std::vector<uint8_t>& telegram);
};

}  // namespace koprana::sim
