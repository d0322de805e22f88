/*
 * Drives the editor dialog of the satellite receiver cards of types 102 and 104, moving settings
 * between the controls, the project's card record and the card itself. QpskPalPlan gives the
 * CardEditor frame its control ids and step values, and the frame calls the overrides here to
 * show, collect, read and program the record. Requests beyond the record go through a PalReceiver:
 * Send returns 0 on success and the answer is then picked up from subcmd::Data, so it has to be
 * used before the next Send. The channel search fills found_, and the program list can only tune
 * what that vector holds. Each read of the record is followed by OnRecordRead, which publishes the
 * status and puts the TV norm back.
 */
#include "cards/digital/Karte_QPSK_PAL.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/RDS_InfomationenDlg.h"
#include "cards/digital/PalEditorParts.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/QpskPalTemplate.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

using paledit::ExactEntry;
using paledit::RecordText;

namespace {

// Byte offsets in the card record. The four texts lie back to back, each kTextWidth bytes wide:
// 852 + 21 = 873, then 894 and 915, so a longer write would run into the next text.
constexpr size_t kFlags = 29, kServiceFlags = 32, kAudioMode = 34, kAudioLevel = 35, kStatus = 39,
                 kProgramName = 852, kSubtitleText = 873, kAudioText = 894, kRdsName = 915,
                 kTextWidth = 21;
// The offset is looked up for type 104, and this one value is used whichever type is open.
const size_t kTvNorm = TvNormOffset(104, 0);
// Bits of the kFlags byte. kInactive is the inverse of the "active" check box; kRemotePowering has
// no control in this dialog and must survive a collect.
constexpr uint8_t kInactive = 0x10, kRemotePowering = 0x08;
// Indexed by the entry of the Viterbi list, so the order must match the strings in FillLists:
// entry 0 "auto" is 0x00, entry 2 "2/3" is 0x23, entry 5 "7/8" is 0x78.
constexpr uint8_t kViterbiCodes[] = {0x00, 0x12, 0x23, 0x34, 0x56, 0x78};

// The step values interlock with the SetProgress calls below: reading uses 30, 60 and 70 before
// ReadExtras sets 80 and 85, and programming uses 20 to 50 before ProgramTransfers sets 55 and 60.
// Changing one side alone can make the bar jump back.
CardEditorPlan QpskPalPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_QP_READ;
    plan.ids.program = IDC_QP_PROGRAM;
    plan.ids.reset = IDC_QP_RESET;
    plan.ids.statusLine = IDC_QP_STATUS_LINE;
    plan.ids.progress = IDC_QP_PROGRESS;
    plan.ids.typeLabel = IDC_QP_TYPE;
    plan.ids.versionLabel = IDC_QP_VERSION;
    plan.ids.statusCode = IDC_QP_STATUS_CODE;
    plan.ids.statusMessage = IDC_QP_STATUS_MESSAGE;
    plan.ids.statusAdvice = IDC_QP_STATUS_ADVICE;
    plan.readCheck = ReadCheck::Record;
    plan.programCheck = ProgramCheck::InstalledCard;
    plan.compareTypeBytesOnly = true;
    plan.versionIntoIdent = true;
    plan.collectAfterUnitSettings = true;
    plan.storedText = true;
    plan.readStart = 30;
    plan.readBeforeCheck = 60;
    plan.readAfterCheck = 70;
    plan.programStart = 20;
    plan.programAfterIdentify = 30;
    plan.programBeforeCheck = 45;
    plan.programAfterCheck = 50;
    plan.restartFirstMs = 2000;
    plan.restartProgress = 85;
    plan.restartSecondMs = 2000;
    plan.outputs = 0;  // Read card names the output itself ("FM" on type 102)
    // The PAL output of type 104 is on a channel's vision carrier: the rows' first names and
    // frequencies.
    plan.outputNameFlag = 0;
    plan.transponderMatchMode = 1;
    return plan;
}

