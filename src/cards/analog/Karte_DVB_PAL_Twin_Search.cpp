// The channel search of the digital-to-PAL twin editor and the choices of program, audio and
// subtitle streams, for channel A or B (bit 7 on every sub-command of channel B).
#include <algorithm>

#include "cards/analog/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/digital/PalEditorParts.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/PalTwinTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

using namespace paltwin;

namespace {

// One round of polling waits about 29 seconds at most: polls 1 to 11 take 1.5 s each (16.5 s),
// polls 12 to 16 take 2.5 s each (12.5 s).
constexpr int kPolls = 16;
// A card that reported programs and then counts none is polled again this often before the
// search gives up: such a card would otherwise keep the search going for ever.
constexpr int kCountRestarts = 3;

void ShowNoPrograms(Window* w) {
    MessageBox(w,
               "No program streams!\n\nPlease check the Input-Signal and the parameters of the "
               "transponder!",
               "Channel search failed!", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// Puts the display back to idle. SearchChannel leaves through here on failure and on success
// alike; an exit that skipped it would leave the progress bar and status line standing.
void Karte_DVB_PAL_Twin_Sheet::SearchEnd() {
    QuietDeviceStatus = 0;
    SetStatusLine("");
    SetProgress(0);
}

// Runs the whole search inside one call: store the pages, start the search, poll for a program
// count, read the names, then tune to one program. The name list found_ is shared by both channels
// and holds the latest search only.
void Karte_DVB_PAL_Twin_Sheet::SearchChannel(int channel) {
    Karte_DVB_PAL_Twin_Page& page = Page(channel);
    // From here on OnFinalStep no longer prompts for a search, even if this one fails.
    searchHint_ = false;
    if (StorePages() == 0) return SearchEnd();
    if (WaitWhileServiceMissing(0, 0) != 1) return SearchEnd();
    if (Project().cardStatus[CurrentUnit].StatusByte(CurrentCard, channel) & 0x02) {
        MessageBox(this, "The channel search stopped!", "No Input-Signal!",
                   MB_OK | MB_ICONEXCLAMATION);
        ShowChannelStatus(0);
        ShowChannelStatus(1);
        return SearchEnd();
    }
    SetStatusLine("Channel searching...");
    SetProgress(10);
    // The current program name is read into a local buffer before the search starts, so that the
    // same program can be picked out of the new list afterwards.
    uint8_t tuned[kTextWidth] = {};
    if (ReadProgramName(channel, tuned, 0, false) != 1) return SearchEnd();
    PalReceiver rx = Receiver(channel);
    if (rx.Send(0x10) != 0) return SearchEnd();
    if (ProgressBar* bar = Progress()) bar->SetStep(2);
    DelayMs(1500);

    bool found = false;
    int count = 0;
    for (int restarts = 0;; ++restarts) {
        {
            QuietStatusScope quiet;
            for (int poll = 1; poll <= kPolls; ++poll) {
                StepProgressIfBelow(Progress(), 50);
                // A failed or busy poll is "not yet".
                if (rx.Send(0x02) == 0 && subcmd::Data(0) > 0) {
                    // The poll only shows that programs are turning up. The count that is used is
                    // read again after this pause.
                    DelayMs(1000);
                    found = true;
                    break;
                }
                DelayMs(poll >= 12 ? 2500 : 1500);
            }
        }
        if (!found) {
            ShowNoPrograms(this);
            return SearchEnd();
        }
        SetProgress(35);
        if (rx.Send(0x02) != 0) return SearchEnd();
        count = subcmd::Data(0);
        if (count > 0) break;
        // With three restarts allowed, a count of 0 is accepted in rounds 0, 1 and 2 and ends the
        // search in round 3, the fourth.
        if (restarts == kCountRestarts) {
            ShowNoPrograms(this);
            return SearchEnd();
        }
    }

    programCount_ = count;
    DelayMs(1000);
    found_.clear();
    SetStatusLine("Reading of program names...");
    if (ProgressBar* bar = Progress()) bar->SetStep(1);
    rx.nameWaitMs = 100;
    rx.unknownWaitMs = 250;
    if (rx.ReadProgramNames(count, found_, Progress(), 90, true, 10) != 1) return SearchEnd();

    ComboBox& programs = page.Combo(IDC_DPTP_PROGRAMS);
    PalReceiver::FillProgramList(programs, found_);
    for (int id : {IDC_DPTP_PROGRAMS, IDC_DPTP_SUBTITLES, IDC_DPTP_AUDIO})
        page.GetDlgItem(id)->EnableWindow(true);
    // Only the low three bits hold the mode, and values 5 to 7 use a second audio stream: 0x0D
    // gives 5, so the second list is enabled if the card type has dual audio.
    const bool twoPids = (Record().U8(PalTwinChannel(channel).audioMode) & 7) > 4;
    page.GetDlgItem(IDC_DPTP_AUDIO2)->EnableWindow(Kind().dualAudio && twoPids);
    // The name from the card is Windows-1252 and is converted to UTF-8 before the comparison.
    // Without an exact match the first entry is selected.
    const int entry = paledit::ExactEntry(programs, Cp1252ToUtf8(FieldText(tuned, kTextWidth)));
    SetProgress(95);
    programs.SetCurSel(std::max(entry, 0));
    DelayMs(1000);
    if (count == 1) DelayMs(5000);
    // No program with a name: the card's first one, not a number it never gave.
    const int number = std::max(1, PalReceiver::ProgramNumberOf(programs, programs.GetCurSel()));
    if (rx.Send(0x01, static_cast<uint8_t>(number)) != 0) return SearchEnd();
    DelayMs(400);
    // The result is not checked: the program is already selected, so the status is shown either
    // way.
    WaitWhileServiceMissing(1, channel);
    ShowChannelStatus(0);
    ShowChannelStatus(1);
    RefreshActiveStatus();
    page.Invalidate();
    page.searchDone = true;
    programs.ShowDropDown(true);
    SearchEnd();
}

// Selects the program on the card first, because the subtitle and audio lists filled afterwards
// belong to it. A failed step returns at once and leaves the lists filled so far in place.
void Karte_DVB_PAL_Twin_Sheet::ChooseProgram(int channel) {
    Karte_DVB_PAL_Twin_Page& page = Page(channel);
    CardRecord& r = Record();
    const PalTwinFields& f = PalTwinChannel(channel);
    ComboBox& programs = page.Combo(IDC_DPTP_PROGRAMS);
    // The entry's own program number: names the card left empty are not listed, so the
    // position in the list is not the number.
    const int number = PalReceiver::ProgramNumberOf(programs, programs.GetCurSel());
    if (number == 0) return;  // the stored name, which no search of this dialog gave
    const int mode = r.U8(f.audioMode) & 7;
    PalReceiver rx = Receiver(channel);
    if (rx.Send(0x01, static_cast<uint8_t>(number)) != 0) return;
    DelayMs(500);
    // Waits up to 5 seconds (ten times 500 ms) for a non-zero answer. Running out of attempts is
    // no error; the lists are then filled anyway.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (rx.Send(0x08) != 0) return;
        if (subcmd::Data(0) != 0) break;
        DelayMs(500);
    }
    if (rx.FillSubtitleList(page.Combo(IDC_DPTP_SUBTITLES)) != 1) return;
    DelayMs(200);
    ComboBox& audio = page.Combo(IDC_DPTP_AUDIO);
    ComboBox& audio2 = page.Combo(IDC_DPTP_AUDIO2);
    if (rx.FillAudioList(audio, 0, false) != 1) return;
    // The second list is a copy of the first, which saves asking the card again.
    audio2.ResetContent();
    for (int i = 0; i < audio.GetCount(); ++i) audio2.AddString(audio.GetText(i));
    audio2.SetCurSel(0);
    page.GetDlgItem(IDC_DPTP_AUDIO2)->EnableWindow(mode > 4);
    DelayMs(200);
    // Updates the flags in the record that ShowIndicators displays at the end.
    if (ReadServiceFlags(channel, r.U8(f.serviceFlags)) != 1) return;
    DelayMs(200);
    // Audio streams count from 1, so this picks the first one.
    if (rx.Send(0x0A, 1) != 0) return;
    DelayMs(250);
    if (Extended(kItemChannelBlockRead, static_cast<uint8_t>(channel)) != 1) return;
    WaitWhileServiceMissing(1, channel);
    ShowChannelStatus(channel);
    paledit::ShowIndicators(page, r.U8(f.serviceFlags));
    page.Invalidate();
}

void Karte_DVB_PAL_Twin_Sheet::ChooseAudio(int channel) {
    Karte_DVB_PAL_Twin_Page& page = Page(channel);
    const int first = page.Combo(IDC_DPTP_AUDIO).GetCurSel();
    if (first < 0) return;
    // Built by hand because a dual-audio card takes both stream numbers in one request. Entries 2
    // and 0 are sent as 3 and 1; no selection in the second list also counts as stream 1.
    subcmd::Begin(static_cast<uint8_t>(channel ? 0x8A : 0x0A));
    subcmd::Put(static_cast<uint8_t>(first + 1));
    if (Kind().dualAudio)
        subcmd::Put(static_cast<uint8_t>(std::max(page.Combo(IDC_DPTP_AUDIO2).GetCurSel(), 0) + 1));
    if (subcmd::Send(CurrentUnit, CurrentCard, this) != 0) return;
    DelayMs(250);
    Extended(kItemChannelBlockRead, static_cast<uint8_t>(channel));
}

// Entry 0 means no subtitles and only sends the switch 0x0E with 0. Another entry sends its
// position as the stream number first, without adding 1, and then switches subtitles on.
void Karte_DVB_PAL_Twin_Sheet::ChooseSubtitle(int channel) {
    const int s = Page(channel).Combo(IDC_DPTP_SUBTITLES).GetCurSel();
    if (s < 0) return;
    PalReceiver rx = Receiver(channel);
    if (s != 0 && rx.Send(0x0D, static_cast<uint8_t>(s)) != 0) return;
    if (rx.Send(0x0E, s != 0 ? 1 : 0) != 0) return;
    DelayMs(250);
    Extended(kItemChannelBlockRead, static_cast<uint8_t>(channel));
}

}  // namespace koprana
