#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/BcDevice.h"
#include "sim/CardSubCommands.h"
#include "sim/PalReceiverModel.h"
#include "sim/TableCard.h"

namespace koprana::sim {

class XmlCard;

// A plug-in card in a slot of a simulated base unit. The card keeps its configuration the
// way the bus carries it (telegram bytes 7..33 of a card record write), not in the
// program's record layout: what the program sends is what a later read returns.
struct Card {
    uint8_t type = 0;  // installed type; 0 is an empty slot
    uint8_t hardware = 0x11;
    uint8_t firmware = 0x30;
    uint8_t letter = 'A';
    uint8_t spare = 0;
    std::array<uint8_t, 27> config{};  // [0] is the type
    // What the single-channel analog and QAM cards (96, 97, 103) report whatever was
    // written: their firmware level in record byte +38 (0xA2 for 2.20, 0x95 for 1.15 of an
    // old type 96) and, the converters 76 and 77 and the QAM cards, their status in +39.
    std::optional<uint8_t> reportedLevel;
    std::optional<uint8_t> reportedStatus;
    std::array<uint8_t, 4> status{};
    // Status bytes the next status reads (0xE8) answer in turn; each one read becomes the
    // card's `status`, so the last stays. A card settling after a restart, for example.
    std::deque<std::array<uint8_t, 4>> statusQueue;
    // Sub-command replies: sub-command -> reply block (sub-command byte and its data). A
    // sub-command without an entry is answered by the card's sub-command model, which answers
    // "not supported" for what it does not know.
    std::map<uint8_t, std::vector<uint8_t>> subReplies;
    CardSubCommands subCommands;
    std::vector<std::vector<uint8_t>> subRequests;  // blocks received: length, sub, data
    TableCard configTables;                         // request 0x04
    int restarts = 0;
    // After a record write (request 3) the card answers the next `absentAfterWrite` record
    // reads as an empty slot, as a card does while it restarts.
    int absentAfterWrite = 0;
    int absentReads = 0;
    // The next status reads (0xE8) report every input busy (bit 1).
    int busyStatusReads = 0;
    // The XML protocol of the transcoder cards (bus command 5); none for other cards.
    std::shared_ptr<XmlCard> xml;
    // The receiver of the digital-to-PAL cards: it answers the channel sub-commands before
    // the sub-command model, and its status and service flags are what request 0 and the
    // status request report. Made by Insert for those card types.
    std::shared_ptr<PalReceiverModel> receiver;
};

// A base unit on the bus with its cards, SAT inputs, name and settings.
struct BaseUnit {
    uint8_t unitType = 2;
    uint8_t address = 1;
    std::array<Card, 8> slots{};
    uint16_t deviceType = 0;
    std::array<uint8_t, 2> info{0x01, 0x20};  // firmware bytes of request 0x42
    // The settings word as request 0xF1 last wrote it (byte 0 bit 3 set); 0xF0 answers it
    // with bit 7 also set when the unit runs on two power supplies.
    std::array<uint8_t, 2> settings{};
    bool twoSupplies = false;
    // The last bus-speed code (0xF1 whose byte 0 has neither bit 3 nor bit 6 set).
    std::optional<uint8_t> speedCode;
    // The line speed the unit listens at since that code (it answers the switch at the old).
    int ListeningBaud() const { return speedCode == 1 ? 57600 : speedCode == 6 ? 115200 : 19200; }
    // The 21 bytes of a SAT input as carried by telegram bytes 7..27: name field (whose last
    // byte is the band letter) and oscillator text.
    std::array<std::array<uint8_t, 21>, 16> satInputs{};
    int satInputCount = 16;
    std::array<uint8_t, 18> name{};
    // The seven multiswitch bytes, once written (a card-record write to card 1 marked 0x30).
    // The read (request 0x93) is a card-record read of card 1 on the wire: while the unit
    // keeps these bytes, that read carries them in answer bytes 8..14.
    std::optional<std::array<uint8_t, 7>> multiswitch;
    // The unit status request (0xF2) answers two status bytes per slot (the card's first
    // two, 0xFF for an empty slot) and this unit status byte at 16; `statusReply`, when set,
    // is sent instead (a unit with other firmware).
    uint8_t unitStatus = 0;
    std::optional<std::vector<uint8_t>> statusReply;
    // The temperature request (0xF4): the two sensors in degrees Celsius at 0 and 2.
    std::vector<uint8_t> temperature{40, 0, 38};

