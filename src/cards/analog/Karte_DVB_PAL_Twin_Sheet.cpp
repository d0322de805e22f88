/*
 * Moves the settings of a two-channel digital-to-PAL card between the card, its record and the
 * editor's pages. ReadExtras brings the card's values into the record and ShowRecord puts them on
 * the pages; StorePages collects the pages again, ProgramTransfers sends the record's blocks and
 * ReadBack waits for the services and fetches the channel blocks. Both channels share one record
 * and the global current unit and card. User actions on the pages arrive as flags, which TickWork
 * carries out one per call. Most steps report success as 1, but some of the helper requests return
 * 0 for it, so each check has to match its call.
 */
#include "cards/analog/Karte_DVB_PAL_Twin_Sheet.h"

#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/digital/PalEditorParts.h"
#include "cards/digital/PalTwinChecks.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "resources/PalTwinTemplates.h"
#include "satdb/TransponderMatch.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

using namespace paltwin;

namespace {

CardEditorPlan TwinPalPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_DPT_READ;
    plan.ids.program = IDC_DPT_PROGRAM;
    plan.ids.reset = IDC_DPT_RESET;
    plan.ids.statusLine = IDC_DPT_STATUS_LINE;
    plan.ids.progress = IDC_DPT_PROGRESS;
    plan.ids.typeLabel = IDC_DPT_TYPE;
    plan.ids.versionLabel = IDC_DPT_VERSION;
    // The level dialog opens from page A's button.
    plan.levelDialog = LevelDialog::RfLevel;
    plan.sheet = true;
    plan.sheetX = 5;
    plan.sheetY = 75;
    plan.readCheck = ReadCheck::CardInfo;
    plan.programCheck = ProgramCheck::InstalledCard;
    plan.compareTypeBytesOnly = true;
    plan.versionIntoIdent = true;
    plan.replacements = true;
    plan.collectAfterUnitSettings = true;
    plan.storedText = true;
    plan.clearQuietStatus = true;
    // ReadExtras moves the bar on from 50 to 100, so the values for the start of a read stay below
    // 50.
    plan.readStart = 10;
    plan.readBeforeCheck = 20;
    plan.programStart = 20;
    plan.programAfterIdentify = 30;
    plan.programBeforeCheck = 45;
    plan.programAfterCheck = 50;
    plan.programBeforeWrite = 60;
    plan.restartFirstMs = 2000;
    plan.restartProgress = 85;
    plan.restartSecondMs = 3000;
    // Output labels and the transponder match come with the record, inside the reads.
    plan.outputs = 0;
    return plan;
}

// A type that is not in the table is treated as type 212, so the caller gets a usable entry in
// that case too. The fallback is dereferenced unchecked: the table must keep its entry for 212.
const PalTwinType& KindOfCurrentCard() {
    const PalTwinType* kind = FindPalTwinType(Card(CurrentUnit, CurrentCard).Type());
    return kind ? *kind : *FindPalTwinType(212);
}

}  // namespace

Karte_DVB_PAL_Twin_Sheet::Karte_DVB_PAL_Twin_Sheet()
    : CardEditor(kKarteDvbPalTwinTemplate, TwinPalPlan()),
      kind_(&KindOfCurrentCard()),
      pageA_(*this, 0),
      pageB_(*this, 1) {
    OnCommand(IDC_DPT_SIGNAL_QUALITY, [this] { OnSignalQuality(); });
}

// ShowStatus writes into controls of the pages, so it has to come after the base class has set up
// the dialog.
bool Karte_DVB_PAL_Twin_Sheet::OnInitDialog() {
    CardEditor::OnInitDialog();
    ShowStatus();
    return true;
}

// Any index other than 0 gives channel B, including the third page of the ASI cards.
int Karte_DVB_PAL_Twin_Sheet::ActiveChannel() const {
    return Sheet()->GetActiveIndex() == 0 ? 0 : 1;
}

// Clears the flags first, so that TickWork does not carry out a request left from before. The
// order of the pages matters: other methods take index 0 for channel A and index 1 for channel B,
// so the ASI page has to come last.
void Karte_DVB_PAL_Twin_Sheet::AddPages(PropertySheet& sheet) {
    for (bool& f : pageA_.flags) f = false;
    for (bool& f : pageB_.flags) f = false;
    sheet.AddPage(pageA_);
    sheet.AddPage(pageB_);
    if (Kind().output == PalTwinOutput::Asi) sheet.AddPage(asi_);
}

