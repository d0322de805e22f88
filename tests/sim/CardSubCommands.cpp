/*
 * Answers the sub-command blocks sent to a simulated card: a length byte, a sub-command and data.
 * Answer is the main path; it refuses what the card type does not take, serves presets and special
 * cases first, and falls back to tables that tie a write to the read returning its data. Such
 * writes land in blocks under the read's code and key, where ReadBlock finds them. Order matters,
 * since several codes mean different things for different card types or lengths, and the first
 * match wins. Poll counters and queued answers change as requests come in.
 */
#include "sim/CardSubCommands.h"

#include <algorithm>
#include <initializer_list>

namespace koprana::sim {

namespace {

// Takes repeats this list for its own test, so a new card type has to be added in both places.
bool FmProgramCard(uint8_t type) {
    // 129 lies inside the range but is a twin receiver with ASI outputs.
    return (type >= 128 && type <= 132 && type != 129) || type == 162 || type == 220 || type == 221;
}

// A write whose data the card returns to a read: the read's sub-command, whether the first
// data byte is a key (program number, part index, channel byte), and the size of the read's
// answer data when nothing was written yet.
struct Pair {
    // The length byte of a block counts the sub-command as well, so 0x35 with its four data bytes
    // has length 5. Entries with write 0 have no write and are searched by read only.
    uint8_t write, read;
    bool keyed;
    size_t size;
};

// Cards of every family.
constexpr Pair kPairs[] = {
    {0x11, 0x10, false, 28},  // PID set A (a 25-byte write); four words more are read
    {0x22, 0x21, false, 28},  // PID set B (a 25-byte write)
    {0x13, 0x12, true, 21},  {0x23, 0x22, false, 24}, {0x25, 0x24, false, 24},
    {0x35, 0x36, false, 4},  {0x43, 0x44, false, 9},  {0x49, 0x4A, false, 10},
    {0x77, 0x76, false, 1},  {0xA1, 0xA0, false, 7},  {0xA5, 0xA4, false, 10},
    {0xAB, 0xAA, false, 15}, {0xB2, 0xB0, false, 12}, {0xB3, 0xB1, false, 12},
    {0x27, 0x26, false, 14}, {0xA7, 0xA6, false, 14}, {0x39, 0x40, true, 17},
};
// Reads of measurements and clocks: answered from preset blocks, else zeros.
constexpr Pair kMeasurements[] = {
    {0, 0x46, false, 14}, {0, 0xC6, false, 7}, {0, 0x48, false, 9},
    {0, 0xE0, false, 8},  {0, 0xA2, false, 6},
};
// FM program cards.
constexpr Pair kFmPairs[] = {
    {0x01, 0x00, false, 24}, {0x03, 0x04, true, 26}, {0x23, 0x22, true, 7},
    {0x27, 0x26, true, 22},  {0xA3, 0xA2, false, 1}, {0xA5, 0xA4, false, 10},
};

// Each of these has its write one code higher: 0x68 reads what 0x69 wrote.
constexpr uint8_t kListReads[] = {0x68, 0x6A, 0x6C, 0x74};

template <size_t N>
const Pair* Find(const Pair (&pairs)[N], uint8_t sub, bool write) {
    for (const Pair& p : pairs)
        if ((write ? p.write : p.read) == sub) return &p;
    return nullptr;
}

// The block length a card takes for a write of fixed size (none: any).
std::optional<uint8_t> WriteLength(uint8_t type, uint8_t sub) {
    const bool singlePal = type >= 105 && type <= 108;
    switch (sub) {
        case 0x11: return 25;
        case 0x13: return 22;
        case 0x23:
        case 0x25: return singlePal ? 13 : 25;
        case 0x35: return 5;
        case 0xA1:  // the analog cards' seven-byte block (others: a channel byte)
            if (type == 80 || type == 85 || type == 87) return 8;
            return std::nullopt;
        case 0xAB: return 16;
        default: return std::nullopt;
    }
}

// Sub-commands that only some card families know; the others answer "not supported".
bool FamilyKnows(uint8_t type, uint8_t sub, uint8_t length) {
    const auto in = [&](std::initializer_list<int> types) {
        return std::find(types.begin(), types.end(), type) != types.end();
    };
    // Sub-command 0x43 carries five data bytes on the first group and nine on the second. Reads
    // with 0x44 give nine either way, the short form filled up with zeros.
    const bool shortForm = in({115, 116, 124, 244, 247, 118});
    const bool longForm = in({121, 122, 123, 144, 145, 147, 148, 242, 246});
    switch (sub) {
        case 0x79: return in({118, 244, 247});
        case 0x50: return type == 110 || (type >= 149 && type <= 156);
        case 0x43: return (shortForm && length == 6) || (longForm && length == 10);
        case 0x44: return shortForm || longForm;
        case 0xB0:
        case 0xB1:
        case 0xB2:
        case 0xB3: return type == 81;
        // Yes here does not promise an answer; Answer may still find no entry for the code.
        default: return true;
    }
}

uint16_t WordAt(const std::vector<uint8_t>& d, size_t i) {
    return static_cast<uint16_t>((d[i] << 8) | d[i + 1]);
}

}  // namespace

std::optional<std::vector<uint8_t>> CardSubCommands::StreamAnswer(
    const std::vector<uint8_t>& block) {
    const uint8_t sub = block[1];
    const std::vector<uint8_t> data(block.begin() + 2, block.end());
    // The first data byte holds two things: bit 7 selects the channel and the low seven bits the
    // part. 0x81 is part 1 of channel 1.
    const uint8_t part = data.empty() ? 0 : static_cast<uint8_t>(data[0] & 0x7F);
    const int ch = !data.empty() && (data[0] & 0x80) ? 1 : 0;
    std::vector<uint8_t> d{sub};
    auto word = [&d](uint16_t w) {
        d.push_back(static_cast<uint8_t>(w >> 8));
        d.push_back(static_cast<uint8_t>(w));
    };
    auto service = [this, &data]() -> const StreamService* {
        if (data.size() < 3) return nullptr;
        const uint16_t id = WordAt(data, 1);
        for (const StreamService& s : stream.services)
            if (s.id == id) return &s;
        return nullptr;
    };
    switch (sub) {
        case 0x60: {
            const size_t n = stream.services.size();
            d.push_back(part);
            // The count is for the whole list, not for this part, and a test can make it disagree
            // with the entries. With ten services, part 1 carries the last two.
            d.push_back(stream.reportedServiceCount.value_or(static_cast<uint8_t>(n)));
            for (size_t i = 8u * part; i < n && i < 8u * part + 8; ++i) word(stream.services[i].id);
            return d;
        }
        case 0x62: {
            const StreamService* s = service();
            d.insert(d.end(), {0, 0, 0});
            if (s) d.insert(d.end(), s->name.begin(), s->name.end());
            return d;
        }
        case 0x64: {
            const StreamService* s = service();
            d.insert(d.end(), {part, data.size() > 1 ? data[1] : uint8_t{0},
                               data.size() > 2 ? data[2] : uint8_t{0}});
            d.push_back(s ? static_cast<uint8_t>(s->pids.size()) : 0);
            // Five entries of three bytes to a part: of seven PIDs, part 1 brings numbers 5 and 6,
            // counted from 0. An unknown service ends at once with count 0.
            for (size_t i = 5u * part; s && i < s->pids.size() && i < 5u * part + 5; ++i) {
                d.push_back(s->pids[i].first);
                word(s->pids[i].second);
            }
            return d;
        }
        case 0x66: {
            const std::vector<uint16_t>& t = stream.pidTables[ch];
            d.push_back(data.empty() ? 0 : data[0]);
            word(stream.reportedPidCount[ch].value_or(static_cast<uint16_t>(t.size())));
            for (size_t i = 8u * part; i < t.size() && i < 8u * part + 8; ++i) word(t[i]);
            return d;
        }
        case 0x6E: {
            const std::vector<uint16_t>& v = stream.values[ch];
            d.push_back(data.empty() ? 0 : data[0]);
            d.push_back(static_cast<uint8_t>(v.size()));
            word(stream.loads[ch]);
            for (size_t i = 6u * part; i < v.size() && i < 6u * part + 6; ++i) word(v[i]);
            return d;
        }
        case 0x6F: stream.measured.push_back(data); return d;
        case 0x7A:
            d.insert(d.end(),
                     {0x80, 0, static_cast<uint8_t>(stream.fifo >> 16),
                      static_cast<uint8_t>(stream.fifo >> 8), static_cast<uint8_t>(stream.fifo)});
            word(stream.n1);
            word(stream.n2);
            return d;
        default: return std::nullopt;
    }
}

bool CardSubCommands::AnswersBusy(uint8_t type, const std::vector<uint8_t>& block) {
    // Uses up one busy poll per call, so it must be asked just once for each block received.
    if (!FmProgramCard(type) || block.size() < 2 || block[1] != 0x06 || fmSearch.busyPolls <= 0)
        return false;
    --fmSearch.busyPolls;
    return true;
}

std::optional<std::vector<uint8_t>> CardSubCommands::FmSearchAnswer(
    const std::vector<uint8_t>& block) {
    const uint8_t sub = block[1];
    const std::vector<uint8_t> data(block.begin() + 2, block.end());
    FmSearch& s = fmSearch;
    auto service = [&](int tuner, uint16_t id) -> const FmService* {
        for (const FmService& f : s.services[tuner])
            if (f.id == id) return &f;
        return nullptr;
    };
    switch (sub) {
        case 0x10: ++s.starts; return std::vector<uint8_t>{sub};
        case 0x06: {
            std::vector<uint8_t> d{sub, 0, 0};
            // Empty polls report no services yet and count down; the stream identifiers below are
            // added regardless.
            if (s.emptyPolls > 0) {
                --s.emptyPolls;
            } else {
                // Each count has a single byte, so more than 255 services are reported as 255
                // instead of wrapping to a small number.
                d[1] = static_cast<uint8_t>(std::min<size_t>(s.services[0].size(), 255));
                d[2] = static_cast<uint8_t>(std::min<size_t>(s.services[1].size(), 255));
            }
            if (s.reportsStreamIds)
                for (uint16_t id : s.streamIds) {
                    d.push_back(static_cast<uint8_t>(id >> 8));
                    d.push_back(static_cast<uint8_t>(id));
                }
            return d;
        }
        case 0x08:
        case 0x11:
        case 0x12: {
            if (data.empty()) return std::nullopt;
            const uint8_t index = data[0];
            // 0x08 serves both tuners and takes the tuner from bit 7, while 0x11 and 0x12 are
            // bound to one and use the full byte as index. So 0x83 means service 3 of the second
            // tuner for 0x08, but service 131 for 0x12.
            const int tuner = sub == 0x08 ? (index >> 7) : (sub == 0x12 ? 1 : 0);
            const size_t i = sub == 0x08 ? (index & 0x7Fu) : index;
            std::vector<uint8_t> d{sub, index};
            if (i < s.services[tuner].size()) {
                const FmService& f = s.services[tuner][i];
                d.insert(d.end(),
                         {static_cast<uint8_t>(f.id >> 8), static_cast<uint8_t>(f.id), f.type});
                d.insert(d.end(), f.name.begin(), f.name.end());
            }
            return d;
        }
        case 0x03: {
            // Old assignment [program, id, the card's index byte]; new assignment and the
            // program service write [program (bit 7: tuner B), id, stream id]. The other
            // forms are plain writes the service read returns.
            if (data.size() != 4 && data.size() != 5) return std::nullopt;
            const uint8_t program = data[0] & 0x7F;
            const uint16_t id = WordAt(data, 1);
            // Five bytes 0x82, 0x01, 0x2C, 0x00, 0x05 mean program 2, tuner B, service 300, stream
            // 5. In the four-byte form the tuner bit sits in the last byte, and the stream comes
            // from that tuner's preset.
            const int tuner = (data.size() == 4 ? data[3] : data[0]) >> 7;
            const uint16_t streamId = data.size() == 4 ? s.streamIds[tuner] : WordAt(data, 3);
            std::vector<uint8_t> read{program, data[1], data[2],
                                      static_cast<uint8_t>(streamId >> 8),
                                      static_cast<uint8_t>(streamId)};
            if (const FmService* f = service(tuner, id)) {
                read.push_back(f->type);
                read.insert(read.end(), f->name.begin(), f->name.end());
            }
            // Stored in the form the 0x04 read returns, under the program number without the tuner
            // bit. Type and name are included only if that tuner has the service.
            blocks[{0x04, program}] = read;
            return std::vector<uint8_t>{sub};
        }
        default: return std::nullopt;
    }
}

std::vector<uint8_t> CardSubCommands::ReadBlock(uint8_t sub, uint8_t key, size_t size) const {
    auto it = blocks.find({sub, key});
    std::vector<uint8_t> data = it != blocks.end() ? it->second : std::vector<uint8_t>{};
    // A keyed block never written still returns its key in the first byte. Key 0 needs no push, as
    // the zeros below give the same.
    if (it == blocks.end() && key != 0) data.push_back(key);
    // Fills up but never cuts: the 24 bytes written with 0x11 come back from 0x10 as 28.
    if (data.size() < size) data.resize(size, 0);
    return data;
}

std::vector<uint8_t> CardSubCommands::ListPart(uint8_t sub, uint8_t part) const {
    auto it = lists.find({sub, part >> 7});
    List list = it != lists.end() ? it->second : List{};
    std::vector<uint8_t> data{part, list.count};
    // Part 0x81 is part 1 of the second channel and brings words 8 to 15. The count sent is the
    // one last written, whatever number of words is held.
    size_t first = static_cast<size_t>(part & 0x7F) * 8;
    for (size_t i = first; i < list.words.size() && i < first + 8; ++i) {
        data.push_back(static_cast<uint8_t>(list.words[i] >> 8));
        data.push_back(static_cast<uint8_t>(list.words[i]));
    }
    return data;
}

void CardSubCommands::TakeListPart(uint8_t readSub, const std::vector<uint8_t>& data) {
    if (data.size() < 2) return;
    List& list = lists[{readSub, data[0] >> 7}];
    // Part 0 starts the channel's list afresh; later parts are appended in the order they arrive,
    // without looking at their number. They must therefore come in sequence, and a later part sent
    // twice is held twice.
    if ((data[0] & 0x7F) == 0) list = List{};
    list.count = data[1];
    for (size_t i = 2; i + 1 < data.size(); i += 2) list.words.push_back(WordAt(data, i));
}

bool CardSubCommands::Takes(uint8_t type, const std::vector<uint8_t>& block) {
    if (block.size() < 2) return false;
    const uint8_t length = block[0], sub = block[1];
    if (!FamilyKnows(type, sub, length)) return false;
    // The plain writes of fixed size (FM program cards use some codes otherwise).
    const bool fm =
        (type >= 128 && type <= 132 && type != 129) || type == 162 || type == 220 || type == 221;
    // 0x11 is left out because Answer tells its two forms apart by length: 25 for the PID set,
    // anything else for a channel block.
    if (!fm && sub != 0x11 && WriteLength(type, sub) && *WriteLength(type, sub) != length)
        return false;
    return true;
}

std::optional<std::vector<uint8_t>> CardSubCommands::Answer(uint8_t type,
                                                            const std::vector<uint8_t>& block) {
    if (block.size() < 2) return std::nullopt;
    const uint8_t length = block[0], sub = block[1];
    const std::vector<uint8_t> data(block.begin() + 2, block.end());
    const uint8_t key = data.empty() ? 0 : data[0];
    if (unsupported.count(sub)) return std::nullopt;
    if (!Takes(type, block)) return std::nullopt;
    // Counts down only for blocks the card would take. A value of 2 leaves two requests unanswered
    // and answers the third.
    if (auto it = notReady.find(sub); it != notReady.end() && it->second > 0) {
        --it->second;
        return std::nullopt;
    }
    auto answer = [&](std::vector<uint8_t> d) {
        d.insert(d.begin(), sub);
        return d;
    };
    static constexpr uint8_t kStreamSubs[] = {0x60, 0x62, 0x64, 0x66, 0x6E, 0x6F, 0x7A};
    if (std::find(std::begin(kStreamSubs), std::end(kStreamSubs), sub) != std::end(kStreamSubs) &&
        (type == 118 || type >= 244))
        return StreamAnswer(block);

    // Queued answers go before the stored data, and a write answered from the queue is not stored.
    // The last one is kept and repeated: A, B gives A, B, B.
    if (auto q = queued.find(sub); q != queued.end() && !q->second.empty()) {
        std::vector<uint8_t> d = q->second.front();
        if (q->second.size() > 1) q->second.pop_front();
        return answer(d);
    }

    if (type == 162 && sub == 0x46) {
        std::vector<uint8_t> d;
        for (const auto& input : fmReception) d.insert(d.end(), input.begin(), input.end());
        return answer(d);
    }

    if (sub == 0x50 && data.size() >= 3 && lcnData.count(data[0])) {
        // The request's input and offset come back, then 100 bytes from the offset.
        const std::vector<uint8_t>& lcn = lcnData.at(data[0]);
        const size_t offset = WordAt(data, 1);
        std::vector<uint8_t> d{data[0], data[1], data[2]};
        // The answer has 100 bytes from the offset even near the end, with zeros for the missing
        // ones.
        for (size_t i = offset; i < offset + 100; ++i) d.push_back(i < lcn.size() ? lcn[i] : 0);
        return answer(d);
    }

    if (FmProgramCard(type)) {
        if (auto search = FmSearchAnswer(block)) return search;
        // RDS parts found in a program's stream: program, presence byte (and for type 162 the
        // name); preset per program, else nothing present.
        if (sub == 0x28) return answer(ReadBlock(sub, key, 2));
        // This table comes before the common one since some codes differ: 0x23 is keyed here but
        // not there, and 0x22 reads seven bytes instead of 24.
        if (const Pair* p = Find(kFmPairs, sub, true)) {
            blocks[{p->read, p->keyed ? key : uint8_t{0}}] = data;
            return answer({});
        }
        if (const Pair* p = Find(kFmPairs, sub, false))
            return answer(ReadBlock(sub, p->keyed ? key : 0, p->size));
    }

    // The 8-byte channel blocks of the digital-to-analog TV cards share their codes with the
    // PID sets and the ten-word blocks; the length tells them apart.
    if ((sub & 0x7F) == 0x11 && length != 25) {
        // 0x11 is kept for 0x12 and 0x91 for 0x92, so the two do not overwrite each other.
        blocks[{static_cast<uint8_t>(sub + 1), 0}] = data;
        return answer({});
    }
    if ((sub & 0x7F) == 0x12 && length == 1) {
        std::vector<uint8_t> d = ReadBlock(sub, 0, 8);
        // The extension is not sent right behind the eight bytes but from byte 16 on: eleven
        // stored bytes become eight, eight zeros, three and two zeros, 21 in all.
        if (d.size() > 8) {  // with the 3-byte extension
            std::vector<uint8_t> extended(d.begin(), d.begin() + 8);
            extended.resize(16, 0);
            extended.insert(extended.end(), d.begin() + 8, d.end());
            extended.resize(21, 0);
            d = extended;
        }
        return answer(d);
    }

    for (uint8_t read : kListReads) {
        if (sub == read) return answer(ListPart(sub, key));
        if (sub == read + 1) {
            TakeListPart(read, data);
            return answer({});
        }
    }
    switch (sub) {
        case 0x73:
            // Part 0 replaces the table and later parts add to it. Entries are three words from
            // data byte 2 on, and an incomplete one at the end is ignored.
            if ((key & 0x7F) == 0) serviceTable.clear();
            for (size_t i = 2; i + 5 < data.size(); i += 6)
                serviceTable.push_back({WordAt(data, i), WordAt(data, i + 2), WordAt(data, i + 4)});
            return answer({});
        case 0x37: nitEntries[key] = data; return answer({});
        case 0x30: blocks[{0x30, 0}] = data; return answer({});  // RDS data of channel A
        case 0x70: {
            if (data.size() < 2) return std::nullopt;
            // Hides the parameter of the same name; from here block is the requested position in
            // the logbook.
            const uint16_t block = WordAt(data, 0);
            std::vector<uint8_t> d{data[0], data[1]};
            if (block == 0x8000) {
                logbook.clear();
                ++logbookClears;
                return answer(d);
            }
            if (emptyLogReplies > 0) {
                --emptyLogReplies;
                return answer(d);
            }
            const bool quad = type >= 149 && type <= 156;
            // Types 149 to 156 count in bytes, eight to an entry, so 64 starts at entry 8. Others
            // count in pairs of entries: 3 starts at entry 6.
            const size_t first = quad ? block / 8u : block * 2u;
            const size_t count = logEntriesPerReply != 0 ? logEntriesPerReply : quad ? 8 : 2;
            for (size_t i = first; i < first + count; ++i) {
                std::array<uint8_t, 8> e{};
                if (i < logbook.size()) e = logbook[i];
                d.insert(d.end(), e.begin(), e.end());
            }
            return answer(d);
        }
        case 0x79:
            if (!data.empty()) onlineModes.push_back(data[0]);
            return answer({});
        case 0x28: return answer({static_cast<uint8_t>(ciExpansion ? 1 : 0)});
        case 0x42: {
            NetworkInfo& n = networkInfo;
            ++n.polls;
            // While the count lasts all four groups have identifiers 0 and status 0x02; the
            // presets stay untouched and appear afterwards.
            const bool noSignal = n.noSignalPolls > 0;
            if (noSignal) --n.noSignalPolls;
            std::vector<uint8_t> d;
            for (size_t k = 0; k < 4; ++k) {
                const uint16_t ts = noSignal ? 0 : n.tsId[k], on = noSignal ? 0 : n.onId[k];
                d.insert(d.end(), {static_cast<uint8_t>(ts >> 8), static_cast<uint8_t>(ts),
                                   static_cast<uint8_t>(on >> 8), static_cast<uint8_t>(on),
                                   noSignal ? uint8_t{0x02} : n.status[k]});
            }
            return answer(d);
        }
        default: break;
    }
    const Pair* write = Find(kPairs, sub, true);
    // 0x22 is a write of PID set B at length 25 and a read of what 0x23 wrote at length 1. The
    // check further down refuses other lengths, so both tests must change together.
    if (write && !(sub == 0x22 && length != 25)) {
        const Pair* p = write;
        blocks[{p->read, p->keyed ? key : uint8_t{0}}] = data;
        return answer({});
    }
    if (const Pair* p = Find(kPairs, sub, false)) {
        if (p->write == 0x23 && length != 1) return std::nullopt;
        return answer(ReadBlock(sub, p->keyed ? key : 0, p->size));
    }
    if (const Pair* p = Find(kMeasurements, sub, false)) return answer(ReadBlock(sub, 0, p->size));
    return std::nullopt;
}

}  // namespace koprana::sim
