/*
 * Fills the project's stream information and PID rate tables from the card's inputs and tells the
 * online page when something new arrives. A read saves the earlier tables, then runs ReadPass,
 * which loops over a service phase and a PID phase until both end or a request fails. Only then
 * are the PID lists linked, compared with the saved copies and copied to the views of the other
 * outputs. The unit and card come from the globals CurrentUnit and CurrentCard. The flags read_,
 * armed_, failed_ and noSignal_ carry results between phases, reads and the periodic check.
 */
#include "cards/routing/OnlineStreamInfo.h"

#include <cstdio>
#include <cstring>

#include "cards/common/CardEditorServices.h"
#include "comm/CardParameters.h"
#include "comm/ConfigTableTransfer.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "platform/Clock.h"
#include "project/ConfigTableCodec.h"
#include "project/Globals.h"
#include "project/StreamInfoViews.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The window is tested after a round and its pause, so a phase makes at least one full round. With
// instant replies, 5000 ms allows about five service rounds of 1000 ms or fifty PID rounds of 100
// ms.
constexpr uint32_t kPhaseWindowMs = 5000, kSettleMs = 3000, kInfoRoundMs = 1000, kPidRoundMs = 100;

bool InputEnabled(int i) {
    return (CardData(CurrentUnit, CurrentCard).InputFlags(i) & 1) != 0;
}
// This is only as fresh as the last transfer of item 2: the service phase repeats that each round,
// the PID phase relies on the last one.
bool InputWithoutSignal(int i) {
    return (Project().cardStatus[CurrentUnit].StatusByte(CurrentCard, i) & 2) != 0;
}
uint8_t RawInputStatus(int i) {
    return Project().cardStatus[CurrentUnit].U8(
        CardStatusArea::RawInputStatusOffset(CurrentCard, i));
}
bool ValidReply(uint8_t flags) {
    return (flags & kStreamInfoValid) && !(flags & kStreamInfoNotYet);
}
int ReadItem(OnlineRoutingHost& host, int item, int index, int subIndex) {
    return TransferConfigTable(CurrentUnit, host.MessageOwner(), CurrentCard, 0, 2, item, index,
                               subIndex, {}, 0);
}
// Callers subtract two of these as unsigned values, so a counter that wraps does no harm:
// 0x00000100 - 0xFFFFFF00 gives 0x200, that is 512 ms.
uint32_t Now() {
    return TheClock().TickCount();
}