void Karte_DVB_PAL_Twin_Sheet::RenameTabs(PropertySheet& sheet) {
    sheet.SetTabText(1, "Channel B");
}

void Karte_DVB_PAL_Twin_Sheet::PrepareFields() {
    // The listed types start without the hint, so OnFinalStep does not ask for a channel search
    // after programming them.
    searchHint_ = !IsOneOf(Type(), {91, 92, 129, 216, 217, 222, 223});
    ciFitted_ = false;
    programCount_ = 0;
    const std::string spare = ActiveSpareCaption(CurrentUnit, CurrentCard);
    if (!spare.empty()) SetWindowText(spare);
}

void Karte_DVB_PAL_Twin_Sheet::ShowRecord() {
    pageA_.Fill();
    pageB_.Fill();
    if (Kind().output == PalTwinOutput::Asi) asi_.Fill();
}

int Karte_DVB_PAL_Twin_Sheet::StorePages() {
    // If the pages cannot be collected, none of the Store calls is made, and SearchChannel gives
    // up on the 0.
    if (CollectAllPages() != 1) return 0;
    pageA_.Store();
    pageB_.Store();
    // Byte 34 of these cards is the ASI routing: it is written last.
    if (Kind().output == PalTwinOutput::Asi) asi_.Store();
    return 1;
}

void Karte_DVB_PAL_Twin_Sheet::ShowChannelStatus(int channel) {
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    // Without a valid mark there is no status to show, and the page keeps the texts it has.
    if (status.ValidMark(CurrentCard, channel) == 0) return;
    Page(channel).ShowStatusTexts(status.StatusByte(CurrentCard, channel));
}

void Karte_DVB_PAL_Twin_Sheet::RefreshActiveStatus() {
    ShowChannelStatus(ActiveChannel());
}

void Karte_DVB_PAL_Twin_Sheet::ShowStatus() {
    ShowChannelStatus(0);
    ShowChannelStatus(1);
    RefreshActiveStatus();
}

// Fills the record step by step and returns 0 at the first failure, leaving what was read so far
// in it. Channel A is read completely before channel B.
int Karte_DVB_PAL_Twin_Sheet::ReadExtras() {
    CardRecord& r = Record();
    const int unit = CurrentUnit, slot = CurrentCard;
    const PalTwinType& k = Kind();
    const bool fm = k.output == PalTwinOutput::Fm, asiOut = k.output == PalTwinOutput::Asi;
    const int got =
        DeviceRequest(unit, r.Bytes() + CardRecord::kType, this, 0x00, slot, CurrentBusAddress());
    // Only an absent card gets its own message here; other errors just end the read.
    if (got == result::kCardNotPresent) ShowCardNotAddressable(this);
    if (got != 0) return 0;
    SetProgress(50);
    if (!fm && !asiOut) {
        // Named by the column the output lists look the labels up in again (PAL outputs: the
        // vision carriers, the rows' first column).
        OutputChannelText(0, unit, slot, UsesFirstNames(r, 0) ? 0 : 1);
        OutputChannelText(1, unit, slot, UsesFirstNames(r, 1) ? 0 : 1);
    }
    if (k.input == PalTwinInput::Satellite) {
        MatchCardTransponder(0, 1);
        MatchCardTransponder(1, 1);
    }
    SetProgress(60);
    const PalTwinFields& a = PalTwinChannel(0);
    const PalTwinFields& b = PalTwinChannel(1);
    if (ReadProgramName(0, r.Bytes() + a.programName, 0, false) != 1) return 0;
    if (ReadServiceFlags(0, r.U8(a.serviceFlags)) != 1) return 0;
    SetProgress(70);
    if (!fm) {
        if (ReadStreamInfo(0) != 1 || ReadTvNorm(0) != 1) return 0;
        // Only the answer 2 stops a read, while ProgramTransfers stops on anything but 0.
        if (CheckChannelATransportOption(unit, this, slot) == 2) return 0;
        DelayMs(300);
        ciFitted_ = false;
        // The query has three outcomes: 0 is a failed request and ends the read, 1 means fitted,
        // and other values mean not fitted. The field is cleared beforehand, so a failure leaves
        // it false.
        const int ci = QueryCiExpansion(unit, this, slot);
        if (ci == 0) return 0;
        ciFitted_ = ci == 1;
    } else if (Extended(0xB0) != 1 || Extended(0xB1) != 1) {
        return 0;
    }
    if (k.dualAudio || k.input == PalTwinInput::AudioVideo) {
        if (Extended(0xAA) != 1) return 0;
        // The mark tells ProgramTransfers that the record already holds this block, so it can
        // write it without reading it first. kOptionsRead below works the same way.
        r.U8(kSoundStandardRead) = 1;
    }
    SetProgress(75);
    if (!asiOut) {
        if (Extended(kItemParameterBlockRead) != 1 || Extended(0x24) != 1) return 0;
        r.U8(kOptionsRead) = 1;
    }
    SetProgress(80);
    if (ReadProgramName(1, r.Bytes() + b.programName, 0, false) != 1) return 0;
    if (ReadServiceFlags(1, r.U8(b.serviceFlags)) != 1) return 0;
    if (!fm && (ReadStreamInfo(1) != 1 || ReadTvNorm(1) != 1)) return 0;
    // Success is 0 here, unlike the neighbouring reads, which return 1.
    if (ReadRfLevelAdjust(this, unit, slot) != 0) return 0;
    SetProgress(100);
    return WaitWhileServiceMissing(0, 0);
}

