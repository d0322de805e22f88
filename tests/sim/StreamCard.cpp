/*
 * Builds the tables by which a simulated card describes its streams, and queues them as the card's
 * answers. MakeItem wraps each value in tag and length; StreamInfoItem and PidListItem lay out
 * values, and DescribeInput and SetDynamicRemaps queue the items in the card's configTables.
 * CountPackets instead hooks the table traffic: PID lists written to the card are stored in a
 * PidCounter, and count requests are answered from those lists and the counter's packet numbers.
 */
#include "sim/StreamCard.h"

#include <algorithm>

namespace koprana::sim {

namespace {

void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}

}  // namespace

// Lengths below 0x80 take one byte; longer ones follow a byte of 0x80 plus the number of length
// bytes. 200 bytes give 0x81 0xC8, 300 give 0x82 0x01 0x2C. The longest form holds 24 bits.
std::vector<uint8_t> MakeItem(uint8_t tag, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> item{tag};
    const size_t n = data.size();
    if (n < 0x80) {
        item.push_back(static_cast<uint8_t>(n));
    } else if (n < 0x100) {
        item.insert(item.end(), {0x81, static_cast<uint8_t>(n)});
    } else if (n < 0x10000) {
        item.insert(item.end(), {0x82, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)});
    } else {
        item.insert(item.end(), {0x83, static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                                 static_cast<uint8_t>(n)});
    }
    item.insert(item.end(), data.begin(), data.end());
    return item;
}

// The flags both go into the item and choose its layout, so a reader needs them to parse it. A
// body follows only with bit 0x01 set and 0x02 clear. Counts and name lengths are single bytes, so
// lists and names must stay below 256.
std::vector<uint8_t> StreamInfoItem(int input, uint8_t flags, const StreamDescription& d) {
    std::vector<uint8_t> v{static_cast<uint8_t>(input), flags};
    if ((flags & 1) && !(flags & 2)) {
        Put16(v, d.tsId);
        Put16(v, d.onId);
        if (flags & 0x40) {
            v.push_back(static_cast<uint8_t>(d.emms.size()));
            for (const auto& e : d.emms) {
                Put16(v, e.caSystemId);
                Put16(v, e.pid);
            }
        } else {
            v.insert(v.end(), 5, 0);
        }
        v.push_back(static_cast<uint8_t>(d.services.size()));
        for (const auto& s : d.services) {
            Put16(v, s.serviceId);
            if (flags & 0x10) v.push_back(s.serviceType);
            v.push_back(static_cast<uint8_t>(s.name.size()));
            v.insert(v.end(), s.name.begin(), s.name.end());
            Put16(v, s.pmtPid);
            Put16(v, s.pcrPid);
            v.push_back(static_cast<uint8_t>(s.streams.size()));
            for (const auto& st : s.streams) {
                v.push_back(st.type);
                // The top bit marks a scrambled stream: PID 0x0100 is sent as 0x8100.
                Put16(v, static_cast<uint16_t>(st.pid | (st.scrambled ? 0x8000 : 0)));
                if (flags & 0x20) v.insert(v.end(), st.extra.begin(), st.extra.end());
            }
            if (flags & 0x80) {
                v.push_back(static_cast<uint8_t>(s.ecms.size()));
                for (const auto& e : s.ecms) {
                    Put16(v, e.caSystemId);
                    Put16(v, e.pid);
                }
            }
        }
    }
    return MakeItem(65, v);
}

std::vector<uint8_t> PidListItem(int input, uint8_t flags, const std::vector<uint16_t>& pids) {
    std::vector<uint8_t> v{static_cast<uint8_t>(input), flags};
    if ((flags & 1) && !(flags & 2))
        for (uint16_t p : pids) Put16(v, p);
    return MakeItem(66, v);
}

// Firmware above 20 adds bits 0x20 and 0x10, and with them each stream's extra bytes and each
// service's type.
uint8_t StreamInfoFlags(const Card& card) {
    return card.firmware > 20 ? 0xF1 : 0xC1;
}

// Queues the answers in the order they are to be met: notYet ones without a body, collecting ones
// with a padded service list, then the real description. The queues are cleared first so that
// leftovers of an earlier call do not mix in.
void DescribeInput(Card& card, int input, const StreamDescription& d, int notYet, int collecting) {
    const uint8_t n = static_cast<uint8_t>(input);
    TableCard& t = card.configTables;
    t.ClearQueue(65, {n});
    t.ClearQueue(66, {n});
    for (int k = 0; k < notYet; ++k) t.QueueItem(65, {n}, StreamInfoItem(input, 0x02, {}));
    StreamDescription more = d;
    // A description with 3 services gets 126 more, with ids 0x7000 to 0x707D; one with 129 or more
    // stays as it is.
    for (uint16_t id = 0x7000; more.services.size() < 129; ++id)
        more.services.push_back({.serviceId = id, .name = "More"});
    for (int k = 0; k < collecting; ++k)
        t.QueueItem(65, {n}, StreamInfoItem(input, StreamInfoFlags(card), more));
    t.QueueItem(65, {n}, StreamInfoItem(input, StreamInfoFlags(card), d));
    t.QueueItem(66, {n}, PidListItem(input, 0x01, d.pids));
}

