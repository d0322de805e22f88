/*
 * Looks up what a twin card type takes in and puts out, tells where each of its two channels keeps
 * its fields in the card record, and gives a fresh channel its starting values.
 * ApplyFreshChannelDefaults joins both lookups: the type row picks the rule, the channel row the
 * bytes to test and write. The tables are constant, so the pointers and references handed out stay
 * valid.
 */
#include "cards/analog/PalTwinTypes.h"

#include <iterator>

namespace koprana {

namespace {

using In = PalTwinInput;
using Out = PalTwinOutput;

// clang-format off
constexpr PalTwinType kTypes[] = {
    {91,  In::AudioVideo,  Out::Pal, false, false, 30},
    {92,  In::AudioVideo,  Out::Pal, false, true,  30},
    {129, In::Satellite,   Out::Asi, false, false, 23},
    {209, In::Satellite,   Out::Pal, false, true,  23},
    {210, In::Satellite,   Out::Pal, false, false, 23},
    {211, In::Satellite,   Out::Pal, true,  true,  30},
    {212, In::Terrestrial, Out::Pal, false, true,  23},
    {213, In::Cable,       Out::Pal, false, true,  23},
    {214, In::Terrestrial, Out::Pal, false, false, 23},
    {215, In::Cable,       Out::Pal, false, false, 23},
    {216, In::Asi,         Out::Pal, true,  true,  30},
    {217, In::Satellite,   Out::Asi, false, false, 23},
    {218, In::Cable,       Out::Fm,  false, false, 30},
    {219, In::Satellite,   Out::Fm,  false, false, 30},
    {222, In::Cable,       Out::Asi, false, false, 23},
    {223, In::Terrestrial, Out::Asi, false, false, 23},
    {224, In::Terrestrial, Out::Pal, true,  true,  30},
    {225, In::Cable,       Out::Pal, true,  true,  30},
    {226, In::Satellite,   Out::Pal, true,  false, 30},
    {227, In::Terrestrial, Out::Pal, true,  false, 30},
    {228, In::Satellite,   Out::Pal, true,  false, 30},
    {229, In::Terrestrial, Out::Pal, true,  false, 30},
    {230, In::Satellite,   Out::Pal, true,  false, 30},
    {231, In::Cable,       Out::Pal, true,  false, 30},
};

// Filled by position, so the numbers must keep the member order of PalTwinFields. The distance
// between the channels varies: level goes from 35 to 841 (806 on), outputLow from 36 to 848 (812
// on), symbolLow from 40 to 842 (802 on).
constexpr PalTwinFields kChannels[2] = {
    {0,   21,  27,  29,  30,  32,  34,  35,  36,  38,  40,  42,  43,  44,  45,  406,  414,
     852, 873, 894, 915},
    {806, 827, 833, 835, 836, 838, 840, 841, 848, 850, 842, 844, 845, 846, 847, 1132, 1213,
     936, 957, 978, 999},
};
// clang-format on

}  // namespace

const PalTwinType* FindPalTwinType(int type) {
    for (const PalTwinType& t : kTypes)
        if (t.type == type) return &t;
    return nullptr;
}

const PalTwinType* PalTwinTypesBegin() {
    return std::begin(kTypes);
}

// One past the last row, for loops that start at PalTwinTypesBegin; it must not be dereferenced.
const PalTwinType* PalTwinTypesEnd() {
    return std::end(kTypes);
}

// Every channel number other than 0 selects channel B, so the index cannot leave the table.
const PalTwinFields& PalTwinChannel(int channel) {
    return kChannels[channel ? 1 : 0];
}

void ApplyFreshChannelDefaults(uint8_t* r, int type, int channel) {
    const PalTwinType* t = FindPalTwinType(type);
    const PalTwinFields& f = PalTwinChannel(channel);
    // An unknown type or a channel that already has a name leaves the record untouched.
    if (!t || r[f.name] != 0) return;
    const bool asiOutput = t->output == PalTwinOutput::Asi;
    // The ASI routing of a fresh card: outputs 1-3 from channel A, 4-6 from channel B,
    // continuous, 188 bytes. It lives in channel A's audio-mode byte; channel B's test
    // writes its own byte.
    constexpr uint8_t kFreshRouting = 0x38;
    auto levelAndMode = [&] {
        r[f.level] = 20;
        r[f.audioMode] = asiOutput && channel == 0 ? kFreshRouting : 1;
    };
    switch (t->input) {
        case PalTwinInput::AudioVideo:
            if (r[f.level] == 0) {
                r[f.level] = 20;
                r[f.audioMode] = 1;
            }
            break;
        case PalTwinInput::Terrestrial:
            // Only the high byte decides here; a cable channel counts as fresh only when both
            // bytes are 0.
            if (r[f.symbolLow + 1] != 0) break;
            r[f.symbolLow + 1] = 0x60;  // 8k, 8 MHz, guard 1/4
            levelAndMode();
            break;
        case PalTwinInput::Cable:
            if (r[f.symbolLow] != 0 || r[f.symbolLow + 1] != 0) break;
            // The rate is held as decimal digits, two to a byte: 0x69 and 0x00 read as 6900.
            r[f.symbolLow + 1] = 0x69;  // 6900 kS/s
            r[f.symbolLow] = 0x00;
            r[f.modulation] = 3;  // 64 QAM
            levelAndMode();
            break;
        case PalTwinInput::Satellite:
            if (type == 129 || type == 217) {
                if (r[f.symbolLow + 1] == 0) r[f.audioMode] = kFreshRouting;
            }
            break;
        case PalTwinInput::Asi: break;
    }
}

}  // namespace koprana
