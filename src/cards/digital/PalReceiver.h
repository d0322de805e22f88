#pragma once

// What the editors of the digital-to-PAL cards (single, twin and QPSK/PAL) say to the
// receiver of a card channel with the channel sub-commands of request 0xE7: tune and name
// the programs of the received multiplex, run the channel search, select program, audio and
// subtitle stream, and the texts built from the card's answers. All of them work on the card
// of CurrentUnit and CurrentCard; channel B sets bit 7 of every sub-command.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace koprana {

class ComboBox;
class ProgressBar;
class Window;

// Sets QuietDeviceStatus while a channel search polls the card, so that busy replies come
// back without retries or prompts, and clears it on every way out.
class QuietStatusScope {
public:
    QuietStatusScope();
    ~QuietStatusScope();
    QuietStatusScope(const QuietStatusScope&) = delete;
    QuietStatusScope& operator=(const QuietStatusScope&) = delete;
};

// A program the last channel search found: its number on the card (1 = first) and name.
struct FoundProgram {
    int number = 0;
    std::string name;  // the record's bytes, at most 20
    uint8_t serviceFlags = 0;
};

// How one editor's channel search polls the card.
struct ChannelSearchPlan {
    uint32_t startWaitMs = 1000;  // after the start, before the first poll
    uint32_t pollWaitMs = 1000;   // before every poll
    int pollLimit = 20;           // the last poll counter that still polls
    // Poll counters at which the card record is written again, and what follows a rewrite.
    std::vector<int> rewriteAt;
    int limitAfterRewrite = 0;
    uint32_t rewriteWaitMs = 0;
    int progressBelow = 40;  // the bar steps while below this
    int progressStep = 1;
    uint32_t foundWaitMs = 1000;  // after the poll that saw programs
};

class PalReceiver {
public:
    static constexpr size_t kNameChars = 20;
    static constexpr int kMaxPrograms = 99;

    PalReceiver(Window* window, int channel) : window_(window), channel_(channel) {}

    // How long the card gets between tuning a program and naming it, and before each
    // repeated read of a name answered "???" (0: nameWaitMs again).
    uint32_t nameWaitMs = 150;
    uint32_t unknownWaitMs = 0;

    // One sub-command without data or with one data byte; the DeviceResult. The answer
    // stays in CardRequestBuffer (subcmd::Data).
    int Send(uint8_t sub);
    int Send(uint8_t sub, uint8_t data);

    // Tunes program n (0: the program tuned now), waits nameWaitMs and reads its name into the
    // 21-byte field, converted from ISO 8859-5 when asked; a card answering "???" is asked
    // again up to `unknownRetries` times. 1, or 0 when a request failed.
    int ReadProgramName(int n, uint8_t* dest, bool cyrillic, int unknownRetries = 0);
    // Data 11 of sub-command 0x06. 1 or 0.
    int ReadServiceFlags(uint8_t& dest);
    // Selects program n, up to 7 tries 500 .. 1100 ms apart until the card confirms; 1
    // also when the last try found no confirmation, 0 when a request failed.
    int SelectProgram(int n, Window* readControls = nullptr);

    // Starts the search (0x10) and polls 0x02 as the plan says. 1 when programs were found,
    // 0 when none or a request failed (`none` tells which); the record rewrites use request
    // 3 (a failure ends the search with 0).
    int RunChannelSearch(const ChannelSearchPlan& plan, ProgressBar* progress, bool& none);
    // The names of programs 1 .. count (at most 99); 1, or 0 when a request failed.
    int ReadProgramNames(int count, std::vector<FoundProgram>& found, ProgressBar* progress,
                         int progressBelow, bool cyrillic, int unknownRetries = 0);

    // The program list: the named programs in order, each carrying its program number.
    static void FillProgramList(ComboBox& list, const std::vector<FoundProgram>& found);
    // The program number of a list entry (0: an entry no search gave).
    static int ProgramNumberOf(const ComboBox& list, int entry);

    // The audio streams of the tuned program: the count (0x08, up to 10 tries 500 .. 1400
    // ms apart while it is 0), then each stream (0x09) as "PID <pid> - <language>", 200 ms
    // apart; selects `select`. 1, or 0 when a request failed.
    // Without `patient` one count is read and the streams follow at once.
    int FillAudioList(ComboBox& list, int select, bool patient = true);
    // "keine / no" and the subtitle languages (0x0B, 0x0C); selects entry 0. 1 or 0.
    int FillSubtitleList(ComboBox& list);

    // "PID <pid> - <language>", "PID <pid> - ???" without a language; at most 19
    // characters.
    static std::string AudioEntryText(unsigned pid, const std::string& language);

private:
    uint8_t Code(uint8_t sub) const { return channel_ ? static_cast<uint8_t>(sub | 0x80) : sub; }
    Window* window_;
    int channel_;
};

// The card texts of the current program from a stream-information answer (0xFF12) kept in
// CardRequestBuffer and record bytes 406..413 of the channel: the audio text ("PID %d - "
// when the answer carries a PID, then the language) and the subtitle text ("keine / no" for
// "???"), each into its 21-byte field.
void StreamTexts(const uint8_t* streamInfo, uint8_t* audioText, uint8_t* subtitleText);

// The status texts of a receiver card from its status byte: the code ("%.2X"); above 15 the
// device error; below 15 and not forced all three empty; 0 "OK"; then the first set bit of 1
// (no input signal; `satInputs` names the SAT inputs in the advice), 2 (service missing) and,
// with `channelFilter`, 0; any other status leaves message and advice as they are.
void PalStatusTexts(uint8_t status, bool forced, bool satInputs, bool channelFilter,
                    std::string& code, std::string& message, std::string& advice);

// Copies at most `room - 1` characters of a text into a zero-filled field of `room` bytes.
void PutField(uint8_t* field, size_t room, const std::string& text);
std::string FieldText(const uint8_t* field, size_t room);

}  // namespace koprana