// Sends the blocks that depend on the card type and returns 1 only if all of them went through. A
// block is written only after it has been read from the card once, so blocks without their mark
// are fetched first. A failure stops the sequence, and blocks already sent stay on the card.
int Karte_DVB_PAL_Twin_Sheet::ProgramTransfers() {
    CardRecord& r = Record();
    const int unit = CurrentUnit, slot = CurrentCard;
    const PalTwinType& k = Kind();
    if (r.U8(CardRecord::kReadMark) == 0 && ReadRfLevelAdjust(this, unit, slot) != 0) return 0;
    if (CheckChannelATransportOption(unit, this, slot) != 0) return 0;
    if (k.dualAudio || k.input == PalTwinInput::AudioVideo) {
        if (r.U8(kSoundStandardRead) == 0) {
            if (Extended(0xAA) != 1) return 0;
            r.U8(kSoundStandardRead) = 1;
        }
        if (Extended(0xAB) != 1) return 0;
    }
    SetProgress(55);
    if (k.output != PalTwinOutput::Fm) {
        if (WriteTvNorm(0) != 1 || WriteTvNorm(1) != 1) return 0;
    } else {
        // This is a notice only, and the transfer goes on after it. Version 0x10 brings it up,
        // 0x11 does not.
        if (Project().unitInfo[unit].cards[slot].SoftwareVersion() < 0x11)
            MessageBox(this,
                       "For the correct setting of the  Audio-Hub\n\nplease update the board to "
                       "version xx.11 or higher!",
                       cardtext::kInformation, MB_OK | MB_ICONEXCLAMATION);
        if (Extended(0xB2) != 1 || Extended(0xB3) != 1) return 0;
        DelayMs(500);
    }
    DelayMs(100);
    if (k.output != PalTwinOutput::Asi) {
        if (r.U8(kOptionsRead) == 0) {
            if (Extended(kItemParameterBlockRead) != 1 || Extended(0x24) != 1) return 0;
            r.U8(kOptionsRead) = 1;
        }
        if (Extended(0x23) != 1 || Extended(0x25) != 1) return 0;
    }
    for (int channel = 0; channel < 2; ++channel) {
        const size_t at = PalTwinChannel(channel).streamInfo;
        // The channel block is written only if both of the first two stream info bytes are
        // non-zero. With 0x21 and 0x00, for example, the channel is skipped, which does not count
        // as a failure.
        if (r.U8(at) != 0 && r.U8(at + 1) != 0 &&
            Extended(kItemChannelBlockWrite, static_cast<uint8_t>(channel)) != 1)
            return 0;
    }
    return 1;
}

// Audio/video cards only wait for both channels and have no channel block fetched. For the others
// both waits must succeed before the blocks are read, A before B.
int Karte_DVB_PAL_Twin_Sheet::ReadBack() {
    SetProgress(100);
    if (Kind().input == PalTwinInput::AudioVideo)
        return WaitWhileServiceMissing(0, 0) == 1 && WaitWhileServiceMissing(0, 1) == 1 ? 1 : 0;
    if (WaitWhileServiceMissing(1, 0) != 1 || WaitWhileServiceMissing(1, 1) != 1) return 0;
    return Extended(kItemChannelBlockRead, 0) == 1 && Extended(kItemChannelBlockRead, 1) == 1 ? 1
                                                                                              : 0;
}

