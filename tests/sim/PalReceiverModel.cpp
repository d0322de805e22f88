/*
 * Simulates the two-channel receiver of a card by answering sub-command blocks from state kept per
 * channel. Answer decodes one block, changes or reads that channel's state and builds the reply;
 * Status and ServiceFlags report the same state from outside. Program numbers are resolved through
 * ProgramAt, so losing the signal hides every program at once. No timer runs: searching and
 * settling are judged against the clock when a request or status read arrives. A search clears the
 * selection, so a program must be selected again before the stream requests have anything to
 * report.
 */
#include "sim/PalReceiverModel.h"

#include "platform/Clock.h"

namespace koprana::sim {

namespace {

uint32_t Now() {
    return TheClock().TickCount();
}

void Append(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

// Three characters of a language code, padded with blanks.
std::string Code3(const std::string& code) {
    // Exactly three bytes keep the fields after a code at fixed offsets: "de" becomes "de " and
    // "deutsch" becomes "deu".
    std::string c = code.substr(0, 3);
    c.resize(3, ' ');
    return c;
}

}  // namespace

bool HasPalReceiver(uint8_t type) {
    // 220 and 221 lie inside the range but are FM program cards.
    return type == 91 || type == 92 || type == 102 || (type >= 104 && type <= 108) || type == 129 ||
           (type >= 209 && type <= 219) || (type >= 222 && type <= 231);
}

// Program numbers count from 1, so number 3 is multiplex[2], and 0 means none. The pointer refers
// into the multiplex and is valid only while that vector is unchanged.
const PalReceiverModel::Program* PalReceiverModel::ProgramAt(const Channel& c, int number) const {
    if (!c.signal || number < 1 || number > static_cast<int>(c.multiplex.size())) return nullptr;
    return &c.multiplex[static_cast<size_t>(number - 1)];
}

// A hardware error hides everything else, and a missing signal outranks an unsettled program. The
// CI bit is added for channel 0 only: without a signal and with ciIncompatible set, that channel
// reports 0x02 | 0x08 = 0x0A.
uint8_t PalReceiverModel::Status(int channel) const {
    if (hardwareError) return 0x20;
    const Channel& c = channels[channel];
    const uint8_t ci = channel == 0 && ciIncompatible ? 0x08 : 0;
    if (!c.signal) return 0x02 | ci;
    if (c.selected == 0 || Now() < c.settledAt) return 0x04 | ci;
    return ci;
}

uint8_t PalReceiverModel::ServiceFlags(int channel) const {
    const Channel& c = channels[channel];
    const Program* p = ProgramAt(c, c.selected);
    return p ? p->serviceFlags : 0;
}

// Bit 7 of the code picks the channel and the reply repeats the code unchanged, so 0x81 is
// sub-command 0x01 on channel 1 and its answer begins with 0x81. A missing argument counts as 0.
// An empty result means that this model does not answer the block.
std::optional<PalReceiverModel::Reply> PalReceiverModel::Answer(const std::vector<uint8_t>& block) {
    if (block.size() < 2) return std::nullopt;
    const uint8_t code = block[1], sub = code & 0x7F;
    const int ch = (code & 0x80) ? 1 : 0;
    const uint8_t arg = block.size() > 2 ? block[2] : 0;
    Channel& c = channels[ch];
    Reply reply{{code}, 0};
    std::vector<uint8_t>& out = reply.block;
    // The program the stream sub-commands speak of: the one tuned for its name, else the
    // one selected.
    Program* current = const_cast<Program*>(ProgramAt(c, c.selected));
    switch (sub) {
        // Only name and service flag reads follow this number; the selection and its settling time
        // stay as they are. Tuning 0 returns those reads to the selected program.
        case 0x00: c.tuned = arg; return reply;
        case 0x01:
            // The try is counted before the program is checked. With confirmAfter 3, two requests
            // answer 0 and the third selects; an unknown number at that point also answers 0 but
            // keeps the count, so the next valid request succeeds at once.
            if (++c.selectTries < c.confirmAfter || !ProgramAt(c, arg)) {
                out.push_back(0);
                return reply;
            }
            c.selectTries = 0;
            c.selected = arg;
            c.tuned = 0;
            c.audio = 1;
            c.settledAt = Now() + c.settleMs;
            c.blockWritten = false;
            out.push_back(1);
            return reply;
        case 0x02: {
            // The search ends at the first poll made after searchMs, not by itself.
            if (c.searching && Now() - c.searchStart < c.searchMs) {
                if (c.searchBusyStatus != 0) reply.status = c.searchBusyStatus;
                out.push_back(0);
                return reply;
            }
            if (c.searching) {
                c.searching = false;
                c.searched = true;
            }
            uint8_t count = static_cast<uint8_t>(c.searched && c.signal ? c.multiplex.size() : 0);
            // A negative reportsBeforeDrop never drops the count. With 2, two polls report the
            // programs and later ones report 0.
            if (count > 0 && c.reportsBeforeDrop >= 0) {
                if (c.reportsBeforeDrop == 0)
                    count = 0;
                else
                    --c.reportsBeforeDrop;
            }
            out.push_back(count);
            return reply;
        }
        case 0x05: {
            // The cast is needed because the unknownNameReads countdown changes the program.
            // Without a matching program the reply is the code alone.
            Program* p = const_cast<Program*>(ProgramAt(c, c.tuned != 0 ? c.tuned : c.selected));
            if (p && p->unknownNameReads > 0) {
                --p->unknownNameReads;
                Append(out, "???");
            } else if (p) {
                Append(out, p->name);
            }
            return reply;
        }
        case 0x06: {  // of the program tuned for its name, else of the one selected
            // The code byte is already in the block, so this adds eleven zeros and puts the flags
            // at block index 12.
            out.resize(12, 0);
            const Program* p = ProgramAt(c, c.tuned != 0 ? c.tuned : c.selected);
            out.push_back(p ? p->serviceFlags : 0);
            return reply;
        }
        case 0x08:  // the count, the stream decoded now and a second one
            if (c.emptyAudioCounts > 0) {
                --c.emptyAudioCounts;
                out.push_back(0);
            } else {
                out.push_back(static_cast<uint8_t>(current ? current->audio.size() : 0));
            }
            out.push_back(static_cast<uint8_t>(c.audio));
            out.push_back(static_cast<uint8_t>(c.secondAudio));
            return reply;
        case 0x09: {
            out.push_back(arg);
            // A stream number out of range is answered with the number alone. The PID goes low
            // byte first: 0x0123 is sent as 0x23, 0x01.
            if (current && arg >= 1 && arg <= current->audio.size()) {
                const auto& [pid, language] = current->audio[arg - 1];
                out.push_back(static_cast<uint8_t>(pid));
                out.push_back(static_cast<uint8_t>(pid >> 8));
                Append(out, language);
            }
            return reply;
        }
        case 0x0A:
            // The number is stored unchecked; the stream information request tests its range when
            // it reads it.
            c.audio = arg;
            if (dualAudio && block.size() > 3) c.secondAudio = block[3];
            return reply;
        case 0x0B:  // the count and the subtitle shown now (0: none)
            out.push_back(static_cast<uint8_t>(current ? current->subtitles.size() : 0));
            out.push_back(static_cast<uint8_t>(c.subtitlesOn ? c.subtitle : 0));
            return reply;
        case 0x0C:
            out.push_back(arg);
            if (current && arg >= 1 && arg <= current->subtitles.size())
                Append(out, current->subtitles[arg - 1]);
            return reply;
        case 0x0D: c.subtitle = arg; return reply;
        case 0x0E: c.subtitlesOn = arg != 0; return reply;
        case 0x10:
            c.searching = true;
            c.searched = false;
            c.searchStart = Now();
            // With nothing selected, Status reports 0x04 while there is a signal, even after the
            // search has finished.
            c.selected = c.tuned = 0;
            c.searchStarts.push_back(0);
            return reply;
        case 0x11: c.blockWritten = true; return std::nullopt;  // kept by the card's blocks
        case 0x12: {
            // Once a block was written with 0x11, this read is left unanswered here until a
            // successful select on the same channel clears the mark.
            if (c.blockWritten) return std::nullopt;
            // Stream information of the selected program: two bytes, the audio language, the
            // subtitle language ("???" when none is on), two bytes, the audio PID low first.
            std::string audio = "???", subtitle = "???";
            uint16_t pid = 0;
            if (current && c.audio >= 1 && c.audio <= static_cast<int>(current->audio.size())) {
                pid = current->audio[static_cast<size_t>(c.audio - 1)].first;
                audio = current->audio[static_cast<size_t>(c.audio - 1)].second;
            }
            if (current && c.subtitlesOn && c.subtitle >= 1 &&
                c.subtitle <= static_cast<int>(current->subtitles.size()))
                subtitle = current->subtitles[static_cast<size_t>(c.subtitle - 1)];
            out.push_back(0);
            out.push_back(0);
            Append(out, Code3(audio));
            Append(out, Code3(subtitle));
            out.push_back(0);
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(pid));
            out.push_back(static_cast<uint8_t>(pid >> 8));
            if (dualAudio) {
                // Data 12-15 unused, 16-18 the second stream's language, 19-20 its PID.
                std::string second = "???";
                uint16_t secondPid = 0;
                if (current && c.secondAudio >= 1 &&
                    c.secondAudio <= static_cast<int>(current->audio.size())) {
                    secondPid = current->audio[static_cast<size_t>(c.secondAudio - 1)].first;
                    second = current->audio[static_cast<size_t>(c.secondAudio - 1)].second;
                }
                out.insert(out.end(), 4, 0);
                Append(out, Code3(second));
                out.push_back(static_cast<uint8_t>(secondPid));
                out.push_back(static_cast<uint8_t>(secondPid >> 8));
            }
            return reply;
        }
        // The norm belongs to the channel, so neither a select nor a search resets it.
        case 0x20: out.push_back(c.tvNorm); return reply;
        case 0x21: c.tvNorm = arg; return reply;
        default: return std::nullopt;
    }
}

}  // namespace koprana::sim
