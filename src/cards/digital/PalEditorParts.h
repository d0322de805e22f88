#pragma once

// The fields the single-channel digital-to-PAL editors (Karte_DVBT_PAL, Karte_QPSK_PAL) share
// under the same control ids: the audio level, the program with its audio and subtitle
// texts, the service indicators, the status texts and the channel-search hint.

#include <cstddef>
#include <cstdint>
#include <string>

namespace koprana {

class ComboBox;
class Window;
struct CardRecord;

namespace paledit {

constexpr int kStatusMessage = 1281, kStatusAdvice = 1282, kStatusCode = 1283, kScrambled = 1307,
              kTv = 1308, kRadio = 1309, kAudioLevel = 1312, kPrograms = 1313, kSubtitles = 1315,
              kAudio = 1319;
// Record bytes of these cards.
constexpr size_t kFlags = 29, kServiceFlags = 32, kAudioLevelByte = 35, kStatus = 39,
                 kProgramName = 852, kSubtitleText = 873, kAudioText = 894, kTextWidth = 21;

// The entry whose text is exactly `text`, -1 when none is.
int ExactEntry(const ComboBox& list, const std::string& text);
// A 21-byte text field of the record as shown.
std::string RecordText(const CardRecord& r, size_t at);

// "TV", "Radio" and "Scrambled" from service flags.
void ShowIndicators(Window& w, uint8_t flags);
// The audio level: a level above +3 dB shows 0 dB; the list's entries run from +3 dB down.
void ShowAudioLevel(Window& w, const CardRecord& r);
void StoreAudioLevel(Window& w, CardRecord& r);
// The stored program, subtitle and audio texts in their lists (a missing program name is
// added, selected when `selectAdded`); before a search the program list shows the stored
// program or nothing.
void ShowProgramTexts(Window& w, const CardRecord& r, bool selectAdded, bool searched);
// The selected texts of the three lists into the record (a list without a selection keeps
// its field).
void StoreProgramTexts(Window& w, CardRecord& r);
// The status texts of the slot's status (nothing while it is not valid).
void ShowStatusFields(Window& w, bool forced, bool satInputs, bool channelFilter);
// Request 0 into the record; the status byte becomes the slot's status. 1, or 0 after a
// failure (a missing card said so).
int ReadRecordStatus(Window* w);
// After Program card: the hint to search when the service is missing on an active card,
// given once (the flag is cleared whatever the status).
void GiveSearchHint(Window* w, bool& pending);

}  // namespace paledit

}  // namespace koprana
