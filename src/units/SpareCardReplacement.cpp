// The replacement procedure of the spare-card dialog: read the failed card, switch it off,
// program the spare card with its configuration, move the record in the project and free
// the failed slot. A step that fails ends the procedure where it stands: what was done on
// the devices and in the records stays (nothing can be rolled back on the devices), except
// the off marks of a failed card whose switch-off write failed.
#include <algorithm>
#include <cstring>
#include <string>

#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "comm/XmlExchange.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/PidFilterCheck.h"
#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "resources/SpareCardTemplate.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/CardProgramming.h"
#include "units/Ersatzkartenschaltung.h"

namespace koprana {

namespace {

constexpr uint8_t kChannelOff = CardRecord::kFlagOutputOff;
constexpr uint8_t kFmOff = 0x80;
constexpr uint8_t kActiveSpareMark = 0x40;
constexpr size_t kFmFrequencyA = 34, kFmFrequencyB = 840;
constexpr size_t kParameterBlock = 1082, kSoundStandard = 1140, kSoundStandardBytes = 15;
constexpr uint8_t kParameterBlockExtended = 0x40;
constexpr size_t kOutputC = 216, kOutputD = 224;
constexpr uint8_t kQpskPalNormFirmware = 0x12;  // the QPSK/PAL receiver's norm commands

// The TV cards whose norm is read and written with sub-commands 0x20/0x21 and 0xA0/0xA1.
bool HasTvNormCommands(int type) {
    return !(type == 129 || InRange(type, 217, 219) || type == 222 || type == 223);
}
// Both parameter blocks belong to the configuration of a digital-to-PAL twin and of an A/V
// twin, as their editors and a unit's Program write them; elsewhere bit 6 of the first
// block's first byte marks a second one.
bool HasSecondParameterBlock(const CardRecord& card) {
    const int type = card.Type();
    return type == 91 || type == 92 || InRange(type, 209, 216) || InRange(type, 224, 231) ||
           (card.U8(kParameterBlock) & kParameterBlockExtended) != 0;
}
// The transmodulators that remap PIDs keep a remap list per channel beside their filter.
bool HasPidRemapLists(int type) {
    return type == 121 || type == 123;
}
// The FM program bytes that carry the off bits: the two channels' frequency bytes, then the
// eight program entries.
size_t FmOffByte(int i) {
    return i == 0 ? kFmFrequencyA : i == 1 ? kFmFrequencyB : CardRecord::kFmPrograms + 4 * (i - 2);
}
constexpr int kFmOffBytes = 10;

}  // namespace

bool Ersatzkartenschaltung::RequestRecord(int unit, int slot, uint8_t request) {
    return DeviceRequest(unit, Card(unit, slot).bytes + CardRecord::kType, this, request, slot,
                         Settings().UnitBusAddress(unit)) == result::kOk;
}

bool Ersatzkartenschaltung::Item(int unit, int slot, int item, uint8_t argument) {
    return ExtendedCardCommand(slot, unit, this, item, argument) == 1;
}

bool Ersatzkartenschaltung::IdentifyCard(int unit, int slot) {
    return DeviceRequest(unit, Project().unitInfo[unit].cards[slot].Bytes(), this, 0xE6, slot,
                         Settings().UnitBusAddress(unit)) == result::kOk;
}

bool Ersatzkartenschaltung::InWebReplacement() {
    CardStatusArea& failedMarks = Project().cardStatus[FailedUnit];
    CardStatusArea& spareMarks = Project().cardStatus[SpareUnit];
    return failedMarks.ReplacedBySpare(FailedSlot) || failedMarks.ActiveSpare(FailedSlot) ||
           spareMarks.ReplacedBySpare(SpareSlot) || spareMarks.ActiveSpare(SpareSlot);
}

bool Ersatzkartenschaltung::ListedForWebReplacement() {
    const std::optional<std::vector<ReplacementPair>> pairs = ReadReplacementList();
    // Replacements that cannot be read cannot be ruled out.
    if (!pairs) return true;
    auto named = [](const ReplacementPair& p, int unit, int slot) {
        return (p.originalUnit == unit && p.originalSlot == slot) ||
               (p.spareUnit == unit && p.spareSlot == slot);
    };
    return std::any_of(pairs->begin(), pairs->end(), [&](const ReplacementPair& p) {
        return named(p, FailedUnit, FailedSlot) || named(p, SpareUnit, SpareSlot);
    });
}

bool Ersatzkartenschaltung::WriteCardConfig(int unit, int slot, int type, int tableLimit) {
    return (!IsTableConfiguredCard(type) ||
            TransferCardConfig(this, &Progress(), tableLimit, unit, slot, 1, nullptr) == 0) &&
           (!spare::IsXmlCard(type) ||
            WriteXmlCardConfig(this, &Progress(), 44, unit, slot, 1) == 0);
}

void Ersatzkartenschaltung::RefuseWebReplacement() {
    MessageBox(this,
               "Replacement not possible because one of the selected card is\nalready part "
               "of a replacement activated by the WEB-Interface!",
               "Information!", MB_OK | MB_ICONINFORMATION);
    End();
}

void Ersatzkartenschaltung::OnActivateSpareCard() {
    UpdateData(true);
    const int failedChoice = Ctrl<ComboBox>(IDC_SPARE_FAILED_CARD).GetCurSel();
    if (failedChoice <= 0) {
        MessageBox(this, "Please select the failed plug-in card!", "Information!", MB_OK);
        return;
    }
    FailedSlot = failedChoice - 1;
    const int spareChoice = Ctrl<ComboBox>(IDC_SPARE_SPARE_CARD).GetCurSel();
    if (spareChoice <= 0) {
        MessageBox(this, "Please select the spare card!", "Information!", MB_OK);
        return;
    }
    SpareSlot = spareChoice - 1;
    // The freeing of the failed slot would clear the card just programmed. Two units of the
    // project at one bus address are one device: the same slot there is the same card.
    const bool oneDevice = FailedUnit == SpareUnit || Settings().UnitBusAddress(FailedUnit) ==
                                                          Settings().UnitBusAddress(SpareUnit);
    if (oneDevice && FailedSlot == SpareSlot) {
        MessageBox(this, "The spare card must not be the failed plug-in card!", "Information!",
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (Unit(SpareUnit).External()) {
        MessageBox(this, "The connected device is incompatible!", "Info", MB_OK | MB_ICONSTOP);
        return;
    }
    SetStatus("The failed card is deactivated...");
    SetProgress(5);
    if (InWebReplacement()) return RefuseWebReplacement();
    switchOnAnyway_ = false;
    const int32_t replacementModeAtStart = ReplacementMode;
    if (CheckFailedCardUnit() == 0) return End();
    // The unit's request may have logged in to the bus controller and found replacements
    // made through its web interface. The frame applies their marks at its next tick, in the
    // login's message box or later, in the middle of this procedure: the cards are checked
    // against the marks once they are there, and against the list the marks come from while
    // they are still to come.
    if (replacementModeAtStart == 0 && ReplacementMode != 0 &&
        (ReplacementMarksApplied ? InWebReplacement() : ListedForWebReplacement()))
        return RefuseWebReplacement();
    SetProgress(10);
    if (!KeepProjectData && !ReadFailedCard()) return End();

    SetProgress(40);
    CardRecord& failed = Card(FailedUnit, FailedSlot);
    CardRecord& spare = Card(SpareUnit, SpareSlot);
    const int spareResult = DeviceRequest(SpareUnit, spare.bytes + CardRecord::kType, this, 0x00,
                                          SpareSlot, Settings().UnitBusAddress(SpareUnit));
    if (spareResult == result::kCardNotPresent) {
        MessageBox(this,
                   "The spare card is not addressable!\n\nThe switching of the spare card was not "
                   "executed!",
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
        return End();
    }
    if (spareResult != result::kOk) return End();
    if (spare.Type() != failed.Type()) {
        MessageBox(this,
                   "The type of spare card is not equivalent to the type of the failed card!\n\n"
                   "The switching of the spare card was not executed!",
                   "Spare card is incompatible!", MB_OK | MB_ICONEXCLAMATION);
        return End();
    }
    const int type = failed.Type();
    // The spare card gets the failed card's lists unchanged: they are checked before either
    // card is touched, so a refusal leaves both cards running as they are.
    if (IsPidTwinCard(type) && CheckPidFilterConfig(FailedUnit, FailedSlot, this, nullptr, 0) == 0)
        return End();

    if (!SwitchFailedCardOff()) return End();

    SetStatus("The spare card is activated...");
    std::memcpy(spare.bytes, failed.bytes, sizeof spare.bytes);
    if (IsTableConfiguredCard(type) || spare::IsXmlCard(type))
        std::memcpy(CardData(SpareUnit, SpareSlot).Bytes(),
                    CardData(FailedUnit, FailedSlot).Bytes(), CardDataArea::kSize);
    projectChanged_ = true;
    // The spare card's outputs are on where the failed card's were, and output A also where
    // the installer chose to switch it on although the failed card had it off.
    if (CardRecord::IsFmProgramCard(type)) {
        for (int i = 0; i < kFmOffBytes; ++i)
            if (!(savedFm_[i] & kFmOff)) spare.U8(FmOffByte(i)) &= static_cast<uint8_t>(~kFmOff);
    } else {
        for (int ch = 0; ch < 2; ++ch)
            if (!(savedFlags_[ch] & kChannelOff) || (ch == 0 && switchOnAnyway_))
                spare.Flags(ch) &= static_cast<uint8_t>(~kChannelOff);
        if (spare::IsFourOutputCard(type)) {
            CardDataArea& area = CardData(SpareUnit, SpareSlot);
            for (int k = 0; k < 2; ++k)
                if (savedOutputs_[k] & 1) area.SetOutputFlags(2 + k, area.OutputFlags(2 + k) | 1);
        }
    }

    if (!ProgramSpareCard()) {
        // The spare card did not take over: the failed card's record keeps the outputs the
        // plan gives it, so that the next attempt hands them on, not switched off.
        PutBackFailedCardOutputs();
        return End();
    }
    FreeFailedSlot();
    if (IsPidTwinCard(type) && SetCardOnlineMode(0, this, SpareUnit, SpareSlot, 0) != 1)
        return End();
    if (!CardRecord::IsFmProgramCard(type)) failed.SetLabel(0, "free");

    std::string message = "The spare card was successful activated!";
    DelayMs(2500);
    SetProgress(90);
    if (!KeepProjectData && !RequestRecord(FailedUnit, FailedSlot, 0x03))
        message += "\n\n Please check the deactivation of the failed card!";
    DelayMs(4000);
    SetProgress(95);
    if (CardRecord::IsFmProgramCard(type)) DelayMs(2000);
    ReadCardStatus(SpareUnit, this, SpareSlot, false);
    SetProgress(100);
    MessageBox(this, message, "Information!", MB_OK | MB_ICONEXCLAMATION);
    FillFailedCardList();
    FillSpareCardList();
    Ctrl<ComboBox>(IDC_SPARE_FAILED_CARD).SetCurSel(FailedSlot + 1);
    Ctrl<ComboBox>(IDC_SPARE_SPARE_CARD).SetCurSel(SpareSlot + 1);
    End();
}

bool Ersatzkartenschaltung::ReadFailedCard() {
    const int unit = FailedUnit, slot = FailedSlot;
    CardRecord& card = Card(unit, slot);
    const int answer = DeviceRequest(unit, card.bytes + CardRecord::kType, this, 0x00, slot,
                                     Settings().UnitBusAddress(unit));
    if (answer == result::kCardNotPresent) {
        MessageBox(this,
                   "The failed plug-in card ist not addressable!\n\nThe switching of the spare "
                   "card was not executed!",
                   "Information!", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (answer != result::kOk) return false;
    if (card.Flags(0) & kChannelOff) {
        if (MessageBox(this,
                       "The RF-Modulator of the failed\nplug-in card is already deactivated!\n\n"
                       "Does the spare card switch on anyway?",
                       "Indication", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        switchOnAnyway_ = true;
    }
    const int type = card.Type();
    if (type == 81 &&
        (!IdentifyCard(unit, slot) || !Item(unit, slot, 0xB0) || !Item(unit, slot, 0xB1)))
        return false;
    if (!Item(unit, slot, 0xA0)) return false;
    if (type == 118 && !IdentifyCard(unit, slot)) return false;
    if (!Item(unit, slot, 0x44)) return false;

    CardOnlineForRun online(this, unit, slot);
    if (spare::IsFilterListCard(type)) {
        SetProgress(15);
        if (IsPidTwinCard(type)) {
            if (!online.SwitchOn() || ReadSidFilterList(this, unit, slot, 0) != 1 ||
                ReadPidFilterList(this, unit, slot, 0) != 1 ||
                ReadCaSystemIdList(this, unit, slot, 0) != 1 ||
                ReadSiFilterFlags(this, unit, slot) != 1 ||
                ReadSourceLockInfo(this, unit, slot) != 1)
                return false;
        } else if (!Item(unit, slot, type == 117 ? 0x12 : 0x10, 0) ||
                   (HasPidRemapLists(type) && ReadPidRemapList(this, unit, slot, 0) != 1)) {
            return false;
        }
        SetProgress(20);
        if (IsPidTwinCard(type)) {
            if (ReadPidFilterList(this, unit, slot, 1) != 1 ||
                ReadPidRemapList(this, unit, slot, 1) != 1 || !online.SwitchOff())
                return false;
        } else if (type == 117) {
            if (!Item(unit, slot, 0x12, 0x80)) return false;
        } else if (type != 98 &&
                   (!Item(unit, slot, 0x21) ||
                    (HasPidRemapLists(type) && ReadPidRemapList(this, unit, slot, 1) != 1))) {
            return false;
        }
    }
    if (spare::IsNitReadCard(type)) {
        SetProgress(25);
        if (!Item(unit, slot, 0x36)) return false;
        SetProgress(30);
        if (!IdentifyCard(unit, slot)) return false;
        SetProgress(35);
        if (ReadNetworkName(this, unit, slot) != 1) return false;
    }
    if (CardRecord::IsFmProgramCard(type)) {
        ProgressBar* bar = &Progress();
        // Which program fields the card has goes by its software version: asked now, not
        // taken from a project that may never have asked it.
        if (!IdentifyCard(unit, slot) || ReadFmProgramNames(this, bar, unit, slot) != 0 ||
            ReadFmProgramTexts(this, bar, unit, slot) != 0 ||
            ReadFmCardSettings(this, unit, slot) != 0 ||
            ReadFmProgramEntries(this, bar, unit, slot) != 0 ||
            ReadRdsTimeSource(this, bar, unit, slot) != 0 ||
            ReadRfLevelAdjust(this, unit, slot) != 0)
            return false;
    }
    auto readNorm = [&](uint8_t sub, int channel) {
        subcmd::Begin(sub);
        if (subcmd::Send(unit, slot, this) != result::kOk) return false;
        card.U8(TvNormOffset(type, channel)) = subcmd::Data(0);
        return true;
    };
    // The QPSK/PAL receiver keeps its norm in a record byte the record read does not fill
    // (it carries the symbol rate's digit there); from firmware 1.2 on the card tells it.
    if (type == 104) {
        if (!IdentifyCard(unit, slot)) return false;
        if (Project().unitInfo[unit].cards[slot].SoftwareVersion() >= kQpskPalNormFirmware &&
            !readNorm(0x20, 0))
            return false;
    }
    if (spare::IsTvCard(type)) {
        if (HasTvNormCommands(type) && !readNorm(0x20, 0)) return false;
        if (!Item(unit, slot, kItemParameterBlockRead)) return false;
        if (HasSecondParameterBlock(card) && !Item(unit, slot, 0x24)) return false;
        if (CardRecord::HasSoundStandard(type)) {
            subcmd::Begin(0xAA);
            if (subcmd::Send(unit, slot, this) != result::kOk) return false;
            subcmd::CopyData(0, kSoundStandardBytes, card.bytes + kSoundStandard,
                             kSoundStandardBytes);
        }
        if (!Item(unit, slot, kItemChannelBlockRead, 0)) return false;
        if (spare::IsTvBCard(type)) {
            if (HasTvNormCommands(type) && !readNorm(0xA0, 1)) return false;
            if (!Item(unit, slot, kItemChannelBlockRead, 1)) return false;
            if ((type == 218 || type == 219) && !Item(unit, slot, 0xB0)) return false;
        }
    }
    if (ReadRfLevelAdjust(this, unit, slot) != 0) return false;
    // The data area read here is what the spare card gets. A table the card does not have
    // comes back empty and reads as done; a read that fails has stopped part-way (the person
    // gave up a retry, the card stopped answering or its blocks stayed bad), leaving the area
    // part the card's and part the project's older data: the switch ends with both cards as
    // they are.
    if (IsTableConfiguredCard(type) && ReadAllConfigTables(this, &Progress(), 40, unit, slot) != 0)
        return false;
    if (spare::IsXmlCard(type) && ReadXmlCardConfig(&Progress(), slot, unit, this, 40) != 0)
        return false;
    return true;
}

bool Ersatzkartenschaltung::SwitchFailedCardOff() {
    const int unit = FailedUnit, slot = FailedSlot;
    CardRecord& card = Card(unit, slot);
    const int type = card.Type();
    if (CardRecord::IsFmProgramCard(type)) {
        for (int i = 0; i < kFmOffBytes; ++i) {
            savedFm_[i] = card.U8(FmOffByte(i));
            card.U8(FmOffByte(i)) |= kFmOff;
        }
        if (WriteFmCardSettings(this, unit, slot) != 0) {
            // The spare card still takes over; the installer switches the failed one off.
            MessageBox(this,
                       "Die HF-Kanäle der ausgefallenen Karte konnten nicht deaktiviert werden!",
                       "Information", MB_OK | MB_ICONINFORMATION);
            return true;
        }
    } else {
        for (int ch = 0; ch < 2; ++ch) {
            savedFlags_[ch] = card.Flags(ch);
            card.Flags(ch) |= kChannelOff;
        }
        if (spare::IsFourOutputCard(type)) {
            CardDataArea& area = CardData(unit, slot);
            for (int k = 0; k < 2; ++k) {
                savedOutputs_[k] = area.OutputFlags(2 + k);
                area.SetOutputFlags(2 + k, static_cast<uint16_t>(savedOutputs_[k] & ~1u));
            }
        }
    }
    // The tables or XML sections switch a four-output card's outputs C and D off, the record
    // outputs A and B. A card that did not take them (the person gave up a retry, the card
    // stopped answering) runs on with every output: its record is not sent either, and the
    // procedure ends as after a record write that fails.
    if (WriteCardConfig(unit, slot, type, 44)) {
        SetProgress(45);
        if (RequestRecord(unit, slot, 0x03)) return true;
    }
    // The procedure ends with the failed card still running: its record keeps the outputs it
    // has, or the next attempt would take them over switched off into the spare card.
    PutBackFailedCardOutputs();
    return false;
}

void Ersatzkartenschaltung::PutBackFailedCardOutputs() {
    CardRecord& card = Card(FailedUnit, FailedSlot);
    const int type = card.Type();
    if (CardRecord::IsFmProgramCard(type)) {
        for (int i = 0; i < kFmOffBytes; ++i)
            card.U8(FmOffByte(i)) =
                static_cast<uint8_t>((card.U8(FmOffByte(i)) & ~kFmOff) | (savedFm_[i] & kFmOff));
    } else {
        for (int ch = 0; ch < 2; ++ch)
            card.Flags(ch) = static_cast<uint8_t>((card.Flags(ch) & ~kChannelOff) |
                                                  (savedFlags_[ch] & kChannelOff));
        if (spare::IsFourOutputCard(type)) {
            CardDataArea& area = CardData(FailedUnit, FailedSlot);
            for (int k = 0; k < 2; ++k)
                area.SetOutputFlags(2 + k, static_cast<uint16_t>(area.OutputFlags(2 + k) |
                                                                 (savedOutputs_[k] & 1u)));
        }
    }
}

bool Ersatzkartenschaltung::ProgramSpareCard() {
    const int unit = SpareUnit, slot = SpareSlot;
    CardRecord& card = Card(unit, slot);
    const int type = card.Type();
    ProgressBar* bar = &Progress();
    // Switched off after the failed card's slot is freed, once the programming went through.
    CardOnlineForRun online(this, unit, slot);
    if (CardRecord::IsFmProgramCard(type)) {
        if (!IdentifyCard(unit, slot) || WriteFmProgramTexts(this, bar, unit, slot) != 0 ||
            WriteFmCardSettings(this, unit, slot) != 0 ||
            WriteFmProgramEntries(this, bar, unit, slot) != 0 ||
            WriteRdsTimeSource(this, bar, unit, slot) != 0 ||
            WriteFmProgramNames(this, bar, unit, slot) != 0)
            return false;
    }
    if (type == 81 &&
        (!IdentifyCard(unit, slot) || !Item(unit, slot, 0xB2) || !Item(unit, slot, 0xB3)))
        return false;
    // The QPSK/PAL receiver's record write and the single digital-to-PAL cards' second
    // parameter block depend on the spare's version, which the project may never have asked.
    if (InRange(type, 104, 108) && !IdentifyCard(unit, slot)) return false;
    if (!Item(unit, slot, 0xA1)) return false;
    if (type == 118 && !IdentifyCard(unit, slot)) return false;
    if (!Item(unit, slot, 0x43)) return false;

    if (spare::IsFilterListCard(type)) {
        SetProgress(47);
        // The PID filter lists were checked before the failed card was switched off.
        if (IsPidTwinCard(type)) {
            if (!online.SwitchOn() || WritePidFilterList(this, unit, slot, 0) != 1 ||
                WriteSidFilterList(this, unit, slot, 0) != 1 ||
                WriteServiceFilterTable(this, unit, slot) != 1 ||
                WriteCaSystemIdList(this, unit, slot, 0) != 1 ||
                WriteSiFilterFlags(this, unit, slot) != 1 ||
                WriteSourceLockInfo(this, unit, slot, 1, 1) != 1)
                return false;
        } else if (!Item(unit, slot, type == 117 ? 0x13 : 0x11, 0) ||
                   (HasPidRemapLists(type) && WritePidRemapList(this, unit, slot, 0) != 1)) {
            return false;
        }
        SetProgress(50);
        if (IsPidTwinCard(type)) {
            if (WritePidFilterList(this, unit, slot, 1) != 1 ||
                WritePidRemapList(this, unit, slot, 1) != 1)
                return false;
        } else if (type == 117) {
            if (!Item(unit, slot, 0x13, 0x80)) return false;
        } else if (type != 98 &&
                   (!Item(unit, slot, 0x22) ||
                    (HasPidRemapLists(type) && WritePidRemapList(this, unit, slot, 1) != 1))) {
            return false;
        }
    }
    if (spare::IsNitWriteCard(type) && !SendNitEntries()) return false;
    // The QPSK/PAL receiver's norm does not travel with its record (the spare was asked its
    // version above).
    auto writeNorm = [&](uint8_t sub, int channel) {
        subcmd::Begin(sub);
        subcmd::Put(card.U8(TvNormOffset(type, channel)));
        return subcmd::Send(unit, slot, this, true) == result::kOk;
    };
    if (type == 104 &&
        Project().unitInfo[unit].cards[slot].SoftwareVersion() >= kQpskPalNormFirmware &&
        !writeNorm(0x21, 0))
        return false;
    if (spare::IsTvCard(type)) {
        SetProgress(50);
        if (HasTvNormCommands(type) && !writeNorm(0x21, 0)) return false;
        SetProgress(55);
        if (!Item(unit, slot, 0x23)) return false;
        DelayMs(500);
        if (HasSecondParameterBlock(card)) {
            SetProgress(60);
            if (!Item(unit, slot, 0x25)) return false;
            DelayMs(300);
        }
        if (CardRecord::HasSoundStandard(type)) {
            subcmd::Begin(0xAB);
            for (size_t i = 0; i < kSoundStandardBytes; ++i)
                subcmd::Put(card.U8(kSoundStandard + i));
            if (subcmd::Send(unit, slot, this, true) != result::kOk) return false;
            DelayMs(300);
        }
        SetProgress(70);
        if (!Item(unit, slot, kItemChannelBlockWrite, 0)) return false;
        DelayMs(200);
        if (spare::IsTvBCard(type)) {
            if (HasTvNormCommands(type)) {
                SetProgress(75);
                if (!writeNorm(0xA1, 1)) return false;
            }
            if (!Item(unit, slot, kItemChannelBlockWrite, 1)) return false;
            DelayMs(200);
            if (type == 218 || type == 219) {
                SetProgress(80);
                if (!Item(unit, slot, 0xB2) || !Item(unit, slot, 0xB3)) return false;
            }
        }
    }
    SetProgress(82);
    if (WriteRfLevelAdjust(this, unit, slot) != 0) return false;
    SetProgress(85);
    if (Settings().NitFlags() & 0x08) {
        card.Flags(0) |= kActiveSpareMark;
        card.Flags(1) |= kActiveSpareMark;
    }
    // A spare card that did not take its configuration runs its former one: the procedure
    // ends here as after any other step of its programming, its record not sent and the
    // failed card's slot kept.
    if (!WriteCardConfig(unit, slot, type, 85)) return false;
    const int answer = DeviceRequest(unit, card.bytes + CardRecord::kType, this, 0x03, slot,
                                     Settings().UnitBusAddress(unit));
    if (answer == result::kCardNotPresent) {
        MessageBox(this, "This card is not addessable!\n\nContinue?", "Information!",
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (answer != result::kOk) return false;
    online.Keep();
    return true;
}

bool Ersatzkartenschaltung::SendNitEntries() {
    const int unit = SpareUnit, slot = SpareSlot;
    ProgressBar& bar = Progress();
    SetProgress(53);
    bar.SetStep(1);
    if (SendNetworkName(this, unit, slot) != 1) return false;
    BuildAssignedProgramList();
    const uint8_t flags = Settings().NitFlags();
    nitEntriesSent_ = 0;
    for (int i = 0; i < AssignedProgramList::kEntries && (flags & 0x01); ++i) {
        const AssignedProgramEntry& e = Project().assignedPrograms.entries[i];
        if (e.Name().empty()) break;
        bar.StepIt();
        const uint16_t tsId = static_cast<uint16_t>(e.TransportStreamId());
        const uint8_t high = e.U8(AssignedProgramEntry::kFrequencyHigh);
        const uint8_t low = e.U8(AssignedProgramEntry::kFrequencyLow);
        subcmd::Begin(0x37);
        for (uint8_t b :
             {static_cast<uint8_t>(i), static_cast<uint8_t>(tsId >> 8), static_cast<uint8_t>(tsId),
              uint8_t{0x44}, uint8_t{0x0B}, static_cast<uint8_t>(high >> 4),
              static_cast<uint8_t>(((high & 0x0F) << 4) | (low >> 4)),
              static_cast<uint8_t>((low & 0x0F) << 4), uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0xF2},
              e.U8(AssignedProgramEntry::kModulation), uint8_t{0x00},
              e.U8(AssignedProgramEntry::kSymbolRateHigh),
              e.U8(AssignedProgramEntry::kSymbolRateLow), uint8_t{0x0F}})
            subcmd::Put(b);
        if (subcmd::Send(unit, slot, this, true) != result::kOk) return false;
        ++nitEntriesSent_;
    }
    bar.StepIt();
    // The NIT settings as every programming sends them: a filtering twin that passes the NIT
    // PID on channel B builds none of its own.
    return Item(unit, slot, 0x35, static_cast<uint8_t>(nitEntriesSent_));
}

void Ersatzkartenschaltung::FreeFailedSlot() {
    CardRecord& card = Card(FailedUnit, FailedSlot);
    const uint8_t type = card.Type();
    card.Clear();
    card.Type() = type;
    if (CardRecord::IsFmProgramCard(type)) {
        card.SetLabel(0, "FM");
        card.SetLabel(1, "FM");
        for (int i = 0; i < kFmOffBytes; ++i) card.U8(FmOffByte(i)) |= kFmOff;
    } else {
        card.Flags(0) |= kChannelOff;
        card.Flags(1) |= kChannelOff;
    }
}

}  // namespace koprana