void Karte_DVB_PAL_Twin_Sheet::OnFinalStep(Command command, bool ok) {
    // A read that broke off may have changed part of the record already, so the pages are filled
    // again to agree with it.
    if (command == Command::Read && !ok) {
        ShowRecord();
        RefreshActiveStatus();
    }
    if (command != Command::Program || !ok) return;
    // The hint to search, once, for the channel of the page shown (the ASI page counts as
    // channel B).
    const int channel = ActiveChannel();
    const uint8_t status = Project().cardStatus[CurrentUnit].StatusByte(CurrentCard, channel);
    const bool active = !(Record().U8(PalTwinChannel(channel).flags) & kInactive);
    // All three conditions must hold: status bit 0x04 set, the channel not inactive, and the hint
    // still pending. A status of 0x06 passes the first test, 0x02 does not.
    if ((status & 0x04) && active && searchHint_)
        MessageBox(this, "Please start the channel search to select a program stream!",
                   "Information", MB_OK | MB_ICONINFORMATION);
    // Cleared even if no message was shown, so only the first successful programming can bring the
    // hint up.
    searchHint_ = false;
}

// Ignored while the editor is busy. The status texts of both channels are shown again after the
// dialog closes, whichever of them was measured.
void Karte_DVB_PAL_Twin_Sheet::OnSignalQuality() {
    if (Busy()) return;
    BitfehlermessungDlg dialog;
    // Channel B's quality only from page B: the ASI page measures channel A.
    dialog.m_Input = Sheet()->GetActiveIndex() == 1 ? 1 : 0;
    dialog.DoModal(this);
    ShowChannelStatus(0);
    ShowChannelStatus(1);
    pageA_.Invalidate();
    pageB_.Invalidate();
}

// Carries out at most one flag per call and then returns true. Channel A goes first, and within a
// channel the order of the enum decides: with RDS pending on A and a search on B, the RDS editor
// opens in this tick and the search waits for a later one.
bool Karte_DVB_PAL_Twin_Sheet::TickWork() {
    using P = Karte_DVB_PAL_Twin_Page;
    for (int channel = 0; channel < 2; ++channel) {
        P& page = Page(channel);
        for (int flag = 0; flag < P::kFlagCount; ++flag) {
            if (!page.flags[flag]) continue;
            // Cleared before the handler runs, so a request raised again during its waits is kept
            // for a later tick instead of being lost.
            page.flags[flag] = false;
            switch (flag) {
                case P::kInputChannel: page.OnInputChannelChosen(); break;
                case P::kSearch: SearchChannel(channel); break;
                case P::kProgram: ChooseProgram(channel); break;
                case P::kAudio: ChooseAudio(channel); break;
                case P::kSubtitle: ChooseSubtitle(channel); break;
                case P::kRds: page.OnEditRds(); break;
                case P::kAudioMode: page.OnAudioModeChanged(); break;
                default: break;
            }
            return true;
        }
    }
    // Reached only when no flag was pending on either page, so the mode change waits until the
    // other requests are done.
    if (pageB_.operatingModeChanged) {
        pageB_.operatingModeChanged = false;
        pageB_.OnOperatingModeChanged();
    }
    // Done only while page A is shown; otherwise each idle tick would overwrite what is being
    // entered on page B.
    if (Sheet()->GetActiveIndex() == 0) FollowChannelA();
    return false;
}

// Copies the RF filter to channel B in every case, but the frequency only if the record's first
// label is "free" and the type is neither 228 nor 229. With a spacing of 8 MHz, 4712 tenths on A
// become "479,2" on B.
void Karte_DVB_PAL_Twin_Sheet::FollowChannelA() {
    ComboBox& rfB = pageB_.Combo(IDC_DPTP_RF_FILTER);
    rfB.SetCurSel(pageA_.Combo(IDC_DPTP_RF_FILTER).GetCurSel());
    if (Record().Label(0) != "free" || IsOneOf(Type(), {228, 229})) return;
    // A's frequency as its store will keep it ("471,25" is 471,2 MHz), so B lies exactly one
    // spacing away from what channel A is programmed with.
    pageB_.SetOutputFrequencyText(
        FollowingOutputText(StoredFrequencyTenths(pageA_.OutputFrequencyText())));
}

}  // namespace koprana
