/*
 * Plays the card's end of a block protocol that moves whole tables. Answer hands each received
 * block to Respond, which checks its place in the CRC chain and then starts a read, moves a read
 * on or collects a write. A read fills serving_ from the first source that matches, and ServeBlock
 * sends it in 128-byte pieces, one per acknowledgement. A write gathers in receiving_ until the
 * table's own length is reached and then updates the stores that later reads draw on.
 */
#include "sim/TableCard.h"

#include <algorithm>

namespace koprana::sim {

namespace {

// The blocks' CRC-16 (polynomial 0x8005, fed through a 24-bit register), as the card
// firmware computes it.
uint32_t Feed(uint32_t reg, const uint8_t* p, size_t n) {
    while (n-- > 0) {
        // Each byte enters the low eight bits, which are zero for a register of 0 or an earlier
        // result: eight shifts empty them and 0x800500 has no bits there. The CRC therefore sits
        // in bits 8-23; a single byte 0x01 fed to a zero register leaves 0x000100.
        reg |= *p++;
        for (int i = 0; i < 8; ++i)
            reg = (reg & 0x800000) ? ((reg << 1) ^ 0x800500) & 0xFFFFFF : (reg << 1) & 0xFFFFFF;
    }
    return reg;
}

void AppendCrc(std::vector<uint8_t>& block, uint32_t reg) {
    block.push_back(static_cast<uint8_t>(reg >> 16));
    block.push_back(static_cast<uint8_t>(reg >> 8));
}

size_t TableSize(const std::vector<uint8_t>& t) {
    // Short of a full header the answer is 4, so a write that has brought fewer bytes keeps
    // waiting. Otherwise the header is added to the 24-bit length: {3, 0, 0, 8} gives 12.
    if (t.size() < 4) return 4;
    return 4 + ((static_cast<size_t>(t[1]) << 16) | (t[2] << 8) | t[3]);
}

// The items of a table: [begin, end) of each whole item (tag, BER length, data) and where
// its data begin; stops at the first item that does not fit.
struct ItemSpan {
    size_t begin, data, end;
};
std::vector<ItemSpan> Items(const std::vector<uint8_t>& table) {
    std::vector<ItemSpan> out;
    size_t at = 4;
    const size_t end = std::min(table.size(), TableSize(table));
    while (at + 2 <= end) {
        size_t length = table[at + 1], head = 2;
        // In the long form the low seven bits count the length bytes that follow: 0x82 0x00 0xC8
        // means 200 data bytes after a four-byte head.
        if (length & 0x80) {
            const size_t bytes = length & 0x7F;
            length = 0;
            for (size_t k = 0; k < bytes && at + 2 + k < end; ++k)
                length = (length << 8) | table[at + 2 + k];
            head += bytes;
        }
        if (at + head + length > end) break;
        out.push_back({at, at + head, at + head + length});
        at += head + length;
    }
    return out;
}

// How many leading data bytes of an item name what it is for (output, input, index).
size_t KeyBytes(uint8_t tag) {
    // With 0 the tag alone identifies an item; with 2, as for 136, both leading bytes must agree
    // before two items count as the same.
    if (tag == 4 || tag == 8 || tag == 9 || tag == 16 || tag == 32) return 0;
    if (tag >= 129 && tag <= 136) return 2;
    return 1;
}

// The data length the card takes for an item of a fixed size (0: any length).
size_t FixedLength(uint8_t tag) {
    switch (tag) {
        case 4: return 6;
        case 9: return 2;
        case 16: return 4;
        case 69: return 15;
        case 70: return 11;
        case 71: return 25;
        case 72:
        case 73: return 12;
        case 74: return 11;
        case 75: return 7;
        case 76: return 45;
        case 77: return 16;
        default: return 0;
    }
}

// Whether the card takes a written table: its items fill its length exactly, the items of a
// fixed size have it and every input, output or list index is one of the card's (1-4).
bool Acceptable(const std::vector<uint8_t>& table) {
    if (table.size() != TableSize(table)) return false;
    const std::vector<ItemSpan> items = Items(table);
    // A header with length 0 passes as a table without items. Otherwise the last item has to end
    // on the last byte; since Items stops at an item that runs over, leftovers show up as an
    // earlier end.
    if (items.empty() ? table.size() != 4 : items.back().end != table.size()) return false;
    for (const ItemSpan& span : items) {
        const uint8_t tag = table[span.begin];
        const size_t length = span.end - span.data;
        if (FixedLength(tag) != 0 && length != FixedLength(tag)) return false;
        if (tag < 69 || tag == 80) continue;  // no index, or one the card does not check
        for (size_t k = 0; k < KeyBytes(tag); ++k)
            if (k >= length || table[span.data + k] < 1 || table[span.data + k] > 4) return false;
    }
    return true;
}

}  // namespace

// Only kind 3 tables count, and one bad item keeps the others out too, because the whole table is
// checked before the first item is stored.
void TableCard::KeepItems(const std::vector<uint8_t>& table) {
    if (table.empty() || table[0] != 3 || !Acceptable(table)) return;
    for (const ItemSpan& span : Items(table)) {
        std::vector<uint8_t> item(table.begin() + span.begin, table.begin() + span.end);
        const uint8_t tag = item[0];
        const size_t key = std::min(KeyBytes(tag), span.end - span.data);
        const size_t head = span.data - span.begin;
        // The kept item's own head length is worked out because the two may encode their lengths
        // differently; the index bytes are compared after each head. With key 0 the comparison
        // covers nothing and holds, so the tag alone decides.
        std::erase_if(keptItems, [&](const std::vector<uint8_t>& kept) {
            if (kept[0] != tag) return false;
            size_t keptHead = 2;
            if (kept[1] & 0x80) keptHead += kept[1] & 0x7F;
            return kept.size() >= keptHead + key &&
                   std::equal(item.begin() + static_cast<long>(head),
                              item.begin() + static_cast<long>(head + key),
                              kept.begin() + static_cast<long>(keptHead));
        });
        // A rewritten item moves behind the others, and of two with equal indexes in one table the
        // later one wins.
        keptItems.push_back(std::move(item));
    }
}

// Looks a request up among the kept items. Its first item follows the four header bytes, so the
// tag is at 4, the length at 5 and the index bytes start at 6. False lets Respond go on to its
// next source.
bool TableCard::ServeKept(const std::vector<uint8_t>& request) {
    if (!keepWritten || request.size() < 6) return false;
    const uint8_t tag = request[4];
    const std::vector<uint8_t> key(request.begin() + 6, request.end());
    std::vector<uint8_t> items;
    for (const std::vector<uint8_t>& kept : keptItems) {
        if (kept[0] != tag) continue;
        size_t head = 2;
        if (kept[1] & 0x80) head += kept[1] & 0x7F;
        bool match = true;
        // Request bytes beyond KeyBytes are ignored and a missing one matches like a 0. With items
        // 69 kept for outputs 1 and 2, the key {0} returns both in one table and {2} only the
        // second.
        for (size_t k = 0; k < key.size() && k < KeyBytes(tag); ++k)
            if (key[k] != 0 && (head + k >= kept.size() || kept[head + k] != key[k])) match = false;
        if (match) items.insert(items.end(), kept.begin(), kept.end());
    }
    if (items.empty()) return false;
    const size_t n = items.size();
    serving_ = {request[0], static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                static_cast<uint8_t>(n)};
    serving_.insert(serving_.end(), items.begin(), items.end());
    return true;
}

// Passes the block through KeepItems like a written table, so it obeys the same replacement rule.
// The length 8 is the tag, the length byte and six data bytes.
void TableCard::KeepHardwareBlock(const std::array<uint8_t, 6>& block) {
    keepWritten = true;
    std::vector<uint8_t> table{3, 0, 0, 8, 4, 6};
    table.insert(table.end(), block.begin(), block.end());
    KeepItems(table);
}

// ServeQueued never drops the last queued answer, so the final block without a loss goes on
// answering; status blocks queued earlier are served before these. For inputs = 5, bytes 0 and 2
// carry 0x80.
void TableCard::QueueNoSignal(uint8_t inputs, int reads, const std::array<uint8_t, 4>& errors) {
    auto block = [&](bool lost) {
        std::array<uint8_t, 16> b{};
        for (int k = 0; k < 4; ++k) b[k] = lost && ((inputs >> k) & 1) ? 0x80 : 0x00;
        for (int k = 0; k < 4; ++k) b[12 + k] = errors[k];
        return b;
    };
    for (int r = 0; r < reads; ++r) QueueStatusBlock(block(true));
    QueueStatusBlock(block(false));
}

// The CAM number stands twice at the start of the data because item 136 is looked up by two index
// bytes, the same {n, n} used as queue key. Each component takes eight bytes, so a service with
// two takes 3 + 16 = 19.
void TableCard::SetCamState(int cam, uint8_t flags, uint16_t tsId, uint16_t onId,
                            const std::vector<CamService>& services) {
    const auto n = static_cast<uint8_t>(cam);
    std::vector<uint8_t> data{n,
                              n,
                              flags,
                              static_cast<uint8_t>(tsId >> 8),
                              static_cast<uint8_t>(tsId),
                              static_cast<uint8_t>(onId >> 8),
                              static_cast<uint8_t>(onId),
                              static_cast<uint8_t>(services.size())};
    for (const CamService& s : services) {
        data.insert(data.end(),
                    {static_cast<uint8_t>(s.serviceId >> 8), static_cast<uint8_t>(s.serviceId),
                     static_cast<uint8_t>(s.components.size())});
        for (const CamComponent& c : s.components) {
            data.insert(data.end(), {c.streamType, static_cast<uint8_t>(c.pidWord >> 8),
                                     static_cast<uint8_t>(c.pidWord), c.occurrence});
            data.insert(data.end(), c.language.begin(), c.language.end());
        }
    }
    std::vector<uint8_t> item{136};
    // Up to 127 bytes the length fits one byte; from 128 on, 0x82 announces two length bytes, so
    // 300 becomes 0x82 0x01 0x2C.
    if (data.size() < 0x80) {
        item.push_back(static_cast<uint8_t>(data.size()));
    } else {
        item.insert(item.end(), {0x82, static_cast<uint8_t>(data.size() >> 8),
                                 static_cast<uint8_t>(data.size())});
    }
    item.insert(item.end(), data.begin(), data.end());
    // Without clearing first, an old state would be served once more before the new one.
    ClearQueue(136, {n, n});
    QueueItem(136, {n, n}, item);
}

// Past the end of serving_ the block carries no data. A 300-byte table goes out as 128, 128 and 44
// bytes, and a further acknowledgement gets an empty block whose length byte is 3.
std::vector<uint8_t> TableCard::ServeBlock(uint8_t control) {
    const size_t from = std::min(serving_.size(), block_ * 128);
    const size_t k = std::min<size_t>(128, serving_.size() - from);
    std::vector<uint8_t> answer;
    answer.reserve(k + 4);
    answer.push_back(static_cast<uint8_t>(k + 3));
    answer.push_back(control);
    answer.insert(answer.end(), serving_.begin() + from, serving_.begin() + from + k);
    // Within a transfer checkpoint_ moves only on a 0x0C, so a repeated block is summed from the
    // same register. crc_ stays correct even if the copy sent is corrupted below, which keeps the
    // next block's chain intact.
    crc_ = Feed(checkpoint_, answer.data(), answer.size());
    uint32_t sent = crc_;
    // corruptBlock takes precedence when corruptMore names the same block. Each sending uses up
    // one count: with 2, the block and its first repeat are bad and the second repeat is good.
    int* times = static_cast<int>(block_) == corruptBlock ? &corruptTimes : nullptr;
    if (auto more = corruptMore.find(block_); !times && more != corruptMore.end())
        times = &more->second;
    if (times && *times > 0) {
        --*times;
        sent ^= 0x00FF00;
        if (corruptCut) return {answer[0], control};
    }
    AppendCrc(answer, sent);
    return answer;
}

void TableCard::KeepIndexedItems(const std::vector<uint8_t>& table) {
    size_t at = 4;
    const size_t end = std::min(table.size(), TableSize(table));
    while (at + 2 <= end) {
        const uint8_t tag = table[at];
        size_t length = table[at + 1], head = 2;
        if (length & 0x80) {  // long form: that many length bytes follow
            const size_t bytes = length & 0x7F;
            length = 0;
            for (size_t k = 0; k < bytes && at + 2 + k < end; ++k)
                length = (length << 8) | table[at + 2 + k];
            head += bytes;
        }
        if (at + head + length > end) return;
        if (length > 0) {
            // A written item replaces an entry that already exists for its tag and index but never
            // creates one.
            auto it = indexedItems.find({tag, table[at + head]});
            if (it != indexedItems.end())
                it->second.assign(table.begin() + at, table.begin() + at + head + length);
        }
        at += head + length;
    }
}

void TableCard::QueueItem(uint8_t tag, std::vector<uint8_t> key, std::vector<uint8_t> item) {
    for (QueuedItems& q : queued_) {
        if (q.tag == tag && q.key == key) {
            q.answers.push_back(std::move(item));
            return;
        }
    }
    queued_.push_back({tag, std::move(key), {std::move(item)}});
}

void TableCard::ClearQueue(uint8_t tag, const std::vector<uint8_t>& key) {
    std::erase_if(queued_, [&](const QueuedItems& q) { return q.tag == tag && q.key == key; });
}

// The first entry whose key begins the request's data wins, so an empty key answers any request
// for its tag. QueueItem starts each entry with one answer and the last is never popped, so there
// is a front to take.
bool TableCard::ServeQueued(const std::vector<uint8_t>& request) {
    if (request.size() < 6) return false;
    const uint8_t tag = request[4];
    for (QueuedItems& q : queued_) {
        if (q.tag != tag || request.size() < 6 + q.key.size() ||
            !std::equal(q.key.begin(), q.key.end(), request.begin() + 6))
            continue;
        const std::vector<uint8_t>& item = q.answers.front();
        const size_t n = item.size();
        serving_ = {request[0], static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                    static_cast<uint8_t>(n)};
        serving_.insert(serving_.end(), item.begin(), item.end());
        if (q.answers.size() > 1) q.answers.pop_front();
        return true;
    }
    return false;
}

void TableCard::NoteKindSix(const std::vector<uint8_t>& table) {
    // The restart item carries no data: the table ends after its tag and length.
    if (table.size() < 5 || table[0] != 6) return;
    if (table[4] == 6 && table.size() >= 7) onlineModes.push_back(table[6]);
    if (table[4] == 5) ++tableRestarts;
}

void TableCard::PresetLevelTables(const std::vector<uint8_t>& levels) {
    for (uint8_t n = 1; n <= 4; ++n) {
        const uint8_t level = n <= levels.size() ? levels[n - 1] : 0;
        // Index, two words, per-input byte, flags, frequency, symbol rate, modulation, level.
        std::vector<uint8_t> item{69, 15, n};
        item.resize(2 + 15, 0);
        item.back() = level;
        indexedItems[{69, n}] = item;
        if (n > 2) continue;
        // Index, two words, a spare byte, flags, frequency, four mode bytes, level.
        std::vector<uint8_t> twin{77, 16, n};
        twin.resize(2 + 16, 0);
        twin.back() = level;
        indexedItems[{77, n}] = twin;
    }
}

void TableCard::PresetLogbook(const std::vector<std::array<uint8_t, 8>>& entries) {
    std::vector<uint8_t> items{3};
    // Fifteen entries make 120 bytes and a one-byte length; sixteen make 128 and need the long
    // form.
    const size_t length = entries.size() * 8;
    if (length < 0x80) {
        items.push_back(static_cast<uint8_t>(length));
    } else {
        items.insert(items.end(),
                     {0x82, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    }
    for (const auto& e : entries) items.insert(items.end(), e.begin(), e.end());
    std::vector<uint8_t> table{2, static_cast<uint8_t>(items.size() >> 16),
                               static_cast<uint8_t>(items.size() >> 8),
                               static_cast<uint8_t>(items.size())};
    table.insert(table.end(), items.begin(), items.end());
    tables[3] = table;
}

void TableCard::QueueStatusBlock(const std::array<uint8_t, 16>& block) {
    std::vector<uint8_t> item{2, 16};
    item.insert(item.end(), block.begin(), block.end());
    QueueItem(2, {}, item);
}

void TableCard::PresetStatusBlock(const std::array<uint8_t, 16>& block) {
    // 18 is the 16 status bytes with their tag and length byte. Queued status blocks are served
    // before this one.
    std::vector<uint8_t> table{2, 0, 0, 18, 2, 16};
    table.insert(table.end(), block.begin(), block.end());
    tables[2] = table;
}

std::vector<uint8_t> TableCard::Answer(const std::vector<uint8_t>& b) {
    std::vector<uint8_t> answer = Respond(b);
    if (answer.size() >= 4) {
        // The CRC is noted before the answer may be cut, so a later 0x0C is compared with the CRC
        // of the full block.
        lastSentCrc_[0] = answer[answer.size() - 2];
        lastSentCrc_[1] = answer[answer.size() - 1];
    }
    if (!answer.empty() && shortAnswers > 0) {
        --shortAnswers;
        answer.resize(2);
    }
    return answer;
}

std::vector<uint8_t> TableCard::Respond(const std::vector<uint8_t>& b) {
    if (b.size() < 4 || b[0] + 1u != b.size()) return {};
    const uint8_t control = b[1];
    const std::vector<uint8_t> data(b.begin() + 2, b.end() - 2);
    // Every block carries the CRC of its length, control and data bytes: a fresh register
    // for the first block of a transfer, the running one for every further block (write
    // blocks and read acknowledgements alike). A block that fails it is not taken.
    const bool first = control == 0x81 || control == 0x83;
    if (!first && !chainOpen_) return {};
    const uint32_t reg = Feed(first ? 0 : chain_, b.data(), b.size() - 2);
    if (static_cast<uint8_t>(reg >> 16) != b[b.size() - 2] ||
        static_cast<uint8_t>(reg >> 8) != b[b.size() - 1])
        return {};
    // Reached only with a matching CRC, so a damaged block leaves the register as it was and can
    // be sent again.
    chain_ = reg;
    chainOpen_ = true;
    if (control == 0x0C || control == 0x04) {
        // An acknowledgement names the CRC of the block it answers (a good one, for 0x0C).
        if (!reading_ || data.size() != 2) return {};
        if (control == 0x0C && (data[0] != lastSentCrc_[0] || data[1] != lastSentCrc_[1]))
            return {};
    }
    if (control == 0x03 && !writing_) return {};
    reading_ = control == 0x81 || control == 0x0C || control == 0x04;
    writing_ = control == 0x83 || control == 0x03;
    switch (control) {
        case 0x81: {  // a table is asked for
            requests.push_back(data);
            block_ = 0;
            checkpoint_ = 0;
            // The sources are tried in a fixed order: the serve model, queued answers, kept items,
            // tables, then indexedItems. A table under the tag hides an indexed item, and with no
            // match an empty table of kind 3 goes out.
            if (serve) {
                if (auto table = serve(data)) {
                    serving_ = *table;
                    return ServeBlock(control);
                }
            }
            if (ServeQueued(data)) return ServeBlock(control);
            if (ServeKept(data)) return ServeBlock(control);
            const uint8_t tag = data.size() > 4 ? data[4] : 0;
            auto it = tables.find(tag);
            serving_ = it != tables.end() ? it->second : std::vector<uint8_t>{3, 0, 0, 0};
            auto item = indexedItems.find({tag, data.size() > 6 ? data[6] : uint8_t{0}});
            if (it == tables.end() && item != indexedItems.end()) {
                const size_t n = item->second.size();
                serving_ = {data[0], static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(n)};
                serving_.insert(serving_.end(), item->second.begin(), item->second.end());
            }
            block_ = 0;
            checkpoint_ = 0;
            return ServeBlock(control);
        }
        case 0x0C:  // the last block was good: the next one
            checkpoint_ = crc_;
            ++block_;
            return ServeBlock(control);
        case 0x04: return ServeBlock(control);  // the last block once more
        case 0x83:
        case 0x03: {
            if (control == 0x83) receiving_.clear();
            receiving_.insert(receiving_.end(), data.begin(), data.end());
            if (receiving_.size() >= TableSize(receiving_)) {
                // The stores are brought up to date before onWritten runs, so the model sees the
                // effects, while `written` gains the table only afterwards.
                KeepIndexedItems(receiving_);
                if (keepWritten) KeepItems(receiving_);
                NoteKindSix(receiving_);
                if (onWritten) onWritten(receiving_);
                if (receiving_.size() > 4 && receiving_[4] == 3) {
                    tables.erase(3);
                    ++logbookClears;
                }
                written.push_back(receiving_);
                receiving_.clear();
            }
            // Each accepted write block, whether or not it completes the table, is acknowledged by
            // an empty block whose CRC starts from zero, apart from the chain.
            const uint8_t head[2] = {3, control};
            const uint32_t reg = Feed(0, head, 2);
            return {3, control, static_cast<uint8_t>(reg >> 16), static_cast<uint8_t>(reg >> 8)};
        }
        default: return {};
    }
}

}  // namespace koprana::sim
