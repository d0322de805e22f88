// Reading the whole configuration of the cards of a base unit into the project: the card
// record of each slot, then the parameters each card family keeps beyond it (sub-commands,
// lists, FM programs, configuration tables, XML sections), the output texts and the
// transponder matches; and the same for every unit of the head-end.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cards/common/CardTexts.h"
#include "cards/common/ChannelGrid.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "comm/XmlExchange.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "resources/BaseUnitTemplate.h"
#include "satdb/TransponderLists.h"
#include "satdb/TransponderMatch.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/Ac3Capability.h"
#include "units/OutputChannels.h"
#include "units/R_SystemDlg.h"

namespace koprana {

namespace {

constexpr int kAdapt = 255;

// The cards whose channel names are the installer's, not the card's: kept over a read.
bool KeepsChannelNames(int type, const CardDataArea& data) {
    if (InRanges(type, {{74, 77},
                        {82, 84},
                        {86, 86},
                        {88, 88},
                        {91, 92},
                        {105, 106},
                        {109, 111},
                        {122, 122},
                        {144, 148},
                        {154, 156},
                        {160, 161},
                        {204, 205},
                        {208, 208},
                        {212, 216},
                        {218, 218},
                        {222, 225},
                        {227, 227},
                        {229, 229},
                        {231, 231}}))
        return true;
    // The routing cards name their channels themselves only from a satellite input.
    return (type == 196 || InRange(type, 248, 252)) &&
           (data.bytes[CardDataArea::kInputKind] & 0x0F) != 0;
}

bool KeepsProgramLists(int type) {
    return type == 88 || InRange(type, 192, 195) || InRange(type, 248, 252);
}

bool IsDigitalToAnalogTv(int type) {
    return IsOneOf(type, {102, 104, 105, 106, 107, 108, 218, 219}) || InRange(type, 209, 216) ||
           InRange(type, 224, 231);
}

// The transmodulators whose identifiers and NIT are read with the twin-card sub-commands.
bool IsTransmodulator(int type) {
    if (type == 98) return true;
    if (type < 112) return false;
    return !(
        IsOneOf(type, {113, 116, 124}) ||
        InRanges(
            type,
            {{128, 132}, {149, 156}, {160, 162}, {192, 196}, {198, 206}, {209, 231}, {248, 252}}));
}

bool IsPidTwin(int type) {
    return IsOneOf(type, {118, 244, 247});
}

bool IsTableCard(int type) {
    return IsOneOf(type, {110, 111}) || InRanges(type, {{149, 156}, {192, 196}, {248, 252}});
}

}  // namespace

bool R_SystemDlg::SendSubCommand(int unit, int slot, uint8_t sub) {
    std::memset(subBuffer_, 0, sizeof subBuffer_);
    subBuffer_[0] = 1;
    subBuffer_[1] = sub;
    return DeviceRequest(unit, subBuffer_, this, 0xE7, slot, Settings().UnitBusAddress(unit)) ==
           result::kOk;
}

bool R_SystemDlg::SubAnswerByte(size_t i, uint8_t& value) const {
    const size_t count = subBuffer_[0] > 0 ? subBuffer_[0] - 1u : 0u;
    if (i >= count || 2 + i >= sizeof subBuffer_) return false;
    value = subBuffer_[2 + i];
    return true;
}

void R_SystemDlg::StoreSubAnswerText(uint8_t* field) const {
    const size_t count =
        std::min<size_t>(subBuffer_[0] > 0 ? subBuffer_[0] - 1u : 0u, sizeof subBuffer_ - 2);
    const size_t n = std::min(count, CardRecord::kNameWidth - 1);
    std::memset(field, 0, CardRecord::kNameWidth);
    std::memcpy(field, subBuffer_ + 2, n);
}

bool R_SystemDlg::ReadSlotParameters(int unit, int slot) {
    CardRecord& card = Card(unit, slot);
    ProgressBar* progress = &Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    const int limit = (slot + 1) * ProgressSlotFactor * 10 - 1;
    const int type = card.Type();
    const uint8_t address = Settings().UnitBusAddress(unit);
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    auto ecc = [&](int item, uint8_t argument = 0) {
        return ExtendedCardCommand(slot, unit, this, item, argument) != 0;
    };
    auto readIdent = [&] {
        return DeviceRequest(unit, ident.Bytes(), this, 0xE6, slot, address) == result::kOk;
    };
    CardOnlineForRun online(this, unit, slot);
    // A fixed answer byte goes into the record only when the answer carried it.
    auto storeByte = [&](size_t i, size_t offset) {
        uint8_t v;
        if (SubAnswerByte(i, v)) card.U8(offset) = v;
    };

    if (InRanges(type, {{80, 88}, {91, 92}, {98, 98}, {112, 255}})) {
        if (ReadCardStatus(unit, this, slot, false) != 0) return false;
        StepProgressIfBelow(progress, limit);
        if (!readIdent()) return false;
        if (type == 88) {
            uint8_t& b = card.U8(320);
            b = static_cast<uint8_t>((b & ~1) | (ident.HardwareVersion() >= 0x40 ? 1 : 0));
        }
    }
    if (IsOneOf(type, {80, 85, 87}) && !ecc(0xA0)) return false;
    if (!ecc(0x44)) return false;

    if (IsDigitalToAnalogTv(type)) {
        const bool noNorm = IsOneOf(type, {102, 218, 219});
        if (!noNorm) {
            if (!SendSubCommand(unit, slot, 0x20)) return false;
            storeByte(0, TvNormOffset(type, 0));
        }
        if (!SendSubCommand(unit, slot, 0x05)) return false;
        StoreSubAnswerText(card.bytes + 852);
        if (!SendSubCommand(unit, slot, 0x06)) return false;
        storeByte(11, 32);
        if (!ecc(kItemChannelBlockRead, 0)) return false;
        if (type != 102 && type != 104) {
            if (!ecc(kItemParameterBlockRead) || !ecc(0x24)) return false;
            card.U8(CardRecord::kParameterBlocksReadMark) = 1;
        }
        if (InRanges(type, {{209, 216}, {218, 219}, {224, 231}})) {
            if (!noNorm) {
                if (!SendSubCommand(unit, slot, 0xA0)) return false;
                storeByte(0, TvNormOffset(type, 1));
            }
            if (!SendSubCommand(unit, slot, 0x85)) return false;
            StoreSubAnswerText(card.bytes + 936);
            if (!SendSubCommand(unit, slot, 0x86)) return false;
            storeByte(11, 838);
            if (!ecc(kItemChannelBlockRead, 1)) return false;
        }
    }
    // The A/V twins keep both channels' norms outside their record, as the digital twins do;
    // the unit's Program sends them.
    if (IsOneOf(type, {91, 92})) {
        for (int channel = 0; channel < 2; ++channel) {
            if (!SendSubCommand(unit, slot, channel == 0 ? 0x20 : 0xA0)) return false;
            storeByte(0, TvNormOffset(type, channel));
        }
    }
    if (CardRecord::HasSoundStandard(type)) {
        if (ExtendedCardCommand(slot, unit, this, 0xAA, 0) != 1) return false;
        card.U8(CardRecord::kSoundStandardReadMark) = 1;
    }
    if (ReadRfLevelAdjust(this, unit, slot) != 0) return false;

    if (CardRecord::IsFmProgramCard(type)) {
        if (!readIdent()) return false;
        if (ReadFmProgramNames(this, progress, unit, slot) != 0 ||
            ReadFmProgramTexts(this, progress, unit, slot) != 0 ||
            ReadFmCardSettings(this, unit, slot) != 0)
            return false;
        // The program table keeps the two channels' frequencies and outputs.
        for (int i = 0; i < 4; ++i) card.U8(286 + i) = card.U8(34 + i);
        card.U8(290) = card.U8(840);
        card.U8(291) = card.U8(841);
        card.U8(292) = card.U8(848);
        card.U8(293) = card.U8(849);
        if (ReadFmProgramEntries(this, progress, unit, slot) != 0 ||
            ReadRdsTimeSource(this, progress, unit, slot) != 0)
            return false;
    }
    if (IsOneOf(type, {81, 218, 219})) {
        if (!readIdent() || !ecc(0xB0) || !ecc(0xB1)) return false;
    }

    if (IsTransmodulator(type)) {
        card.SetTransportStreamId(0, 0);
        card.SetOriginalNetworkId(0, 0);
        if (!IsPidTwin(type)) {
            card.SetTransportStreamId(1, 0);
            card.SetOriginalNetworkId(1, 0);
        }
        StepProgressIfBelow(progress, limit);
        if (IsPidTwin(type)) {
            if (!online.SwitchOn() || ReadSidFilterList(this, unit, slot, 0) != 1 ||
                ReadPidFilterList(this, unit, slot, 0) != 1 ||
                ReadCaSystemIdList(this, unit, slot, 0) != 1 ||
                ReadSiFilterFlags(this, unit, slot) != 1)
                return false;
        } else if (type == 117) {
            if (!ecc(0x12, 0)) return false;
        } else {
            if (!ecc(0x10)) return false;
            if ((type == 121 || type == 123) && ReadPidRemapList(this, unit, slot, 0) != 1)
                return false;
        }
        StepProgressIfBelow(progress, limit);
        if (IsPidTwin(type)) {
            if (ReadPidFilterList(this, unit, slot, 1) != 1 ||
                ReadPidRemapList(this, unit, slot, 1) != 1)
                return false;
        } else if (type == 117) {
            if (!ecc(0x12, 0x80)) return false;
        } else {
            if (type != 98 && !ecc(0x21)) return false;
            if ((type == 121 || type == 123) && ReadPidRemapList(this, unit, slot, 1) != 1)
                return false;
        }
        StepProgressIfBelow(progress, limit);
        if (!ecc(0x36) || ReadNetworkName(this, unit, slot) != 1) return false;
        if (!SendSubCommand(unit, slot, 0x42)) return false;
        // Channel A's information in data bytes 0-4, B's in 5-9; an answer too short for a
        // channel leaves its identifiers as they are.
        uint8_t d[10] = {};
        size_t carried = 0;
        while (carried < 10 && SubAnswerByte(carried, d[carried])) ++carried;
        if (carried >= 5 && d[4] != 0) {
            card.SetTransportStreamId(0, static_cast<uint16_t>((d[0] << 8) | d[1]));
            card.SetOriginalNetworkId(0, static_cast<uint16_t>((d[2] << 8) | d[3]));
        }
        if (carried == 10 && d[9] != 0 && !IsPidTwin(type)) {
            card.SetTransportStreamId(1, static_cast<uint16_t>((d[5] << 8) | d[6]));
            card.SetOriginalNetworkId(1, static_cast<uint16_t>((d[7] << 8) | d[8]));
        }
    }
    if (type == 248 && !online.SwitchOn()) return false;
    if (IsTableCard(type) && ReadAllConfigTables(this, progress, limit, unit, slot) != 0)
        return false;
    // The record read above has no identifiers of an encoder's stream; its tables do.
    if (type == 110 || type == 111) CopyEncoderIdentifiersToRecord(unit, slot);
    if (InRange(type, 198, 206)) {
        if (ReadXmlCardConfig(progress, slot, unit, this, limit) != 0) return false;
        if (CheckAc3Capability(this, unit, slot, 0) != 0) return false;
    }
    if ((IsPidTwin(type) || type == 248) && !online.SwitchOff()) return false;
    return true;
}

void R_SystemDlg::ReadSlotOutputTexts(int unit, int slot) {
    CardRecord& card = Card(unit, slot);
    const int type = card.Type();
    CurrentCard = slot;
    if (type < 96 || InRanges(type, {{128, 132}, {162, 162}, {196, 196}, {217, 223}})) {
        OutputChannelText(0, unit, slot, 0);
        OutputChannelText(1, unit, slot, 0);
        if (type == 88) {
            OutputChannelText(2, unit, slot, 0);
            OutputChannelText(3, unit, slot, 0);
        }
        if (IsOneOf(type, {81, 82, 84, 128, 130, 131, 132, 162}) || InRange(type, 218, 221)) {
            card.SetLabel(0, "FM");
            card.SetLabel(1, "FM");
        }
    } else if (IsOneOf(type, {102, 104, 105, 106, 107, 108}) ||
               InRanges(type, {{209, 216}, {224, 231}})) {
        OutputChannelText(0, unit, slot, 0);
        if (type == 228 || type == 229) OutputChannelText(1, unit, slot, 0);
        if (type == 102) card.SetLabel(0, "FM");
    } else if (InRange(type, 198, 206)) {
        OutputChannelText(0, unit, slot, 0);
        OutputChannelText(1, unit, slot, 0);
        if (!InRange(type, 202, 205)) {
            OutputChannelText(2, unit, slot, 0);
            OutputChannelText(3, unit, slot, 0);
        }
    } else {
        OutputChannelText(0, unit, slot, 1);
        OutputChannelText(1, unit, slot, 1);
        if (InRange(type, 149, 156) || type == 192 || type == 195) {
            DeriveBandwidthIndex(0);
            if (!InRange(type, 152, 156)) {
                DeriveBandwidthIndex(2);
                OutputChannelText(2, unit, slot, 1);
                OutputChannelText(3, unit, slot, 1);
            }
        }
    }
}

void R_SystemDlg::ReadSlotOutputs(int unit, int slot) {
    ReadSlotOutputTexts(unit, slot);
    const int type = Card(unit, slot).Type();
    const bool noMatch = InRanges(
        type, {{74, 77},   {82, 84},   {86, 86},   {88, 88},   {91, 92},   {105, 106}, {109, 109},
               {122, 122}, {128, 128}, {132, 132}, {144, 148}, {160, 161}, {208, 208}, {212, 216},
               {218, 218}, {220, 220}, {222, 225}, {227, 227}, {229, 229}, {231, 231}});
    if (!noMatch) {
        MatchCardTransponder(0, type >= 96 ? 1 : 0);
        if (IsOneOf(type, {80, 81, 85, 87}) || type >= 112)
            MatchCardTransponder(1, type >= 96 ? 1 : 0);
        if (InRanges(type, {{149, 151}, {192, 195}})) {
            MatchCardTransponder(2, 1);
            MatchCardTransponder(3, 1);
        }
        TakeProgramNamesFromDatabase(slot);
    }
}

R_SystemDlg::SlotRead R_SystemDlg::ReadSlot(int unit, int slot) {
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    const int factor = ProgressSlotFactor;
    CardRecord& card = Card(unit, slot);
    const int oldType = card.Type();
    if (oldType == 1 || oldType == 103) return SlotRead::kNext;
    CardStatusArea& status = Project().cardStatus[unit];
    if (status.ReplacedBySpare(slot)) {
        progress.StepIt();
        return SlotRead::kNext;
    }

    // What the card does not store survives the read.
    std::string names[2];
    if (KeepsChannelNames(oldType, CardData(unit, slot)))
        for (int ch = 0; ch < 2; ++ch) names[ch] = card.NameText(ch);
    const bool keepLists = KeepsProgramLists(oldType);
    uint8_t lists[2][CardRecord::kProgramNames * CardRecord::kProgramNameWidth];
    constexpr size_t kListBytes = sizeof lists[0];
    if (keepLists)
        for (int ch = 0; ch < 2; ++ch)
            std::memcpy(lists[ch], card.bytes + CardRecord::Channel(ch).programNames, kListBytes);
    // A failed read gives the slot back as it was planned.
    const CardRecord planned = card;
    // The last 18 bytes of the record belong to the program, not to the card.
    std::memset(card.bytes, 0, 1598);
    for (int ch = 0; ch < 2; ++ch) card.SetName(ch, names[ch]);
    if (keepLists)
        for (int ch = 0; ch < 2; ++ch)
            std::memcpy(card.bytes + CardRecord::Channel(ch).programNames, lists[ch], kListBytes);

    const int r = DeviceRequest(unit, card.bytes + CardRecord::kType, this, 0x00, slot,
                                Settings().UnitBusAddress(unit));
    if (r == result::kCardNotPresent) {
        if (oldType == 0) {
            progress.SetPos((slot + 1) * factor * 10);
            return SlotRead::kNext;
        }
        char caption[40];
        std::snprintf(caption, sizeof caption, "%d. Plug-in card", slot + 1);
        return MessageBox(this, "This card is not addessable!\n\nContinue?", caption,
                          MB_YESNO | MB_ICONQUESTION) == IDYES
                   ? SlotRead::kRead
                   : SlotRead::kStopLoop;
    }
    if (r != result::kOk) {
        card = planned;
        return SlotRead::kAbort;
    }

    status.SetValidMark(slot, 0, 1);
    status.StatusByte(slot, 0) = card.SubCode();
    // A card of another type than the planned one starts from its type's card settings, as a
    // chosen one does: what its read does not fill must not be the former card's.
    if (card.Type() != oldType) StartAnotherCardType(unit, slot);
    // A failed call has shown its prompt; the slot keeps what was read up to it. The labels
    // were cleared with the record: without them the rebuilt rows would give the card the
    // first free channel in place of the one it just reported.
    if (!ReadSlotParameters(unit, slot)) {
        ReadSlotOutputTexts(unit, slot);
        return SlotRead::kRead;
    }
    ReadSlotOutputs(unit, slot);
    progress.SetPos((slot + 1) * factor * 10);
    return SlotRead::kRead;
}

void R_SystemDlg::RebuildSlotRows(unsigned slots, unsigned newTypes) {
    SelectAllCardTypeEntries();
    for (int slot = 0; slot < ShownSlotCount && slot < kSlotCount; ++slot) {
        if ((slots & (1u << slot)) == 0) continue;
        ApplySlotCardType(slot);
        // A card read keeps the channel it runs on, and a planned card of the type read keeps
        // its channel too: only a slot that got another type chooses one its lists offer.
        RefillOutputChannels(slot, OutputACombo(slot), OutputBCombo(slot),
                             (newTypes & (1u << slot)) != 0);
    }
    // The rows rebuilt and those kept count their names missing from the database anew.
    SetMissingNameCount(ShownMissingNames());
    SelectAllOutputTexts();
}

void R_SystemDlg::ReadBaseUnit() {
    if (!StartUnitRun()) return;
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    busy_ = 1;
    SetStatusText("Reading all plug-in cards...");
    progress.SetPos(2);
    progress.SetStep(1);
    const int unit = CurrentUnit;
    bool refresh = false, settingsChanged = false;
    unsigned slotsRead = 0;
    if (IdentifyConnectedUnit(kAdapt) != 0) {
        progress.SetPos(5);
        // The unit's settings (the record's part before its cards) are read one request at a
        // time: a read that breaks off among them leaves the planned settings, not half the
        // device's. Only they go back: the cards may change meanwhile (a login's replacement
        // marks undone by a tick while a prompt is open).
        const BaseUnitRecord planned = Unit(unit);
        if (PowerSupplyConfig(this, unit, 0x50, 1) == 0) {
            std::memcpy(Unit(unit).Bytes(), planned.Bytes(), BaseUnitRecord::kCards);
        } else {
            // Read whole, they are kept as the cards read before a failure are, and saved.
            settingsChanged = std::memcmp(planned.Bytes(), Unit(unit).Bytes(), sizeof planned) != 0;
            ReadSatFileForCards(unit, this);
            refresh = true;
            for (int slot = 0; slot < ShownSlotCount && slot < kSlotCount; ++slot) {
                const SlotRead r = ReadSlot(unit, slot);
                if (r == SlotRead::kRead) slotsRead |= 1u << slot;
                if (r == SlotRead::kStopLoop) break;
                if (r == SlotRead::kAbort) {
                    refresh = false;
                    break;
                }
            }
        }
    }
    if (refresh) CheckTwinFirmwareUpdate(this, unit, 0, false);
    // The slots read before a failure keep what they read: they are shown and saved too,
    // and the slots not read stay as planned.
    if (refresh || slotsRead != 0) {
        RebuildSlotRows(refresh ? ~0u : slotsRead);
        // Sent, not posted: the next rebuild of the rows must see the project modified.
        if (owner_) owner_->SendMessage(WM_PROJECT_MODIFIED, 1);
        UpdateAllLamps();
    } else if (settingsChanged && owner_) {
        owner_->SendMessage(WM_PROJECT_MODIFIED, 1);
    }
    busy_ = 0;
    progress.SetPos(0);
    SetStatusText("");
}

void R_SystemDlg::ReadAllBaseUnits() {
    if (Settings().UnitCount() < 2 &&
        MessageBox(this,
                   "Are all bus addresses of the connected\nBase-units in the design "
                   "deposited?\n\n(see 'Design --> Edit the bus addresses')",
                   "Information", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const int shown = CurrentUnit;
    const int count = std::clamp<int>(Settings().UnitCount(), 0, kUnitCount);
    for (int unit = 0; unit < count; ++unit) {
        CurrentUnit = unit;
        if (Unit(unit).External()) continue;
        ShowBaseUnit();
        Invalidate();
        UpdateWindow();
        ReadBaseUnit();
    }
    CurrentUnit = shown;
    ShowBaseUnit();
}

}  // namespace koprana
