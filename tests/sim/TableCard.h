#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace koprana::sim {

// The configuration-table side of a table-configured card (request 0x04): it serves the
// table asked for in 128-byte blocks with its chained CRC-16 and takes written tables the
// same way. Blocks are [n, control, data..., CRC high, CRC low] as on the bus after the
// CardNumber.
struct TableCard {
    // The whole table (kind, 24-bit length, items) served for a request whose first item has
    // this tag; a request for any other tag gets an empty table.
    std::map<uint8_t, std::vector<uint8_t>> tables;
    // Every complete table written to the card, in order.
    std::vector<std::vector<uint8_t>> written;
    // Requests (whole request tables) the card was asked to serve.
    std::vector<std::vector<uint8_t>> requests;
    // The answers carrying read block `corruptBlock` (0 the first) get a wrong CRC, this many
    // times.
    int corruptBlock = -1;
    int corruptTimes = 0;
    // Further read blocks with a wrong CRC: block -> times, as for corruptBlock.
    std::map<size_t, int> corruptMore;
    // The corrupted answers are cut to their control byte instead.
    bool corruptCut = false;
    // This many answers, from the next one on, carry only their control byte.
    int shortAnswers = 0;
    // Items the card keeps one per index (the item's first data byte), by tag and index: a
    // request for such a tag and index gets a table of that item alone, and a written table
    // replaces the items it carries.
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> indexedItems;

    // Answers to a request whose item has tag `tag` and whose data begin with `key` (index
    // and sub-index bytes, or the input number): each request takes the next answer, the
    // last one stays as the answer to every later request. `item` is the whole item (tag,
    // BER length, data).
    void QueueItem(uint8_t tag, std::vector<uint8_t> key, std::vector<uint8_t> item);
    // Forgets the queued answers of one key.
    void ClearQueue(uint8_t tag, const std::vector<uint8_t>& key);
    // A model that answers requests itself (nullopt: the tables and queues answer), and one
    // that sees every complete table written.
    std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>& request)> serve;
    std::function<void(const std::vector<uint8_t>& table)> onWritten;
    // The mode bytes of every online-mode switch (kind 6, item 6) and the restarts by table
    // (kind 6, item 5) written to the card.
    std::vector<uint8_t> onlineModes;
    int tableRestarts = 0;

    // The output levels of a table-configured card as its level tables hold them: item 69
    // for the outputs 1-4 and item 77 for 1 and 2, each with the given level and the other
    // fields zero.
    void PresetLevelTables(const std::vector<uint8_t>& levels);

    // The card's event log as its logbook table (item 3) serves it: the entries as they
    // travel, eight bytes each. A written table whose first item is the logbook clears it.
    void PresetLogbook(const std::vector<std::array<uint8_t, 8>>& entries);
    int logbookClears = 0;

    // The card's status block (item 2): per input the raw status byte (bit 7 no signal),
    // per input the input byte, per output the output byte, then the tuner and the
    // processor error pairs.
    void PresetStatusBlock(const std::array<uint8_t, 16>& block);

    // Status blocks (laid out as for PresetStatusBlock) served in turn for the status reads.
    void QueueStatusBlock(const std::array<uint8_t, 16>& block);

    // The table-configured cards keep the configuration items (kind 3) written to them and
    // serve them back: a read gets the kept items of its tag whose leading index bytes match
    // the request's (a request's 0 stands for every index). A written item replaces the kept
    // one of its tag and indexes. A table the card would not take (items that do not fill it,
    // an item of a fixed size with another length, an index outside 1-4) changes nothing.
    bool keepWritten = false;
    std::vector<std::vector<uint8_t>> keptItems;
    // The hardware block (item 4: tuner kinds of inputs A and B, options, ASI ports) the card
    // reports until a programming writes another.
    void KeepHardwareBlock(const std::array<uint8_t, 6>& block);
    // Status blocks for the next reads: the inputs of `inputs` (bit k = input k) report no
    // signal for `reads` reads, then none does; the error pairs (tuner, processor) with
    // every block.
    void QueueNoSignal(uint8_t inputs, int reads, const std::array<uint8_t, 4>& errors = {});

    // The state a service filter reports for CAM `cam` (1, 2) in item 136: flags (bit 6
    // installed, bit 5 initialized, bit 4 decryption errors), the stream's identities and
    // per service its components, whose PID word has bit 14 set while still scrambled.
    struct CamComponent {
        uint8_t streamType;
        uint16_t pidWord;
        uint8_t occurrence;
        std::array<uint8_t, 4> language;
    };
    struct CamService {
        uint16_t serviceId;
        std::vector<CamComponent> components;
    };
    void SetCamState(int cam, uint8_t flags, uint16_t tsId, uint16_t onId,
                     const std::vector<CamService>& services);

    // The answer block to one received block.
    std::vector<uint8_t> Answer(const std::vector<uint8_t>& block);

private:
    std::vector<uint8_t> Respond(const std::vector<uint8_t>& block);
    std::vector<uint8_t> ServeBlock(uint8_t control);
    void KeepIndexedItems(const std::vector<uint8_t>& table);

    struct QueuedItems {
        uint8_t tag;
        std::vector<uint8_t> key;
        std::deque<std::vector<uint8_t>> answers;
    };
    std::vector<QueuedItems> queued_;
    bool ServeQueued(const std::vector<uint8_t>& request);
    void NoteKindSix(const std::vector<uint8_t>& table);
    void KeepItems(const std::vector<uint8_t>& table);
    bool ServeKept(const std::vector<uint8_t>& request);

    std::vector<uint8_t> serving_;
    size_t block_ = 0;
    uint32_t crc_ = 0, checkpoint_ = 0;
    std::vector<uint8_t> receiving_;
    // The program's running block CRC register and the transfer under way.
    uint32_t chain_ = 0;
    bool chainOpen_ = false, reading_ = false, writing_ = false;
    std::array<uint8_t, 2> lastSentCrc_{};
};

}  // namespace koprana::sim