    // Slots the unit type has: five for type 0, two for type 4, one for type 3, else eight.
    int SlotCount() const;
    // Plugs a card of `type` into `slot` with a blank configuration (also a swap: what was
    // in the slot is gone).
    Card& Insert(int slot, uint8_t type);
    // Restart request 0xEA: units whose device information byte 0 has a high nibble restart
    // the one card, older units all their cards.
    bool RestartsOneCard() const { return (info[0] >> 4) != 0; }
};

// A SAT IF splitter on the bus (addresses 31-50): its settings, status and temperature.
struct Splitter {
    uint8_t address = 31;
    uint16_t deviceType = 0x7001;                // answer of request 0x40
    std::array<uint8_t, 2> version{0x01, 0x05};  // BCD bytes of request 0x42
    uint8_t flags = 0;   // answer byte 0 of the settings request 0xF0; bit 2: Y module
    uint8_t status = 0;  // answer byte 0 of the status request 0xF2
    // Request 0xF4 answers the temperatures at 0 and 2 and, from the eleven bytes on, the
    // remote supply currents in hundredths of an ampere (X at 5, Y at 8) and the greatest
    // current the splitter can supply in steps of 0.05 A (at 10).
    std::vector<uint8_t> temperature{35, 0, 33};
    uint8_t xCurrent = 0, yCurrent = 0, greatestCurrent = 30;
    // The 14 settings bytes (write 0xB0, read 0xB1) and the X and Y inputs (0x51 / 0x50), as
    // a base unit keeps a SAT input.
    std::array<uint8_t, 14> settings{};
    std::array<std::array<uint8_t, 21>, 2> inputs{};
};

// A fault applied to the answers of the next `times` telegrams (in order of injection).
struct Fault {
    int times = 1;
    bool noAnswer = false;
    bool unheard = false;  // the telegram is lost on its way: no device carries it out
    bool echo = false;     // the telegram comes back unchanged
    bool badChecksum = false;
    std::optional<uint8_t> status;
    std::optional<size_t> keep;               // only the first bytes of the answer arrive
    std::vector<uint8_t> prefix;              // noise before the answer
    std::vector<uint8_t> suffix;              // trailing bytes after it
    std::optional<std::vector<uint8_t>> raw;  // these bytes instead of the answer
    uint32_t delayMs = 0;
    int after = 0;  // telegrams answered as usual before the fault begins
    // Only telegrams of this command to this card number (slot + 1) meet the fault; the
    // others are answered as usual meanwhile.
    std::optional<std::pair<uint8_t, uint8_t>> commandAndCard;

    static Fault NoAnswer(int times = 1) { return Fault{.times = times, .noAnswer = true}; }
    static Fault Unheard(int times = 1) {
        return Fault{.times = times, .noAnswer = true, .unheard = true};
    }
    static Fault Echo(int times = 1) { return Fault{.times = times, .echo = true}; }
    static Fault BadChecksum(int times = 1) { return Fault{.times = times, .badChecksum = true}; }
    static Fault Status(uint8_t code, int times = 1) {
        return Fault{.times = times, .status = code};
    }
    static Fault Fragment(size_t keep, int times = 1) {
        return Fault{.times = times, .keep = keep};
    }
    static Fault Noise(std::vector<uint8_t> bytes) { return Fault{.prefix = std::move(bytes)}; }
    static Fault Trailing(std::vector<uint8_t> bytes) { return Fault{.suffix = std::move(bytes)}; }
    static Fault Raw(std::vector<uint8_t> bytes) { return Fault{.raw = std::move(bytes)}; }
    static Fault Delay(uint32_t ms) { return Fault{.delayMs = ms}; }
    // `fault`, once `telegrams` telegrams were answered as usual.
    static Fault After(int telegrams, Fault fault) {
        fault.after = telegrams;
        return fault;
    }
    static Fault On(uint8_t command, uint8_t cardNumber, Fault fault) {
        fault.commandAndCard = std::pair{command, cardNumber};
        return fault;
    }
};

// The simulated head-end: every device on one bus. Feed it the bytes the program writes;
// it returns the bytes the devices answer.
class HeadEnd {
public:
    struct Reply {
        std::vector<uint8_t> bytes;
        uint32_t delayMs = 0;
    };

