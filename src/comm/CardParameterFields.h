#pragma once

// Card record fields that the sub-command routines move. The record is a union per card
// family, so some offsets name different fields on different families.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "project/UnitRecords.h"

namespace koprana::card_field {

// PID set of a twin card: four PIDs, then a further field of ten PIDs (which shares its bytes
// with the PID remapping entries).
inline constexpr size_t kPidSetA = 236, kPidSetB = 1042;
inline constexpr size_t kPidSetMoreA = 752, kPidSetMoreB = 1562;
inline constexpr int kPidSetWords = 4, kPidSetMoreWords = 10;

inline constexpr size_t kAnalogBlock = 254;  // 1 + 16-bit + 16-bit + 1 + 1
inline constexpr size_t kIdentFlags = 261;
inline constexpr size_t kIdentA1 = 262, kIdentA2 = 264, kIdentB1 = 1058, kIdentB2 = 1060;
inline constexpr size_t kTenWordsA = 266, kTenWordsB = 1062;  // RDS: second word
inline constexpr size_t kRdsWordA = 266, kRdsWordB = 1062;
inline constexpr size_t kPiCodeA = 268, kPiCodeB = 1064;
inline constexpr size_t kChannelBlockA = 406, kChannelBlockB = 1132;        // 8 bytes
inline constexpr size_t kChannelBlockExtA = 414, kChannelBlockExtB = 1213;  // 3 bytes
inline constexpr size_t kRdsNameA = 915, kRdsNameB81 = 936, kRdsNameB218 = 1020;
inline constexpr size_t kRdsNameWidth = 8;
inline constexpr size_t kParameterBlock = 1082, kSecondParameterBlock = 1107;  // 24 bytes
inline constexpr size_t kParameterBlockWidth = 24;
inline constexpr uint8_t kSecondBlockMark = 0x40;  // in the first byte of +1082
inline constexpr size_t kSoundStandard = 1140, kSoundStandardWidth = 15;

// Paged lists: a 16-bit count, then the entries.
struct ListField {
    size_t countA, entriesA, countB, entriesB;
    int room;           // entries (pairs for the remapping list)
    int wordsPerEntry;  // 1, or 2 for source/target pairs
    uint8_t readSub, writeSub;

    size_t Count(int channel) const { return channel ? countB : countA; }
    size_t Entries(int channel) const { return channel ? entriesB : entriesA; }
};
inline constexpr ListField kSidFilterList{620, 622, 1430, 1432, 64, 1, 0x68, 0x69};
inline constexpr ListField kPidFilterList{554, 556, 1364, 1366, 32, 1, 0x6A, 0x6B};
inline constexpr ListField kPidRemapList{750, 752, 1560, 1562, 8, 2, 0x6C, 0x6D};
inline constexpr ListField kCaSystemIdList{784, 786, 1594, 1596, 10, 1, 0x74, 0x75};

// The entries a list field holds, bounded by its room whatever the count field says.
inline int ListCount(const CardRecord& r, const ListField& list, int channel) {
    return std::min<int>(r.U16(list.Count(channel)), list.room);
}
// Word i of a list (for pairs: 2 x pair for the source, + 1 for the target).
inline uint16_t ListWord(const CardRecord& r, const ListField& list, int channel, int i) {
    return r.U16(list.Entries(channel) + 2 * static_cast<size_t>(i));
}

inline constexpr size_t kSiFilterFlags = 1363;

// FM program cards, per program k.
inline constexpr size_t kFmEntry = 1082, kFmEntryWidth = 5;        // + 5k
inline constexpr size_t kFmEntryExt = 1163;                        // + 2k, 2 bytes
inline constexpr size_t kFmIdent1 = 622, kFmIdent2 = 1432;         // + 2k
inline constexpr size_t kFmName = 46, kFmNameWidth = 21;           // + 21k
inline constexpr size_t kFmTextAttribute = 786;                    // + 2k
inline constexpr size_t kFmText = 852, kFmTextChars = 16;          // + 21k
inline constexpr size_t kFmTextValue1 = 754, kFmTextValue2 = 752;  // + 4k
inline constexpr size_t kFmSettings = 294, kFmSettingsWidth = 24;
inline constexpr size_t kRdsTimeSource = 1162;

inline constexpr size_t kRfLevels = 396, kRfLevelsWidth = 10;

}  // namespace koprana::card_field
