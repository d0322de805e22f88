// Programming the whole head-end: the confirmation, the check of every unit's cards, the
// network-information phase that lets the transmodulators read the identifiers of their
// input streams, the programming of every unit, and the status read after the restart.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "cards/digital/ProjectPassword.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "comm/UnitServices.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "resources/BaseUnitTemplate.h"
#include "resources/ProgrammingTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/FrameMessages.h"
#include "units/CardProgramming.h"
#include "units/R_SystemDlg.h"

namespace koprana {

namespace {

// Cards that can read the network information of their inputs.
bool ReadsNetworkInformation(int type) {
    // ProgramSystemChecks reads the software version of these types, and NitPollEligible lets only
    // them be asked for identifiers. A type missing here keeps the identifiers the project already
    // holds.
    return IsOneOf(type, {98, 110, 112, 114, 115, 118, 208, 242}) ||
           InRanges(type, {{120, 123}, {144, 156}, {192, 195}, {244, 250}});
}

// Whether the head-end run programs a card of this type: not an empty or unknown slot, and in
// the NIT-only run only the cards that read network information.
bool TakenByHeadEndRun(int type, bool nitOnly) {
    // CheckInstalledCard skips the same three types 0, 1 and 103, so both runs agree on what
    // counts as no card.
    return type != 0 && type != 1 && type != 103 && (!nitOnly || ReadsNetworkInformation(type));
}

// Cards above 96 that have no network information to read and need none.
bool WithoutNetworkInformation(int type) {
    // A type above 96 that is in neither this set nor ReadsNetworkInformation makes
    // ProgramSystemChecks ask whether the satellite database is up to date. Type 117 is such a
    // case; type 130 is listed here and raises no question.
    return IsOneOf(type, {102, 162, 196, 251, 252}) ||
           InRanges(type, {{104, 108}, {128, 132}, {198, 206}, {209, 231}});
}

// Decides whether PollNetworkInformation evaluates four channel answers or two: type 150 gives
// four, type 193 gives two.
bool IsFourChannelCard(int type) {
    return InRange(type, 149, 151) || type == 192 || type == 195;
}

// Lowest software version treated as special. A card at 0x4F is still polled for its identifiers;
// one at 0x50 is left out by NitPollEligible and makes ProgramSystemChecks ask for a confirmation.
constexpr uint8_t kSpecialSoftware = 0x50;

// Formats with a single number may leave out b, because printf-style functions ignore surplus
// arguments. Text beyond 159 characters is cut off, not written past the buffer.
std::string Format(const char* format, int a, int b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A channel of a card as the network information names it: where its name, its on/off mark
// and its identifiers live.
struct NitChannel {
    // False for a channel without a name or with its output off; the poll counts such a channel as
    // done from the start.
    bool takesPart;
    // Both pointers lead into the project's own records, so writing through them changes project
    // data and has to be reported to the owner window.
    uint8_t* tsId;
    uint8_t* onId;
};

// Channels 0 and 1 live in the card record, channels 2 and 3 in the card data area. The on/off
// marks have opposite senses: the record is asked whether the output is off, while in the data
// area a set bit 0 means on. Any k other than 0 to 2 gives the fourth channel.
NitChannel ChannelOf(int unit, int slot, int k) {
    CardRecord& r = Card(unit, slot);
    CardDataArea& d = CardData(unit, slot);
    switch (k) {
        case 0: return {!r.NameText(0).empty() && !r.OutputOff(0), r.bytes + 244, r.bytes + 246};
        case 1: return {!r.NameText(1).empty() && !r.OutputOff(1), r.bytes + 1050, r.bytes + 1052};
        case 2: return {d.bytes[142] != 0 && (d.bytes[216] & 1) != 0, d.bytes + 166, d.bytes + 168};
        default:
            return {d.bytes[170] != 0 && (d.bytes[224] & 1) != 0, d.bytes + 194, d.bytes + 196};
    }
}

}  // namespace

R_SystemProgDlg::R_SystemProgDlg() : Dialog(kProgramSystemTemplate) {}

bool R_SystemProgDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    m_NitOnly = 0;
    // Both buttons close the dialog with IDOK, so the caller tells them apart by m_NitOnly, which
    // stays 0 here.
    On(IDC_PS_PROGRAM_HEAD_END, Notify::Clicked, [this] { EndDialog(IDOK); });
    On(IDC_PS_NIT_ONLY, Notify::Clicked, [this] {
        m_NitOnly = 1;
        EndDialog(IDOK);
    });
    return true;
}

// Both passes of ReadNetworkInformation use this test, so a card is polled only if it was asked
// before. The software version must already be in the project, which ProgramSystemChecks sees to.
// A card whose mark was cleared in between drops out.
bool R_SystemDlg::NitPollEligible(int unit, int slot) const {
    return programMarks_[unit][slot] == 1 && ReadsNetworkInformation(Card(unit, slot).Type()) &&
           Project().unitInfo[unit].cards[slot].SoftwareVersion() < kSpecialSoftware;
}

// Polls one card until each channel taking part is done, a missing signal is accepted as final, or
// 25 rounds have passed. A round waits 2 seconds besides the request itself, so the longest poll
// takes about 50 seconds. False is returned only when the person declines to go on without the
// identifiers.
bool R_SystemDlg::PollNetworkInformation(int unit, int slot, bool& specialSoftware) {
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    const int type = Card(unit, slot).Type();
    const uint8_t firmware = Project().unitInfo[unit].cards[slot].SoftwareVersion();
    const bool four = IsFourChannelCard(type);
    const int channels = four ? 4 : 2;
    bool done[4] = {};
    uint8_t last[4] = {};
    for (int k = 0; k < channels; ++k) done[k] = !ChannelOf(unit, slot, k).takesPart;
    // For these two types the second channel is never waited for, even if it has a name and is on.
    if (type == 98 || type == 110) done[1] = true;
    // These firmware versions are not sent the poll request. Both channels are set done in the
    // first round, so the method returns true after half a second and the stored identifiers stay
    // as they are.
    const bool unasked =
        (type == 248 && firmware < 0x12) || ((type == 249 || type == 250) && firmware < 0x11);
    auto allDone = [&] {
        for (int k = 0; k < channels; ++k)
            if (!done[k]) return false;
        return true;
    };
    // Only channels still waiting count, so a finished channel cannot end the poll for lack of
    // signal.
    auto noSignal = [&] {
        for (int k = 0; k < channels; ++k)
            if (!done[k] && (last[k] & 0x02) != 0) return true;
        return false;
    };
    bool report = false;
    for (int cycle = 0;; ++cycle) {
        DelayMs(500);
        if (progress.GetPos() < 100) progress.StepIt();
        if (unasked) {
            done[0] = done[1] = true;
        } else {
            std::memset(subBuffer_, 0, sizeof subBuffer_);
            // The first byte counts the bytes that follow, here just the sub-command 0x42.
            subBuffer_[0] = 1;
            subBuffer_[1] = 0x42;
            // A failed request ends the polling of this card without a prompt, and the run goes on
            // with the identifiers stored so far.
            if (DeviceRequest(unit, subBuffer_, this, 0xE7, slot,
                              Settings().UnitBusAddress(unit)) != result::kOk)
                return true;
            // Each channel has five answer bytes: two for the transport stream id, two for the
            // original network id and one status byte. Channel 2, for example, takes bytes 10 to
            // 14.
            for (int k = 0; k < channels; ++k) {
                if (done[k]) continue;
                uint8_t d[5];
                bool carried = true;
                for (int i = 0; i < 5; ++i)
                    carried = SubAnswerByte(static_cast<size_t>(5 * k + i), d[i]) && carried;
                // A channel whose five bytes did not all arrive stays open and keeps its earlier
                // status until the next round.
                if (!carried) continue;
                // Kept before the status is judged, because noSignal and the message caption look
                // at the latest status of unfinished channels too.
                last[k] = d[4];
                // The no-signal bit outranks the others: identifiers sent along with it are not
                // stored, and the channel is asked again.
                if (d[4] & 0x02) continue;
                // Special software mode finishes the channel without storing identifiers. The flag
                // is only collected here; ReadNetworkInformation asks about it once, after the
                // last card.
                if ((d[4] & 0x10) && k < 2) {
                    specialSoftware = true;
                    done[k] = true;
                } else if (d[4] & 0x01) {
                    // The second channel of these twins is finished as well, but its identifiers
                    // are not written to the record.
                    if (!(k == 1 && IsPidTwinCard(type))) {
                        NitChannel c = ChannelOf(unit, slot, k);
                        // High byte first: 0x04 and 0x4D give 0x044D, which is 1101.
                        const uint16_t tsId = static_cast<uint16_t>((d[0] << 8) | d[1]);
                        const uint16_t onId = static_cast<uint16_t>((d[2] << 8) | d[3]);
                        // The identifiers are project data: marked when they change, whatever
                        // ends the run later.
                        if (GetU16(c.tsId) != tsId || GetU16(c.onId) != onId) {
                            PutU16(c.tsId, tsId);
                            PutU16(c.onId, onId);
                            if (owner_) owner_->SendMessage(WM_PROJECT_MODIFIED, 1);
                        }
                    }
                    done[k] = true;
                }
            }
        }
        if (allDone()) return true;
        // A missing signal is tolerated for the first seven rounds. From the eighth on, one open
        // channel without signal ends the poll, even if other channels are still pending.
        if (cycle > 6 && noSignal()) {
            report = true;
            break;
        }
        DelayMs(1500);
        if (cycle + 1 >= 25) {
            report = !allDone();
            break;
        }
    }
    if (!report) return true;

    std::string caption = Format("%d. Base-unit / %d. Plug-in card", unit + 1, slot + 1);
    static const char* const kTwo[] = {" / Chan. A", " / Chan. B"};
    const bool a34 = type == 151;
    // Type 151 has its four channels labelled A1 to A4; the other four-channel types are labelled
    // as two pairs, A1, A2, B1 and B2.
    const char* const kFour[] = {" / Chan. A1", " / Chan. A2", a34 ? " / Chan. A3" : " / Chan. B1",
                                 a34 ? " / Chan. A4" : " / Chan. B2"};
    for (int k = 0; k < channels; ++k) {
        if (last[k] & 0x01) continue;
        if (!four)
            caption += kTwo[k];
        else if (!done[k])
            caption += kFour[k];
    }
    std::string text = "It was not possible to read the network information!\n\n";
    if (noSignal()) text += "Reason: No Input-Signal!\n\n";
    text +=
        "The network information of the database will be taken.\nPlease ensure, that the "
        "database is up to date!\n\nDo continue with the other cards?";
    // Yes keeps the identifiers from the project for this card and continues. Any other answer
    // makes ReadNetworkInformation fail, which ends the whole run before a card is programmed.
    if (MessageBox(this, text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    Invalidate();
    UpdateWindow();
    return true;
}

// Checks every unit before WriteCard is called for any card, and leaves in slotsOf the slot count
// each unit answered with. Excluded and external units keep the 0 the caller put there, so later
// slot loops do nothing for them.
bool R_SystemDlg::ProgramSystemChecks(int excluded, bool nitOnly, int* slotsOf) {
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    const int count = std::clamp<int>(Settings().UnitCount(), 0, kUnitCount);
    bool special = false, unreadable = false;
    for (int unit = 0; unit < count; ++unit) {
        if (unit == excluded) continue;
        progress.SetPos(2);
        progress.SetStep(1);
        SetStatusText(Format("Checking the installed plug-in cards of the %d. Unit...", unit + 1));
        if (IdentifyConnectedUnit(unit) == 0) return false;
        if (Unit(unit).External()) continue;
        if (WriteUnitSettings(unit) == 0) return false;
        // Must follow the identification of this same unit, since the next one overwrites
        // ShownSlotCount. The later phases use this copy.
        slotsOf[unit] = std::min(ShownSlotCount, kSlotCount);
        for (int slot = 0; slot < slotsOf[unit]; ++slot) {
            int& mark = programMarks_[unit][slot];
            const int type = Card(unit, slot).Type();
            // In the NIT-only run this also clears the marks of cards that are planned but do not
            // read network information, so WriteCard passes over them.
            if (!TakenByHeadEndRun(type, nitOnly)) {
                mark = 0;
                continue;
            }
            const std::string caption = Format("%d. Unit / %d. Plug-in card", unit + 1, slot + 1);
            const CardCheck check = CheckInstalledCard(unit, slot, caption);
            if (check == CardCheck::kEnd) return false;
            // A skipped card has already had its mark cleared by CheckInstalledCard. Types up to
            // 96 stay marked for programming but play no part in the network information
            // questions.
            if (check != CardCheck::kProgram || type <= 96) continue;
            if (ReadsNetworkInformation(type)) {
                // This read supplies the software version that NitPollEligible and
                // PollNetworkInformation rely on later.
                CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
                const int r = DeviceRequest(unit, ident.Bytes(), this, 0xE6, slot,
                                            Settings().UnitBusAddress(unit));
                if (r == result::kCardNotPresent) mark = 0;
                if (r != result::kOk) return false;
                if (ident.SoftwareVersion() >= kSpecialSoftware) special = true;
            } else if (!WithoutNetworkInformation(type)) {
                unreadable = true;
            }
        }
    }
    // Both questions concern only network information, so they are left out when no NIT is
    // generated. They come after the unit loop, so each is asked at most once per run.
    if (!NitGenerationOn()) return true;
    if (special &&
        MessageBox(this,
                   "There were plug-in cards with a special\nsoftware version detected!\n\nDoes "
                   "the system configuration and the satellite-\ndatabase match this software "
                   "version?",
                   "Information to the card software!", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (unreadable &&
        MessageBox(this,
                   "Some of the installed plug-in cards do not\nsupport the reading of network "
                   "information!\nFor these plug-in cards, the network information\nof the "
                   "satellite database will be taken!\n\nIs the satellite database up to date?",
                   "Updating of the network information!", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    return true;
}

// Works in two passes: first the cards of all units are asked to read their inputs, then each is
// polled for the result. Cards asked early can thus work while the others are still being asked.
bool R_SystemDlg::ReadNetworkInformation(int excluded, const int* slotsOf, OnlineCards& online) {
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    const int count = std::clamp<int>(Settings().UnitCount(), 0, kUnitCount);
    const uint16_t networkId = static_cast<uint16_t>(Settings().I32(ProjectSettings::kNetworkId));
    for (int unit = 0; unit < count; ++unit) {
        if (unit == excluded || Unit(unit).External()) continue;
        Invalidate();
        UpdateWindow();
        progress.SetPos(2);
        SetStatusText(Format(
            "Preparation for reading the network information of the %d. Base-unit...", unit + 1));
        for (int slot = 0; slot < slotsOf[unit]; ++slot) {
            if (!NitPollEligible(unit, slot)) continue;
            const int type = Card(unit, slot).Type();
            // The card is asked to read the identifiers of its inputs: the NIT flags with
            // the read bit, no option, the network id.
            std::memset(subBuffer_, 0, sizeof subBuffer_);
            // Five bytes follow the count. The read bit is added to the project's flags, so flags
            // 0x01 go out as 0x81, and the network id goes high byte first: 0x3001 as 0x30, 0x01.
            subBuffer_[0] = 5;
            subBuffer_[1] = 0x35;
            subBuffer_[2] = static_cast<uint8_t>(0x80 | Settings().NitFlags());
            subBuffer_[3] = 0;
            subBuffer_[4] = static_cast<uint8_t>(networkId >> 8);
            subBuffer_[5] = static_cast<uint8_t>(networkId);
            const uint8_t address = Settings().UnitBusAddress(unit);
            if (DeviceRequest(unit, subBuffer_, this, 0xE7, slot, address) != result::kOk)
                return false;
            // The guard is built inside the caller's map under its unit and slot, so the card
            // stays online after this method returns, until ReadStatusAfterRestart or the end of
            // the run switches it off.
            if (IsOnlineModeCard(type) &&
                !online.try_emplace({unit, slot}, this, unit, slot).first->second.SwitchOn())
                return false;
            // These are the types that are both table-configured and able to read network
            // information. Their configuration goes out before the 0x03 request, the same order
            // WriteCard uses.
            if ((type == 110 || InRanges(type, {{149, 156}, {192, 195}, {248, 250}})) &&
                TransferCardConfig(this, &progress, (slot + 1) * ProgressSlotFactor * 10, unit,
                                   slot, 1, nullptr) != 0)
                return false;
            const int r = DeviceRequest(unit, Card(unit, slot).bytes + CardRecord::kType, this,
                                        0x03, slot, address);
            // A card that no longer answers loses its mark, so polling, programming and status
            // reading all pass over it. Other failures stop the run.
            if (r == result::kCardNotPresent)
                programMarks_[unit][slot] = 0;
            else if (r != result::kOk)
                return false;
            progress.SetPos((slot + 1) * ProgressSlotFactor * 10);
        }
    }
    bool special = false;
    for (int unit = 0; unit < count; ++unit) {
        if (unit == excluded || Unit(unit).External()) continue;
        Invalidate();
        UpdateWindow();
        progress.SetPos(2);
        if (IdentifyConnectedUnit(unit) == 0) return false;
        for (int slot = 0; slot < slotsOf[unit]; ++slot) {
            if (!NitPollEligible(unit, slot)) continue;
            const int type = Card(unit, slot).Type();
            progress.SetStep(2);
            progress.StepIt();
            SetStatusText(
                Format("Reading the network information of the %d. Base-unit...", unit + 1));
            // The listed types get 7 seconds in total before their first poll, the others 2.
            DelayMs(2000);
            if (IsOneOf(type, {110, 111, 118, 244}) ||
                InRanges(type, {{149, 156}, {192, 195}, {247, 252}}))
                DelayMs(5000);
            if (!PollNetworkInformation(unit, slot, special)) return false;
        }
    }
    // Without special software no question is asked and the result is true.
    return !special ||
           MessageBox(this,
                      "The network information of the database will be taken.\nPlease ensure, "
                      "that the database is up to date!\n\nDo continue ?",
                      "Special software mode recognized!", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// A card that fails a step here is passed over without a prompt, unlike in ReadUnitCardStatus. The
// caller shares waits across all units, so busy inputs delay the whole run by at most ten
// one-second waits.
void R_SystemDlg::ReadStatusAfterRestart(int unit, int slots, int& waits, OnlineCards& online) {
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    const uint8_t address = Settings().UnitBusAddress(unit);
    for (int slot = 0; slot < slots; ++slot) {
        if (programMarks_[unit][slot] != 1) continue;
        progress.SetPos((slot + 1) * ProgressSlotFactor * 10);
        // A card that does not answer yet keeps its record.
        if (ReadInstalledCard(unit, slot) != result::kOk) continue;
        TakeInstalledCard(unit, slot);
        // Read only after TakeInstalledCard, which may have replaced the planned type with the
        // installed one.
        const int type = Card(unit, slot).Type();
        // The same cards as after a unit's programming: the twins' lamps would show the
        // installed sub-code and an old status.
        if (!ReadsStatusAfterProgramming(type)) continue;
        CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
        if (DeviceRequest(unit, ident.Bytes(), this, 0xE6, slot, address) != result::kOk) continue;
        StepProgressIfBelow(&progress, (slot + 1) * ProgressSlotFactor * 10 - 1);
        if (ReadCardStatus(unit, this, slot, false) != 0) continue;
        if (InRange(type, 192, 195)) WaitForBusyInputs(unit, slot, waits);
        if (IsTableConfiguredCard(type) &&
            TransferConfigTable(unit, this, slot, 0, 2, 2, 0, 0, {}, 0) != 0)
            continue;
        // In the head-end run WriteCard does not switch the online mode itself, so it is ended
        // here. With NIT generation off the map is empty and the command is sent directly.
        if (!IsOnlineModeCard(type)) continue;
        // Through the guard of a card this run switched online, which then has nothing left
        // to do at the end of the run; a card whose steps above stopped early goes off there.
        if (const auto it = online.find({unit, slot}); it != online.end())
            it->second.SwitchOff();
        else
            SetCardOnlineMode(0, this, unit, slot, 0);
    }
}

// Runs the phases in a fixed order: marks and pre-checks, choice of run, card checks, network
// information, writing, status. Returns 1 only if all got through and no planned card was left
// out; cancelling also gives 0.
int R_SystemDlg::ProgramSystem(int excluded) {
    ProgressBar& progress = Ctrl<ProgressBar>(IDC_BU_PROGRESS);
    // Identifying each unit changes the slot count; the shown unit's count comes back at the
    // end, so that the next programming of the shown unit checks its own slots.
    const int shownSlots = ShownSlotCount;
    const int shownFactor = ProgressSlotFactor;
    auto done = [&](int result) {
        ShownSlotCount = shownSlots;
        ProgressSlotFactor = shownFactor;
        return result;
    };
    // The clamp keeps unit numbers inside slotsOf, which has kUnitCount entries.
    const int count = std::clamp<int>(Settings().UnitCount(), 0, kUnitCount);
    // Declared before the run's first step: every way out switches these cards off again.
    OnlineCards online;
    ClearProgramMarks();
    bool digital = false;
    for (int unit = 0; unit < count; ++unit) {
        if (unit == excluded || Unit(unit).External()) continue;
        // No unit has been identified yet, so the planned unit kind gives the slot count here; the
        // count the device answers with replaces it in ProgramSystemChecks.
        const int slots = CardSlotsOfUnitKind(Unit(unit).UnitType());
        for (int slot = 0; slot < slots; ++slot) programMarks_[unit][slot] = 1;
        if (!PrecheckCards(unit, slots, &digital)) return done(0);
    }
    int nitOnly = 0;
    // The dialog appears only if a card of type 112 or higher is planned; otherwise the full run
    // is taken.
    if (digital) {
        R_SystemProgDlg dlg;
        if (dlg.DoModal(this) != IDOK) return done(0);
        nitOnly = dlg.m_NitOnly;
    }
    int slotsOf[kUnitCount] = {};
    if (!ProgramSystemChecks(excluded, nitOnly != 0, slotsOf)) return done(0);
    if (NitGenerationOn() && !ReadNetworkInformation(excluded, slotsOf, online)) return done(0);

    // The writing changes the records it reaches (parameter blocks read, marks set).
    bool written = false;
    auto stopWriting = [&] {
        if (written && owner_) owner_->SendMessage(WM_PROJECT_MODIFIED, 1);
        return done(0);
    };
    for (int unit = 0; unit < count; ++unit) {
        if (Unit(unit).External()) continue;
        Invalidate();
        UpdateWindow();
        SetStatusText(Format("Programming all plug-in cards of the %d. Base-unit...", unit + 1));
        progress.SetPos(2);
        if (IdentifyConnectedUnit(unit) == 0) return stopWriting();
        for (int slot = 0; slot < slotsOf[unit]; ++slot) {
            if (programMarks_[unit][slot] != 1) continue;
            // Set before the call, because a WriteCard that fails halfway may already have changed
            // the record.
            written = true;
            if (!WriteCard(unit, slot, true)) return stopWriting();
        }
    }
    // The identifiers the cards read are project data.
    if (owner_) owner_->SendMessage(WM_PROJECT_MODIFIED, 1);

    // With several units there is no fixed wait; a card that does not answer yet is passed over by
    // ReadStatusAfterRestart.
    if (count == 1) {
        progress.SetPos(5);
        SetStatusText("The plug-in cards are restarted...");
        DelayMs(4000);
    }
    int waits = 0;
    for (int unit = 0; unit < count; ++unit) {
        if (Unit(unit).External()) continue;
        Invalidate();
        UpdateWindow();
        SetStatusText(Format("Reading the status information of the %d. Base-unit...", unit + 1));
        progress.SetPos(2);
        // The owner window was told of the changes after the writing, so a plain done is enough
        // here.
        if (IdentifyConnectedUnit(unit) == 0) return done(0);
        ReadStatusAfterRestart(unit, slotsOf[unit], waits, online);
    }
    progress.SetPos(0);
    SetStatusText("");
    // Called for its side effect: the shown unit's slot count has to be back before
    // RefreshAllSlots. The result is not used.
    done(1);
    RefreshAllSlots();
    // A unit that answers with fewer slots than its plan (an R-3 Serie or N8 where an R-6 is
    // planned) had its further cards left out: the run did not program the whole head-end.
    for (int unit = 0; unit < count; ++unit) {
        if (unit == excluded || Unit(unit).External()) continue;
        const int planned = CardSlotsOfUnitKind(Unit(unit).UnitType());
        // If six slots are planned and the unit answered with three, slots 3 to 5 are looked at.
        // Empty slots there do no harm, but one card this run would have programmed makes the
        // result 0.
        for (int slot = std::max(slotsOf[unit], 0); slot < planned && slot < kSlotCount; ++slot)
            if (TakenByHeadEndRun(Card(unit, slot).Type(), nitOnly != 0)) return 0;
    }
    return 1;
}

void R_SystemDlg::OnProgramSystem() {
    busy_ = 1;
    // Every 0 leads to the same message, whether a step failed, the person cancelled or cards were
    // left out.
    if (ProgramSystem(255) == 0) ReportIncompleteProgramming();
    busy_ = 0;
    // ProgramSystem clears the bar and the status text only when it gets past the status phase;
    // this covers its earlier exits.
    Ctrl<ProgressBar>(IDC_BU_PROGRESS).SetPos(0);
    SetStatusText("");
}

}  // namespace koprana