// Answer data bytes from..count-1 as text, at most `max` characters.
std::string AnswerText(size_t from, size_t max) {
    std::string text;
    for (size_t i = from; i < subcmd::AnswerDataCount() && text.size() < max; ++i) {
        // A zero byte ends the text before the count or `max` does. An answer too short to reach
        // `from` gives an empty text.
        if (subcmd::Data(i) == 0) break;
        text += static_cast<char>(subcmd::Data(i));
    }
    return text;
}

}  // namespace

Karte_QPSK_PAL::Karte_QPSK_PAL() : CardEditor(kKarteQpskPalTemplate, QpskPalPlan()) {
    On(IDC_QP_PROGRAMS, Notify::SelChange, [this] { OnSelectProgram(); });
    On(IDC_QP_SUBTITLES, Notify::SelChange, [this] { OnSelectSubtitle(); });
    On(IDC_QP_AUDIO, Notify::SelChange, [this] { OnSelectAudio(); });
    OnCommand(IDC_QP_SEARCH, [this] { OnChannelSearch(); });
    OnCommand(IDC_QP_SIGNAL_QUALITY, [this] { OnSignalQuality(); });
    OnCommand(IDC_QP_RDS, [this] { OnRdsInformation(); });
}

int Karte_QPSK_PAL::Type() const {
    return Record().Type();
}

// Looks at the version noted for the installed card, not at the record, so the result depends on
// the last identification of this slot. It gates requests 0x20 and 0x21 and the stream texts and
// lists.
bool Karte_QPSK_PAL::NewFirmware() const {
    return Project().unitInfo[CurrentUnit].cards[CurrentCard].SoftwareVersion() >= 0x12;
}

PalReceiver Karte_QPSK_PAL::Receiver() {
    PalReceiver rx(this, 0);
    rx.nameWaitMs = 0;
    return rx;
}

// tvNorm_ is taken from the record before the base class starts, so that OnRecordRead has a real
// value to put back from the first read on.
bool Karte_QPSK_PAL::OnInitDialog() {
    tvNorm_ = Record().U8(kTvNorm);
    CardEditor::OnInitDialog();
    ShowStatusTexts(true);
    return true;
}

