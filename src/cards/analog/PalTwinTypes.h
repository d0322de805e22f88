#pragma once

// The card types of the digital-to-PAL twin editor, the groups whose rules switch its fields
// and requests, and where each channel keeps its fields in the card record (channel B's
// fields lie at no fixed distance from channel A's).

#include <cstddef>
#include <cstdint>

#include "project/UnitRecords.h"

namespace koprana {

enum class PalTwinInput { AudioVideo, Asi, Satellite, Cable, Terrestrial };
enum class PalTwinOutput { Pal, Fm, Asi };

struct PalTwinType {
    int type;
    PalTwinInput input;
    PalTwinOutput output;
    bool dualAudio;  // two audio streams, the sound-standard block
    bool rfFilter;   // the RF-filter choice
    int levelLimit;  // the highest audio level byte the level list shows as stored
};

// The row of a card type; nullptr for a type the editor does not edit.
const PalTwinType* FindPalTwinType(int type);
const PalTwinType* PalTwinTypesBegin();
const PalTwinType* PalTwinTypesEnd();

// The record fields of one channel.
struct PalTwinFields {
    size_t name, label, inputLow, flags, videoLevel, serviceFlags, audioMode, level, outputLow,
        satInput, symbolLow, fec, modulation, fifthDigit, tvNorm, streamInfo, secondLanguage,
        programName, subtitleText, audioText, secondAudioText;
    size_t InputHigh() const { return inputLow + 1; }
    size_t OutputHigh() const { return outputLow + 1; }
    size_t SymbolHigh() const { return symbolLow + 1; }
};
const PalTwinFields& PalTwinChannel(int channel);

namespace paltwin {
// Flag bits (byte 29 / 835).
constexpr uint8_t kInactive = 0x10, kTimeShared = 0x20, kUsesStreamOfA = 0x20, kRfFilterOff = 0x40,
                  kRedundancy = 0x80;
// Record bytes of the card as a whole.
constexpr size_t kSoundStandardRead = CardRecord::kSoundStandardReadMark,
                 kOptionsRead = CardRecord::kParameterBlocksReadMark;
constexpr size_t kTextWidth = 21;
constexpr const char* kNoSubtitle = "keine / no";
}  // namespace paltwin

// The defaults of a fresh channel (empty program-packet name) whose test byte is still 0.
void ApplyFreshChannelDefaults(uint8_t* record, int type, int channel);

}  // namespace koprana
