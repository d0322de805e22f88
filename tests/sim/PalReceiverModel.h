#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace koprana::sim {

// The receiver of a digital-to-PAL card channel as the channel sub-commands of request 0xE7
// see it: the received multiplex with its programs, the channel search that runs for a while
// on the program's clock, the tuned and the selected program with its audio and subtitle
// streams, and the TV norm. Channel B answers the sub-commands with bit 7 set.
class PalReceiverModel {
public:
    struct Program {
        std::string name;          // the bytes the card sends (may be empty, ISO 8859-5, over-long)
        uint8_t serviceFlags = 0;  // bit 0 radio, bit 1 scrambled
        std::vector<std::pair<uint16_t, std::string>> audio;  // PID and language
        std::vector<std::string> subtitles;                   // language codes
        int unknownNameReads = 0;  // the first reads of the name answer "???"
    };
    struct Channel {
        bool signal = true;
        std::vector<Program> multiplex;
        int tuned = 0;     // program tuned by 0x00 (1-based; 0 none)
        int selected = 0;  // program selected by 0x01 (1-based; 0 none)
        int audio = 1, subtitle = 0;
        int secondAudio = 0;  // a second stream decoded with the first (0: none)
        bool subtitlesOn = false;
        uint8_t tvNorm = 0;
        uint32_t searchMs = 4000;      // how long a search runs
        uint8_t searchBusyStatus = 0;  // 0: a running search answers 0 programs
        int confirmAfter = 1;          // 0x01 tries until a selection is confirmed
        uint32_t settleMs = 2000;      // the service stays missing this long after a selection
        // After this many search results with programs the card counts none any more (a
        // search that lost its multiplex); -1 never.
        int reportsBeforeDrop = -1;
        // The next audio counts (0x08) answer 0, as while a selected program still settles.
        int emptyAudioCounts = 0;
        // State.
        bool searching = false;
        uint32_t searchStart = 0;
        bool searched = false;
        int selectTries = 0;
        bool blockWritten = false;  // 0x11 wrote the stream selection: 0x12 returns it
        uint32_t settledAt = 0;
        std::vector<uint8_t> searchStarts;  // the clock at each start, for tests (count)
    };
    // An answer: the block after the length byte, and the device status of the reply.
    struct Reply {
        std::vector<uint8_t> block;
        uint8_t status = 0;
    };

    Channel channels[2];
    bool hardwareError = false;
    // The CI expansion of channel A does not suit the card (status bit 3 of channel A).
    bool ciIncompatible = false;
    // The cards that decode two audio streams of a program: sub-command 0x0A takes the
    // second stream too, and the stream information (0x12) is the 22-byte form with the
    // second stream's language and PID.
    bool dualAudio = false;

    // Answers a sub-command the receiver knows; nothing for the others (option blocks, levels,
    // sound standard: the card's generic sub-command model answers them).
    std::optional<Reply> Answer(const std::vector<uint8_t>& block);
    // The card status byte of a channel (record byte 39 of request 0; request 0xE8): bit 1
    // no input signal, bit 2 the selected service is missing, 0x20 a hardware error.
    uint8_t Status(int channel) const;
    // The service flags of the selected program (record byte 32).
    uint8_t ServiceFlags(int channel) const;

private:
    const Program* ProgramAt(const Channel& c, int number) const;
};

// The card types that carry a digital-to-PAL receiver.
bool HasPalReceiver(uint8_t type);

}  // namespace koprana::sim