// The entry order is part of the stored format: the audio mode and TV norm are saved as the bare
// entry index, the Viterbi rate through kViterbiCodes. Reordering a list changes what
// CollectRecord writes.
void Karte_QPSK_PAL::FillLists() {
    FillInputCombo(Ctrl<ComboBox>(IDC_QP_SAT_INPUT));
    for (const char* e : {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"})
        Ctrl<ComboBox>(IDC_QP_VITERBI).AddString(e);
    FillLevelCombo(Ctrl<ComboBox>(IDC_QP_AUDIO_LEVEL), 1);
    for (const char* e : {"Mono", "Stereo", "Joint Stereo"})
        Ctrl<ComboBox>(IDC_QP_AUDIO_MODE).AddString(e);
    FillTvNormCombo(Ctrl<ComboBox>(IDC_QP_TV_NORM));
}

void Karte_QPSK_PAL::PrepareFields() {
    for (int id : {IDC_QP_SAT_FREQUENCY, IDC_QP_SAT_INPUT, IDC_QP_SYMBOL_RATE, IDC_QP_VITERBI,
                   IDC_QP_OUTPUT_FREQUENCY})
        GetDlgItem(id)->EnableWindow(true);
}

// Type 102 hides the TV norm, subtitle and audio stream controls and shows the RDS button instead;
// type 104 does the reverse.
void Karte_QPSK_PAL::ShowRecord() {
    CardRecord& r = Record();
    const bool fm = Type() == 102;
    ShowTypeName();
    GetDlgItem(IDC_QP_AUDIO_MODE)->EnableWindow(!fm);
    for (int id : {IDC_QP_TV_NORM_LABEL, IDC_QP_TV_NORM, IDC_QP_SUBTITLE_LABEL, IDC_QP_SUBTITLES,
                   IDC_QP_AUDIO_LABEL, IDC_QP_AUDIO})
        GetDlgItem(id)->ShowWindow(fm ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_QP_RDS)->ShowWindow(fm ? SW_SHOW : SW_HIDE);
    SetDlgItemText(IDC_QP_PACKET, RecordText(r, 0));
    ShowVersion();

    std::string text;
    FormatRecordFrequency(text, 0);
    SetDlgItemText(IDC_QP_SAT_FREQUENCY, text);
    ShowInputSelection(Ctrl<ComboBox>(IDC_QP_SAT_INPUT), 0);
    CheckDlgButton(IDC_QP_ACTIVE, (r.U8(kFlags) & kInactive) ? BST_UNCHECKED : BST_CHECKED);
    FormatStoredFrequency(0, text, 1);
    SetDlgItemText(IDC_QP_SYMBOL_RATE, text);
    SelectFecCombo(Ctrl<ComboBox>(IDC_QP_VITERBI), 0, 1);
    SetDlgItemText(IDC_QP_OUTPUT_CHANNEL, Cp1252ToUtf8(r.Label(0)));
    // The output frequency is a BCD pair with the high byte at 37 and the low byte at 36; the type
    // decides how it is formatted.
    text = FormatBcdFrequency(r.U8(37), r.U8(36), fm);
    if (UnlockFieldSwitch) text += '0';
    SetDlgItemText(IDC_QP_OUTPUT_FREQUENCY, text);

    paledit::ShowAudioLevel(*this, r);
    // A mode the list lacks selects nothing (and the store then keeps the byte).
    const int mode = r.U8(kAudioMode);
    // Type 102 shows "Stereo" in a disabled list. This is display only, as CollectRecord does not
    // store the mode for that type.
    Ctrl<ComboBox>(IDC_QP_AUDIO_MODE).SetCurSel(fm ? 1 : (mode <= 2 ? mode : -1));
    Ctrl<ComboBox>(IDC_QP_TV_NORM).SetCurSel(r.U8(kTvNorm) == 1 ? 1 : 0);

    paledit::ShowProgramTexts(*this, r, false, programCount_ != 0);
    Invalidate();
}

// The reverse of ShowRecord. List selections that are missing leave the audio mode and TV norm
// bytes untouched.
int Karte_QPSK_PAL::CollectRecord() {
    CardRecord& r = Record();
    const bool fm = Type() == 102;
    PutField(r.Bytes(), kTextWidth, Utf8ToCp1252(GetDlgItemText(IDC_QP_PACKET)));
    std::string frequency = GetDlgItemText(IDC_QP_SAT_FREQUENCY);
    StoreBcdFrequency(frequency, 0);
    // Clears all bits but remote powering before the check box is applied. With 0x1A stored the
    // byte becomes 0x08, and 0x18 if the output is switched off.
    r.U8(kFlags) &= kRemotePowering;
    if (IsDlgButtonChecked(IDC_QP_ACTIVE) != BST_CHECKED) r.U8(kFlags) |= kInactive;
    StoreInputSelection(Ctrl<ComboBox>(IDC_QP_SAT_INPUT), 0);
    std::string rate = GetDlgItemText(IDC_QP_SYMBOL_RATE);
    NormaliseSymbolRateText(rate);
    StoreBcdValue(rate, 0, 1);
    const int viterbi = Ctrl<ComboBox>(IDC_QP_VITERBI).GetCurSel();
    // Without a valid selection the rate is stored as 0x34, the code of "3/4".
    r.U8(42) = viterbi >= 0 && viterbi < 6 ? kViterbiCodes[viterbi] : 0x34;
    std::string output = GetDlgItemText(IDC_QP_OUTPUT_FREQUENCY);
    FormatFrequencyText(output, r.Bytes() + 37, fm ? 1 : 0);
    if (!fm) {
        // The output name is worked out after the new frequency is in the record. Type 102 skips
        // this and keeps the label it has.
        OutputChannelText(0, CurrentUnit, CurrentCard, Plan().outputNameFlag);
        if (const int mode = Ctrl<ComboBox>(IDC_QP_AUDIO_MODE).GetCurSel(); mode >= 0)
            r.U8(kAudioMode) = static_cast<uint8_t>(mode);
        if (const int norm = Ctrl<ComboBox>(IDC_QP_TV_NORM).GetCurSel(); norm >= 0)
            r.U8(kTvNorm) = static_cast<uint8_t>(norm);
        // Keeps the copy in step with the choice just stored; otherwise the next read of the
        // record would bring back the previous norm.
        tvNorm_ = r.U8(kTvNorm);
    }
    paledit::StoreAudioLevel(*this, r);
    paledit::StoreProgramTexts(*this, r);
    return 1;
}

void Karte_QPSK_PAL::ShowStatusTexts(bool forced) {
    paledit::ShowStatusFields(*this, forced, true, false);
}

// A failed read returns before the status area is touched. After a good one OnRecordRead must run,
// since the record now holds the card's bytes.
int Karte_QPSK_PAL::ReadRecordStatus() {
    if (!paledit::ReadRecordStatus(this)) return 0;
    OnRecordRead(Record().Type());
    return 1;
}

// The type comes from the record, so the argument is ignored. The status byte is copied into the
// unit's shared status area and marked valid there for the display.
void Karte_QPSK_PAL::OnRecordRead(int) {
    CardRecord& r = Record();
    CardStatusArea& area = Project().cardStatus[CurrentUnit];
    area.SetValidMark(CurrentCard, 0, 1);
    area.StatusByte(CurrentCard, 0) = r.U8(kStatus);
    // The card's record carries another value in the TV-norm byte of type 104.
    if (r.Type() == 104) r.U8(kTvNorm) = tvNorm_;
}

// Fetches the texts of the audio streams and the subtitle into the record. The first failed
// request ends it with 0, and texts stored before that stay in the record.
int Karte_QPSK_PAL::ReadStreamTexts() {
    CardRecord& r = Record();
    PalReceiver rx = Receiver();
    if (rx.Send(0x08) != 0) return 0;
    // Copied at once because the requests for the audio texts replace the answer.
    const uint8_t current = subcmd::Data(1), second = subcmd::Data(2);
    auto audioText = [&](uint8_t stream, size_t field) {
        if (rx.Send(0x09, stream) != 0) return 0;
        // The PID arrives low byte first: bytes 0x45 and 0x02 give 69 + 256 * 2 = 581. The name
        // follows from data byte 3.
        const unsigned pid = subcmd::Data(1) + 256u * subcmd::Data(2);
        PutField(r.Bytes() + field, kTextWidth,
                 PalReceiver::AudioEntryText(pid, AnswerText(3, 19)));
        return 1;
    };
    if (!audioText(current, kAudioText)) return 0;
    // Type 102 keeps its RDS name in the second audio text's field.
    if (second != 0 && second <= current && Type() == 104 && !audioText(second, kRdsName)) return 0;
    if (rx.Send(0x0B) != 0) return 0;
    // The answer to 0x0B supplies the argument for 0x0C, so the two requests must stay adjacent.
    if (rx.Send(0x0C, subcmd::Data(1)) != 0) return 0;
    PutField(r.Bytes() + kSubtitleText, kTextWidth,
             subcmd::Data(0) == 0 ? std::string("keine / no") : AnswerText(1, 3));
    return 1;
}

// Runs after the record has been read and adds what it lacks: the TV norm, output label, program
// name and stream texts.
int Karte_QPSK_PAL::ReadExtras() {
    CardRecord& r = Record();
    PalReceiver rx = Receiver();
    if (NewFirmware()) {
        if (rx.Send(0x20) != 0) return 0;
        // Record and copy are set together, as the norm byte in the record read from the card is
        // not the norm. With older firmware the value the editor already knew stays.
        tvNorm_ = r.U8(kTvNorm) = subcmd::Data(0);
    }
    BaseUnitRecord& unit = Unit(CurrentUnit);
    // In these unit types the card in slot 0 decides the remote powering for the whole unit. Its
    // bit sets the unit's power byte and is copied to all slots, leaving their other flags alone:
    // without powering, 0x18 in another slot becomes 0x10.
    if (CurrentCard == 0 && (unit.UnitType() == 0 || unit.UnitType() == 4)) {
        const bool powering = (r.U8(kFlags) & kRemotePowering) != 0;
        unit.PowerByte() = powering ? 0x45 : 0x41;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            uint8_t& flags = Card(CurrentUnit, slot).U8(kFlags);
            flags =
                static_cast<uint8_t>(powering ? flags | kRemotePowering : flags & ~kRemotePowering);
        }
    }
    OutputChannelText(0, CurrentUnit, CurrentCard, Plan().outputNameFlag);
    if (Type() == 102) r.SetLabel(0, "FM");
    // The record holds the card's SAT frequency now: its transponder is named before the
    // reads that may break off, so the pair read stays together.
    NameOutputsAndTransponders();
    SetProgress(80);
    // On failure the record has already changed, so it is shown before returning to keep the
    // fields in line with it.
    if (rx.ReadProgramName(0, r.Bytes() + kProgramName, false) != 1) {
        ShowRecord();
        return 0;
    }
    SetProgress(85);
    if (NewFirmware() && ReadStreamTexts() != 1) {
        ShowRecord();
        return 0;
    }
    return 1;
}

// The norm travels by its own request 0x21, the counterpart of 0x20 in ReadExtras, and only newer
// firmware is sent it.
int Karte_QPSK_PAL::ProgramTransfers() {
    SetProgress(55);
    if (NewFirmware() && Receiver().Send(0x21, Record().U8(kTvNorm)) != 0) return 0;
    SetProgress(60);
    return 1;
}

int Karte_QPSK_PAL::ReadBack() {
    SetProgress(100);
    if (!ReadRecordStatus()) return 0;
    statusForced_ = false;  // the final display after programming is not forced
    return 1;
}

// Restores the forced status display that ReadBack switched off. The search hint follows only a
// successful programming.
void Karte_QPSK_PAL::OnFinalStep(Command command, bool ok) {
    statusForced_ = true;
    if (command == Command::Program && ok) paledit::GiveSearchHint(this, searchHint_);
}

// Clears the status line and bar. Exits from the search after its first status text go through
// here; earlier ones have nothing to clear.
void Karte_QPSK_PAL::SearchFinalStep() {
    SetStatusLine("");
    SetProgress(0);
}

// Searches the transponder, lists the programs found, tunes one and then checks the card's status.
// The hint is dropped as soon as a search is started, even if it fails.
void Karte_QPSK_PAL::OnChannelSearch() {
    RunExclusive([this] {
        CardRecord& r = Record();
        searchHint_ = false;
        if (!ReadCardIdent()) return;
        CardIdentEntry& ident = Project().unitInfo[CurrentUnit].cards[CurrentCard];
        ShowVersion();
        // The search reads the card's record into the project's: it must be this card.
        if (ident.InstalledType() != r.Type()) {
            ShowCardTypesDiffer(this);
            return;
        }
        SetProgress(5);
        SetStatusLine("Channel searching...");
        PalReceiver rx = Receiver();
        uint8_t saved[kTextWidth];
        // Name 0 is the program tuned now. It is read before the search so that the same program
        // can be found again in the new list.
        if (rx.ReadProgramName(0, saved, false) != 1) return SearchFinalStep();
        ChannelSearchPlan plan;
        plan.startWaitMs = 10000;
        plan.pollWaitMs = 2000;
        plan.pollLimit = 25;
        plan.progressBelow = 50;
        plan.foundWaitMs = 0;
        plan.progressStep = 2;
        bool none = false;
        if (rx.RunChannelSearch(plan, Progress(), none) != 1) {
            // A broken search ends here. An empty one goes on after the restart to request 0x02,
            // where a count of 0 brings up the message.
            if (!none) return SearchFinalStep();
            // Nothing after 26 polls: the card is restarted (the quiet status is off again).
            ResetCards(this);
        }
        SetProgress(45);
        if (rx.Send(0x02) != 0) return SearchFinalStep();
        programCount_ = subcmd::Data(0);
        if (programCount_ == 0) {
            MessageBox(this,
                       "No program streams!\n\nPlease check the SAT-Signal and\nthe parameters "
                       "of the transponder!",
                       "Channel search failed!", MB_OK | MB_ICONEXCLAMATION);
            return SearchFinalStep();
        }
        SetStatusLine("Reading of program names...");
        if (ProgressBar* bar = Progress()) bar->SetStep(1);
        // The programs are taken with the list they fill: a search that fails on the way
        // leaves the list and the programs behind it as they were.
        std::vector<FoundProgram> found;
        // Programs are numbered from 1, so program n ends up in found_[n - 1]. The count is capped
        // at kMaxPrograms.
        for (int n = 1; n <= std::min(programCount_, PalReceiver::kMaxPrograms); ++n) {
            uint8_t name[kTextWidth];
            FoundProgram p;
            p.number = n;
            if (rx.ReadProgramName(n, name, false) != 1 || rx.ReadServiceFlags(p.serviceFlags) != 1)
                return SearchFinalStep();
            p.name = FieldText(name, kTextWidth);
            found.push_back(p);
            StepProgressIfBelow(Progress(), 98);
        }
        found_ = std::move(found);
        ComboBox& programs = Ctrl<ComboBox>(IDC_QP_PROGRAMS);
        PalReceiver::FillProgramList(programs, found_);
        if (!found_.empty()) paledit::ShowIndicators(*this, found_.front().serviceFlags);
        // The program tuned before, or else the first one, is selected on the card.
        int entry = ExactEntry(programs, Cp1252ToUtf8(FieldText(saved, kTextWidth)));
        SetProgress(98);
        if (entry < 0) entry = 0;
        programs.SetCurSel(entry);
        const int number = PalReceiver::ProgramNumberOf(programs, entry);
        // An entry without a number, or beyond the programs found, sends nothing to the card.
        // Number 3 uses found_[2].
        if (number != 0 && number <= static_cast<int>(found_.size())) {
            paledit::ShowIndicators(*this, found_[static_cast<size_t>(number - 1)].serviceFlags);
            if (rx.Send(0x01, static_cast<uint8_t>(number)) != 0) return SearchFinalStep();
        }
        if (programCount_ == 1) DelayMs(5000);
        CardStatusArea& area = Project().cardStatus[CurrentUnit];
        // Up to four tries, a second apart. Only bit 0x02 of the status is kept: 0x12 becomes 0x02
        // and tries again, 0x10 becomes 0 and ends the loop. The bit left at the end chooses
        // between the message and the opened list.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DelayMs(1000);
            const int result = DeviceRequest(CurrentUnit, r.Bytes() + CardRecord::kType, this, 0x00,
                                             CurrentCard, CurrentBusAddress());
            // Also needed to put back the TV norm that the request has just overwritten in the
            // record.
            if (result == 0) OnRecordRead(r.Type());
            area.StatusByte(CurrentCard, 0) &= 0x02;
            if (!(area.StatusByte(CurrentCard, 0) & 0x02)) break;
        }
        ShowStatusTexts(true);
        if (area.StatusByte(CurrentCard, 0) & 0x02) {
            MessageBox(this,
                       "No program streams!\n\nPlease check the SAT-Signal and\nthe parameters "
                       "of the transponder!",
                       "Channel search failed!", MB_OK | MB_ICONEXCLAMATION);
        } else {
            Invalidate();
            programs.ShowDropDown(true);
        }
        SearchFinalStep();
    });
}

