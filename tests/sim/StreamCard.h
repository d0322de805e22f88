#pragma once

// The stream side of the router (248) and the Dive R (193, 194): what they receive on each
// input, reported as stream information (item 65) and PID lists (item 66), and their input
// status block (item 2).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/HeadEnd.h"

namespace koprana::sim {

struct StreamDescription {
    struct Emm {
        uint16_t caSystemId, pid;
    };
    struct Stream {
        uint8_t type;
        uint16_t pid;
        bool scrambled = false;
        std::array<uint8_t, 4> extra{};
    };
    struct Ecm {
        uint16_t caSystemId, pid;
    };
    struct Service {
        uint16_t serviceId;
        std::string name;
        uint16_t pmtPid = 0, pcrPid = 0;
        std::vector<Stream> streams;
        std::vector<Ecm> ecms;
        uint8_t serviceType = 1;
    };
    uint16_t tsId = 0, onId = 0;
    std::vector<Emm> emms;
    std::vector<Service> services;
    std::vector<uint16_t> pids;  // the PID list
};

// A whole item: tag, BER length, data.
std::vector<uint8_t> MakeItem(uint8_t tag, const std::vector<uint8_t>& data);
// Item 65 of input 1-4 with the given content flags (bits 4-7 choose the optional parts).
std::vector<uint8_t> StreamInfoItem(int input, uint8_t flags, const StreamDescription& d);
// Item 66 of input 1-4.
std::vector<uint8_t> PidListItem(int input, uint8_t flags, const std::vector<uint16_t>& pids);

// The content flags a card answers with: the extended content above firmware byte 20.
uint8_t StreamInfoFlags(const Card& card);

// Makes the card report `d` on input 1-4 from now on (both items); the first `notYet`
// answers of item 65 say "not yet available", the `collecting` ones after them report 129
// services (the card is still collecting: `d`'s services and more).
void DescribeInput(Card& card, int input, const StreamDescription& d, int notYet = 0,
                   int collecting = 0);
// The raw status byte per input (bit 2 new stream information, bit 7 no signal).
void SetInputStatus(Card& card, const std::array<uint8_t, 4>& raw);

// Item 138 (PID remappings the card made by itself) as output 1-4 answers it: one block per
// input that has pairs (an empty block for input 1 when none has).
struct DynamicRemap {
    int input;
    uint16_t oldPid, newPid;
};
void SetDynamicRemaps(Card& card, int output, const std::vector<DynamicRemap>& pairs);

// The card's packet counting (item 68): it keeps the four PID lists it last received and
// answers a read of input n with one count per PID of its list, from `packets` (0 for a PID
// without an entry).
struct PidCounter {
    std::array<std::vector<uint16_t>, 4> lists;
    std::map<uint16_t, uint16_t> packets;
    int tablesReceived = 0;
    std::vector<uint8_t> lastTable;
};
std::shared_ptr<PidCounter> CountPackets(Card& card);

}  // namespace koprana::sim
