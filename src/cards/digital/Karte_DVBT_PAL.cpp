/*
 * Edits the record of one digital-to-PAL receiver card and carries out the parts of Read and
 * Program that belong to these card types. DvbtPalPlan tells the CardEditor base which controls
 * and progress marks to use; the overrides here add the transfers and the display. ShowRecord
 * unpacks record bytes into controls and CollectRecord packs them again, both choosing by type
 * 105, 106 or satellite. A channel search fills found_ and the program list, and the selection
 * handlers then send the chosen program, audio stream or subtitle to the card. The methods share
 * Record(), CurrentUnit and CurrentCard, so values read from the card replace the project's at
 * once.
 */
#include "cards/digital/Karte_DVBT_PAL.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cards/common/BitfehlermessungDlg.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/digital/Karte_DVBT_PAL_Optionen.h"
#include "cards/digital/PalEditorParts.h"
#include "comm/CardParameters.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/TypedText.h"
#include "project/Windows1252.h"
#include "resources/DvbtPalTemplate.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

using paledit::ExactEntry;
using paledit::RecordText;

namespace {

// Record bytes of these card types.
constexpr size_t kFlags = 29, kServiceFlags = 32, kAudioMode = 34, kAudioLevel = 35, kStatus = 39,
                 kProgramName = 852, kSubtitleText = 873, kAudioText = 894, kStreamInfo = 406,
                 kOptionsValid = CardRecord::kParameterBlocksReadMark, kTextWidth = 21;
// The offset is looked up for type 105 and used for all four types of this editor.
const size_t kTvNorm = TvNormOffset(105, 0);
constexpr uint8_t kInactive = 0x10, kRfFilterOff = 0x40;
// Indexed by the entry of the Viterbi list, so the order must match the strings in FillLists:
// entry 0 "auto" gives 0x00, entry 3 "3/4" gives 0x34. CollectRecord writes the code to byte 42.
constexpr uint8_t kViterbiCodes[] = {0x00, 0x12, 0x23, 0x34, 0x56, 0x78};

// The progress marks continue in the overrides: Read goes on from 60 with 70 to 90 in ReadExtras,
// Program from 50 with 55 and 60 in ProgramTransfers and 100 in ReadBack. A changed mark has to
// stay between its neighbours, or the bar jumps back.
CardEditorPlan DvbtPalPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_DP_READ;
    plan.ids.program = IDC_DP_PROGRAM;
    plan.ids.reset = IDC_DP_RESTART;
    plan.ids.level = IDC_DP_LEVEL_BUTTON;
    plan.levelDialog = LevelDialog::RfLevel;
    plan.ids.statusLine = IDC_DP_STATUS_LINE;
    plan.ids.progress = IDC_DP_PROGRESS;
    plan.ids.typeLabel = IDC_DP_TYPE;
    plan.ids.versionLabel = IDC_DP_VERSION;
    plan.ids.statusCode = IDC_DP_STATUS_CODE;
    plan.ids.statusMessage = IDC_DP_STATUS_MESSAGE;
    plan.ids.statusAdvice = IDC_DP_STATUS_ADVICE;
    plan.readCheck = ReadCheck::CardInfo;
    plan.programCheck = ProgramCheck::InstalledCard;
    plan.compareTypeBytesOnly = true;
    plan.versionIntoIdent = true;
    plan.collectAfterUnitSettings = true;
    plan.storedText = true;
    plan.readStart = 30;
    plan.readBeforeCheck = 60;
    plan.programStart = 20;
    plan.programAfterIdentify = 30;
    plan.programBeforeCheck = 45;
    plan.programAfterCheck = 50;
    plan.restartFirstMs = 3000;
    plan.restartProgress = 85;
    plan.restartSecondMs = 2000;
    // The PAL output is on a channel's vision carrier: the rows' first names and frequencies.
    plan.outputNameFlag = 0;
    plan.transponderMatchMode = 1;
    return plan;
}

// Four BCD digits of (high, low) with a comma after the third ("474,0").
std::string TenthsText(uint8_t high, uint8_t low) {
    // The callers pass the higher record address first (28 before 27, 37 before 36), because the
    // record keeps the high BCD byte above the low one.
    const uint8_t pair[2] = {high, low};
    // Bytes 0x47 and 0x40 give "4740", which is split into "474" and "0". The text needs at least
    // three characters, as substr(3) throws beyond the end.
    const std::string digits = BcdToText(pair);
    return digits.substr(0, 3) + "," + digits.substr(3);
}

}  // namespace

