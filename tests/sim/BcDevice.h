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
    // The identification code a modem caller must give (command 0xE0, eight bytes, the
    // unused ones 0): status 0 for it, 0xE0 for any other.
    std::array<uint8_t, 8> idCode{'4', '7', '1', '1'};

    // --- the network information table of the third and fourth generation ---------------
    // The NIT settings as 0xD1 wrote them (flags, rows, source address and tuner, PID,
    // network ID, LCN count and mode); 0xD0 gives them back, only the first nine when
    // `shortNitSettings` (a bus controller without LCN mode).
    std::array<uint8_t, 10> nitSettings{};
    bool shortNitSettings = false;
    // The NIT rows (0xD3 / 0xD2, 8 big-endian words a block), the LCN rows (0xCF / 0xCE, 10
    // entries of 8 bytes a block) and the network name descriptor (0xD5 / 0xD4, 16 bytes a
    // part), each as written; what was never written reads as zeros.
    std::vector<uint8_t> nitRows;
    std::vector<uint8_t> lcnRows;
    std::vector<uint8_t> networkName;
    // The NIT the bus controller sends, section by section, served by 0xCD in parts of 64
    // bytes after a status byte (255: no NIT; bit 7: more sections follow) and the part's
    // offset. `endlessSections` announces more sections for ever; `sectionReplyBytes` cuts
    // each 0xCD answer to that many data bytes.
    std::vector<std::vector<uint8_t>> nitSections;
    bool endlessSections = false;
    std::optional<size_t> sectionReplyBytes;
    // Every command byte received, in order.
    std::vector<uint8_t> commands;
    // The bus-speed code last set with 0xF1 (0 19200, 1 57600, 2 115200 baud): the speed the
    // bus controller listens at and carries tunnelled telegrams on the bus at.
    uint8_t speedCode = 0;
    int BusBaud() const { return speedCode == 1 ? 57600 : speedCode == 2 ? 115200 : 19200; }

    struct Answer {
        std::vector<uint8_t> data;
        uint8_t status = 0;
    };
    // The answer to a whole telegram addressed to the bus controller; none for a command it
    // does not know.
    std::optional<Answer> Respond(const std::vector<uint8_t>& telegram);

private:
    std::optional<Answer> NitAnswer(uint8_t command, const std::vector<uint8_t>& payload);
};

}  // namespace koprana::sim
