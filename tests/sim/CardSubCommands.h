#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace koprana::sim {

// The sub-command side (request 0xE7) of a simulated card. What a write sub-command sends,
// the matching read sub-command returns; reads of blocks never written answer zeros. The
// card's type decides what a code means (an FM program card reads its program entries with
// 0x22, a twin card writes its channel-B PID set with it).
class CardSubCommands {
public:
    // A paged list as the card keeps it: the count it reports and the words (pairs are two
    // words, source then target), marks included.
    struct List {
        uint8_t count = 0;
        std::vector<uint16_t> words;
    };

    // The channel search of an FM program card: the services each tuner's stream carries
    // and the stream's id; the search status polls (0x06) answered busy (status 4) and then
    // with no services before the card reports what it found; whether the status carries
    // the stream ids. Names are read with 0x08 (index bit 7: tuner B) or 0x11 / 0x12, and
    // an assignment (0x03) changes what the program's service read (0x04) answers.
    struct FmService {
        std::string name;
        uint8_t type = 0;
        uint16_t id = 0;
    };
    struct FmSearch {
        std::array<std::vector<FmService>, 2> services;
        std::array<uint16_t, 2> streamIds{};
        int busyPolls = 0;
        int emptyPolls = 0;
        bool reportsStreamIds = true;
        int starts = 0;
    };
    FmSearch fmSearch;

    // Answers one block (length, sub-command, data). Returns the answer block without its
    // length byte (sub-command, data), or nothing for a sub-command the card does not know.
    std::optional<std::vector<uint8_t>> Answer(uint8_t cardType, const std::vector<uint8_t>& block);
    // Whether a card of this type takes the block at all (its family knows the sub-command
    // and a write of fixed size has that size), whoever answers it.
    static bool Takes(uint8_t cardType, const std::vector<uint8_t>& block);
    // Whether the card answers the block with the busy status instead (a search status poll
    // while the search still runs).
    bool AnswersBusy(uint8_t cardType, const std::vector<uint8_t>& block);

    // Sub-commands answered "not supported" whatever they are.
    std::set<uint8_t> unsupported;
    // Data of the blocks the card keeps, by the read sub-command that returns them and the key
    // its request names (program number, part index, channel byte; 0 for none). Tests preset
    // measurement answers here too (and the RDS analysis of FM program p under {0x28, p}).
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> blocks;
    // Paged lists by read sub-command (0x68, 0x6A, 0x6C, 0x74) and channel 0 or 1.
    std::map<std::pair<uint8_t, int>, List> lists;
    // The filtered services received, three words each.
    std::vector<std::vector<uint16_t>> serviceTable;
    // NIT transport-stream entries by index: the 20 data bytes received.
    std::map<uint8_t, std::vector<uint8_t>> nitEntries;
    // Answers (data after the sub-command) given one per request of a sub-command, the last
    // one again once the others are used up: measurement sequences for 0x46 and 0xC6.
    std::map<uint8_t, std::deque<std::vector<uint8_t>>> queued;
    // The FM reception of the four inputs of the four-channel FM converter (type 162), as its
    // measurement (0x46) reports it when no answer is queued: per input the state bits (0
    // locked, 1 pilot, 2 soft mute, 3 RDS), level in dBuV, S/N in dB, frequency offset in kHz
    // (signed), stereo blend and RDS error rate in percent.
    std::array<std::array<uint8_t, 6>, 4> fmReception{};
    // The LCN data a table card gives by input 1-4 (sub-command 0x50): the total length, the
    // flags, TS-ID, ON-ID and the service records, read 100 bytes from the asked offset.
    std::map<uint8_t, std::vector<uint8_t>> lcnData;
    // Every online-mode byte received.
    std::vector<uint8_t> onlineModes;
    // The event log (sub-command 0x70), oldest first, each entry as it travels; past its end
    // the card reports entries of zeros (event 0, the end). The four-input transmodulators
    // (149-156) page by 64 and send eight entries a reply, the others page by one and send
    // two. The next `emptyLogReplies` replies carry no entry; block 0x8000 clears the log.
    std::vector<std::array<uint8_t, 8>> logbook;
    int emptyLogReplies = 0;
    // When not 0, every reply carries this many entries instead (a card whose pages are
    // not full).
    size_t logEntriesPerReply = 0;
    int logbookClears = 0;

    // The network information a transmodulator reads from its input streams (0x42): per
    // channel A-D the TS-ID, the ON-ID and the status (bit 0 identifiers valid, bit 1 no
    // input signal, bit 4 special software). The first `noSignalPolls` answers report every
    // channel without input signal and without identifiers.
    struct NetworkInfo {
        std::array<uint16_t, 4> tsId{};
        std::array<uint16_t, 4> onId{};
        std::array<uint8_t, 4> status{};
        int noSignalPolls = 0;
        int polls = 0;
    };
    NetworkInfo networkInfo;

    // What a filtering twin card (118, 244, 247) receives: the services of channel A with
    // their names and PIDs (stream type, PID), the PID tables of channels A and B, the loads
    // and measured values of the channels (0x6E), the FIFO (0x7A) and the PIDs chosen for
    // measuring (0x6F, each request's data recorded). A reported count replaces the real one.
    struct StreamService {
        uint16_t id = 0;
        std::string name;
        std::vector<std::pair<uint8_t, uint16_t>> pids;
    };
    struct StreamModel {
        std::vector<StreamService> services;
        std::array<std::vector<uint16_t>, 2> pidTables;
        std::optional<uint16_t> reportedPidCount[2];
        std::optional<uint8_t> reportedServiceCount;
        std::array<uint16_t, 2> loads{};
        std::array<std::vector<uint16_t>, 2> values;
        uint32_t fifo = 0;
        uint16_t n1 = 0, n2 = 0;
        std::vector<std::vector<uint8_t>> measured;
    };
    StreamModel stream;
    // The next n requests of a sub-command are answered "not ready" ([1][0xFF]).
    std::map<uint8_t, int> notReady;
    // Sub-command 0x28 of the digital-to-PAL twin cards: a CI expansion is fitted.
    bool ciExpansion = false;

private:
    std::optional<std::vector<uint8_t>> StreamAnswer(const std::vector<uint8_t>& block);
    std::optional<std::vector<uint8_t>> FmSearchAnswer(const std::vector<uint8_t>& block);
    std::vector<uint8_t> ReadBlock(uint8_t sub, uint8_t key, size_t size) const;
    std::vector<uint8_t> ListPart(uint8_t sub, uint8_t part) const;
    void TakeListPart(uint8_t readSub, const std::vector<uint8_t>& data);
};

}  // namespace koprana::sim