    BaseUnit& AddBaseUnit(uint8_t address, uint8_t unitType);
    BaseUnit* UnitAt(uint8_t address);
    Splitter& AddSplitter(uint8_t address);
    // The bus controller at address 242, keeping its settings.
    BusControllerDevice& AddBusController();
    Splitter* SplitterAt(uint8_t address);
    BusControllerDevice* BusController() { return busController_ ? &*busController_ : nullptr; }
    // A device that acknowledges every telegram (bus controller, splitter) and answers the
    // commands given with SetAnswer.
    void AddDevice(uint8_t address);
    // The answer data (from byte 6) a device gives to a command.
    void SetAnswer(uint8_t address, uint8_t command, std::vector<uint8_t> data);
    void Inject(Fault fault) { faults_.push_back(std::move(fault)); }
    void ClearFaults() { faults_.clear(); }

    // Bytes from the program; one reply for each telegram completed by them.
    std::vector<Reply> Feed(const uint8_t* data, size_t size);
    // The speed of the line the next bytes come on (0: any); a base unit listening at
    // another speed does not hear them.
    void SetLineBaud(int baud) { lineBaud_ = baud; }
    int LineBaud() const { return lineBaud_; }
    // The answer of the devices to one whole telegram, before any fault (none: no device
    // answers it).
    std::optional<std::vector<uint8_t>> Respond(const std::vector<uint8_t>& telegram);

    // Every well-formed telegram received, in order.
    const std::vector<std::vector<uint8_t>>& Received() const { return received_; }
    // The program clock's tick at which each of them was complete.
    const std::vector<uint32_t>& ReceivedTicks() const { return receivedTicks_; }
    void ClearReceived() {
        received_.clear();
        receivedTicks_.clear();
    }

    // An answer frame: 0xAA 0x55, LEN, address, command, status, data, checksum.
    static std::vector<uint8_t> Frame(uint8_t address, uint8_t command, uint8_t status,
                                      const std::vector<uint8_t>& data);

private:
    std::optional<std::vector<uint8_t>> UnitAnswer(BaseUnit& unit, const std::vector<uint8_t>& t);
    std::optional<std::vector<uint8_t>> SplitterAnswer(Splitter& s, const std::vector<uint8_t>& t);
    std::optional<std::vector<uint8_t>> DeviceAnswer(uint8_t address,
                                                     const std::vector<uint8_t>& t);
    // Bus address 0: the one device on the bus answers; several answer at once and their
    // frames collide on the line.
    std::optional<std::vector<uint8_t>> AnyDeviceAnswer(const std::vector<uint8_t>& t);
    Reply ApplyFaults(const std::vector<uint8_t>& telegram,
                      std::optional<std::vector<uint8_t>> answer);
    // The first fault meets this telegram now.
    bool FaultMeets(const std::vector<uint8_t>& telegram) const;

    std::map<uint8_t, BaseUnit> units_;
    std::map<uint8_t, Splitter> splitters_;
    std::optional<BusControllerDevice> busController_;
    std::map<uint8_t, bool> devices_;
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> answers_;
    std::deque<Fault> faults_;
    std::vector<std::vector<uint8_t>> received_;
    std::vector<uint32_t> receivedTicks_;
    std::vector<uint8_t> partial_;  // telegram being received
    int lineBaud_ = 0;
};

}  // namespace koprana::sim
