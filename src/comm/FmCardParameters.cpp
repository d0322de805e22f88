// The FM program cards: per-program loops over entries, names and texts, the card settings
// block and the RDS clock-time source.

#include <algorithm>

#include "comm/CardParameterFields.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "toolkit/Controls.h"

namespace koprana {

namespace {

using namespace card_field;
using subcmd::Data;
using subcmd::Put;
using subcmd::PutWord;
using subcmd::Word;

// Stands for an invalid card as well as for any failed exchange; the DeviceResult itself is not
// passed on to the callers.
constexpr int kFailed = 2;

// Does no range check of its own, so unit and slot must have passed subcmd::ValidCard first, as
// they have in the routines below.
uint8_t SoftwareVersion(int unit, int slot) {
    return Project().unitInfo[unit].cards[slot].SoftwareVersion();
}

void Step(ProgressBar* progress) {
    if (progress) progress->StepIt();
}

// The loop every per-program routine runs: `exchange` sends program k's telegram and stores
// its answer, returning the DeviceResult. The bar is stepped before the limit check, or
// after it when `limitFirst`.
template <typename Exchange>
int ForEachProgram(ProgressBar* progress, int unit, int slot, bool limitFirst, Exchange exchange) {
    if (!subcmd::ValidCard(unit, slot)) return kFailed;
    const int programs = CardRecord::FmProgramCount(Card(unit, slot).Type());
    for (int k = 0;; ++k) {
        if (!limitFirst) Step(progress);
        // With 4 programs the bar moves 5 times when it is stepped before this check and 4 times
        // when stepped after it, so a caller's bar range has to match the order used.
        if (k >= programs) return 0;
        if (limitFirst) Step(progress);
        // Stops at the first failure. Programs already exchanged keep their new values, in the
        // record or on the card, so a failed run can leave a mixture.
        if (exchange(k) != 0) return kFailed;
    }
}

size_t Program(int k) {
    return static_cast<size_t>(k);
}

// Sends the read request of program k: [2, sub-command, k + 1].
int AskProgram(uint8_t subCommand, int k, int unit, int slot, Window* window) {
    // The subcmd functions share one telegram without passing it around: Begin starts it, Put
    // appends, Send exchanges it, and Data and Word then read the answer. The answer must
    // therefore be used before the next Begin.
    subcmd::Begin(subCommand);
    // Programs count from 1 in the telegram but from 0 in the record.
    Put(static_cast<uint8_t>(k + 1));
    return subcmd::Send(unit, slot, window);
}

// Control characters of a program text travel and are kept as 0.
uint8_t TextByte(uint8_t c) {
    // The comparison is unsigned, so bytes from 0x80 up are kept: 0x0D becomes 0, while 0x41 and
    // 0xE4 pass unchanged.
    return c < 0x20 ? 0 : c;
}

}  // namespace

int ReadFmProgramEntries(Window* window, ProgressBar* progress, int unit, int slot) {
    return ForEachProgram(progress, unit, slot, false, [&](int k) {
        if (int r = AskProgram(0x22, k, unit, slot, window); r != 0) return r;
        CardRecord& c = Card(unit, slot);
        // Answer byte 0 is skipped; the entry starts at byte 1.
        for (size_t i = 0; i < kFmEntryWidth; ++i)
            c.U8(kFmEntry + kFmEntryWidth * Program(k) + i) = Data(1 + i);
        // Older software does not have the two extra bytes, so they are stored as 0 rather than
        // taken from whatever those answer positions hold. The version comes from the project's
        // unit information, which must be up to date before this runs.
        const bool extended = SoftwareVersion(unit, slot) >= 0x18;
        c.U8(kFmEntryExt + 2 * Program(k)) = extended ? Data(6) : 0;
        c.U8(kFmEntryExt + 2 * Program(k) + 1) = extended ? Data(7) : 0;
        return 0;
    });
}

int WriteFmProgramEntries(Window* window, ProgressBar* progress, int unit, int slot) {
    return ForEachProgram(progress, unit, slot, false, [&](int k) {
        const CardRecord& c = Card(unit, slot);
        subcmd::Begin(0x23);
        Put(static_cast<uint8_t>(k + 1));
        for (size_t i = 0; i < kFmEntryWidth; ++i)
            Put(c.U8(kFmEntry + kFmEntryWidth * Program(k) + i));
        // Uses the same version limit as the read, so an older card is not sent two bytes it does
        // not expect.
        if (SoftwareVersion(unit, slot) >= 0x18) {
            Put(c.U8(kFmEntryExt + 2 * Program(k)));
            Put(c.U8(kFmEntryExt + 2 * Program(k) + 1));
        }
        return subcmd::Send(unit, slot, window, true);
    });
}

int ReadFmProgramNames(Window* window, ProgressBar* progress, int unit, int slot) {
    return ForEachProgram(progress, unit, slot, false, [&](int k) {
        if (int r = AskProgram(0x04, k, unit, slot, window); r != 0) return r;
        CardRecord& c = Card(unit, slot);
        c.SetU16(kFmIdent1 + 2 * Program(k), Word(1));
        c.SetU16(kFmIdent2 + 2 * Program(k), Word(3));
        // The name starts at answer byte 6 and its length is the answer length less 7: a length of
        // 27 gives 20 characters. At 7 or less there is no name, and the stored one is kept.
        if (subcmd::AnswerLength() > 7) {
            // The field keeps 20 characters and its terminator; a longer name is cut.
            uint8_t* name = c.Bytes() + kFmName + kFmNameWidth * Program(k);
            // Clearing the whole field first removes the tail of a longer old name and leaves the
            // terminator in place, as the copy stops one byte short.
            std::fill(name, name + kFmNameWidth, 0);
            subcmd::CopyData(6, subcmd::AnswerLength() - 7u, name, kFmNameWidth - 1);
        }
        // On this card type the first two program names also serve as names in the card record, so
        // both places are updated together.
        if (c.Type() == 162 && k < 2)
            c.SetName(k, c.Text(kFmName + kFmNameWidth * Program(k), kFmNameWidth));
        return 0;
    });
}

int WriteFmProgramNames(Window* window, ProgressBar* progress, int unit, int slot) {
    return ForEachProgram(progress, unit, slot, false, [&](int k) {
        const CardRecord& c = Card(unit, slot);
        const bool type162 = c.Type() == 162;
        subcmd::Begin(0x03);
        Put(static_cast<uint8_t>(k + 1));
        PutWord(c.U16(kFmIdent1 + 2 * Program(k)));
        // Type 162 gets the second word whatever its version, because its name follows and must
        // start at byte 6, where the read finds it: number, two words, a zero, then the name.
        if (SoftwareVersion(unit, slot) >= 0x16 || type162)
            PutWord(c.U16(kFmIdent2 + 2 * Program(k)));
        if (type162) {
            Put(0);
            // Other card types are sent no name here, so a name changed in the project does not
            // reach them through this routine.
            for (char ch : c.Text(kFmName + kFmNameWidth * Program(k), kFmNameWidth - 1))
                Put(static_cast<uint8_t>(ch));
        }
        return subcmd::Send(unit, slot, window, true);
    });
}

int ReadFmProgramTexts(Window* window, ProgressBar* progress, int unit, int slot) {
    return ForEachProgram(progress, unit, slot, true, [&](int k) {
        if (int r = AskProgram(0x26, k, unit, slot, window); r != 0) return r;
        CardRecord& c = Card(unit, slot);
        // The answer carries one byte, which is stored as a word; the write routine sends back a
        // single byte.
        c.SetU16(kFmTextAttribute + 2 * Program(k), Data(1));
        // Texts lie kFmNameWidth bytes apart although kFmTextChars of them are filled, so the
        // remaining bytes of each field stay as they were.
        for (size_t i = 0; i < kFmTextChars; ++i)
            c.U8(kFmText + kFmNameWidth * Program(k) + i) = TextByte(Data(2 + i));
        // Both values step by 4 bytes per program, so those of program index 2 lie 8 bytes past
        // their bases.
        c.SetU16(kFmTextValue1 + 4 * Program(k), Word(18));
        c.SetU16(kFmTextValue2 + 4 * Program(k), Word(20));
        return 0;
    });
}

int WriteFmProgramTexts(Window* window, ProgressBar* progress, int unit, int slot) {
    return ForEachProgram(progress, unit, slot, true, [&](int k) {
        const CardRecord& c = Card(unit, slot);
        subcmd::Begin(0x27);
        Put(static_cast<uint8_t>(k + 1));
        Put(c.U8(kFmTextAttribute + 2 * Program(k)));
        // Filtered again on the way out, since the record may hold control characters that did not
        // come from a card.
        for (size_t i = 0; i < kFmTextChars; ++i)
            Put(TextByte(c.U8(kFmText + kFmNameWidth * Program(k) + i)));
        PutWord(c.U16(kFmTextValue1 + 4 * Program(k)));
        PutWord(c.U16(kFmTextValue2 + 4 * Program(k)));
        return subcmd::Send(unit, slot, window, true);
    });
}

int ReadFmCardSettings(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return kFailed;
    CardRecord& c = Card(unit, slot);
    // These two types count as done without any exchange, so the stored settings stay untouched
    // and the caller sees success.
    if (IsOneOf(c.Type(), {130, 220})) return 0;
    subcmd::Begin(0x00);
    if (subcmd::Send(unit, slot, window) != 0) return kFailed;
    // Unlike the program answers, this one is taken from byte 0, as the request names no program.
    for (size_t i = 0; i < kFmSettingsWidth; ++i) c.U8(kFmSettings + i) = Data(i);
    return 0;
}

int WriteFmCardSettings(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return kFailed;
    const CardRecord& c = Card(unit, slot);
    if (IsOneOf(c.Type(), {130, 220})) return 0;
    subcmd::Begin(0x01);
    for (size_t i = 0; i < kFmSettingsWidth; ++i) Put(c.U8(kFmSettings + i));
    return subcmd::Send(unit, slot, window, true) == 0 ? 0 : kFailed;
}

namespace {

bool HasRdsTimeSource(int unit, int slot) {
    return Card(unit, slot).Type() == 162 || SoftwareVersion(unit, slot) >= 0x18;
}

}  // namespace

int ReadRdsTimeSource(Window* window, ProgressBar* progress, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return kFailed;
    if (!HasRdsTimeSource(unit, slot)) return 0;
    // The bar moves only for cards that have this setting, so the number of steps depends on card
    // type and software version.
    Step(progress);
    subcmd::Begin(0xA2);
    if (subcmd::Send(unit, slot, window) != 0) return kFailed;
    // An answer of length 1 carries no value, and the stored source is then kept while the read
    // still succeeds.
    if (subcmd::AnswerLength() > 1) Card(unit, slot).U8(kRdsTimeSource) = Data(0);
    return 0;
}

int WriteRdsTimeSource(Window* window, ProgressBar* progress, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return kFailed;
    if (!HasRdsTimeSource(unit, slot)) return 0;
    Step(progress);
    subcmd::Begin(0xA3);
    Put(Card(unit, slot).U8(kRdsTimeSource));
    return subcmd::Send(unit, slot, window, true) == 0 ? 0 : kFailed;
}

}  // namespace koprana
