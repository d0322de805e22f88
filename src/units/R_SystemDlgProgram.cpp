// Programming the cards of the shown base unit: the pre-checks, the check of the installed
// cards, the write sequence of one card (shared with the head-end run), the restart and the
// status read-back.
#include <cstdio>
#include <cstring>
#include <string>

#include "cards/digital/PalTwinChecks.h"
#include "cards/digital/ProjectPassword.h"
#include "cards/routing/ServFilterHardwareCheck.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "comm/XmlExchange.h"
#include "project/BytesWatch.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/PidFilterCheck.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "resources/BaseUnitTemplate.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/Ac3Capability.h"
#include "units/CardProgramming.h"
#include "units/R_SystemDlg.h"

namespace koprana {

namespace {

constexpr int kAdapt = 255;
const char* const kInformation = "Information!";

bool IsFilterCard(int type) {
    return IsOneOf(type, {98, 112, 114, 115, 117, 118, 208, 242}) ||
           InRanges(type, {{120, 123}, {144, 148}, {244, 247}});
}

bool IsTwinPal(int type) {
    return InRanges(type, {{209, 216}, {224, 231}});
}

}  // namespace

// --- card-type sets both programming runs share -------------------------------------------

bool IsNitCard(int type) {
    return IsOneOf(type, {98, 112, 114, 115, 118, 208, 242}) ||
           InRanges(type, {{120, 123}, {144, 148}, {244, 247}});
}

bool IsOnlineModeCard(int type) {
    return IsOneOf(type, {118, 244, 247, 248});
}

bool IsPidTwinCard(int type) {
    return IsOneOf(type, {118, 244, 247});
}

bool IsTableConfiguredCard(int type) {
    return IsOneOf(type, {110, 111}) || InRanges(type, {{149, 156}, {192, 196}, {248, 252}});
}

bool ReadsStatusAfterProgramming(int type) {
    return InRanges(type, {{80, 88}, {91, 92}, {98, 98}, {112, 255}});
}

bool NeedsProjectPassword(int type) {
    return IsOneOf(type, {117, 118, 244, 247, 248});
}

bool LacksOutputChannel(const CardRecord& card) {
    const int type = card.Type();
    if (type < 2 || CardRecord::HasAsiOutput(type)) return false;
    // The channel converter twin keeps the channels it converts to; no window offers it an
    // output channel, so asking for one would leave a planned unit unprogrammable.
    if (type == 86) return false;
    return !card.OutputOff(0) && card.Label(0).empty();
}

bool NitGenerationOn() {
    const uint8_t flags = Settings().NitFlags();
    return (flags & 0x01) != 0 && (flags & 0x08) == 0;
}

// --- the window's part ---------------------------------------------------------------------

int R_SystemDlg::ReadInstalledCard(int unit, int slot) {
    // Cleared before every read: an answer without a card must not leave an earlier type.
    CardRecord& read = scratch_->cards[slot];
    std::memset(read.bytes, 0, sizeof read.bytes);
    return DeviceRequest(unit, read.bytes + CardRecord::kType, this, 0xA0, slot,
                         Settings().UnitBusAddress(unit));
}

bool R_SystemDlg::SendCardByte(int unit, int slot, uint8_t sub, uint8_t value) {
    std::memset(subBuffer_, 0, sizeof subBuffer_);
    subBuffer_[0] = 2;
    subBuffer_[1] = sub;
    subBuffer_[2] = value;
    return DeviceRequest(unit, subBuffer_, this, 0xE7, slot, Settings().UnitBusAddress(unit)) ==
           result::kOk;
}

R_SystemDlg::CardCheck R_SystemDlg::CheckInstalledCard(int unit, int slot,
                                                       const std::string& caption) {
    CardRecord& card = Card(unit, slot);
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    int& mark = programMarks_[unit][slot];
    const int type = card.Type();
    if (type == 0 || type == 1 || type == 103) {
        mark = 0;
        return CardCheck::kSkip;
    }
    auto ask = [&](const char* text, const std::string& title) {
        return MessageBox(this, text, title, MB_YESNO | MB_ICONQUESTION) == IDYES ? CardCheck::kSkip
                                                                                  : CardCheck::kEnd;
    };
    const int r = ReadInstalledCard(unit, slot);
    if (r == result::kCardNotPresent) {
        mark = 0;
        if (ask("This card is not addessable!\n\nContinue?", caption) == CardCheck::kEnd)
            return CardCheck::kEnd;
        progress.StepIt();
        return CardCheck::kSkip;
    }
    if (r != result::kOk) return CardCheck::kEnd;
    DelayMs(500);
    progress.SetPos((slot + 1) * ProgressSlotFactor * 10);
    const CardRecord& installed = scratch_->cards[slot];
    const uint8_t version = installed.bytes[38];
    const uint8_t flags = card.Flags(0);
    if (CardTypeIndex(installed.Type(), installed.bytes[CardRecord::kSubCode]) !=
        CardTypeIndex(type, card.SubCode())) {
        mark = 0;
        return ask(
            "The selected card type and the installed card type are not equal!\n\nContinue "
            "with the other cards?",
            caption);
    }
    const bool switchable = IsOneOf(type, {66, 67, 74}) || (type == 75 && card.SubCode() == '8');
    if (switchable && version < 0xA2 && (flags & 0x10) != 0) {
        mark = 0;
        return ask(
            "The 'switch off' of the Output channel is only\nsupported on card version 2.20 "
            "or higher!\n\nContinue with the other cards?",
            caption + " not programmed!");
    }
    if (type == 96 && version < 0x91 && (flags & 0x30) != 0) {
        mark = 0;
        return ask(
            "The 'switch off' of the Output channel and\nthe switching of the spectrum are "
            "only\n supported on the card version 1.10 or higher!\n\nContinue with the other "
            "cards?",
            caption + " not programmed!");
    }
    return CardCheck::kProgram;
}

bool R_SystemDlg::WriteCard(int unit, int slot, bool system) {
    CardRecord& card = Card(unit, slot);
    ProgressBar* progress = &Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    const int type = card.Type();
    const int top = (slot + 1) * ProgressSlotFactor * 10;
    const int limit = top - 1;
    const uint8_t address = Settings().UnitBusAddress(unit);
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    auto ecc = [&](int item, uint8_t argument = 0) {
        return ExtendedCardCommand(slot, unit, this, item, argument) != 0;
    };
    auto eccExactly1 = [&](int item) {
        return ExtendedCardCommand(slot, unit, this, item, 0) == 1;
    };
    auto readIdent = [&] {
        return DeviceRequest(unit, ident.Bytes(), this, 0xE6, slot, address) == result::kOk;
    };
    auto step = [&] { StepProgressIfBelow(progress, limit); };

    if (card.U8(CardRecord::kReadMark) == 0 && ReadRfLevelAdjust(this, unit, slot) != 0)
        return false;
    if (IsOneOf(type, {81, 218, 219})) {
        if (!readIdent() || !ecc(0xB2) || !ecc(0xB3)) return false;
        DelayMs(500);
    }
    if (CardRecord::IsFmProgramCard(type)) {
        if (!readIdent() || WriteFmProgramTexts(this, progress, unit, slot) != 0 ||
            WriteFmCardSettings(this, unit, slot) != 0 ||
            WriteFmProgramNames(this, progress, unit, slot) != 0 ||
            WriteFmProgramEntries(this, progress, unit, slot) != 0 ||
            WriteRdsTimeSource(this, progress, unit, slot) != 0)
            return false;
    }
    if (IsOneOf(type, {80, 85, 87}) && !ecc(0xA1)) return false;
    // The QPSK/PAL receiver's norm and the single digital-to-PAL cards' second options block
    // go by the card's software version: the head-end run asks it first for them too, as a
    // card planned and never read has none in the project.
    const bool identFirst =
        system ? (type == 118 || IsTwinPal(type) || InRange(type, 104, 108))
               : (IsOneOf(type, {102, 118, 162}) || InRanges(type, {{104, 108}, {128, 132}}) ||
                  InRange(type, 209, 231));
    if (identFirst && !readIdent()) return false;

    if (IsOneOf(type, {91, 92}) || InRange(type, 105, 108) || IsTwinPal(type)) {
        if (!SendCardByte(unit, slot, 0x21, card.U8(TvNormOffset(type, 0)))) return false;
        if (card.U8(406) != 0 && card.U8(407) != 0 && !ecc(kItemChannelBlockWrite, 0)) return false;
        if (IsTwinPal(type) || (!system && IsOneOf(type, {91, 92}))) {
            if (CheckChannelATransportOption(unit, this, slot) != 0) return false;
            if (!SendCardByte(unit, slot, 0xA1, card.U8(TvNormOffset(type, 1)))) return false;
            if (card.U8(1132) != 0 && card.U8(1133) != 0 && !ecc(kItemChannelBlockWrite, 1))
                return false;
        }
    }
    // The twins with FM or ASI outputs have no norm, but the same stream selection of each
    // channel's service, which their editor's Program writes back too.
    if (IsOneOf(type, {129, 217, 218, 219, 222, 223})) {
        if (card.U8(406) != 0 && card.U8(407) != 0 && !ecc(kItemChannelBlockWrite, 0)) return false;
        if (card.U8(1132) != 0 && card.U8(1133) != 0 && !ecc(kItemChannelBlockWrite, 1))
            return false;
    }
    // The QPSK/PAL receiver's norm lies in a record byte that the record write does not
    // carry; from firmware 1.2 on it has the norm command, as its own Program sends it.
    if (type == 104 && ident.SoftwareVersion() >= 0x12 &&
        !SendCardByte(unit, slot, 0x21, card.U8(TvNormOffset(type, 0))))
        return false;
    if (CardRecord::HasSoundStandard(type)) {
        if (card.U8(CardRecord::kSoundStandardReadMark) == 0) {
            if (!eccExactly1(0xAA)) return false;
            card.U8(CardRecord::kSoundStandardReadMark) = 1;
        }
        if (!eccExactly1(0xAB)) return false;
    }
    // The PAL output options of every digital-to-PAL card, the A/V twins' too, as their
    // editor's Program sends them. A card never read gives its two parameter blocks first;
    // they are written from the next programming on.
    if (IsOneOf(type, {91, 92}) ||
        InRanges(type, {{105, 108}, {209, 216}, {218, 219}, {224, 231}})) {
        if (card.U8(CardRecord::kParameterBlocksReadMark) == 0) {
            if (!ecc(kItemParameterBlockRead) || !ecc(0x24)) return false;
            card.U8(CardRecord::kParameterBlocksReadMark) = 1;
        } else if (!ecc(0x23) || !ecc(0x25)) {
            return false;
        }
    }
    if (!ecc(0x43)) return false;
    CardOnlineForRun online(this, unit, slot);
    if (!system && IsOnlineModeCard(type) && !online.SwitchOn()) return false;

    if (IsFilterCard(type)) {
        if (IsPidTwinCard(type)) {
            if (CheckPidFilterConfig(unit, slot, this, nullptr, 0) == 0 ||
                WritePidFilterList(this, unit, slot, 0) != 1 ||
                WriteSidFilterList(this, unit, slot, 0) != 1 ||
                WriteServiceFilterTable(this, unit, slot) != 1 ||
                WriteCaSystemIdList(this, unit, slot, 0) != 1 ||
                WriteSiFilterFlags(this, unit, slot) != 1)
                return false;
        } else if (type == 117) {
            if (!ecc(0x13, 0)) return false;
        } else {
            if (!ecc(0x11)) return false;
            if ((type == 121 || type == 123) && WritePidRemapList(this, unit, slot, 0) != 1)
                return false;
        }
        step();
        if (IsPidTwinCard(type)) {
            if (WritePidFilterList(this, unit, slot, 1) != 1 ||
                WritePidRemapList(this, unit, slot, 1) != 1)
                return false;
        } else if (type == 117) {
            if (!ecc(0x13, 0x80)) return false;
        } else {
            if (type != 98 && !ecc(0x22)) return false;
            if ((type == 121 || type == 123) && WritePidRemapList(this, unit, slot, 1) != 1)
                return false;
        }
        step();
    }
    if (IsNitCard(type)) {
        if (!readIdent()) return false;
        step();
        if (SendNetworkName(this, unit, slot) == 0) return false;
        step();
        uint8_t option = 0;
        if (NitGenerationOn()) {
            const int entries = SendNitTransportEntries(this, unit, slot);
            if (entries == 0xFF) return false;
            option = static_cast<uint8_t>(entries);
        }
        step();
        if (!ecc(0x35, option)) return false;
        step();
    }
    if (system &&
        (IsOneOf(type, {102, 162}) || InRanges(type, {{104, 108}, {128, 132}}) ||
         InRange(type, 209, 231)) &&
        !readIdent())
        return false;
    if (IsPidTwinCard(type) && WriteSourceLockInfo(this, unit, slot, 1, 1) == 0) return false;
    if (system) progress->SetPos(top);
    const int tableLimit = system ? limit : top;
    if (IsTableConfiguredCard(type)) {
        if (!readIdent() || CheckServFilterHardware(slot, this, unit) != 0 ||
            TransferCardConfig(this, progress, tableLimit, unit, slot, 1, nullptr) != 0)
            return false;
    }
    if (InRange(type, 198, 206)) {
        if (!readIdent() || CheckAc3Capability(this, unit, slot, 1) != 0 ||
            WriteXmlCardConfig(this, progress, tableLimit, unit, slot, 1) != 0)
            return false;
    }
    if (WriteRfLevelAdjust(this, unit, slot) != 0) return false;
    if (!system) progress->SetPos(top);
    if (DeviceRequest(unit, card.bytes + CardRecord::kType, this, 0x03, slot, address) !=
        result::kOk)
        return false;
    if (!system && IsOnlineModeCard(type) && !online.SwitchOff()) return false;
    return true;
}

bool R_SystemDlg::PrecheckCards(int unit, int slots, bool* digital) {
    for (int slot = 0; slot < slots && slot < kSlotCount; ++slot) {
        const CardRecord& card = Card(unit, slot);
        if (digital && card.Type() >= 112) *digital = true;
        if (NeedsProjectPassword(card.Type()) && AskProjectPassword(this) == 0) return false;
        if (LacksOutputChannel(card)) {
            MessageBox(this, "Please asign every plug-in card an output channel!", kInformation,
                       MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    return true;
}

void R_SystemDlg::WaitForBusyInputs(int unit, int slot, int& waits) {
    const CardDataArea& data = CardData(unit, slot);
    CardStatusArea& status = Project().cardStatus[unit];
    auto busy = [&] {
        for (int k = 0; k < 4; ++k)
            if ((data.U16(78 + 2 * k) & 1) != 0 && (status.StatusByte(slot, k) & 0x02) != 0)
                return true;
        return false;
    };
    while (waits < 10 && busy()) {
        ++waits;
        DelayMs(1000);
        ReadCardStatus(unit, this, slot, false);
    }
}

bool R_SystemDlg::TakeInstalledCard(int unit, int slot) {
    CardRecord& card = Card(unit, slot);
    const CardRecord& installed = scratch_->cards[slot];
    CardStatusArea& status = Project().cardStatus[unit];
    status.SetValidMark(slot, 0, 1);
    status.StatusByte(slot, 0) = installed.bytes[CardRecord::kSubCode];
    // Another card than the planned one has not had its levels or parameter blocks read.
    if (card.Type() != installed.Type()) card.ForgetCardReads();
    card.Type() = installed.Type();
    card.SubCode() = installed.bytes[CardRecord::kSubCode];
    return true;
}

int R_SystemDlg::WriteUnitSettings(int unit) {
    // A unit that cannot power its LNC inputs has the powering taken out of the record as
    // its settings are written: that is the project's, to be saved, whether the run goes on
    // or stops.
    const BytesWatch kept{BytesOf(Unit(unit))};
    const int written = PowerSupplyConfig(this, unit, 0x51, 1);
    if (kept.Changed() && owner_) owner_->SendMessage(WM_PROJECT_MODIFIED, 1);
    return written;
}

int R_SystemDlg::ReadUnitCardStatus(int unit) {
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    busy_ = 1;
    if (unit == CurrentUnit) SetStatusText("Reading the card status...");
    progress.SetPos(10);
    if (IdentifyConnectedUnit(unit) == 0) return 0;
    progress.SetStep(2 * ProgressSlotFactor);
    progress.SetPos(20);
    int waits = 0;
    const uint8_t address = Settings().UnitBusAddress(unit);
    for (int slot = 0; slot < ShownSlotCount && slot < kSlotCount; ++slot) {
        const int type = Card(unit, slot).Type();
        if (type < 2 || type == 103) continue;
        // A card the run did not program (another type installed, a card not present) keeps
        // its planned record: taking the installed type over it would clear its settings.
        if (programMarks_[unit][slot] != 1) continue;
        progress.SetPos((slot + 1) * ProgressSlotFactor * 10);
        const int r = ReadInstalledCard(unit, slot);
        if (r == result::kCardNotPresent) {
            // A card that restarts slowly keeps its type and configuration: the next
            // rebuild of the rows would otherwise clear what was just programmed.
            char caption[40];
            std::snprintf(caption, sizeof caption, "%d. Plug-in card", slot + 1);
            if (MessageBox(this, "This card is not addessable!\n\nContinue?", caption,
                           MB_YESNO | MB_ICONQUESTION) != IDYES)
                return 0;
            continue;
        }
        if (r != result::kOk) return 0;
        TakeInstalledCard(unit, slot);
        const int now = Card(unit, slot).Type();
        if (ReadsStatusAfterProgramming(now)) {
            CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
            if (DeviceRequest(unit, ident.Bytes(), this, 0xE6, slot, address) != result::kOk)
                continue;
            StepProgressIfBelow(&progress, (slot + 1) * ProgressSlotFactor * 10 - 1);
            if (ReadCardStatus(unit, this, slot, false) != 0) continue;
            if (InRange(now, 192, 195)) WaitForBusyInputs(unit, slot, waits);
        }
        if (IsTableConfiguredCard(now)) TransferConfigTable(unit, this, slot, 0, 2, 2, 0, 0, {}, 0);
    }
    return 1;
}

void R_SystemDlg::ProgramBaseUnit() {
    if (!StartUnitRun()) return;
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    busy_ = 1;
    const int unit = CurrentUnit;
    auto finish = [&] {
        busy_ = 0;
        progress.SetPos(0);
        SetStatusText("");
    };
    if (!PrecheckCards(unit, ShownSlotCount, nullptr)) return finish();
    ClearProgramMarks();
    for (int slot = 0; slot < ShownSlotCount && slot < kSlotCount; ++slot)
        programMarks_[unit][slot] = 1;
    if (NitGenerationOn()) {
        bool nitCard = false;
        for (int slot = 0; slot < ShownSlotCount && slot < kSlotCount; ++slot)
            nitCard = nitCard || IsNitCard(Card(unit, slot).Type());
        if (nitCard &&
            MessageBox(this,
                       "You want to program this unit with the option 'Generate CABLE-NIT'\nThat "
                       "needs actual parameters in the database .\n\nIt is strongly "
                       "recommended, to cancel this function now and \nto programm this unit "
                       "via the function 'Program system'!\n\n\tAbort this function now?",
                       "Wrong settings of the netwok parameters are possible!",
                       MB_YESNO | MB_ICONQUESTION) == IDYES)
            return finish();
    }
    SetStatusText("Checking the installed plug-in cards...");
    progress.SetPos(2);
    progress.SetStep(1);
    if (IdentifyConnectedUnit(kAdapt) == 0) return finish();
    if (WriteUnitSettings(unit) == 0) return finish();
    progress.SetStep(ProgressSlotFactor);
    progress.SetPos(5);
    // A card that stops the run with no word of its own (a card status above 128 comes back
    // without a prompt) leaves the person the message; a prompt answered Yes went on and
    // told nothing about the stop.
    auto stopped = [&](int promptsBefore) {
        if (MessageBoxCount() == promptsBefore || LastMessageBoxAnswer() == IDYES)
            ReportIncompleteProgramming();
        finish();
    };
    // The slot count just identified bounds every loop from here on.
    const int slots = std::min(ShownSlotCount, kSlotCount);
    for (int slot = 0; slot < slots; ++slot) {
        char caption[40];
        std::snprintf(caption, sizeof caption, "%d. Plug-in card", slot + 1);
        const int prompts = MessageBoxCount();
        if (CheckInstalledCard(unit, slot, caption) == CardCheck::kEnd) return stopped(prompts);
    }
    SetStatusText("Programming all plug-in cards...");
    progress.SetPos(2);
    for (int slot = 0; slot < slots; ++slot) {
        if (programMarks_[unit][slot] != 1) continue;
        const int prompts = MessageBoxCount();
        if (!WriteCard(unit, slot, false)) {
            // The writing changed the records it reached (parameter blocks read, marks set).
            if (owner_) owner_->SendMessage(WM_PROJECT_MODIFIED, 1);
            return stopped(prompts);
        }
    }
    if (owner_) owner_->SendMessage(WM_PROJECT_MODIFIED, 1);
    progress.SetPos(5);
    SetStatusText("All plug-in cards are restarted...");
    DelayMs(4000);
    ReadUnitCardStatus(unit);
    RefreshAllSlots();
    finish();
}

void R_SystemDlg::ReportIncompleteProgramming() {
    MessageBox(this,
               "Not all plug-in cards could programmed without any error! n\nPlease check the "
               "device configuration \nand retry the programming operation!",
               kInformation, MB_OK | MB_ICONEXCLAMATION);
}

void R_SystemDlg::ClearProgramMarks() {
    for (auto& unit : programMarks_)
        for (int& mark : unit) mark = 0;
}

}  // namespace koprana