void SetInputStatus(Card& card, const std::array<uint8_t, 4>& raw) {
    std::array<uint8_t, 16> block{};
    std::copy(raw.begin(), raw.end(), block.begin());
    card.configTables.PresetStatusBlock(block);
}

void SetDynamicRemaps(Card& card, int output, const std::vector<DynamicRemap>& pairs) {
    const uint8_t o = static_cast<uint8_t>(output);
    std::vector<uint8_t> items;
    for (int input = 1; input <= 4; ++input) {
        std::vector<uint8_t> v{o, static_cast<uint8_t>(input), 0};
        for (const DynamicRemap& p : pairs) {
            if (p.input != input) continue;
            Put16(v, p.oldPid);
            Put16(v, p.newPid);
            ++v[2];
        }
        // Inputs without pairs are left out. With no pairs at all, input 1 still gets an item with
        // count 0, so that the answer holds an explicit empty list.
        if (v[2] == 0 && !(input == 1 && pairs.empty())) continue;
        const std::vector<uint8_t> item = MakeItem(138, v);
        items.insert(items.end(), item.begin(), item.end());
    }
    card.configTables.ClearQueue(138, {o});
    card.configTables.QueueItem(138, {o}, items);
}

// Both hooks keep a plain pointer, so the caller must hold the returned counter for as long as the
// card may call them.
std::shared_ptr<PidCounter> CountPackets(Card& card) {
    auto counter = std::make_shared<PidCounter>();
    PidCounter* c = counter.get();
    card.configTables.onWritten = [c](const std::vector<uint8_t>& table) {
        if (table.size() < 4 || table[0] != 2) return;
        // The table starts with its id and a 24-bit length; bytes beyond that length are ignored.
        const size_t end = std::min(
            table.size(), 4 + ((static_cast<size_t>(table[1]) << 16) | (table[2] << 8) | table[3]));
        bool any = false;
        for (size_t at = 4; at + 2 <= end;) {
            const uint8_t tag = table[at];
            size_t length = table[at + 1], head = 2;
            if (length & 0x80) {
                const size_t bytes = length & 0x7F;
                length = 0;
                for (size_t k = 0; k < bytes; ++k) length = (length << 8) | table[at + 2 + k];
                head += bytes;
            }
            if (at + head + length > end) return;
            if (tag == 68 && length >= 1) {
                const uint8_t n = table[at + head];
                if (n >= 1 && n <= 4) {
                    std::vector<uint16_t>& list = c->lists[n - 1];
                    list.clear();
                    // Length 5 gives two PIDs after the input byte; length 1 leaves the list
                    // empty, and an odd last byte is dropped.
                    for (size_t k = 1; k + 1 < length; k += 2)
                        list.push_back(static_cast<uint16_t>((table[at + head + k] << 8) |
                                                             table[at + head + k + 1]));
                    any = true;
                }
            }
            at += head + length;
        }
        if (any) {
            ++c->tablesReceived;
            c->lastTable = table;
        }
    };
    card.configTables.serve =
        [c](const std::vector<uint8_t>& request) -> std::optional<std::vector<uint8_t>> {
        if (request.size() < 7 || request[4] != 68) return std::nullopt;
        const uint8_t n = request[6];
        if (n < 1 || n > 4) return std::nullopt;
        std::vector<uint8_t> value{n};
        // The counts follow the order of the list last written, since the answer holds no PIDs.
        // For PIDs 0x100 and 0x200 with 7 packets on the second, the value is n, 0, 0, 0, 7.
        for (uint16_t pid : c->lists[n - 1]) {
            auto it = c->packets.find(pid);
            const uint16_t count = it == c->packets.end() ? 0 : it->second;
            Put16(value, count);
        }
        const std::vector<uint8_t> item = MakeItem(68, value);
        std::vector<uint8_t> table{request[0], static_cast<uint8_t>(item.size() >> 16),
                                   static_cast<uint8_t>(item.size() >> 8),
                                   static_cast<uint8_t>(item.size())};
        table.insert(table.end(), item.begin(), item.end());
        return table;
    };
    return counter;
}

}  // namespace koprana::sim