// Tunes the chosen program, then refills the subtitle and audio lists, which belong to that
// program. Older firmware stops after tuning, and a failed subtitle list leaves the audio list as
// it was.
void Karte_QPSK_PAL::OnSelectProgram() {
    RunExclusive([this] {
        ComboBox& programs = Ctrl<ComboBox>(IDC_QP_PROGRAMS);
        const int number = PalReceiver::ProgramNumberOf(programs, programs.GetCurSel());
        // 0: a stored name no search gave. Only a program of the last search can be chosen.
        if (number == 0 || number > static_cast<int>(found_.size())) return;
        paledit::ShowIndicators(*this, found_[static_cast<size_t>(number - 1)].serviceFlags);
        PalReceiver rx = Receiver();
        UpdateData(true);
        if (rx.Send(0x01, static_cast<uint8_t>(number)) != 0) return;
        if (!NewFirmware()) return;
        DelayMs(250);
        if (rx.FillSubtitleList(Ctrl<ComboBox>(IDC_QP_SUBTITLES)) != 1) return;
        DelayMs(250);
        rx.FillAudioList(Ctrl<ComboBox>(IDC_QP_AUDIO), 0, false);
    });
}

// Entry 0 sends 0x0E with 0. Another entry is selected first by 0x0D, and 0x0E with 1 follows only
// if that succeeded: entry 2 sends 0x0D with 2, then 0x0E with 1.
void Karte_QPSK_PAL::OnSelectSubtitle() {
    RunExclusive([this] {
        const int entry = Ctrl<ComboBox>(IDC_QP_SUBTITLES).GetCurSel();
        if (entry < 0) return;
        PalReceiver rx = Receiver();
        if (entry == 0)
            rx.Send(0x0E, 0);
        else if (rx.Send(0x0D, static_cast<uint8_t>(entry)) == 0)
            rx.Send(0x0E, 1);
    });
}

