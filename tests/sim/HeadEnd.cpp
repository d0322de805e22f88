/*
 * Plays the devices on a bus: request bytes go in, reply frames come out. Feed collects bytes
 * until a telegram is complete and its sums fit, Respond finds the addressed device, whose model
 * changes its state and builds a frame, and ApplyFaults then spoils that frame if the first
 * waiting fault says so. Devices live in maps by address, so they have to be added before the
 * telegrams meant for them. An empty optional on the way back means silence on the line, which is
 * not the same as a frame that refuses. Requests start with 55 AA, replies with AA 55.
 */
#include "sim/HeadEnd.h"

#include "sim/XmlCard.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "platform/Clock.h"

namespace koprana::sim {

namespace {

// The two's complement of the byte sum from `from` to `to`, both included, so that sum and result
// add up to 0 modulo 256. Bytes 03 01 10 sum to 0x14 and give 0xEC.
uint8_t Negated(const std::vector<uint8_t>& b, size_t from, size_t to) {
    unsigned sum = 0;
    for (size_t i = from; i <= to; ++i) sum += b[i];
    return static_cast<uint8_t>(-sum);
}

// Card types whose record travels with channel B (27 configuration bytes, LEN 32).
bool LongCardRecord(uint8_t type) {
    // Types 89, 90 and 93 to 111 lie between the ranges and keep the short record of 14 bytes.
    return type >= 112 || (type >= 80 && type <= 88) || type == 91 || type == 92;
}

// The LEN a base unit takes for a command of fixed length (none: any length).
std::optional<uint8_t> UnitTelegramLength(uint8_t command, uint8_t cardType, uint8_t byte7) {
    // LEN counts what follows it, so a telegram is LEN + 3 bytes long. 3 is address, command and
    // header check alone; with data, LEN is the data bytes plus 4, the checksum included, so 5
    // means one data byte.
    switch (command) {
        case 0x10:
        case 0x40:
        case 0x42:
        case 0xF0:
        case 0xF2:
        case 0xF4: return 3;
        case 0x00:
        case 0x11:
        case 0x50:
        case 0x52:
        case 0xE6:
        case 0xE8:
        case 0xEA: return 5;
        case 0x03:
            if (byte7 == 0x30) return std::nullopt;  // multiswitch bytes (card 1)
            // With no card the length stays open, so that the write reaches its case in UnitAnswer
            // and is refused with status 1 instead of going unanswered.
            if (cardType == 0) return std::nullopt;
            // CardNumber and record plus 4: 1 + 27 + 4 = 32, or 1 + 14 + 4 = 19.
            return LongCardRecord(cardType) ? 32 : 19;
        case 0x51: return 26;
        case 0x53: return 21;
        case 0xF1: return 6;
        // Byte 7 counts the block after itself; the CardNumber and the count byte add two data
        // bytes. A block of 3 needs LEN 9.
        case 0xE7: return static_cast<uint8_t>(byte7 + 6);
        // The block commands 0x04 and 0x05 end up here; their cases in UnitAnswer check the size
        // themselves.
        default: return std::nullopt;
    }
}

// Whether a command is one of a list.
bool OneOf(uint8_t command, std::initializer_list<uint8_t> commands) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// The commands a base unit's own model answers.
bool UnitKnows(uint8_t command) {
    // Has to list the same commands as the switch in UnitAnswer. DeviceAnswer stays silent when a
    // listed command brought no answer; one missing here would be acknowledged with an empty frame
    // although it was not carried out.
    return OneOf(command, {0x00, 0x03, 0x04, 0x05, 0x10, 0x11, 0x40, 0x42, 0x50, 0x51,
                           0x52, 0x53, 0xE6, 0xE7, 0xE8, 0xEA, 0xF0, 0xF1, 0xF2, 0xF4});
}

// The commands a splitter's own model answers.
bool SplitterKnows(uint8_t command) {
    // The counterpart for the switch in SplitterAnswer. A command left out, such as the name read
    // 0x52, falls through to a preset answer or the empty acknowledgement.
    return OneOf(command, {0x00, 0x03, 0x10, 0x11, 0x40, 0x42, 0x50, 0x51, 0xF0, 0xF2, 0xF4});
}

}  // namespace

// No count may go above 8: the status answer 0xF2 holds two bytes per slot in bytes 0 to 15 and
// the unit's own status in byte 16.
int BaseUnit::SlotCount() const {
    switch (unitType) {
        case 0: return 5;
        case 3: return 1;
        case 4: return 2;
        default: return 8;
    }
}

// Slots count from 0 here, while telegrams number cards from 1. Whatever was in the slot is
// dropped with its counters and queues. The returned reference ends when an address change (0x11)
// moves the unit to another map entry.
Card& BaseUnit::Insert(int slot, uint8_t type) {
    Card& card = slots.at(static_cast<size_t>(slot));
    card = Card{};
    card.type = type;
    // The record starts with the type. Reads (0x00) send it from here, and writes (0x03) fill the
    // record from byte 1 on, so it stays what was inserted.
    card.config[0] = type;
    if (HasPalReceiver(type)) {
        card.receiver = std::make_shared<PalReceiverModel>();
        card.receiver->dualAudio = type == 211 || type == 216 || (type >= 224 && type <= 231);
    }
    // The transport-stream cards report their status block (table item 2), all clear.
    if ((type >= 149 && type <= 156) || (type >= 192 && type <= 195) || type >= 248)
        card.configTables.PresetStatusBlock({});
    // The table-configured cards give back the configuration they were programmed with.
    if (type == 110 || type == 111 || (type >= 149 && type <= 156) ||
        (type >= 192 && type <= 196) || type >= 248)
        card.configTables.keepWritten = true;
    // The transcoders speak XML; their hardware decodes AC-3 sound unless a test says not.
    if (type >= 198 && type <= 206) {
        card.xml = std::make_shared<XmlCard>();
        card.xml->SetHardware(true);
    }
    return card;
}

// A unit already at the address is replaced by a fresh one with empty slots.
BaseUnit& HeadEnd::AddBaseUnit(uint8_t address, uint8_t unitType) {
    BaseUnit& unit = units_[address];
    unit = BaseUnit{};
    unit.unitType = unitType;
    unit.address = address;
    // The device type word each unit type reports.
    switch (unitType) {
        case 0: unit.deviceType = 0x6001; break;
        case 1: unit.deviceType = 0x6004; break;
        case 3: unit.deviceType = 0x6008; break;
        case 4: unit.deviceType = 0x6006; break;
        default: unit.deviceType = 0x6005; break;
    }
    // Each input is a record of which 0x51 writes bytes 0 to 20: text from byte 0, a letter at 15,
    // digits from 16. The copies take four characters without a terminating zero.
    for (auto& input : unit.satInputs) {
        std::memcpy(input.data(), "open", 4);
        input[15] = 'h';
        std::memcpy(input.data() + 16, "9750", 4);
    }
    std::memcpy(unit.name.data(), "Unit", 4);
    return unit;
}

BaseUnit* HeadEnd::UnitAt(uint8_t address) {
    auto it = units_.find(address);
    return it == units_.end() ? nullptr : &it->second;
}

Splitter& HeadEnd::AddSplitter(uint8_t address) {
    Splitter& s = splitters_[address];
    s = Splitter{};
    s.address = address;
    return s;
}

// There is one bus controller, reached at its fixed address; a second call starts it afresh.
BusControllerDevice& HeadEnd::AddBusController() {
    busController_.emplace();
    return *busController_;
}

Splitter* HeadEnd::SplitterAt(uint8_t address) {
    auto it = splitters_.find(address);
    return it == splitters_.end() ? nullptr : &it->second;
}

// A device without a model: DeviceAnswer acknowledges whatever it is sent with an empty frame of
// status 0, unless SetAnswer gave data for the command.
void HeadEnd::AddDevice(uint8_t address) {
    devices_[address] = true;
}

// Looked up last in DeviceAnswer, so it fills in where a model gave no answer but does not replace
// one the model gives. A later call for the same address and command replaces the data.
void HeadEnd::SetAnswer(uint8_t address, uint8_t command, std::vector<uint8_t> data) {
    answers_[{address, command}] = std::move(data);
}

// Builds AA 55, LEN, address, command, status, data, checksum. Address 1, command 0x10 and data 01
// give AA 55 05 01 10 00 01 E9. LEN is one byte and counts 4 more than the data, which limits the
// data to 251 bytes.
std::vector<uint8_t> HeadEnd::Frame(uint8_t address, uint8_t command, uint8_t status,
                                    const std::vector<uint8_t>& data) {
    std::vector<uint8_t> f;
    f.reserve(data.size() + 7);
    for (uint8_t b : {uint8_t{0xAA}, uint8_t{0x55}, static_cast<uint8_t>(4 + data.size()), address,
                      command, status})
        f.push_back(b);
    for (uint8_t b : data) f.push_back(b);
    f.push_back(Negated(f, 2, f.size() - 1));
    return f;
}

// A telegram may be spread over several calls, because the unfinished part stays in partial_. Each
// telegram with fitting sums yields one Reply, whose bytes are empty when nobody answers.
std::vector<HeadEnd::Reply> HeadEnd::Feed(const uint8_t* data, size_t size) {
    std::vector<Reply> replies;
    for (size_t i = 0; i < size; ++i) {
        uint8_t b = data[i];
        if (partial_.empty()) {
            if (b == 0x55) partial_.push_back(b);
            continue;
        }
        if (partial_.size() == 1) {
            // A repeated 0x55 may itself be the start, so 55 55 AA still opens a telegram.
            if (b == 0xAA)
                partial_.push_back(b);
            else if (b != 0x55)
                partial_.clear();
            continue;
        }
        partial_.push_back(b);
        // LEN below 3 has no room for address, command and header check. Dropping it here also
        // guarantees that byte 5 exists when the header check is compared.
        if (partial_.size() == 3 && b < 3) {
            partial_.clear();
            continue;
        }
        // Two start bytes and LEN itself come on top of the count: LEN 3 is complete at 6 bytes.
        // In that shortest telegram the header check is the last byte, so there is no separate
        // checksum.
        if (partial_.size() >= 3 && partial_.size() == static_cast<size_t>(partial_[2]) + 3) {
            std::vector<uint8_t> telegram;
            telegram.swap(partial_);
            // A telegram with a wrong header check or checksum is not for anyone.
            bool sound =
                Negated(telegram, 2, 4) == telegram[5] &&
                (telegram[2] == 3 || Negated(telegram, 2, telegram.size() - 2) == telegram.back());
            if (!sound) continue;
            // Recorded together with its tick, so both lists keep the same index, and before
            // faults are looked at, so a telegram nobody hears is listed too.
            received_.push_back(telegram);
            receivedTicks_.push_back(TheClock().TickCount());
            // Decided before Respond and ApplyFaults, since the latter counts the fault down. An
            // unheard telegram does not reach the devices and leaves their state alone; with
            // noAnswer the command is carried out and its answer is lost.
            const bool heard =
                !(FaultMeets(telegram) && faults_.front().after == 0 && faults_.front().unheard);
            replies.push_back(ApplyFaults(telegram, heard ? Respond(telegram) : std::nullopt));
        }
    }
    return replies;
}

// Applies the first fault in the queue; later ones wait until it is used up, even if they would
// fit this telegram. `after` counts fitting telegrams let through first: with after 2 the third
// one is hit.
HeadEnd::Reply HeadEnd::ApplyFaults(const std::vector<uint8_t>& telegram,
                                    std::optional<std::vector<uint8_t>> answer) {
    Reply reply;
    if (answer) reply.bytes = *answer;
    if (!FaultMeets(telegram)) return reply;
    Fault& f = faults_.front();
    if (f.after > 0) {
        --f.after;
        return reply;
    }
    if (f.echo) reply.bytes = telegram;
    // The checksum is renewed so that the changed status arrives in a valid frame. A frame has at
    // least 7 bytes; a shorter echo has no status byte to change.
    if (f.status && reply.bytes.size() > 6) {
        reply.bytes[5] = *f.status;
        reply.bytes.back() = Negated(reply.bytes, 2, reply.bytes.size() - 2);
    }
    // Comes after the status change, which would otherwise put the checksum right again.
    if (f.badChecksum && !reply.bytes.empty()) reply.bytes.back() ^= 0x5A;
    // Replaces all that the steps before made; cutting to `keep` bytes and dropping the answer
    // still apply to it.
    if (f.raw) reply.bytes = *f.raw;
    if (f.keep && *f.keep < reply.bytes.size()) reply.bytes.resize(*f.keep);
    if (f.noAnswer) reply.bytes.clear();
    // Silence stays silence, without prefix and suffix, unless raw bytes were given: then these
    // two travel even if nothing is left between them.
    if (!reply.bytes.empty() || f.raw) {
        reply.bytes.insert(reply.bytes.begin(), f.prefix.begin(), f.prefix.end());
        reply.bytes.insert(reply.bytes.end(), f.suffix.begin(), f.suffix.end());
    }
    reply.delayMs = f.delayMs;
    // Has to stay last, because removing the fault ends the reference f. A count of 1 or less
    // means a single use.
    if (--f.times <= 0) faults_.pop_front();
    return reply;
}

// A fault without command and card fits any telegram. Otherwise byte 4 is compared with the
// command and byte 6 with the card, so a telegram of 6 bytes does not fit.
bool HeadEnd::FaultMeets(const std::vector<uint8_t>& telegram) const {
    if (faults_.empty()) return false;
    const Fault& f = faults_.front();
    return !f.commandAndCard || (telegram.size() >= 7 && telegram[4] == f.commandAndCard->first &&
                                 telegram[6] == f.commandAndCard->second);
}

std::optional<std::vector<uint8_t>> HeadEnd::Respond(const std::vector<uint8_t>& t) {
    // Address 0 speaks to whatever device is there.
    if (t[3] == 0) return AnyDeviceAnswer(t);
    return DeviceAnswer(t[3], t);
}

std::optional<std::vector<uint8_t>> HeadEnd::AnyDeviceAnswer(const std::vector<uint8_t>& t) {
    // The addresses are gathered before anyone answers, because an address change (0x11) removes
    // and adds map entries, which would upset a loop running over the map itself.
    std::vector<uint8_t> present;
    for (const auto& [address, unit] : units_) present.push_back(address);
    for (const auto& [address, splitter] : splitters_) present.push_back(address);
    for (const auto& [address, on] : devices_)
        if (!units_.count(address)) present.push_back(address);
    std::vector<std::vector<uint8_t>> answers;
    for (uint8_t address : present)
        if (auto answer = DeviceAnswer(address, t)) answers.push_back(*answer);
    if (answers.empty()) return std::nullopt;
    if (answers.size() == 1) return answers.front();
    // Colliding frames: what the line carries is their bytes mixed, no frame at all.
    std::vector<uint8_t> line;
    // Shorter frames count as zeros at the end, so the tail of the longest passes unchanged. Of
    // two frames, the starts AA 55 cancel to 00 00.
    for (const std::vector<uint8_t>& a : answers) {
        if (line.size() < a.size()) line.resize(a.size());
        for (size_t i = 0; i < a.size(); ++i) line[i] ^= a[i];
    }
    return line;
}

// Asks the unit, the bus controller and the splitter at the address in turn, then the preset
// answers. The address is passed apart from the telegram, which holds 0 when any device is meant.
std::optional<std::vector<uint8_t>> HeadEnd::DeviceAnswer(uint8_t address,
                                                          const std::vector<uint8_t>& t) {
    const uint8_t command = t[4];
    std::optional<std::vector<uint8_t>> answer;
    if (BaseUnit* unit = UnitAt(address)) {
        // A line speed of 0 switches the comparison off. It comes before UnitAnswer so that a unit
        // listening at another speed does not carry out the command either.
        if (lineBaud_ != 0 && unit->ListeningBaud() != lineBaud_) return std::nullopt;
        answer = UnitAnswer(*unit, t);
        // A command the unit carries out but did not take (wrong length, a card without
        // that protocol) goes unanswered rather than acknowledged.
        if (!answer && UnitKnows(command) && !answers_.count({address, command}))
            return std::nullopt;
    }
    if (answer) return answer;
    if (address == BusControllerDevice::kAddress && busController_) {
        if (lineBaud_ != 0 && busController_->BusBaud() != lineBaud_) return std::nullopt;
        if (auto a = busController_->Respond(t)) return Frame(address, command, a->status, a->data);
    }
    if (Splitter* s = SplitterAt(address)) {
        if (auto answer = SplitterAnswer(*s, t)) return answer;
        // A command it carries out but did not take goes unanswered.
        if (SplitterKnows(command) && !answers_.count({address, command})) return std::nullopt;
    }
    auto it = answers_.find({address, command});
    if (it != answers_.end()) return Frame(address, command, 0, it->second);
    // A device that is present acknowledges a command it has no model for; an address without a
    // device stays silent.
    if (UnitAt(address) || SplitterAt(address) || devices_.count(address))
        return Frame(address, command, 0, {});
    return std::nullopt;
}

// A splitter has no card slots, so 0x00 and 0x03 carry its own settings here and differ in length
// from a unit's.
std::optional<std::vector<uint8_t>> HeadEnd::SplitterAnswer(Splitter& s,
                                                            const std::vector<uint8_t>& t) {
    const uint8_t address = t[3], command = t[4], len = t[2], own = s.address;
    // The last byte is the checksum and reads as 0, like anything past the end.
    auto payload = [&](size_t i) -> uint8_t { return i + 1 < t.size() ? t[i] : 0; };
    auto frame = [&](const std::vector<uint8_t>& data, uint8_t status = 0) {
        return Frame(address, command, status, data);
    };
    // Shares the unit's length table except for the two settings commands: a unit's 0x00 names a
    // card and has LEN 5, the splitter's has no data and LEN 3.
    if (auto expected = UnitTelegramLength(command, 0, 0);
        expected && command != 0x00 && command != 0x03 && *expected != len)
        return std::nullopt;
    if (command == 0x00 && len != 3) return std::nullopt;
    switch (command) {
        case 0x00:  // settings read (request 0xB1)
            return frame(std::vector<uint8_t>(s.settings.begin(), s.settings.end()));
        case 0x03:  // settings write (request 0xB0)
            // LEN 18 is 14 bytes of settings. Another length is refused with status 1, where the
            // read above goes unanswered.
            if (len != 18) return frame({}, 0x01);
            for (size_t i = 0; i < s.settings.size(); ++i) s.settings[i] = payload(6 + i);
            return frame({});
        case 0x10: return frame({own});
        case 0x11: {
            // Splitters take addresses 31 to 50, base units 1 to 20 and 241, so the two kinds do
            // not meet on one address this way.
            if (payload(6) < 31 || payload(6) > 50) return frame({}, 0x01);
            std::vector<uint8_t> ack = frame({});
            // s lives in the map entry erased below, hence the copy. Erasing before storing keeps
            // the splitter when the new address equals the old one. A splitter already at the new
            // address is replaced.
            Splitter moved = s;
            moved.address = payload(6);
            splitters_.erase(own);
            splitters_[moved.address] = moved;
            return ack;
        }
        case 0x40:
            return frame(
                {static_cast<uint8_t>(s.deviceType >> 8), static_cast<uint8_t>(s.deviceType)});
        case 0x42: return frame({s.version[0], s.version[1]});
        case 0x50: {
            const uint8_t index = payload(6);
            std::vector<uint8_t> data{index};
            // A read past the last input is answered with the index and 0xFF, which a client can
            // take as the end; a write there (0x51) gets status 1.
            if (index < s.inputs.size())
                data.insert(data.end(), s.inputs[index].begin(), s.inputs[index].end());
            else
                data.push_back(0xFF);
            return frame(data);
        }
        case 0x51: {
            const uint8_t index = payload(6);
            if (index >= s.inputs.size()) return frame({}, 0x01);
            for (size_t i = 0; i < 21; ++i) s.inputs[index][i] = payload(7 + i);
            return frame({});
        }
        case 0xF0: return frame({s.flags, 0});
        case 0xF2: return frame({s.status});
        case 0xF4: {
            // Works on a copy, so the stored bytes stay as a test set them; the currents overwrite
            // bytes 5, 8 and 10 of it.
            std::vector<uint8_t> data = s.temperature;
            if (data.size() < 11) data.resize(11);
            data[5] = s.xCurrent;
            data[8] = s.yCurrent;
            data[10] = s.greatestCurrent;
            return frame(data);
        }
        default: return std::nullopt;
    }
}

// Checks slot and length first, then carries out the command. Returning nothing for a command in
// UnitKnows leaves the line silent unless a preset answer exists.
std::optional<std::vector<uint8_t>> HeadEnd::UnitAnswer(BaseUnit& unit,
                                                        const std::vector<uint8_t>& t) {
    // `address` is what the telegram says, 0 for any device, and goes back in the frame; `own` is
    // the unit's key in the map. An address change must erase by `own`, or a request to address 0
    // would leave the old entry behind.
    const uint8_t address = t[3], command = t[4], len = t[2], own = unit.address;
    // Gives 0 past the end but does not set the checksum apart: in a telegram of 8 bytes,
    // payload(7) is the checksum.
    auto payload = [&](size_t i) -> uint8_t { return i < t.size() ? t[i] : 0; };
    auto frame = [&](const std::vector<uint8_t>& data, uint8_t status = 0) {
        return Frame(address, command, status, data);
    };
    // Card requests name the slot as CardNumber 1..8 in byte 6.
    const int slot = payload(6) - 1;
    // A card request names a slot the unit has.
    const bool cardRequest =
        command == 0x03
            ? payload(7) != 0x30 || slot != 0
            : (command == 0x00 || command == 0x04 || command == 0x05 || command == 0xE6 ||
               command == 0xE7 || command == 0xE8 || command == 0xEA);
    // CardNumber 0 gives slot -1. Leaving here means the card cases below work on a slot that
    // exists. The multiswitch write is exempt; it names slot 0, which every unit type has.
    if (cardRequest && (slot < 0 || slot >= unit.SlotCount())) return std::nullopt;
    // A telegram whose length does not fit its command is not carried out.
    if (auto expected = UnitTelegramLength(
            command, slot >= 0 && slot < unit.SlotCount() ? unit.slots[slot].type : uint8_t{0},
            payload(7));
        expected && *expected != len)
        return std::nullopt;
    // Stands in for commands that name no slot, so that the reference has something to bind to;
    // changes to it are lost.
    Card empty{};
    Card& card = (slot >= 0 && slot < unit.SlotCount()) ? unit.slots[slot] : empty;

    switch (command) {
        case 0x00: {  // card record
            if (len != 5) return std::nullopt;
            std::vector<uint8_t> data{payload(6)};
            // Once multiswitch settings exist, the first slot reports them in place of its card's
            // record: CardNumber, type, then the seven bytes.
            if (slot == 0 && unit.multiswitch) {
                data.push_back(card.type);
                data.insert(data.end(), unit.multiswitch->begin(), unit.multiswitch->end());
                return frame(data);
            }
            const bool restarting = card.absentReads > 0;
            // The countdown started by a record write. With absentAfterWrite 2, the next two reads
            // report type 0 and the third gives the record again.
            if (restarting) --card.absentReads;
            if (card.type == 0 || restarting) {
                data.push_back(0);
            } else {
                size_t n = LongCardRecord(card.type) ? 27 : 14;
                data.insert(data.end(), card.config.begin(), card.config.begin() + n);
                if (card.receiver) {  // record bytes 32 and 39
                    // data[0] is the CardNumber, so record byte 6 sits at 1 + 6.
                    data[1 + 6] = card.receiver->ServiceFlags(0);
                    data[1 + 13] = card.receiver->Status(0);
                }
                if (!LongCardRecord(card.type)) {
                    // Bytes 12 and 13 end the short record. They are set after the receiver's, so
                    // a value given by a test wins.
                    if (card.reportedLevel) data[1 + 12] = *card.reportedLevel;
                    if (card.reportedStatus) data[1 + 13] = *card.reportedStatus;
                }
            }
            return frame(data);
        }
        case 0x03: {  // card record write: the installed type stays what is plugged in
            if (slot == 0 && payload(7) == 0x30) {  // the unit's multiswitch settings
                std::array<uint8_t, 7> bytes{};
                for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = payload(8 + i);
                unit.multiswitch = bytes;
                return frame({});
            }
            if (card.type == 0) return frame({}, 0x01);
            if (payload(7) != card.type) return frame({}, 0x01);  // a record of another type
            // Telegram byte 8 goes to config[1]; byte 7, the type, was compared above and is not
            // stored. The bound i + 1 keeps the checksum out: a short record fills config[1] to
            // config[13] from bytes 8 to 20.
            for (size_t i = 8; i + 1 < t.size() && i - 7 < card.config.size(); ++i)
                card.config[i - 7] = t[i];
            card.absentReads = card.absentAfterWrite;
            return frame({});
        }
        case 0x04: {  // configuration-table block: control, data, CRC after the CardNumber
            // LEN 8 leaves three block bytes after the CardNumber, the fewest taken. An empty slot
            // stays silent here, while a record write to it gets status 1.
            if (card.type == 0 || len < 8) return std::nullopt;
            const size_t n = len - 5u;  // counted by the CRC, not sent
            std::vector<uint8_t> block{static_cast<uint8_t>(n)};
            for (size_t i = 0; i < n; ++i) block.push_back(payload(7 + i));
            std::vector<uint8_t> answer = card.configTables.Answer(block);
            if (answer.empty()) return std::nullopt;  // not a table block
            answer[0] = payload(6);                   // the answer's byte 6 holds the CardNumber
            return frame(answer);
        }
        case 0x10: return frame({unit.address});
        case 0x11: {
            if (payload(6) < 1 || (payload(6) > 20 && payload(6) != 241)) return frame({}, 0x01);
            std::vector<uint8_t> ack = frame({});
            // Copied before the entry that `unit` refers to is erased. The copy shares the
            // receiver and XML models through their shared pointers, so their state moves along
            // with the unit.
            BaseUnit moved = unit;
            moved.address = payload(6);
            units_.erase(own);
            units_[moved.address] = moved;
            return ack;
        }
        case 0x40:
            return frame({static_cast<uint8_t>(unit.deviceType >> 8),
                          static_cast<uint8_t>(unit.deviceType)});
        case 0x42: return frame({unit.info[0], unit.info[1]});
        case 0x50: {
            uint8_t index = payload(6);
            std::vector<uint8_t> data{index};
            // The unit's own count decides, not the size of the array, although AddBaseUnit fills
            // every entry.
            if (index < unit.satInputCount)
                data.insert(data.end(), unit.satInputs[index].begin(), unit.satInputs[index].end());
            else
                data.push_back(0xFF);
            return frame(data);
        }
        case 0x51: {
            uint8_t index = payload(6);
            if (index >= unit.satInputCount) return frame({}, 0x01);
            for (size_t i = 0; i < 21; ++i) unit.satInputs[index][i] = payload(7 + i);
            return frame({});
        }
        case 0x52: {
            std::vector<uint8_t> data{payload(6)};
            // Sends 16 bytes whatever the name holds, without a terminating zero; byte 6 of the
            // request is echoed in front.
            data.insert(data.end(), unit.name.begin(), unit.name.begin() + 16);
            return frame(data);
        }
        case 0x53:
            for (size_t i = 0; i < unit.name.size(); ++i) unit.name[i] = payload(7 + i);
            return frame({});
        case 0x05: {  // XML block: card number, then the sealed block without its length
            if (!card.xml || len < 5) return std::nullopt;
            // The telegram does not send the block's length, so it is worked out from LEN: LEN 9
            // means 4 bytes, taken from byte 7 up to the checksum. On the way back the answer's
            // first byte gives way to the CardNumber.
            std::vector<uint8_t> block{static_cast<uint8_t>(len - 5)};
            block.insert(block.end(), t.begin() + 7, t.end() - 1);
            const std::vector<uint8_t> answer = card.xml->Answer(block);
            std::vector<uint8_t> data{payload(6)};
            data.insert(data.end(), answer.begin() + 1, answer.end());
            return frame(data);
        }
        case 0xE6:
            return frame(
                {payload(6), card.type, card.hardware, card.firmware, card.letter, card.spare});
        case 0xE7: {
            // An empty slot answers "not supported" in a frame of status 0 rather than staying
            // silent.
            if (card.type == 0) return frame({payload(6), 1, 0xFF});
            size_t blockLen = payload(7);
            // The block keeps its length byte in front. A length of 3 makes a telegram of 12
            // bytes, of which 7 to 10 are the block and 11 is the checksum.
            std::vector<uint8_t> block(t.begin() + 7,
                                       t.begin() + std::min(t.size() - 1, 8 + blockLen));
            // Recorded ahead of the checks, so refused and busy requests appear in the list as
            // well.
            card.subRequests.push_back(block);
            // A sub-command the card's family does not know, or a fixed-size write of another
            // size, is answered "not supported" whatever a test preset.
            if (!CardSubCommands::Takes(card.type, block)) return frame({payload(6), 1, 0xFF});
            if (card.subCommands.AnswersBusy(card.type, block)) return frame({payload(6)}, 0x04);
            // A preset reply wins over what the card's sub-command model answers.
            std::optional<std::vector<uint8_t>> reply;
            // Byte 8 is the sub-command, the first byte after the length. After the preset replies
            // comes the receiver, and what it leaves unanswered goes to the sub-command model.
            auto it = card.subReplies.find(payload(8));
            uint8_t status = 0;
            if (it != card.subReplies.end()) {
                reply = it->second;
            } else if (auto heard = card.receiver ? card.receiver->Answer(block) : std::nullopt) {
                reply = heard->block;
                status = heard->status;
            } else {
                reply = card.subCommands.Answer(card.type, block);
            }
            // Here a status can come from the receiver alone; its block is then withheld and the
            // CardNumber sent by itself.
            if (status != 0) return frame({payload(6)}, status);
            if (!reply) return frame({payload(6), 1, 0xFF});
            std::vector<uint8_t> data{payload(6), static_cast<uint8_t>(reply->size())};
            data.insert(data.end(), reply->begin(), reply->end());
            return frame(data);
        }
        case 0xE8:
            // Each read takes one status from the queue; the last one taken stays and is repeated
            // once the queue is empty.
            if (!card.statusQueue.empty()) {
                card.status = card.statusQueue.front();
                card.statusQueue.pop_front();
            }
            if (card.receiver) {
                // The receiver's state replaces the first two status bytes, even those just taken
                // from the queue.
                card.status[0] = card.receiver->Status(0);
                card.status[1] = card.receiver->Status(1);
            }
            // Bit 1 is set in the answer and not in the stored status, so the true values show as
            // soon as the countdown ends. The queue above moves on during these reads too.
            if (card.busyStatusReads > 0) {
                --card.busyStatusReads;
                return frame({payload(6), static_cast<uint8_t>(card.status[0] | 2),
                              static_cast<uint8_t>(card.status[1] | 2),
                              static_cast<uint8_t>(card.status[2] | 2),
                              static_cast<uint8_t>(card.status[3] | 2)});
            }
            return frame(
                {payload(6), card.status[0], card.status[1], card.status[2], card.status[3]});
        case 0xEA:
            if (card.type == 0) return frame({}, 0x01);
            // Depending on the unit, the request restarts the named card or every occupied slot;
            // either way the named slot must hold a card.
            if (unit.RestartsOneCard()) {
                ++card.restarts;
            } else {
                for (int s = 0; s < unit.SlotCount(); ++s)
                    if (unit.slots[s].type != 0) ++unit.slots[s].restarts;
            }
            return frame({});
        case 0xF0:
            // The top bit reports the supply configuration, which is kept apart from the settings
            // word.
            return frame({static_cast<uint8_t>(unit.settings[0] | (unit.twoSupplies ? 0x80 : 0)),
                          unit.settings[1]});
        // The order of the tests decides: bit 3 marks a settings word, so 0x48 is one despite bit
        // 6. Next, 0xC0 sets two supplies and 0x40 one. Of the rest 0, 1 and 6 are speed codes,
        // and a value such as 2 is refused with status 1.
        case 0xF1:
            // One command, three payloads: the settings word, the power-supply
            // configuration and a bus-speed code.
            if (payload(6) & 0x08)
                unit.settings = {payload(6), payload(7)};
            else if (payload(6) & 0x40)
                unit.twoSupplies = (payload(6) & 0x80) != 0;
            else if (payload(6) == 0 || payload(6) == 1 || payload(6) == 6)
                unit.speedCode = payload(6);
            else
                return frame({}, 0x01);
            return frame({});
        case 0xF2: {
            if (unit.statusReply) return frame(*unit.statusReply);
            // Empty and absent slots keep FF FF. The third slot's bytes are at 4 and 5, and a unit
            // with five slots leaves 10 to 15 at FF.
            std::vector<uint8_t> data(17, 0xFF);
            for (int s = 0; s < unit.SlotCount(); ++s) {
                Card& c = unit.slots[static_cast<size_t>(s)];
                if (c.type == 0) continue;
                for (int k = 0; k < 2; ++k)
                    data[2 * s + k] = c.receiver ? c.receiver->Status(k) : c.status[k];
            }
            data[16] = unit.unitStatus;
            return frame(data);
        }
        // Sent as a test set it, without the filling up and current values that a splitter adds.
        case 0xF4: return frame(unit.temperature);
        default: return std::nullopt;
    }
}

}  // namespace koprana::sim
