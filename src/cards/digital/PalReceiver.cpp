/*
 * Talks to a digital-to-PAL receiver card through small sub-commands and turns the answers into
 * names, lists and status texts. Each request leaves its answer in the shared subcmd buffer, so it
 * must be evaluated before the next Send. The usual path is a channel search, then reading the
 * names by number, then filling the program list, whose entries carry those numbers for a later
 * selection. The methods that talk to the card return 1 to go on and 0 to stop, whereas Send
 * itself returns 0 for success.
 */
#include "cards/digital/PalReceiver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "toolkit/Controls.h"
#include "toolkit/Dialog.h"

namespace koprana {

namespace {

constexpr size_t kAudioEntryChars = 19, kSubtitleChars = 3;

// Answer data bytes from..count-1 as text, up to the first NUL and at most `max` characters.
std::string AnswerText(size_t from, size_t max) {
    std::string text;
    // Bounded by the bytes that really arrived, so a short answer gives a short or empty text.
    for (size_t i = from; i < subcmd::AnswerDataCount() && text.size() < max; ++i) {
        const uint8_t c = subcmd::Data(i);
        if (c == 0) break;
        text += static_cast<char>(c);
    }
    return text;
}

}  // namespace

QuietStatusScope::QuietStatusScope() {
    // The flag is set, not counted, and returns to 0 on every way out of the scope, early returns
    // included.
    QuietDeviceStatus = 1;
}

QuietStatusScope::~QuietStatusScope() {
    QuietDeviceStatus = 0;
}

void PutField(uint8_t* field, size_t room, const std::string& text) {
    std::memset(field, 0, room);
    // The last byte stays zero, so the field is always terminated: with a room of 21, at most 20
    // bytes of text are kept. The room must be at least 1.
    std::memcpy(field, text.data(), std::min(text.size(), room - 1));
}

std::string FieldText(const uint8_t* field, size_t room) {
    // A field filled to its end without a NUL gives all its bytes, and nothing behind it is read.
    size_t n = 0;
    while (n < room && field[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(field), n);
}

int PalReceiver::Send(uint8_t sub) {
    subcmd::Begin(Code(sub));
    return subcmd::Send(CurrentUnit, CurrentCard, window_);
}

int PalReceiver::Send(uint8_t sub, uint8_t data) {
    subcmd::Begin(Code(sub));
    subcmd::Put(data);
    return subcmd::Send(CurrentUnit, CurrentCard, window_);
}

int PalReceiver::ReadProgramName(int n, uint8_t* dest, bool cyrillic, int unknownRetries) {
    // With n = 0 no program number is sent first, and the name read is the one the card gives at
    // that moment.
    if (n != 0 && Send(0x00, static_cast<uint8_t>(n)) != 0) return 0;
    std::string name;
    for (int attempt = 0;; ++attempt) {
        // The first read waits nameWaitMs; repeats use unknownWaitMs unless it is 0.
        const uint32_t waitMs = attempt > 0 && unknownWaitMs ? unknownWaitMs : nameWaitMs;
        if (waitMs) DelayMs(waitMs);
        if (Send(0x05) != 0) return 0;
        name = AnswerText(0, kNameChars);
        if (name != "???" || attempt >= unknownRetries) break;
    }
    PutField(dest, kNameChars + 1, name);
    // Converted in place, byte for byte, so the length and the terminator stay as PutField left
    // them.
    if (cyrillic) Iso8859_5ToCp1251(dest, name.size());
    return 1;
}

int PalReceiver::ReadServiceFlags(uint8_t& dest) {
    if (Send(0x06) != 0) return 0;
    dest = subcmd::Data(11);
    return 1;
}

int PalReceiver::SelectProgram(int n, Window* readControls) {
    for (int attempt = 0; attempt < 7; ++attempt) {
        // Takes the dialog's control values over before each attempt; a null pointer or a window
        // that is not a Dialog skips this.
        if (auto* dialog = dynamic_cast<Dialog*>(readControls)) dialog->UpdateData(true);
        if (Send(0x01, static_cast<uint8_t>(n)) != 0) return 0;
        if (subcmd::Data(0) != 0) return 1;
        // The pauses grow from 500 to 1100 ms, 5.6 s over seven attempts. A card that never
        // confirms still gives 1 below; only a failed transfer gives 0.
        DelayMs(500 + 100u * static_cast<uint32_t>(attempt));
    }
    return 1;
}

int PalReceiver::RunChannelSearch(const ChannelSearchPlan& plan, ProgressBar* progress,
                                  bool& none) {
    // Tells the two zero results apart: true when the polls ran out without a find, false when a
    // transfer failed.
    none = false;
    if (Send(0x10) != 0) return 0;
    // Starts after the search command, so only the wait and the polling run under the quiet flag,
    // where failed polls are expected.
    QuietStatusScope quiet;
    if (progress) progress->SetStep(plan.progressStep);
    DelayMs(plan.startWaitMs);
    int limit = plan.pollLimit;
    // The limit is inclusive: a pollLimit of 30 allows 31 polls.
    for (int counter = 0; counter <= limit; ++counter) {
        DelayMs(plan.pollWaitMs);
        if (std::find(plan.rewriteAt.begin(), plan.rewriteAt.end(), counter) !=
            plan.rewriteAt.end()) {
            uint8_t scratch[160] = {};
            if (DeviceRequest(CurrentUnit, scratch, window_, 0x03, CurrentCard,
                              Settings().UnitBusAddress(CurrentUnit)) != 0)
                return 0;
            // The counter is not restarted, so the new limit counts from the first poll. A rewrite
            // at 10 with a new limit of 25 leaves the polls 10 to 25.
            limit = plan.limitAfterRewrite;
            DelayMs(plan.rewriteWaitMs);
        }
        StepProgressIfBelow(progress, plan.progressBelow);
        // A busy or failed poll is "not yet".
        if (Send(0x02) == 0 && subcmd::Data(0) > 0) {
            DelayMs(plan.foundWaitMs);
            return 1;
        }
    }
    none = true;
    return 0;
}

int PalReceiver::ReadProgramNames(int count, std::vector<FoundProgram>& found,
                                  ProgressBar* progress, int progressBelow, bool cyrillic,
                                  int unknownRetries) {
    found.clear();
    // Program numbers start at 1 and stop at kMaxPrograms even if the card reports more. A failed
    // read returns 0 and leaves the names read so far in the vector.
    for (int n = 1; n <= std::min(count, kMaxPrograms); ++n) {
        uint8_t name[kNameChars + 1];
        if (ReadProgramName(n, name, cyrillic, unknownRetries) != 1) return 0;
        found.push_back({n, FieldText(name, sizeof name)});
        StepProgressIfBelow(progress, progressBelow);
    }
    return 1;
}

void PalReceiver::FillProgramList(ComboBox& list, const std::vector<FoundProgram>& found) {
    list.ResetContent();
    for (const FoundProgram& p : found) {
        if (p.name.empty()) continue;
        const int entry = list.AddString(Cp1252ToUtf8(p.name));
        // The list position is not the program number, since empty names are left out. If program
        // 2 of three has no name, the second entry carries number 3.
        list.SetItemData(entry, static_cast<uintptr_t>(p.number));
    }
    list.SetCurSel(0);
}

int PalReceiver::ProgramNumberOf(const ComboBox& list, int entry) {
    // 0 stands for no program, which is free because ReadProgramNames counts from 1.
    if (entry < 0 || entry >= list.GetCount()) return 0;
    return static_cast<int>(list.GetItemData(entry));
}

std::string PalReceiver::AudioEntryText(unsigned pid, const std::string& language) {
    std::string text = "PID " + std::to_string(pid) + " - " + (language.empty() ? "???" : language);
    // "PID 8191 - " takes 11 of the 19 characters, which leaves 8 for the language.
    if (text.size() > kAudioEntryChars) text.resize(kAudioEntryChars);
    return text;
}

int PalReceiver::FillAudioList(ComboBox& list, int select, bool patient) {
    int count = 0;
    // A patient call repeats while the card reports no audio stream, up to ten times with pauses
    // from 500 to 1400 ms. If the count stays 0, the list ends up empty and the result is still 1.
    for (int attempt = 0; attempt < (patient ? 10 : 1); ++attempt) {
        if (Send(0x08) != 0) return 0;
        count = subcmd::Data(0);
        if (count != 0 || !patient) break;
        DelayMs(500 + 100u * static_cast<uint32_t>(attempt));
    }
    // Cleared only once the count has been read, so a failure up to there keeps the old entries. A
    // failure further down leaves a partly filled list.
    list.ResetContent();
    if (patient) DelayMs(200);
    for (int i = 1; i <= count; ++i) {
        if (patient) DelayMs(200);
        if (Send(0x09, static_cast<uint8_t>(i)) != 0) return 0;
        // Low byte first: the bytes 0x00, 0x02 give PID 512.
        const unsigned pid = subcmd::Data(1) | subcmd::Data(2) << 8;
        list.AddString(Cp1252ToUtf8(AudioEntryText(pid, AnswerText(3, kAudioEntryChars))));
    }
    list.SetCurSel(select);
    return 1;
}

int PalReceiver::FillSubtitleList(ComboBox& list) {
    if (Send(0x0B) != 0) return 0;
    const int count = subcmd::Data(0);
    list.ResetContent();
    // This entry comes first and is selected at the end, so the default is no subtitle even when
    // the card offers some.
    list.AddString("keine / no");
    for (int i = 1; i <= count; ++i) {
        if (Send(0x0C, static_cast<uint8_t>(i)) != 0) return 0;
        list.AddString(Cp1252ToUtf8(AnswerText(1, kSubtitleChars)));
    }
    list.SetCurSel(0);
    return 1;
}

void StreamTexts(const uint8_t* streamInfo, uint8_t* audioText, uint8_t* subtitleText) {
    // The PID comes from the last answer in the subcmd buffer, not from streamInfo, so no other
    // request may be sent in between. A PID of 0 leaves only the language in the audio text.
    const unsigned pid =
        subcmd::AnswerLength() > 9 ? subcmd::Data(10) + 256u * subcmd::Data(11) : 0;
    std::string audio = pid != 0 ? "PID " + std::to_string(pid) + " - " : "";
    audio += FieldText(streamInfo + 2, 3);
    PutField(audioText, 21, audio);
    std::string subtitle = FieldText(streamInfo + 5, 3);
    // The same wording as the first entry of FillSubtitleList, so that the stored text can be
    // found in that list.
    if (subtitle == "???") subtitle = "keine / no";
    PutField(subtitleText, 21, subtitle);
}

void PalStatusTexts(uint8_t status, bool forced, bool satInputs, bool channelFilter,
                    std::string& code, std::string& message, std::string& advice) {
    char text[8];
    std::snprintf(text, sizeof text, "%.2X", status);
    code = text;
    // Tested first, so a hardware error shows even when the texts are not forced.
    if (status > 15) {
        message = "Hardware error!";
        advice = "There is a device error!";
    } else if (status < 15 && !forced) {
        code = message = advice = "";
    } else if (status == 0) {
        message = "OK";
        advice = "";
    } else if (status & 0x02) {
        message = "No Input-Signal!";
        advice = satInputs ? "Please check the parameters and the SAT-Inputs!"
                           : "Please check the parameters and the Inputs!";
    } else if (status & 0x04) {
        message = "Scrambled Signal or service not present!";
        advice = "The selected service could not be decoded!";
    } else if ((status & 0x01) && channelFilter) {
        message = "Channel filter not installed!";
        advice = "Please disable the channel filter or install a channel filter!";
    }
}

}  // namespace koprana