// Binds the controls the plan does not name. Read, Program, Restart and Level get their ids from
// DvbtPalPlan and have no handler here.
Karte_DVBT_PAL::Karte_DVBT_PAL() : CardEditor(kKarteDvbtPalTemplate, DvbtPalPlan()) {
    On(IDC_DP_INPUT_CHANNEL, Notify::SelChange, [this] { OnSelectInputChannel(); });
    On(IDC_DP_PROGRAMS, Notify::SelChange, [this] { OnSelectProgram(); });
    On(IDC_DP_SUBTITLES, Notify::SelChange, [this] { OnSelectSubtitle(); });
    On(IDC_DP_AUDIO, Notify::SelChange, [this] { OnSelectAudio(); });
    OnCommand(IDC_DP_SEARCH, [this] { OnChannelSearch(); });
    OnCommand(IDC_DP_SIGNAL_QUALITY, [this] { OnSignalQuality(); });
    OnCommand(IDC_DP_OPTIONS, [this] { OnOptions(); });
}

int Karte_DVBT_PAL::Type() const {
    return Record().Type();
}

// Types 107 and 108 share their fields and record bytes here; the RF filter and the Level button
// ask for 108 themselves.
bool Karte_DVBT_PAL::Satellite() const {
    return Type() == 107 || Type() == 108;
}

// The base class goes first; the status texts are then forced, so that a status below 15 also has
// its texts when the dialog opens.
bool Karte_DVBT_PAL::OnInitDialog() {
    CardEditor::OnInitDialog();
    ShowStatusTexts(true);
    return true;
}

