// The RF output level adjustment of the cards: one level byte per output, with the check that
// the card's versions support raised levels.

#include <cstdio>
#include <string>

#include "comm/CardParameterFields.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/DeviceRequest.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using namespace card_field;

constexpr int kFailed = 2, kVersionTooOld = 1;
constexpr uint8_t kHighestPlainLevel = 60;  // above: the positive adjustment range

int LevelOutputs(int type) {
    if (type == 130 || type == 220) return 2;
    if (type == 131) return 4;
    return 8;
}

bool ChecksVersion(int type) {
    return IsOneOf(type, {128, 220, 221}) || InRange(type, 130, 132);
}

bool WithoutLevels(int type) {
    return IsOneOf(type, {110, 111}) || InRange(type, 149, 156) || InRange(type, 192, 196) ||
           InRange(type, 248, 252);
}

bool SendsLevels(int type) {
    return IsOneOf(type, {77, 87, 88, 91, 92, 98, 108, 109, 113, 128, 242}) ||
           InRange(type, 120, 124) || InRange(type, 130, 132) || InRange(type, 144, 148) ||
           InRange(type, 160, 162) || InRange(type, 208, 216) || InRange(type, 218, 221) ||
           InRange(type, 224, 231) || InRange(type, 244, 247);
}

bool EightLevels(int type) {
    return IsOneOf(type, {128, 162, 220, 221}) || InRange(type, 130, 132);
}

// Reads the card's versions into its ident entry; false when the request failed.
bool ReadCardIdent(Window* window, int unit, int slot) {
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    return DeviceRequest(unit, ident.Bytes(), window, 0xE6, slot,
                         Settings().UnitBusAddress(unit)) == 0;
}

}  // namespace

int ReadCardVersion(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return 0;
    if (!ReadCardIdent(window, unit, slot)) return 0;
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    const CardRecord& c = Card(unit, slot);
    const uint8_t hardware = ident.HardwareVersion(), software = ident.SoftwareVersion();
    if (hardware >= 0x13 && software >= 0x23) return 1;
    bool raised = false;
    for (int k = 0; k < LevelOutputs(c.Type()); ++k)
        if (c.U8(kRfLevels + k) > kHighestPlainLevel) raised = true;
    if (!raised) return 1;
    std::string text =
        "The positive adjust area of the RF-Level (+0,5..+4,5dB)\nis supported first from the ";
    text += hardware < 0x13 ? "Hardwareversion 13.xx!" : "Softwareversion xx.23!";
    char caption[96];
    std::snprintf(caption, sizeof caption, "%d. Base-unit - %d. Plug-in Card - Version %2x.%2x",
                  unit + 1, slot + 1, hardware, software);
    std::string title = caption;
    const uint8_t letter = ident.VersionLetter();
    if (letter > 0x40 && letter < 0x91) title += static_cast<char>(letter);
    MessageBox(window, text, title, MB_ICONINFORMATION);
    return 0;
}

namespace {

// The cards that need a version check for raised levels: 1 when it fails, else 0.
int VersionGate(Window* window, int unit, int slot) {
    return ChecksVersion(Card(unit, slot).Type()) && ReadCardVersion(window, unit, slot) == 0
               ? kVersionTooOld
               : 0;
}

}  // namespace

int ReadRfLevelAdjust(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return kFailed;
    CardRecord& c = Card(unit, slot);
    const int type = c.Type();
    // Only raised levels sent to an old card are refused: a read brings the card's own levels
    // whatever the project holds, and refreshes the versions the next write checks.
    if (ChecksVersion(type) && !ReadCardIdent(window, unit, slot)) return kVersionTooOld;
    if (WithoutLevels(type)) return 0;
    if (SendsLevels(type)) {
        subcmd::Begin(0xA4);
        if (subcmd::Send(unit, slot, window) != 0 || subcmd::AnswerLength() <= 1) return kFailed;
        if (type == 88) {
            c.U8(kRfLevels) = subcmd::Data(0);
            c.U8(kRfLevels + 5) = subcmd::Data(5);
        } else {
            // One byte per output; the record has room for ten.
            subcmd::CopyData(0, subcmd::AnswerDataCount(), c.Bytes() + kRfLevels, kRfLevelsWidth);
        }
    }
    c.U8(CardRecord::kReadMark) = 1;
    return 0;
}

int WriteRfLevelAdjust(Window* window, int unit, int slot) {
    if (!subcmd::ValidCard(unit, slot)) return kFailed;
    if (int r = VersionGate(window, unit, slot); r != 0) return r;
    CardRecord& c = Card(unit, slot);
    const int type = c.Type();
    if (SendsLevels(type)) {
        // This card has no outputs at these places.
        if (type == 230)
            for (size_t off : {1, 2, 6, 7}) c.U8(kRfLevels + off) = 0;
        subcmd::Begin(0xA5);
        for (size_t k = 0; k < (EightLevels(type) ? 8u : kRfLevelsWidth); ++k)
            subcmd::Put(c.U8(kRfLevels + k));
        if (subcmd::Send(unit, slot, window, true) != 0) return kFailed;
    }
    c.U8(CardRecord::kReadMark) = 1;
    return 0;
}

void ShownRfLevels::Remember(const std::vector<uint8_t*>& bytes) {
    shown_.clear();
    for (uint8_t* byte : bytes) shown_.emplace_back(byte, *byte);
}

void ShownRfLevels::MarkIfChanged(int unit, int slot) const {
    for (auto [byte, value] : shown_)
        if (*byte != value) {
            Card(unit, slot).U8(CardRecord::kReadMark) = 1;
            return;
        }
}

}  // namespace koprana