// The card counts audio streams from 1, so entry 0 is sent as 1. Subtitle entries need no such
// shift because their entry 0 is not a stream.
void Karte_QPSK_PAL::OnSelectAudio() {
    RunExclusive([this] {
        const int entry = Ctrl<ComboBox>(IDC_QP_AUDIO).GetCurSel();
        if (entry >= 0) Receiver().Send(0x0A, static_cast<uint8_t>(entry + 1));
    });
}

// Reached from the button shown for type 102 only. For type 104 the same field holds the second
// audio text, which the cut below would shorten.
void Karte_QPSK_PAL::OnRdsInformation() {
    CardRecord& r = Record();
    // An empty RDS name starts out as the selected program's name; an existing one is kept.
    if (r.U8(kRdsName) == 0) {
        const ComboBox& programs = Ctrl<ComboBox>(IDC_QP_PROGRAMS);
        if (programs.GetCurSel() >= 0)
            PutField(r.Bytes() + kRdsName, kTextWidth,
                     Utf8ToCp1252(programs.GetText(programs.GetCurSel())));
    }
    // An RDS station name has eight characters, so a zero at index 8 ends the text there, whether
    // it was just filled in or stored before.
    r.U8(kRdsName + 8) = 0;
    RDS_InfomationenDlg dialog;
    dialog.m_EditorFlag = 0;
    dialog.m_Channel = 0;
    dialog.DoModal(this);
}

// The card has a single satellite channel, so the measurement is opened for input 0.
void Karte_QPSK_PAL::OnSignalQuality() {
    BitfehlermessungDlg dialog;
    dialog.m_Input = 0;
    dialog.DoModal(this);
}

}  // namespace koprana