// The failure question of a phase; Yes restarts the read at the online switch.
bool AskRetry(OnlineRoutingHost& host, const OnlineReadShape& shape, const char* what,
              const bool done[4]) {
    // Inputs the card does not have are preset as done by both phases, so they never appear in
    // this list.
    std::string list;
    for (int i = 0; i < 4; ++i)
        if (!done[i]) list += FailedInputLine(shape, i);
    if (list.empty()) return false;
    const std::string text = std::string("Reading of ") + what +
                             "\nof the following input channels failed:\n\n" + list + "\nRetry?";
    return MessageBox(host.MessageOwner(), text, "Information", MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

bool AllDone(const bool done[4]) {
    return done[0] && done[1] && done[2] && done[3];
}

}  // namespace

std::string NoSignalCaption(const OnlineReadShape& shape, int input) {
    char text[24];
    // Inputs 0 to 3 become A1, A2, B1, B2: input 2 takes 'B' and 2 % 2 + 1 = 1. In the other form,
    // hexadecimal output of input + 10 gives the letters A to D.
    if (shape.channelNames)
        std::snprintf(text, sizeof text, "Channel %c%d", input < 2 ? 'A' : 'B', input % 2 + 1);
    else
        std::snprintf(text, sizeof text, "Input %X", input + 10);
    return text;
}

std::string FailedInputLine(const OnlineReadShape& shape, int input) {
    if (shape.channelNames) return NoSignalCaption(shape, input) + "\n";
    char text[24];
    std::snprintf(text, sizeof text, "Input channel %X\n", input + 10);
    return text;
}

// Three views are cleared for each input because output A uses the primary buffer itself. The
// final assignment keeps only the shape and puts every other member back to its default. The
// previous-read copies stay, but with read_ false the next read does not compare against them.
void OnlineRoutingState::Reset() {
    ProjectTables& t = Project();
    for (int i = 0; i < 4; ++i) {
        t.streamInfo[i].Clear();
        t.pidRates[i].Clear();
        for (int o = 0; o < 3; ++o) {
            t.streamInfoViews[o][i].Clear();
            t.pidRateViews[o][i].Clear();
        }
    }
    *this = OnlineRoutingState{shape_};
}

bool OnlineRoutingState::ReadStreamInformation(OnlineRoutingHost& host) {
    // The check would read the card in the read's prompts, and compare with the tables the
    // read is filling; the page arms it again when the read is shown.
    DisarmNewInfoCheck();
    // The selections have to reach the routing tables first, because the read replaces the views
    // that hold them.
    host.StoreAllRouting();
    host.ShowNewInfoLabel(false);
    // The copies are taken once, outside the loop of ReadPass, so a retry is still compared with
    // the state before the button was pressed, not with a half-finished attempt.
    if (read_) {
        ProjectTables& t = Project();
        std::memcpy(t.streamInfoPrevious, t.streamInfo, sizeof t.streamInfo);
        std::memcpy(t.pidRatesPrevious, t.pidRates, sizeof t.pidRates);
    }
    const bool finished = ReadPass(host);
    // A stopped read can have decoded some inputs anew into every view, with their
    // selections wiped: the tables still hold the selections, so the views take them again.
    if (!finished) host.RefreshAsActivated();
    host.SetStatusText("");
    return finished;
}

// Only a missing card gets its message here; for other errors this function just returns false.
// The reply is written straight into the project's identification entry, from which the firmware
// flag is then derived.
bool OnlineRoutingState::ReadCardInfo(OnlineRoutingHost& host) {
    const int unit = CurrentUnit, slot = CurrentCard;
    CardIdentEntry& ident = Project().unitInfo[unit].cards[slot];
    const int r = DeviceRequest(unit, ident.Bytes(), host.MessageOwner(), 0xE6, slot,
                                Settings().UnitBusAddress(unit));
    if (r == result::kCardNotPresent) ShowCardNotAddressable(host.MessageOwner());
    if (r != 0) return false;
    // Version 20 gives 0 and version 21 gives 1.
    CardFirmwareAbove20 = ident.SoftwareVersion() > 20 ? 1 : 0;
    return true;
}

bool OnlineRoutingState::ReadPass(OnlineRoutingHost& host) {
    const int unit = CurrentUnit, slot = CurrentCard;
    if (!shape_.cardInfoEachAttempt && !ReadCardInfo(host)) return false;
    // This lives outside the loop so that a retry does not repeat the "No Input signal!" message
    // for the same input.
    bool shownNoSignal[4] = {};
    for (;;) {
        if (shape_.cardInfoEachAttempt && !ReadCardInfo(host)) return false;
        if (shape_.onlineMode && !SetCardOnlineMode(1, host.MessageOwner(), unit, slot, 0))
            return false;
        Phase phase = ReadServiceInformation(host, shownNoSignal);
        if (phase == Phase::Failed) return false;
        if (phase == Phase::Restart) continue;
        if (!shape_.pidLists) break;
        phase = ReadPidLists(host);
        if (phase == Phase::Failed) return false;
        // A restart asked for in the PID phase falls through to the end of the loop, so the next
        // attempt begins again with the online switch and the services.
        if (phase == Phase::Done) break;
    }
    // Linking and marking work on the primary buffers and must come before the copy, otherwise the
    // other outputs' views would lack the stream types and the marks. On a first read read_ is
    // still false and nothing is marked as new.
    LinkPidLists();
    if (read_) MarkNewStreamInformation();
    CopyStreamInfoToViews(shape_.outputs);
    read_ = armed_ = true;
    host.RefreshAsActivated();
    host.StartNewInfoTimer();
    const int type = Card(unit, slot).Type();
    if ((type == 193 || type == 194) && dynamicRemaps_) host.TakeOverDynamicRemapping();
    return true;
}

// Each round refreshes the status once and then asks every input still open. A failed transfer
// ends the whole read, while an input that merely gives no usable reply in time goes to the retry
// question. Declining that question still counts as Done, with the input noted in failed_.
OnlineRoutingState::Phase OnlineRoutingState::ReadServiceInformation(OnlineRoutingHost& host,
                                                                     bool shownNoSignal[4]) {
    host.SetStatusText("Reading of service information...");
    const uint32_t start = Now();
    bool done[4] = {};
    // Missing inputs start as done, so the loops can always run over four: with two inputs,
    // entries 2 and 3 are true from the start.
    for (int i = shape_.inputs; i < 4; ++i) done[i] = true;
    for (bool& f : failed_) f = false;
    if (extraWait_ != 0) DelayMs(kSettleMs);
    for (;;) {
        if (ReadItem(host, 2, 0, 0) != 0) return Phase::Failed;
        for (int i = 0; i < 4; ++i) {
            if (done[i]) continue;
            if (!InputEnabled(i)) {
                done[i] = true;
            } else if (InputWithoutSignal(i)) {
                // Without this the tables would go on showing the services and PIDs of the signal
                // that is gone.
                Project().streamInfo[i].Clear();
                Project().pidRates[i].Clear();
                if (!shownNoSignal[i]) {
                    MessageBox(host.MessageOwner(), "No Input signal!", NoSignalCaption(shape_, i),
                               MB_OK | MB_ICONEXCLAMATION);
                    shownNoSignal[i] = true;
                }
                // The mark tells the periodic check that this loss is already known, so it does
                // not announce it again.
                noSignal_[i] |= 0x80;
                done[i] = true;
            } else {
                if (ReadItem(host, 65, 1, i + 1) != 0) return Phase::Failed;
                const StreamInfoBlock b = StreamInfoOf(0, i);
                // A reply whose count is the too-many marker is valid in its flags but holds no
                // usable list, so the input is asked again.
                done[i] = ValidReply(b.Flags()) &&
                          b.StoredServiceCount() != StreamInfoFields::kTooManyServices;
            }
        }
        if (AllDone(done)) break;
        DelayMs(kInfoRoundMs);
        // The clock started before the settling pause, so that pause uses up part of the window:
        // with an extra wait of 15000 ms the window is 20000 ms, of which about 17000 remain for
        // the rounds.
        if (Now() - start >= kPhaseWindowMs + extraWait_) break;
    }
    // The extra wait serves one attempt only; a retry gets the plain window and no settling pause.
    extraWait_ = 0;
    for (int i = 0; i < 4; ++i) failed_[i] = !done[i];
    return AskRetry(host, shape_, "the service information", done) ? Phase::Restart : Phase::Done;
}

// Asks each open input for its PID list in short rounds, with the same window and retry question
// as the service phase. No status is read here, so an input counts as without signal if the last
// service round found it so.
OnlineRoutingState::Phase OnlineRoutingState::ReadPidLists(OnlineRoutingHost& host) {
    host.SetStatusText("Reading of TS-PIDS...");
    const uint32_t start = Now();
    bool done[4] = {};
    for (int i = shape_.inputs; i < 4; ++i) done[i] = true;
    dynamicRemaps_ = false;
    for (;;) {
        for (int i = 0; i < 4; ++i) {
            if (done[i]) continue;
            // An input that failed the first phase is asked once and not listed again.
            done[i] = failed_[i];
            if (!InputEnabled(i) || InputWithoutSignal(i)) {
                done[i] = true;
                continue;
            }
            if (ReadItem(host, 66, 1, i + 1) != 0) return Phase::Failed;
            const PidRateBlock l = PidRatesOf(0, i);
            // One reply with this flag, from any input in any round, is enough; ReadPass uses it
            // after the read to offer the card's remappings.
            if (l.Flags() & 0x80) dynamicRemaps_ = true;
            // An empty list counts as not ready yet, so an input that reports no PIDs is asked
            // until the window ends and is then listed as failed.
            if (ValidReply(l.Flags()) && l.StoredCount() != 0 &&
                l.StoredCount() != PidRateFields::kTooManyPids)
                done[i] = true;
        }
        if (AllDone(done)) break;
        DelayMs(kPidRoundMs);
        if (Now() - start >= kPhaseWindowMs) break;
    }
    // The marker is not a number of entries, so a list that still carries it when time is up is
    // made empty before it is linked and copied.
    for (int i = 0; i < 4; ++i)
        if (!done[i] && PidRatesOf(0, i).StoredCount() == PidRateFields::kTooManyPids)
            PidRatesOf(0, i).SetStoredCount(0);
    return AskRetry(host, shape_, "the TS-PIDS", done) ? Phase::Restart : Phase::Done;
}

// Arms itself again only after a full round with nothing to report. When the label is shown it
// returns early and the check stays off until a read or the page arms it.
void OnlineRoutingState::CheckNewServiceInformation(OnlineRoutingHost& host) {
    if (ReadItem(host, 2, 0, 0) != 0) return;
    for (int i = 0; i < shape_.inputs; ++i) {
        const uint8_t raw = RawInputStatus(i);
        if (InputEnabled(i) && (raw & 0x04)) {
            host.ShowNewInfoLabel(true);
            return;
        }
        // A loss is announced once: the first sight sets the mark, later rounds skip the input
        // while bit 7 stays set, and the line after this block clears the mark once it has gone,
        // so that the next loss is announced again.
        if (InputEnabled(i) && (raw & 0x80)) {
            if (noSignal_[i] & 0x80) continue;
            noSignal_[i] |= 0x80;
            host.ShowNewInfoLabel(true);
            return;
        }
        noSignal_[i] &= 0x7F;
    }
    armed_ = true;
}

// The block and entry objects are views into the project's buffers, so setters called on const
// objects here change the tables themselves.
void LinkPidLists() {
    for (int i = 0; i < 4; ++i) {
        const StreamInfoBlock b = StreamInfoOf(0, i);
        const PidRateBlock l = PidRatesOf(0, i);
        for (int k = 0; k < l.Count(); ++k) {
            const PidInfo e = l.Entry(k);
            for (int s = 0; s < b.ServiceCount(); ++s) {
                const ServiceInfo service = b.Service(s);
                for (int r = 0; r < service.RecordCount(); ++r) {
                    const PidInfo rec = service.Record(r);
                    // The search does not stop at a match, so a PID used by several services ends
                    // up with the stream type and CA system ID of the last one.
                    if (rec.Pid() != e.Pid()) continue;
                    e.SetStreamType(rec.StreamType());
                    e.SetCaSystemId(rec.CaSystemId());
                    e.SetReferenced(true);
                }
            }
        }
    }
}

// Services are paired by service ID, and one without a counterpart in the earlier read gets no
// marks here. If a service had PIDs 100 and 101 and now has 100 and 102, then 102 is marked new
// and the service is flagged.
void MarkNewStreamInformation() {
    ProjectTables& t = Project();
    for (int i = 0; i < 4; ++i) {
        const StreamInfoBlock b = StreamInfoOf(0, i);
        const StreamInfoBlock old(t.streamInfoPrevious[i].bytes);
        for (int s = 0; s < b.ServiceCount(); ++s) {
            const ServiceInfo service = b.Service(s);
            for (int o = 0; o < old.ServiceCount(); ++o) {
                const ServiceInfo before = old.Service(o);
                if (before.ServiceId() != service.ServiceId()) continue;
                bool any = false;
                for (int r = 0; r < service.RecordCount(); ++r) {
                    const PidInfo rec = service.Record(r);
                    bool known = false;
                    for (int q = 0; q < before.RecordCount() && !known; ++q)
                        known = before.Record(q).Pid() == rec.Pid();
                    rec.SetNew(!known);
                    any = any || !known;
                }
                service.SetHasNewPids(any);
            }
        }
        const PidRateBlock l = PidRatesOf(0, i);
        const PidRateBlock oldList(t.pidRatesPrevious[i].bytes);
        // With no earlier list there is nothing to compare with, and every PID would come out as
        // new.
        if (oldList.StoredCount() == 0) continue;
        for (int k = 0; k < l.Count(); ++k) {
            bool known = false;
            for (int q = 0; q < oldList.Count() && !known; ++q)
                known = oldList.Entry(q).Pid() == l.Entry(k).Pid();
            l.Entry(k).SetNew(!known);
        }
    }
}

void CopyStreamInfoToViews(int outputs) {
    ProjectTables& t = Project();
    // View o belongs to output o + 1: four outputs fill views 0 to 2, two fill only view 0, and
    // one fills none. The limit of three keeps the index inside the view tables.
    for (int o = 0; o + 1 < outputs && o < 3; ++o) {
        std::memcpy(t.streamInfoViews[o], t.streamInfo, sizeof t.streamInfo);
        std::memcpy(t.pidRateViews[o], t.pidRates, sizeof t.pidRates);
    }
}

}  // namespace koprana