// For bandwidth, modulation, FFT mode, guard interval, audio mode and TV norm the entry number is
// itself the code in the record. Reordering such a list changes what is stored and how existing
// records are shown.
void Karte_DVBT_PAL::FillLists() {
    FillOutputChannelCombo(Ctrl<ComboBox>(IDC_DP_INPUT_CHANNEL), 0);
    FillInputCombo(Ctrl<ComboBox>(IDC_DP_SAT_INPUT));
    FillDvbtBandwidthCombo(Ctrl<ComboBox>(IDC_DP_BANDWIDTH), 0);
    FillModulationCombo(Ctrl<ComboBox>(IDC_DP_MODULATION));
    ComboBox& fft = Ctrl<ComboBox>(IDC_DP_FFT);
    fft.ResetContent();
    // The entry goes into bits 7 and 6 of byte 41: "8k" is entry 1 and stored as 0x40, "auto" is
    // entry 2 and stored as 0x80.
    for (const char* e : {"2k", "8k", "auto"}) fft.AddString(e);
    for (const char* e : {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"})
        Ctrl<ComboBox>(IDC_DP_VITERBI).AddString(e);
    FillGuardIntervalCombo(Ctrl<ComboBox>(IDC_DP_GUARD));
    // The order is the reverse of the record bit: entry 0, "No", sets kRfFilterOff and entry 1,
    // "Yes", leaves it clear.
    for (const char* e : {"No", "Yes"}) Ctrl<ComboBox>(IDC_DP_RF_FILTER).AddString(e);
    FillLevelCombo(Ctrl<ComboBox>(IDC_DP_AUDIO_LEVEL), 1);
    FillAudioModeList(Ctrl<ComboBox>(IDC_DP_AUDIO_MODE));
    FillTvNormCombo(Ctrl<ComboBox>(IDC_DP_TV_NORM));
}

void Karte_DVBT_PAL::PrepareFields() {
    // This opens the field but does not close it: with another label the field keeps the state it
    // has.
    if (Record().Label(0) == "free") GetDlgItem(IDC_DP_OUTPUT_FREQUENCY)->EnableWindow(true);
}

// Controls for different types share the same lines of the dialog, so each step first shows or
// hides them and then fills the one in use. ReadExtras also calls this when a Read breaks off, so
// it has to work with a record that is only partly new.
void Karte_DVBT_PAL::ShowRecord() {
    CardRecord& r = Record();
    const int t = Type();
    auto show = [this](int id, bool on) { GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };
    auto select = [this](int id, int entry) { Ctrl<ComboBox>(id).SetCurSel(entry); };

    // 1. Type and version.
    ShowTypeName();
    ShowVersion();

    // 2. The program packet.
    SetDlgItemText(Satellite() ? IDC_DP_NAME_TEXT : IDC_DP_NAME_EDIT, RecordText(r, 0));
    // Satellite cards show the program name as plain text. CollectRecord therefore takes a name
    // back only for types 105 and 106, from the edit field.
    show(IDC_DP_NAME_TEXT, Satellite());
    show(IDC_DP_NAME_EDIT, !Satellite());

    // 3. The input frequency.
    show(IDC_DP_INPUT_CHANNEL, !Satellite());
    show(IDC_DP_INPUT_FREQUENCY, !Satellite());
    show(IDC_DP_INPUT_FREQUENCY_UNIT, !Satellite());
    show(IDC_DP_SAT_FREQUENCY, Satellite());
    show(IDC_DP_SAT_UNIT, Satellite());
    if (!Satellite()) {
        SetDlgItemText(IDC_DP_FREQUENCY_LABEL, "Input channel:");
        SetDlgItemText(IDC_DP_INPUT_FREQUENCY, TenthsText(r.U8(28), r.U8(27)));
        ComboBox& channels = Ctrl<ComboBox>(IDC_DP_INPUT_CHANNEL);
        // The last entry stands for a typed frequency. It stays selected, with the field open,
        // unless a row of the channel table matches below.
        channels.SetCurSel(channels.GetCount() - 1);
        GetDlgItem(IDC_DP_INPUT_FREQUENCY)->EnableWindow(true);
        const ChannelTable& table = Project().channels;
        // The count comes from the project data; the clamp keeps a negative or too large one
        // within rows[].
        const int rows = std::clamp(static_cast<int>(table.rowCount), 0, ChannelTable::kMaxRows);
        for (int row = 0; row < rows; ++row) {
            const ChannelRow& c = table.rows[row];
            // The row holds the high byte first, while the record has it at 28 and the low byte at
            // 27. For 474,0 the row holds 0x47, 0x40.
            if (c.U8(ChannelRow::kFrequency2) != r.U8(28) ||
                c.U8(ChannelRow::kFrequency2 + 1) != r.U8(27))
                continue;
            const int entry = channels.FindStringExact(-1, Cp1252ToUtf8(c.Name(1)));
            if (entry < 0) continue;
            // The loop runs on after a match, so of several listed rows with the same frequency
            // the last one is selected. The field is closed because the channel now decides the
            // frequency.
            channels.SetCurSel(entry);
            GetDlgItem(IDC_DP_INPUT_FREQUENCY)->EnableWindow(false);
        }
    } else {
        SetDlgItemText(IDC_DP_FREQUENCY_LABEL, "SAT-Frequency:");
        std::string text;
        FormatRecordFrequency(text, 0);
        SetDlgItemText(IDC_DP_SAT_FREQUENCY, text);
    }

    // 4. Second line: bandwidth, symbol rate in kS/s, SAT input.
    show(IDC_DP_BANDWIDTH, t == 105);
    show(IDC_DP_KSYMBOL_RATE, t == 106);
    show(IDC_DP_KSYMBOL_UNIT, t == 106);
    show(IDC_DP_SAT_INPUT, Satellite());
    if (t == 106) {
        SetDlgItemText(IDC_DP_LINE2_LABEL, "Symbol rate:");
        // Four BCD digits with the high byte at 41: 0x69 and 0x00 show as "6900".
        const uint8_t pair[2] = {r.U8(41), r.U8(40)};
        SetDlgItemText(IDC_DP_KSYMBOL_RATE, BcdToText(pair));
    } else if (t == 105) {
        SetDlgItemText(IDC_DP_LINE2_LABEL, "Bandwidth:");
        // Byte 41 of type 105 holds three values: FFT mode in bits 7 and 6, bandwidth in bits 5
        // and 4, guard interval in bits 2 to 0. 0x64 selects FFT entry 1, bandwidth entry 2 and
        // guard entry 4. Type 106 uses the same byte for its symbol rate.
        select(IDC_DP_BANDWIDTH, (r.U8(41) >> 4) & 3);
    } else {
        SetDlgItemText(IDC_DP_LINE2_LABEL, "Input:");
        ShowInputSelection(Ctrl<ComboBox>(IDC_DP_SAT_INPUT), 0);
    }

    // 5. Third line: modulation, FFT mode, symbol rate in MS/s.
    show(IDC_DP_MODULATION, t == 106);
    show(IDC_DP_FFT, t == 105);
    show(IDC_DP_MSYMBOL_RATE, Satellite());
    show(IDC_DP_MSYMBOL_UNIT, Satellite());
    if (t == 106) {
        SetDlgItemText(IDC_DP_LINE3_LABEL, "Modulation:");
        // Codes 6 and 7 select nothing, so the list stays as it was.
        if ((r.U8(43) & 7) < 6) select(IDC_DP_MODULATION, r.U8(43) & 7);
    } else if (t == 105) {
        SetDlgItemText(IDC_DP_LINE3_LABEL, "Mode:");
        select(IDC_DP_FFT, r.U8(41) >> 6);
    } else {
        SetDlgItemText(IDC_DP_LINE3_LABEL, "Symbol rate:");
        std::string text;
        FormatStoredFrequency(0, text, 1);
        SetDlgItemText(IDC_DP_MSYMBOL_RATE, text);
    }

    // 6. Fourth line: guard interval, Viterbi rate.
    show(IDC_DP_GUARD, t == 105);
    show(IDC_DP_VITERBI, Satellite());
    if (t == 106) {
        SetDlgItemText(IDC_DP_LINE4_LABEL, "");
    } else if (t == 105) {
        SetDlgItemText(IDC_DP_LINE4_LABEL, "Guardinterval:");
        select(IDC_DP_GUARD, r.U8(41) & 7);
    } else {
        SetDlgItemText(IDC_DP_LINE4_LABEL, "Viterbi rate:");
        SelectFecCombo(Ctrl<ComboBox>(IDC_DP_VITERBI), 0, 1);
    }

    // 7. The output.
    CheckDlgButton(IDC_DP_ACTIVE, (r.U8(kFlags) & kInactive) ? BST_UNCHECKED : BST_CHECKED);
    SetDlgItemText(IDC_DP_OUTPUT_FREQUENCY, TenthsText(r.U8(37), r.U8(36)));
    SetDlgItemText(IDC_DP_OUTPUT_CHANNEL, Cp1252ToUtf8(r.Label(0)));
    // A Read may have found the output on no channel: its frequency can be typed then.
    if (r.Label(0) == "free") GetDlgItem(IDC_DP_OUTPUT_FREQUENCY)->EnableWindow(true);

    // 8. The RF filter and the Level button of type 108.
    for (int id : {IDC_DP_RF_FILTER_LABEL, IDC_DP_RF_FILTER, IDC_DP_LEVEL_BUTTON})
        show(id, t == 108);
    // The bit means "filter off", so a set bit selects entry 0, "No".
    if (t == 108) select(IDC_DP_RF_FILTER, (r.U8(kFlags) & kRfFilterOff) ? 0 : 1);

    // 9. Audio level, audio mode, TV norm.
    paledit::ShowAudioLevel(*this, r);
    select(IDC_DP_AUDIO_MODE, r.U8(kAudioMode) & 7);
    select(IDC_DP_TV_NORM, r.U8(kTvNorm) & 1);

    // 10, 11. The program with its streams as the record names them.
    paledit::ShowProgramTexts(*this, r, true, programCount_ != 0);
    Invalidate();
}

// Packs the controls into the bytes ShowRecord reads. Lists without a selection leave their value
// alone, whereas the flags byte is built anew. The result is 1 on the single way out, so no input
// stops the command here.
int Karte_DVBT_PAL::CollectRecord() {
    CardRecord& r = Record();
    const int t = Type();
    if (!Satellite()) {
        PutField(r.Bytes(), kTextWidth, Utf8ToCp1252(GetDlgItemText(IDC_DP_NAME_EDIT)));
        std::string text = GetDlgItemText(IDC_DP_INPUT_FREQUENCY);
        // The pointer goes to the high BCD byte at 28; the low byte lies below it at 27. The
        // output frequency further down uses 37 and 36 in the same way.
        FormatFrequencyText(text, r.Bytes() + 28, 0);
        if (t == 106) {
            uint8_t pair[2];
            std::string rate = GetDlgItemText(IDC_DP_KSYMBOL_RATE);
            // pair[0] is the high half and goes to 41, pair[1] goes to 40, which is the order
            // ShowRecord reads them in.
            PackCodeNibbles(rate, pair);
            r.U8(41) = pair[0];
            r.U8(40) = pair[1];
            if (const int m = Ctrl<ComboBox>(IDC_DP_MODULATION).GetCurSel(); m >= 0)
                r.U8(43) = static_cast<uint8_t>(m);
        } else {
            const int bandwidth = Ctrl<ComboBox>(IDC_DP_BANDWIDTH).GetCurSel();
            const int fft = Ctrl<ComboBox>(IDC_DP_FFT).GetCurSel();
            const int guard = Ctrl<ComboBox>(IDC_DP_GUARD).GetCurSel();
            // A list without a selection keeps its bits.
            uint8_t b = r.U8(41);
            // Only the bits of this list are replaced: with b = 0x64 and bandwidth entry 1, 0x44
            // remains and 0x10 is added, giving 0x54. Bit 3 belongs to none of the three lists and
            // is kept.
            if (bandwidth >= 0) b = static_cast<uint8_t>((b & ~0x30) | (bandwidth & 3) << 4);
            if (fft >= 0) b = static_cast<uint8_t>((b & ~0xC0) | (fft & 3) << 6);
            if (guard >= 0) b = static_cast<uint8_t>((b & ~0x07) | (guard & 7));
            r.U8(41) = b;
        }
    } else {
        std::string frequency = GetDlgItemText(IDC_DP_SAT_FREQUENCY);
        StoreBcdFrequency(frequency, 0);
        std::string rate = GetDlgItemText(IDC_DP_MSYMBOL_RATE);
        // The text is brought into its normal form first, since StoreBcdValue takes the same
        // string.
        NormaliseSymbolRateText(rate);
        StoreBcdValue(rate, 0, 1);
        const int viterbi = Ctrl<ComboBox>(IDC_DP_VITERBI).GetCurSel();
        // Without a selection byte 42 keeps its code; entry 4, "5/6", stores 0x56.
        if (viterbi >= 0 && viterbi < 6) r.U8(42) = kViterbiCodes[viterbi];
    }

    // The flags byte: inactive, SAT input, RF filter; the other bits are written as 0.
    r.U8(kFlags) = IsDlgButtonChecked(IDC_DP_ACTIVE) == BST_CHECKED ? 0 : kInactive;
    // This must follow the assignment above, which would wipe out the input bits. The filter bit
    // is added for the same reason: an inactive card of type 108 with the filter at "No" gets 0x10
    // | 0x40 = 0x50 besides its input bits.
    if (Satellite()) StoreInputSelection(Ctrl<ComboBox>(IDC_DP_SAT_INPUT), 0);
    if (t == 108 && Ctrl<ComboBox>(IDC_DP_RF_FILTER).GetCurSel() == 0) r.U8(kFlags) |= kRfFilterOff;

    std::string output = GetDlgItemText(IDC_DP_OUTPUT_FREQUENCY);
    // The frequency has to be in the record before OutputChannelText is called, because that call
    // gets the unit and slot and not the typed text.
    FormatFrequencyText(output, r.Bytes() + 37, 0);
    OutputChannelText(0, CurrentUnit, CurrentCard, Plan().outputNameFlag);

    paledit::StoreAudioLevel(*this, r);
    // A stored code the list does not offer stays.
    if (const int mode = Ctrl<ComboBox>(IDC_DP_AUDIO_MODE).GetCurSel(); mode >= 0)
        r.U8(kAudioMode) = static_cast<uint8_t>(mode);
    if (const int norm = Ctrl<ComboBox>(IDC_DP_TV_NORM).GetCurSel(); norm >= 0)
        r.U8(kTvNorm) = static_cast<uint8_t>(norm);
    paledit::StoreProgramTexts(*this, r);
    return 1;
}

void Karte_DVBT_PAL::ShowStatusTexts(bool forced) {
    paledit::ShowStatusFields(*this, forced, false, true);
}

// Follows the chosen channel: the last entry opens the frequency for typing, a channel closes it
// and copies its frequency from the table. The record is not touched; CollectRecord takes the
// values from the controls later.
void Karte_DVBT_PAL::OnSelectInputChannel() {
    ComboBox& channels = Ctrl<ComboBox>(IDC_DP_INPUT_CHANNEL);
    const int entry = channels.GetCurSel();
    if (entry < 0) return;
    if (entry == channels.GetCount() - 1) {
        GetDlgItem(IDC_DP_INPUT_FREQUENCY)->EnableWindow(true);
        return;
    }
    GetDlgItem(IDC_DP_INPUT_FREQUENCY)->EnableWindow(false);
    const std::string chosen = channels.GetText(entry);
    const ChannelTable& table = Project().channels;
    const int rows = std::clamp(static_cast<int>(table.rowCount), 0, ChannelTable::kMaxRows);
    for (int row = 0; row < rows; ++row) {
        const ChannelRow& c = table.rows[row];
        // Rows are matched by name, the text the list shows. There is no break, so of two rows
        // with one name the later sets the fields.
        if (Cp1252ToUtf8(c.Name(1)) != chosen) continue;
        SetDlgItemText(IDC_DP_INPUT_FREQUENCY, Cp1252ToUtf8(c.FrequencyText(1)));
        // The first BCD byte holds the hundreds and tens, so 0x30 stands for 300,0. 474,0 starts
        // with 0x47 and selects entry 2, 177,5 starts with 0x17 and selects entry 1. Type 106
        // hides this list and CollectRecord does not read it there.
        Ctrl<ComboBox>(IDC_DP_BANDWIDTH).SetCurSel(c.U8(ChannelRow::kFrequency2) >= 0x30 ? 2 : 1);
    }
    Invalidate();
}

// The version is shown as soon as it is read, so it is on screen even when a later step of the
// command fails.
int Karte_DVBT_PAL::ReadCardInfo() {
    if (!ReadCardIdent()) return 0;
    ShowVersion();
    return 1;
}

int Karte_DVBT_PAL::ReadRecordStatus() {
    return paledit::ReadRecordStatus(this);
}

int Karte_DVBT_PAL::SatelliteChannels() const {
    return Satellite() ? 1 : 0;
}

// Asks for a software update before a Program when the installed card's version is below 0x19. The
// result is 1 either way, so the message informs and does not stop the command.
int Karte_DVBT_PAL::AfterVersion(Command command) {
    if (command != Command::Program) return 1;
    if (Project().unitInfo[CurrentUnit].cards[CurrentCard].SoftwareVersion() < 0x19)
        MessageBox(this,
                   "Bitte führen Sie ein Softwareupdate dieser Karte durch!\nDie installierte "
                   "Version unterstützt nicht alle Betriebsparameter!",
                   "Hinweis", MB_OK | MB_ICONINFORMATION);
    return 1;
}

// Reads the status record, version, TV norm, program name, option blocks, level adjustment,
// channel block and service flags, in this order. The first failure ends it with 0. Once the
// status record is in, each failing step shows the values gathered so far before it returns.
int Karte_DVBT_PAL::ReadExtras() {
    CardRecord& r = Record();
    const int unit = CurrentUnit, slot = CurrentCard;
    if (!ReadRecordStatus()) return 0;
    // From here the record holds the card's frequencies: the labels follow them at once, so
    // a Read that breaks off below leaves no planned label beside the card's frequency.
    NameOutputsAndTransponders();
    SetProgress(70);
    PalReceiver rx = Receiver();
    if (!ReadCardInfo() || rx.Send(0x20) != 0) {
        ShowRecord();
        return 0;
    }
    // This is the answer to Send(0x20) just above. Send does not return it, so it has to be taken
    // before another transfer takes place.
    r.U8(kTvNorm) = subcmd::Data(0);
    NameOutputsAndTransponders();
    SetProgress(75);
    // From here the record holds the card's values: every way out shows them.
    if (rx.ReadProgramName(0, r.Bytes() + kProgramName, true) != 1) {
        ShowRecord();
        return 0;
    }
    SetProgress(80);
    if (ExtendedCardCommand(slot, unit, this, kItemParameterBlockRead, 0) != 1 ||
        ExtendedCardCommand(slot, unit, this, 0x24, 0) != 1) {
        ShowRecord();
        return 0;
    }
    // Set after both option transfers have succeeded. While the mark is 0, ProgramTransfers reads
    // the two blocks from the card before it sends them back.
    r.U8(kOptionsValid) = 1;
    SetProgress(85);
    if (ReadRfLevelAdjust(this, unit, slot) != 0) {
        ShowRecord();
        return 0;
    }
    SetProgress(90);
    if (ExtendedCardCommand(slot, unit, this, kItemChannelBlockRead, 0) != 1) {
        ShowRecord();
        return 0;
    }
    // Runs after the channel block read, so that the audio and subtitle texts are made from the
    // current stream info.
    StreamTexts(r.Bytes() + kStreamInfo, r.Bytes() + kAudioText, r.Bytes() + kSubtitleText);
    if (rx.ReadServiceFlags(r.U8(kServiceFlags)) != 1) {
        ShowRecord();
        return 0;
    }
    return 1;
}

// Sends the option blocks, the TV norm and the level adjustment. Parts the record has not yet
// received are read from the card first, so that a Program from a new record does not overwrite
// them with blank values.
int Karte_DVBT_PAL::ProgramTransfers() {
    CardRecord& r = Record();
    const int unit = CurrentUnit, slot = CurrentCard;
    // A level that was never read is fetched here because WriteRfLevelAdjust at the end sends the
    // record's level back.
    if (r.U8(CardRecord::kReadMark) == 0 && ReadRfLevelAdjust(this, unit, slot) != 0) return 0;
    if (r.U8(kOptionsValid) == 0) {
        if (ExtendedCardCommand(slot, unit, this, kItemParameterBlockRead, 0) != 1 ||
            ExtendedCardCommand(slot, unit, this, 0x24, 0) != 1)
            return 0;
        r.U8(kOptionsValid) = 1;
    }
    if (ExtendedCardCommand(slot, unit, this, 0x23, 0) != 1 ||
        ExtendedCardCommand(slot, unit, this, 0x25, 0) != 1)
        return 0;
    SetProgress(55);
    // Command 0x21 writes the TV norm that ReadExtras gets with 0x20.
    if (Receiver().Send(0x21, r.U8(kTvNorm)) != 0) return 0;
    SetProgress(60);
    // The level functions return 0 for success, while this method returns 1, as
    // ExtendedCardCommand does.
    return WriteRfLevelAdjust(this, unit, slot) == 0 ? 1 : 0;
}

// Waits for the card to settle after a Program: up to four status reads, 1.5 seconds apart, until
// bit 0x04 is clear. If the bit is still set after about six seconds, the record is shown all the
// same.
int Karte_DVBT_PAL::ReadBack() {
    SetProgress(100);
    for (int attempt = 0; attempt < 4; ++attempt) {
        DelayMs(1500);
        if (!ReadRecordStatus()) return 0;
        if (!(Record().U8(kStatus) & 0x04)) break;
    }
    ShowRecord();
    // The record is already on screen, so a failure here changes the result of the command but not
    // what is shown.
    return ExtendedCardCommand(CurrentCard, CurrentUnit, this, kItemChannelBlockRead, 0);
}

void Karte_DVBT_PAL::OnFinalStep(Command command, bool ok) {
    // The hint follows a successful Program. OnChannelSearch sets searchHint_ to false, and the
    // flag is passed on here.
    if (command == Command::Program && ok) paledit::GiveSearchHint(this, searchHint_);
}

// Clears the line and the bar on each way out of the search that comes after the bar was started.
void Karte_DVBT_PAL::SearchFinalStep() {
    SetStatusLine("");
    SetProgress(0);
}

// Checks the installed type and the signal, remembers the current program name, runs the search
// and lists the names found. It then selects the remembered program again, or the first one, and
// sends its number to the card. The order matters: the name has to be read before the search, and
// the count before the names.
void Karte_DVBT_PAL::OnChannelSearch() {
    RunExclusive([this] {
        CardRecord& r = Record();
        // Cleared at the start, so a search that fails or is refused also counts as begun.
        searchHint_ = false;
        if (!ReadCardInfo()) return;
        // The search writes the project's record onto the card: it must be this card.
        if (Project().unitInfo[CurrentUnit].cards[CurrentCard].InstalledType() != r.Type()) {
            ShowCardTypesDiffer(this);
            return;
        }
        if (!ReadRecordStatus()) return;
        // Bit 0x02 reports a missing input signal. The byte is fresh because ReadRecordStatus has
        // just run.
        if (r.U8(kStatus) & 0x02) {
            MessageBox(this, "The channel search stopped!", "No Input-Signal!",
                       MB_OK | MB_ICONEXCLAMATION);
            ShowStatusTexts(true);
            return;
        }
        savedName_.clear();
        SetProgress(5);
        SetStatusLine("Channel searching...");
        PalReceiver rx = Receiver();
        uint8_t saved[kTextWidth];
        if (rx.ReadProgramName(0, saved, true) != 1) return SearchFinalStep();
        savedName_ = FieldText(saved, kTextWidth);
        ChannelSearchPlan plan;
        plan.rewriteAt = {10, 20};
        plan.limitAfterRewrite = 30;
        plan.rewriteWaitMs = 5000;
        auto noPrograms = [this] {
            MessageBox(this,
                       "No program streams!\n\nPlease check the Input-Signal and the "
                       "parameters of the transponder!",
                       "Channel search failed!", MB_OK | MB_ICONEXCLAMATION);
            return SearchFinalStep();
        };
        bool none = false;
        // The flag none separates a search that ended without programs, which gets a message, from
        // a failed transfer, which just ends here.
        if (rx.RunChannelSearch(plan, Progress(), none) != 1)
            return none ? noPrograms() : SearchFinalStep();
        SetProgress(40);
        if (rx.Send(0x02) != 0) return SearchFinalStep();
        DelayMs(1000);
        // The multiplex can go between the search and its count: the programs found before
        // stay listed, and the card is not sent to a program it never listed.
        const int count = subcmd::Data(0);
        if (count == 0) return noPrograms();
        programCount_ = count;
        SetStatusLine("Reading of program names...");
        if (ProgressBar* bar = Progress()) bar->SetStep(1);
        if (rx.ReadProgramNames(programCount_, found_, Progress(), 90, true) != 1)
            return SearchFinalStep();
        ComboBox& programs = Ctrl<ComboBox>(IDC_DP_PROGRAMS);
        PalReceiver::FillProgramList(programs, found_);
        // The lists are opened at this point only, so a search that fails before it leaves them as
        // they were.
        for (int id : {IDC_DP_PROGRAMS, IDC_DP_SUBTITLES, IDC_DP_AUDIO})
            GetDlgItem(id)->EnableWindow(true);
        const int entry = ExactEntry(programs, Cp1252ToUtf8(savedName_));
        SetProgress(95);
        if (entry >= 0) programs.SetCurSel(entry);
        // A remembered name that is not in the new list gives -1, which becomes entry 0, the first
        // program.
        selectedProgram_ = std::max(entry, 0);
        DelayMs(1000);
        if (programCount_ == 1) DelayMs(5000);
        CardStatusArea& area = Project().cardStatus[CurrentUnit];
        // Up to four status requests, a second apart, until bit 0x02 is clear. A failed request
        // leaves the slot's status byte in place, and that one is tested instead.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DelayMs(1000);
            const int result = DeviceRequest(CurrentUnit, r.Bytes() + CardRecord::kType, this, 0x00,
                                             CurrentCard, CurrentBusAddress());
            if (result == 0) {
                area.SetValidMark(CurrentCard, 0, 1);
                area.StatusByte(CurrentCard, 0) = r.U8(kStatus);
            }
            // The other bits are dropped from the slot's status: 0x07 becomes 0x02 and the loop
            // goes on, 0x05 becomes 0 and ends it.
            area.StatusByte(CurrentCard, 0) &= 0x02;
            if (!(area.StatusByte(CurrentCard, 0) & 0x02)) break;
        }
        // No program with a name: the card's first one, not a number it never gave.
        const int number = std::max(1, PalReceiver::ProgramNumberOf(programs, selectedProgram_));
        if (rx.Send(0x01, static_cast<uint8_t>(number)) != 0) return SearchFinalStep();
        ShowStatusTexts(true);
        Invalidate();
        programs.ShowDropDown(true);
        SearchFinalStep();
    });
}

// Switches the card to the chosen program and then reads what belongs to it. The audio and
// subtitle lists have to come after the switch, as they are filled from the program now running. A
// failed step leaves at once, so the indicators change only when all steps have succeeded.
void Karte_DVBT_PAL::OnSelectProgram() {
    RunExclusive([this] {
        CardRecord& r = Record();
        ComboBox& programs = Ctrl<ComboBox>(IDC_DP_PROGRAMS);
        selectedProgram_ = programs.GetCurSel();
        const int number = PalReceiver::ProgramNumberOf(programs, selectedProgram_);
        if (number == 0) return;  // a stored name no search gave: nothing to select
        PalReceiver rx = Receiver();
        if (rx.SelectProgram(number, this) != 1) return;
        DelayMs(1000);
        if (rx.FillAudioList(Ctrl<ComboBox>(IDC_DP_AUDIO), 0) != 1) return;
        DelayMs(200);
        if (rx.FillSubtitleList(Ctrl<ComboBox>(IDC_DP_SUBTITLES)) != 1) return;
        DelayMs(500);
        if (rx.ReadServiceFlags(r.U8(kServiceFlags)) != 1) return;
        DelayMs(200);
        // Audio streams are numbered from 1, so this starts the program with its first one.
        if (rx.Send(0x0A, 1) != 0) return;
        DelayMs(500);
        if (ExtendedCardCommand(CurrentCard, CurrentUnit, this, kItemChannelBlockRead, 0) != 1)
            return;
        paledit::ShowIndicators(*this, r.U8(kServiceFlags));
        Invalidate();
    });
}

// Entry 0 turns subtitles off with 0x0E and 0. The other entries match the card's numbers
// directly: entry 2 sends 0x0D with 2 to choose the subtitle, then 0x0E with 1 to turn it on.
void Karte_DVBT_PAL::OnSelectSubtitle() {
    RunExclusive([this] {
        const int entry = Ctrl<ComboBox>(IDC_DP_SUBTITLES).GetCurSel();
        if (entry < 0) return;
        PalReceiver rx = Receiver();
        if (entry == 0) {
            if (rx.Send(0x0E, 0) != 0) return;
        } else if (rx.Send(0x0D, static_cast<uint8_t>(entry)) != 0 || rx.Send(0x0E, 1) != 0) {
            return;
        }
        DelayMs(250);
        // The channel block is read again after the change. Nothing depends on the result, so it
        // is not tested.
        ExtendedCardCommand(CurrentCard, CurrentUnit, this, kItemChannelBlockRead, 0);
    });
}

void Karte_DVBT_PAL::OnSelectAudio() {
    RunExclusive([this] {
        const int entry = Ctrl<ComboBox>(IDC_DP_AUDIO).GetCurSel();
        if (entry < 0) return;
        // The list counts from 0 and the card from 1: entry 0 sends 1.
        if (Receiver().Send(0x0A, static_cast<uint8_t>(entry + 1)) != 0) return;
        DelayMs(500);
        ExtendedCardCommand(CurrentCard, CurrentUnit, this, kItemChannelBlockRead, 0);
    });
}

void Karte_DVBT_PAL::OnSignalQuality() {
    BitfehlermessungDlg dialog;
    // These cards have a single input, which is number 0.
    dialog.m_Input = 0;
    dialog.DoModal(this);
}

void Karte_DVBT_PAL::OnOptions() {
    Karte_DVBT_PAL_Optionen dialog;
    // There is one channel, so the dialog works on the first pair of option blocks.
    dialog.m_Channel = 0;
    dialog.DoModal(this);
}

}  // namespace koprana
