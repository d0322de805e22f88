/*
 * Runs one channel's page of a two-channel editor, where the card type's input and output kinds
 * decide which controls appear. Fill turns the record into control states through ShowInputLines,
 * ShowOutput and ShowStoredProgram; Store writes the controls back, starting with StoreInput. Most
 * control events only raise a mark, and the handlers do not call the methods that react to a new
 * choice. The two pages depend on each other: channel A's flags hold the operating mode that is
 * chosen on page B. The order inside Fill matters, since later steps override the visibility set
 * by earlier ones.
 */
#include "cards/analog/Karte_DVB_PAL_Twin_Page.h"

#include <algorithm>
#include <cstdio>

#include "cards/analog/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/analog/PalTwinTypes.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/RDS_InfomationenDlg.h"
#include "cards/common/TonNormConfig.h"
#include "cards/digital/Karte_DVBT_PAL_Optionen.h"
#include "cards/digital/PalEditorParts.h"
#include "cards/digital/PalReceiver.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/PalTwinTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

using namespace paltwin;

namespace {

constexpr const char* kFree = "free";
constexpr int kRedundancyEntry = 1, kTimeSharedEntry = 2;

using currentcard::Record;

// Tenths of MHz of a channel's stored output frequency.
int OutputTenths(int channel) {
    // The two bytes hold four BCD digits with the tenths last: 0x47 and 0x12 give 4712, which is
    // 471.2 MHz.
    const PalTwinFields& f = PalTwinChannel(channel);
    const uint8_t pair[2] = {Record().U8(f.OutputHigh()), Record().U8(f.outputLow)};
    return BcdToNumber(static_cast<uint16_t>(pair[0] << 8 | pair[1]));
}

// The entry that carries channel-table row `row`, -1 when the list has none.
int EntryOfRow(const ComboBox& list, int row) {
    // The last entry is skipped because it stands for a freely typed frequency and not for a table
    // row, as OnInputChannelChosen shows.
    for (int i = 0; i + 1 < list.GetCount(); ++i)
        if (list.GetItemData(i) == static_cast<uintptr_t>(row)) return i;
    return -1;
}

int UsedRows() {
    const ChannelTable& table = Project().channels;
    // The stored row count is clamped so that loops over the rows stay inside the fixed table,
    // whatever number a project carries.
    return std::clamp(static_cast<int>(table.rowCount), 0, ChannelTable::kMaxRows);
}

}  // namespace

std::string PalTwinOutputText(int channel, bool fm) {
    const PalTwinFields& f = PalTwinChannel(channel);
    return FormatBcdFrequency(Record().U8(f.OutputHigh()), Record().U8(f.outputLow), fm);
}

std::string FollowingOutputText(int tenths) {
    // ChannelSpacing[1] is the limit, in tenths of MHz, below which the first spacing applies and
    // from which on the third does. With a spacing of 80, for example, 4712 becomes 4792 and the
    // text 479,2.
    const int spacing = tenths < ChannelSpacing[1] ? ChannelSpacing[0] : ChannelSpacing[2];
    std::string text = FormatFixed((tenths + spacing) / 10.0, 1);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

Karte_DVB_PAL_Twin_Page::Karte_DVB_PAL_Twin_Page(Karte_DVB_PAL_Twin_Sheet& sheet, int channel)
    : PropertyPage(kKarteDvbPalTwinPageTemplate), sheet_(sheet), channel_(channel) {
    // raise builds a handler that only sets a mark; the new choice has to be read from the control
    // later. Both audio lists share one mark, so it does not tell which of them changed.
    auto raise = [this](Flag f) { return [this, f] { flags[f] = true; }; };
    On(IDC_DPTP_INPUT_CHANNEL, Notify::SelChange, raise(kInputChannel));
    On(IDC_DPTP_PROGRAMS, Notify::SelChange, raise(kProgram));
    On(IDC_DPTP_SUBTITLES, Notify::SelChange, raise(kSubtitle));
    On(IDC_DPTP_AUDIO_MODE, Notify::SelChange, raise(kAudioMode));
    On(IDC_DPTP_AUDIO, Notify::SelChange, raise(kAudio));
    On(IDC_DPTP_AUDIO2, Notify::SelChange, raise(kAudio));
    On(IDC_DPTP_OPERATING_MODE, Notify::SelChange, [this] { operatingModeChanged = true; });
    OnCommand(IDC_DPTP_SEARCH, raise(kSearch));
    OnCommand(IDC_DPTP_RDS, raise(kRds));
    // A channel fed by channel A's stream needs no input settings of its own, so ticking the box
    // greys them at once, without going through a mark.
    OnCommand(IDC_DPTP_USE_STREAM_OF_A, [this] {
        EnableInputFields(IsDlgButtonChecked(IDC_DPTP_USE_STREAM_OF_A) != BST_CHECKED);
    });
    OnCommand(IDC_DPTP_OPTIONS, [this] {
        Karte_DVBT_PAL_Optionen dialog;
        dialog.m_Channel = channel_;
        dialog.DoModal(this);
    });
    OnCommand(IDC_DPTP_LEVEL_BUTTON, [this] { sheet_.LevelButton(); });
    OnCommand(IDC_DPTP_SOUND_STANDARD, [this] {
        TonNormConfig dialog(this);
        dialog.DoModal();
    });
}

const PalTwinType& Karte_DVB_PAL_Twin_Page::Kind() const {
    return sheet_.Kind();
}

const PalTwinFields& Karte_DVB_PAL_Twin_Page::F() const {
    return PalTwinChannel(channel_);
}

void Karte_DVB_PAL_Twin_Page::Show(int id, bool on) {
    GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void Karte_DVB_PAL_Twin_Page::Enable(int id, bool on) {
    GetDlgItem(id)->EnableWindow(on);
}

std::string Karte_DVB_PAL_Twin_Page::OutputFrequencyText() const {
    return GetDlgItemText(IDC_DPTP_OUTPUT_FREQUENCY);
}

void Karte_DVB_PAL_Twin_Page::SetOutputFrequencyText(const std::string& text) {
    SetDlgItemText(IDC_DPTP_OUTPUT_FREQUENCY, text);
}

bool Karte_DVB_PAL_Twin_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    const bool av = Kind().input == PalTwinInput::AudioVideo;
    FillOutputChannelCombo(Combo(IDC_DPTP_INPUT_CHANNEL), 0);
    if (av) {
        // Entry 0 is 80%, so a level is its entry plus 80; ShowInputLines and StoreInput both
        // count on this.
        for (int percent = 80; percent <= 150; ++percent)
            Combo(IDC_DPTP_LINE2_COMBO).AddString(std::to_string(percent) + "%");
        // On A/V cards this list holds the level that other cards show in IDC_DPTP_LEVEL, which is
        // why Fill and Store pass its id to SelectLevel and StoreLevel.
        FillLevelCombo(Combo(IDC_DPTP_LINE3_COMBO), 1);
    } else {
        FillInputCombo(Combo(IDC_DPTP_LINE2_COMBO));
        FillModulationCombo(Combo(IDC_DPTP_LINE3_COMBO));
    }
    FillDvbtBandwidthCombo(Combo(IDC_DPTP_BANDWIDTH), 0);
    // The order of these entries is the code in the record: the entry number goes into the two top
    // bits of a byte, so 2k is 0, 8k is 1 and auto is 2.
    for (const char* e : {"2k", "8k", "auto"}) Combo(IDC_DPTP_FFT).AddString(e);
    for (const char* e : {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"})
        Combo(IDC_DPTP_VITERBI).AddString(e);
    FillGuardIntervalCombo(Combo(IDC_DPTP_GUARD));
    for (const char* e : {"auto", "DVB-S", "DVB-S2"}) Combo(IDC_DPTP_SEARCH_MODE).AddString(e);
    for (const char* e : {"No", "Yes"}) Combo(IDC_DPTP_RF_FILTER).AddString(e);
    FillLevelCombo(Combo(IDC_DPTP_LEVEL), 1);
    FillAudioModeList(Combo(IDC_DPTP_AUDIO_MODE));
    ComboBox& modes = Combo(IDC_DPTP_OPERATING_MODE);
    modes.AddString("normal operation");
    modes.AddString("Redundancy for channel A");
    // Time-shared comes last so that leaving it out for FM does not move the other entries away
    // from their fixed numbers.
    if (Kind().output != PalTwinOutput::Fm) modes.AddString("Time-shared (data line 16)");
    flags[kAudioMode] = false;
    operatingModeChanged = false;
    searchDone = false;
    return true;
}

void Karte_DVB_PAL_Twin_Page::EnableInputFields(bool enable) {
    const int type = Kind().type;
    for (int id :
         {IDC_DPTP_NAME_TEXT, IDC_DPTP_NAME_EDIT, IDC_DPTP_INPUT_CHANNEL, IDC_DPTP_SAT_FREQUENCY,
          IDC_DPTP_BANDWIDTH, IDC_DPTP_LINE2_COMBO, IDC_DPTP_KSYMBOL_RATE, IDC_DPTP_FFT,
          IDC_DPTP_MSYMBOL_RATE, IDC_DPTP_LINE3_COMBO, IDC_DPTP_VITERBI, IDC_DPTP_GUARD}) {
        // Both exceptions leave the control as ShowInputLines set it. Fill calls that method
        // first, and enabling the control here would undo a lock set there.
        if (id == IDC_DPTP_SAT_FREQUENCY && IsOneOf(type, {91, 92, 216})) continue;
        if (id == IDC_DPTP_VITERBI && type == 129) continue;
        Enable(id, enable);
    }
}

void Karte_DVB_PAL_Twin_Page::ShowStatusTexts(uint8_t status) {
    // The displayed message and advice go in as starting values because DecodeChannelStatus may
    // leave them unchanged; an empty start would blank them.
    std::string code, message = GetDlgItemText(IDC_DPTP_STATUS_MESSAGE),
                      advice = GetDlgItemText(IDC_DPTP_STATUS_ADVICE);
    DecodeChannelStatus(status, channel_, code, message, advice);
    SetDlgItemText(IDC_DPTP_STATUS_CODE, code);
    SetDlgItemText(IDC_DPTP_STATUS_MESSAGE, message);
    SetDlgItemText(IDC_DPTP_STATUS_ADVICE, advice);
}

// Levels run from the list's top down: the level byte counts from the last entry. A byte
// above the card's limit shows entry 3; one the list cannot show selects nothing, so that
// storing leaves it as it is.
void Karte_DVB_PAL_Twin_Page::SelectLevel(int comboId) {
    ComboBox& list = Combo(comboId);
    const int level = Record().U8(F().level);
    // With 11 entries and a limit of 10, level 0 is entry 10 and level 10 is entry 0. A byte above
    // the limit shows entry 3, so the next StoreLevel replaces it with that entry's level, here 7.
    const int entry = level > Kind().levelLimit ? 3 : list.GetCount() - 1 - level;
    list.SetCurSel(entry >= 0 && entry < list.GetCount() ? entry : -1);
}

void Karte_DVB_PAL_Twin_Page::StoreLevel(int comboId) {
    ComboBox& list = Combo(comboId);
    const int sel = list.GetCurSel();
    if (sel >= 0) Record().U8(F().level) = static_cast<uint8_t>(list.GetCount() - sel - 1);
}

void Karte_DVB_PAL_Twin_Page::ShowInputLines() {
    CardRecord& r = Record();
    const PalTwinFields& f = F();
    const PalTwinInput in = Kind().input;
    const int type = Kind().type;
    const bool av = in == PalTwinInput::AudioVideo, asiIn = in == PalTwinInput::Asi;
    const bool sat = in == PalTwinInput::Satellite;
    const bool tuned = in == PalTwinInput::Cable || in == PalTwinInput::Terrestrial;
    const bool cable = in == PalTwinInput::Cable, terr = in == PalTwinInput::Terrestrial;

    // 3. The input frequency.
    const uint8_t inputPair[2] = {r.U8(f.InputHigh()), r.U8(f.inputLow)};
    const std::string digits = BcdToText(inputPair);
    Show(IDC_DPTP_INPUT_CHANNEL, tuned);
    Show(IDC_DPTP_INPUT_FREQUENCY, tuned);
    Show(IDC_DPTP_SAT_UNIT, sat);
    Show(IDC_DPTP_SAT_FREQUENCY, !tuned);
    if (av || asiIn) {
        SetDlgItemText(IDC_DPTP_FREQUENCY_LABEL, "Input:");
        SetDlgItemText(IDC_DPTP_SAT_FREQUENCY, av ? "AV" : "ASI");
        Enable(IDC_DPTP_SAT_FREQUENCY, false);
    } else if (sat) {
        SetDlgItemText(IDC_DPTP_FREQUENCY_LABEL, "SAT-Frequency:");
        std::string text;
        FormatRecordFrequency(text, channel_);
        SetDlgItemText(IDC_DPTP_SAT_FREQUENCY, text);
    } else {
        SetDlgItemText(IDC_DPTP_FREQUENCY_LABEL, "Input channel:");
        SetDlgItemText(IDC_DPTP_INPUT_FREQUENCY, digits.substr(0, 3) + "," + digits.substr(3));
        ComboBox& channels = Combo(IDC_DPTP_INPUT_CHANNEL);
        // The last entry, free input, is the starting point: if no table row matches the stored
        // frequency, it stays selected and the frequency can be typed.
        channels.SetCurSel(channels.GetCount() - 1);
        Enable(IDC_DPTP_INPUT_FREQUENCY, true);
        // The list may show first or second names: its entries name their table rows, and
        // the rows' second frequencies are the input frequencies.
        for (int row = 0; row < UsedRows(); ++row) {
            const ChannelRow& c = Project().channels.rows[row];
            if (c.U8(ChannelRow::kFrequency2) != inputPair[0] ||
                c.U8(ChannelRow::kFrequency2 + 1) != inputPair[1])
                continue;
            const int entry = EntryOfRow(channels, row);
            if (entry < 0) continue;
            // The loop goes on after a match, so with several rows of the same frequency the last
            // one that the list contains is selected.
            channels.SetCurSel(entry);
            Enable(IDC_DPTP_INPUT_FREQUENCY, false);
        }
    }

    // 4. Second line.
    Show(IDC_DPTP_LINE2_LABEL, !asiIn);
    Show(IDC_DPTP_LINE2_COMBO, av || sat);
    Show(IDC_DPTP_KSYMBOL_RATE, cable);
    Show(IDC_DPTP_KSYMBOL_UNIT, cable);
    Show(IDC_DPTP_BANDWIDTH, terr);
    if (av) {
        SetDlgItemText(IDC_DPTP_LINE2_LABEL, "Video level:");
        // Filling writes to the record here: a level outside 80 to 150 becomes 100, since the list
        // has no entry for it. 100 then selects entry 20.
        if (r.U8(f.videoLevel) < 80 || r.U8(f.videoLevel) > 150) r.U8(f.videoLevel) = 100;
        Combo(IDC_DPTP_LINE2_COMBO).SetCurSel(r.U8(f.videoLevel) - 80);
    } else if (cable) {
        SetDlgItemText(IDC_DPTP_LINE2_LABEL, "Symbol rate:");
        const uint8_t pair[2] = {r.U8(f.SymbolHigh()), r.U8(f.symbolLow)};
        SetDlgItemText(IDC_DPTP_KSYMBOL_RATE, BcdToText(pair));
    } else if (sat) {
        SetDlgItemText(IDC_DPTP_LINE2_LABEL, "Input:");
        ShowInputSelection(Combo(IDC_DPTP_LINE2_COMBO), channel_);
    } else if (terr) {
        SetDlgItemText(IDC_DPTP_LINE2_LABEL, "Bandwidth:");
        // For a terrestrial input one byte packs three settings: bits 6 and 7 the FFT mode, bits 4
        // and 5 the bandwidth, bits 0 to 2 the guard interval. 0x63 selects FFT entry 1 (8k),
        // bandwidth entry 2 and guard entry 3.
        Combo(IDC_DPTP_BANDWIDTH).SetCurSel((r.U8(f.SymbolHigh()) >> 4) & 3);
    }

    // 5. Third line.
    Show(IDC_DPTP_LINE3_LABEL, !asiIn);
    Show(IDC_DPTP_LINE3_COMBO, av || cable);
    Show(IDC_DPTP_MSYMBOL_RATE, sat);
    Show(IDC_DPTP_MSYMBOL_UNIT, sat);
    Show(IDC_DPTP_FFT, terr);
    if (av) {
        SetDlgItemText(IDC_DPTP_LINE3_LABEL, "Audio level:");
    } else if (cable) {
        SetDlgItemText(IDC_DPTP_LINE3_LABEL, "Modulation:");
        if (r.U8(f.modulation) < 6) Combo(IDC_DPTP_LINE3_COMBO).SetCurSel(r.U8(f.modulation));
    } else if (sat) {
        SetDlgItemText(IDC_DPTP_LINE3_LABEL, "Symbol rate:");
        std::string text;
        FormatStoredFrequency(channel_, text, 1);
        SetDlgItemText(IDC_DPTP_MSYMBOL_RATE, text);
    } else if (terr) {
        SetDlgItemText(IDC_DPTP_LINE3_LABEL, "Mode:");
        Combo(IDC_DPTP_FFT).SetCurSel(r.U8(f.SymbolHigh()) >> 6);
    }

    // 6. Fourth line.
    Show(IDC_DPTP_VITERBI, sat);
    Show(IDC_DPTP_GUARD, terr);
    if (sat) {
        SetDlgItemText(IDC_DPTP_LINE4_LABEL, "Viterbi rate:");
        if (type == 129) {
            // Type 129 keeps its search mode in the byte f.fec, so that byte does not carry a
            // Viterbi rate and the list is fixed at auto.
            Combo(IDC_DPTP_VITERBI).SetCurSel(0);
            Enable(IDC_DPTP_VITERBI, false);
        } else {
            SelectFecCombo(Combo(IDC_DPTP_VITERBI), channel_, 1);
        }
    } else if (terr) {
        SetDlgItemText(IDC_DPTP_LINE4_LABEL, "Guardinterval:");
        Combo(IDC_DPTP_GUARD).SetCurSel(r.U8(f.SymbolHigh()) & 7);
    } else {
        SetDlgItemText(IDC_DPTP_LINE4_LABEL, "");
    }

    // 7. Search mode.
    Show(IDC_DPTP_SEARCH_MODE_LABEL, sat);
    Show(IDC_DPTP_SEARCH_MODE, sat);
    if (type == 129) {
        const uint8_t mode = r.U8(f.fec);
        // 0x00 is DVB-S, 0xFF is DVB-S2, and another value is shown as auto. StoreInput writes
        // 0x80 for auto.
        Combo(IDC_DPTP_SEARCH_MODE).SetCurSel(mode == 0x00 ? 1 : mode == 0xFF ? 2 : 0);
        Enable(IDC_DPTP_SEARCH_MODE, true);
    } else if (sat) {
        // The other satellite types have no search mode to store, so the list shows DVB-S and is
        // locked.
        Combo(IDC_DPTP_SEARCH_MODE).SetCurSel(1);
        Enable(IDC_DPTP_SEARCH_MODE, false);
    }
}

// flagsA is channel A's flags byte, because the mode is stored there although it concerns channel
// B. For page A the answer is false.
bool Karte_DVB_PAL_Twin_Page::Coupled(uint8_t flagsA) const {
    // The A/V twins have no operating mode (their layout hides it): a mode bit another card
    // type left in channel A's flags does not hold channel B.
    return channel_ == 1 && Kind().input != PalTwinInput::AudioVideo &&
           (flagsA & (kRedundancy | kTimeShared)) != 0;
}

void Karte_DVB_PAL_Twin_Page::ShowOutput() {
    CardRecord& r = Record();
    const PalTwinFields& f = F();
    const PalTwinOutput out = Kind().output;
    const int type = Kind().type;
    const bool fm = out == PalTwinOutput::Fm;
    const uint8_t flagsA = r.U8(PalTwinChannel(0).flags);
    const bool coupled = Coupled(flagsA);

    // 10. Output frequency and label.
    std::string label = r.Label(channel_);
    std::string frequency = PalTwinOutputText(channel_, fm);
    // Outside FM the frequency can be typed on page A only while the output's label reads free.
    // Page B gets its own rule below, where just types 228 and 229 have that freedom.
    bool editable = fm || (channel_ == 0 && r.Label(0) == kFree);
    if (coupled) {
        // Only the display changes at this point. Store reads the displayed text, though, so with
        // a PAL or FM output a coupled page B that is stored takes over channel A's frequency.
        frequency = PalTwinOutputText(0, fm);
        label = r.Label(0);
    } else if (channel_ == 1 && out == PalTwinOutput::Pal && !IsOneOf(type, {228, 229}) &&
               OutputTenths(1) == OutputTenths(0)) {
        // Equal frequencies, as storing a coupled page leaves them, make page B propose the
        // channel after channel A's. Types 228 and 229 are left out and show their stored value.
        frequency = FollowingOutputText(OutputTenths(0));
    }
    if (channel_ == 1) editable = fm || (IsOneOf(type, {228, 229}) && r.Label(1) == kFree);
    SetDlgItemText(IDC_DPTP_OUTPUT_FREQUENCY, frequency);
    Enable(IDC_DPTP_OUTPUT_FREQUENCY, editable);
    SetDlgItemText(IDC_DPTP_OUTPUT_LABEL, Cp1252ToUtf8(label));

    // 11. RF filter (page B follows page A).
    const bool rf = Kind().rfFilter;
    Show(IDC_DPTP_RF_FILTER_LABEL, rf);
    Show(IDC_DPTP_RF_FILTER, rf);
    // The flag means filter off, so a set bit selects entry 0, No.
    if (rf) Combo(IDC_DPTP_RF_FILTER).SetCurSel((r.U8(f.flags) & kRfFilterOff) ? 0 : 1);
    Enable(IDC_DPTP_RF_FILTER, channel_ == 0);
}

void Karte_DVB_PAL_Twin_Page::Fill() {
    // Without a window there are no controls to fill. Store returns in the same way, so a page
    // that has no window leaves its channel's fields as they are.
    if (!HasHandle()) return;
    CardRecord& r = Record();
    const PalTwinFields& f = F();
    const PalTwinType& k = Kind();
    const int type = k.type;
    const bool av = k.input == PalTwinInput::AudioVideo;
    const bool sat = k.input == PalTwinInput::Satellite;
    const bool fm = k.output == PalTwinOutput::Fm, asiOut = k.output == PalTwinOutput::Asi;
    const uint8_t flagsA = r.U8(PalTwinChannel(0).flags);
    const bool coupled = Coupled(flagsA);

    // Everything the rules below may hide or disable starts shown and enabled.
    for (int id : {IDC_DPTP_OUTPUT_CHANNEL_LABEL,
                   IDC_DPTP_OUTPUT_FREQUENCY_LABEL,
                   IDC_DPTP_OUTPUT_FREQUENCY,
                   IDC_DPTP_AUDIO_MODE_LABEL,
                   IDC_DPTP_AUDIO_MODE,
                   IDC_DPTP_LEVEL_LABEL,
                   IDC_DPTP_LEVEL,
                   IDC_DPTP_TV_NORM_LABEL,
                   IDC_DPTP_TV_NORM,
                   IDC_DPTP_RDS,
                   IDC_DPTP_LEVEL_BUTTON,
                   IDC_DPTP_OPTIONS,
                   IDC_DPTP_SEARCH,
                   IDC_DPTP_PROGRAMS,
                   IDC_DPTP_TV,
                   IDC_DPTP_RADIO,
                   IDC_DPTP_SCRAMBLED,
                   IDC_DPTP_SUBTITLE_LABEL,
                   IDC_DPTP_SUBTITLES,
                   IDC_DPTP_AUDIO_LABEL,
                   IDC_DPTP_AUDIO,
                   IDC_DPTP_GROUP_PROGRAM})
        Show(id, true);
    for (int id : {IDC_DPTP_ACTIVE, IDC_DPTP_AUDIO_MODE, IDC_DPTP_LEVEL, IDC_DPTP_TV_NORM,
                   IDC_DPTP_LINE3_COMBO})
        Enable(id, true);

    // 1. Type, the signal-quality button, a fresh channel's defaults.
    sheet_.SetDlgItemText(IDC_DPT_TYPE, CardTypeName(type, r.SubCode()));
    sheet_.GetDlgItem(IDC_DPT_SIGNAL_QUALITY)->ShowWindow(av ? SW_HIDE : SW_SHOW);
    ApplyFreshChannelDefaults(r.Bytes(), type, channel_);
    // Channel B of a card in redundancy or time-shared mode is inactive. The rule applies
    // before "active" is shown, so that storing the page keeps it.
    if (coupled && !IsOneOf(type, {218, 219})) r.U8(f.flags) |= kInactive;

    // 2. Program packet.
    SetDlgItemText(IDC_DPTP_NAME_LABEL, av ? "Program name:" : "Program packet:");
    SetDlgItemText(sat ? IDC_DPTP_NAME_TEXT : IDC_DPTP_NAME_EDIT,
                   Cp1252ToUtf8(r.Text(f.name, kTextWidth)));
    Show(IDC_DPTP_NAME_TEXT, sat);
    Show(IDC_DPTP_NAME_EDIT, !sat);

    // 3.-7. The input.
    Enable(IDC_DPTP_VITERBI, true);
    // Type 129 locks the Viterbi list again in here, so the general enabling above has to come
    // first.
    ShowInputLines();

    // 8. The CI expansion (page A), channel B on channel A's transport stream (page B).
    if (channel_ == 0) {
        sheet_.SetDlgItemText(IDC_DPT_CI_TEXT, sheet_.CiFitted() ? "CI-Extension installed!" : "");
        Show(IDC_DPTP_USE_STREAM_OF_A, false);
    } else {
        const bool usesA = (r.U8(f.flags) & kUsesStreamOfA) != 0;
        Show(IDC_DPTP_USE_STREAM_OF_A, !av);
        CheckDlgButton(IDC_DPTP_USE_STREAM_OF_A, usesA ? BST_CHECKED : BST_UNCHECKED);
        // Follows ShowInputLines, which enables and locks single input fields; for a channel B on
        // channel A's stream the fields are then greyed together.
        EnableInputFields(!usesA);
    }

    // 9. Active.
    CheckDlgButton(IDC_DPTP_ACTIVE, (r.U8(f.flags) & kInactive) ? BST_UNCHECKED : BST_CHECKED);

    // 10., 11. Output and RF filter.
    ShowOutput();

    // 12. Level.
    Show(IDC_DPTP_LEVEL_LABEL, !av);
    Show(IDC_DPTP_LEVEL, !av);
    SelectLevel(av ? IDC_DPTP_LINE3_COMBO : IDC_DPTP_LEVEL);

    // 13. Audio mode.
    const int mode = r.U8(f.audioMode) & 7;
    ComboBox& modes = Combo(IDC_DPTP_AUDIO_MODE);
    modes.SetCurSel(mode < modes.GetCount() ? mode : -1);

    // 14. TV norm.
    Show(IDC_DPTP_TV_NORM_LABEL, !fm);
    Show(IDC_DPTP_TV_NORM, !fm);
    Show(IDC_DPTP_RDS, fm);
    if (!fm) {
        ComboBox& norms = Combo(IDC_DPTP_TV_NORM);
        FillTvNormCombo(norms);
        SetDlgItemText(IDC_DPTP_TV_NORM_LABEL, av ? "Video-Modulation:" : "TV-Norm:");
        // A/V cards keep a one-bit choice in bit 1, so 0x02 selects entry 1; the other cards use
        // the two low bits as the entry number.
        const int norm = av ? (r.U8(f.tvNorm) >> 1) & 1 : r.U8(f.tvNorm) & 3;
        norms.SetCurSel(norm < norms.GetCount() ? norm : -1);
    }
    if (channel_ == 1) Show(IDC_DPTP_LEVEL_BUTTON, false);

    // 15. ASI outputs.
    if (asiOut) {
        // Replaces the label that ShowOutput set. The hiding below has to come after the output,
        // level and norm steps, because those show the same controls again.
        SetDlgItemText(IDC_DPTP_OUTPUT_LABEL, "ASI");
        for (int id : {IDC_DPTP_OUTPUT_FREQUENCY, IDC_DPTP_OUTPUT_CHANNEL_LABEL,
                       IDC_DPTP_OUTPUT_FREQUENCY_LABEL, IDC_DPTP_RF_FILTER_LABEL,
                       IDC_DPTP_RF_FILTER, IDC_DPTP_AUDIO_MODE, IDC_DPTP_AUDIO_MODE_LABEL,
                       IDC_DPTP_LEVEL, IDC_DPTP_LEVEL_LABEL, IDC_DPTP_TV_NORM_LABEL,
                       IDC_DPTP_TV_NORM, IDC_DPTP_RDS, IDC_DPTP_LEVEL_BUTTON, IDC_DPTP_OPTIONS})
            Show(id, false);
    }

    // 16. Audio lines and the sound standard.
    SetDlgItemText(IDC_DPTP_AUDIO_LABEL, k.dualAudio ? "1. Audio:" : "Audio:");
    Show(IDC_DPTP_AUDIO2_LABEL, k.dualAudio);
    Show(IDC_DPTP_AUDIO2, k.dualAudio);
    Show(IDC_DPTP_SOUND_STANDARD, channel_ == 0 && (k.dualAudio || av));
    if (channel_ == 0) Show(IDC_DPTP_OPERATING_MODE, false);

    // 17. Page B: the operating mode.
    if (channel_ == 1) {
        const bool modeShown = !IsOneOf(type, {218, 219});
        Show(IDC_DPTP_OPERATING_MODE, modeShown);
        if (modeShown) {
            // The mode is read from channel A's flags; if both bits are set, redundancy wins.
            Combo(IDC_DPTP_OPERATING_MODE)
                .SetCurSel((flagsA & kRedundancy)   ? kRedundancyEntry
                           : (flagsA & kTimeShared) ? kTimeSharedEntry
                                                    : 0);
            if (coupled) {
                // The inactive mark set in step 1 and the greying here belong together: the box
                // shows the channel as inactive and cannot be ticked until the mode is changed.
                for (int id :
                     {IDC_DPTP_ACTIVE, IDC_DPTP_AUDIO_MODE, IDC_DPTP_LEVEL, IDC_DPTP_TV_NORM})
                    Enable(id, false);
                for (int id : {IDC_DPTP_TV_NORM_LABEL, IDC_DPTP_TV_NORM, IDC_DPTP_RDS,
                               IDC_DPTP_LEVEL_BUTTON, IDC_DPTP_OPTIONS})
                    Show(id, false);
            }
        }
    }

    // 18. The program stream group.
    SetDlgItemText(IDC_DPTP_SEARCH, asiOut ? "Transportstream Info" : "&Start channel search");
    if (asiOut || fm)
        for (int id : {IDC_DPTP_AUDIO_LABEL, IDC_DPTP_AUDIO, IDC_DPTP_AUDIO2_LABEL, IDC_DPTP_AUDIO2,
                       IDC_DPTP_SUBTITLE_LABEL, IDC_DPTP_SUBTITLES, IDC_DPTP_TV, IDC_DPTP_RADIO,
                       IDC_DPTP_SCRAMBLED})
            Show(id, false);
    SetDlgItemText(IDC_DPTP_GROUP_INPUT,
                   av ? "Input and base band parameters" : "Input parameters");
    // Comes after the other layout steps, as steps 16 and 17 may have shown some of these
    // controls.
    if (av)
        for (int id :
             {IDC_DPTP_GROUP_PROGRAM, IDC_DPTP_SEARCH, IDC_DPTP_PROGRAMS, IDC_DPTP_TV,
              IDC_DPTP_RADIO, IDC_DPTP_SUBTITLE_LABEL, IDC_DPTP_SUBTITLES, IDC_DPTP_SCRAMBLED,
              IDC_DPTP_AUDIO_LABEL, IDC_DPTP_AUDIO, IDC_DPTP_AUDIO2_LABEL, IDC_DPTP_USE_STREAM_OF_A,
              IDC_DPTP_OPERATING_MODE, IDC_DPTP_OPTIONS})
            Show(id, false);

    // 19., 20. The stored program.
    if (!av) ShowStoredProgram();
    Invalidate();
}

void Karte_DVB_PAL_Twin_Page::ShowStoredProgram() {
    CardRecord& r = Record();
    const PalTwinFields& f = F();
    const std::string program = Cp1252ToUtf8(r.Text(f.programName, kTextWidth));
    ComboBox& programs = Combo(IDC_DPTP_PROGRAMS);
    if (!program.empty()) {
        const uint8_t service = r.U8(f.serviceFlags);
        paledit::ShowIndicators(*this, service);
        // The stored program may not be in the list, so it is added when missing. The entry is
        // then looked up by its text, so the code does not rely on where AddString put it.
        if (paledit::ExactEntry(programs, program) < 0) programs.AddString(program);
        programs.SetCurSel(paledit::ExactEntry(programs, program));

        ComboBox& subtitles = Combo(IDC_DPTP_SUBTITLES);
        std::string subtitle = Cp1252ToUtf8(r.Text(f.subtitleText, kTextWidth));
        if (!subtitle.empty() && paledit::ExactEntry(subtitles, subtitle) < 0) {
            // An unlisted text of up to three characters is shown as it is; a longer one is
            // replaced by "keine /no", in the record as well. Filling the page can therefore
            // change the record here.
            if (subtitle.size() > 3) {
                subtitle = "keine /no";
                PutField(r.Bytes() + f.subtitleText, kTextWidth, subtitle);
            }
            subtitles.ResetContent();
            subtitles.SetCurSel(subtitles.AddString(subtitle));
        }
        auto audioList = [&](int id, size_t at) {
            ComboBox& list = Combo(id);
            const std::string text = Cp1252ToUtf8(r.Text(at, kTextWidth));
            if (text.empty() || paledit::ExactEntry(list, text) >= 0) return;
            // Accepts an unlisted audio text only if it starts with P, like the PID texts that
            // ReadStreamInfo builds, or has at most three characters. "deu" and "PID 308 - deu"
            // are shown, while a longer text without the P leaves the list unchanged.
            if (text[0] != 'P' && text.size() >= 4) return;
            list.ResetContent();
            list.SetCurSel(list.AddString(text));
        };
        audioList(IDC_DPTP_AUDIO, f.audioText);
        audioList(IDC_DPTP_AUDIO2, f.secondAudioText);
    }
    // If the sheet has no programs, the selection goes back to the stored name. This also runs for
    // an empty name, which the block above skipped.
    if (sheet_.ProgramCount() == 0) programs.SetCurSel(paledit::ExactEntry(programs, program));
}

void Karte_DVB_PAL_Twin_Page::StoreInput() {
    CardRecord& r = Record();
    const PalTwinFields& f = F();
    const PalTwinInput in = Kind().input;
    const int type = Kind().type;
    if (in != PalTwinInput::Satellite) {
        PutField(r.Bytes() + f.name, kTextWidth, Utf8ToCp1252(GetDlgItemText(IDC_DPTP_NAME_EDIT)));
        StoreBcdFrequencyAB(GetDlgItemText(IDC_DPTP_INPUT_FREQUENCY), channel_);
        if (in == PalTwinInput::AudioVideo) {
            if (const int sel = Combo(IDC_DPTP_LINE2_COMBO).GetCurSel(); sel >= 0)
                r.U8(f.videoLevel) = static_cast<uint8_t>(sel + 80);
        } else if (in == PalTwinInput::Cable) {
            std::string rate = GetDlgItemText(IDC_DPTP_KSYMBOL_RATE);
            uint8_t pair[2];
            PackCodeNibbles(rate, pair);
            r.U8(f.SymbolHigh()) = pair[0];
            r.U8(f.symbolLow) = pair[1];
            if (const int sel = Combo(IDC_DPTP_LINE3_COMBO).GetCurSel(); sel >= 0)
                r.U8(f.modulation) = static_cast<uint8_t>(sel);
        } else if (in == PalTwinInput::Terrestrial) {
            // A list without a selection keeps its bits.
            uint8_t b = r.U8(f.SymbolHigh());
            // Each setting replaces only its own bits. Starting from 0x08, bandwidth 2, FFT 1 and
            // guard 3 give 0x28, 0x68 and 0x6B in turn; bit 3 belongs to none of them and is kept.
            if (const int bw = Combo(IDC_DPTP_BANDWIDTH).GetCurSel(); bw >= 0)
                b = static_cast<uint8_t>((b & ~0x30) | (bw & 3) << 4);
            if (const int fft = Combo(IDC_DPTP_FFT).GetCurSel(); fft >= 0)
                b = static_cast<uint8_t>((b & ~0xC0) | (fft & 3) << 6);
            if (const int guard = Combo(IDC_DPTP_GUARD).GetCurSel(); guard >= 0)
                b = static_cast<uint8_t>((b & ~0x07) | (guard & 7));
            r.U8(f.SymbolHigh()) = b;
        }
        return;
    }
    std::string frequency = GetDlgItemText(IDC_DPTP_SAT_FREQUENCY);
    StoreBcdFrequency(frequency, channel_);
    std::string rate = GetDlgItemText(IDC_DPTP_MSYMBOL_RATE);
    NormaliseSymbolRateText(rate);
    StoreBcdValue(rate, channel_, 1);
    if (type == 129) {
        // In list order auto, DVB-S, DVB-S2, the reverse of the choice in ShowInputLines. The
        // bound on sel keeps the index inside the table.
        constexpr uint8_t kSearchCodes[] = {0x80, 0x00, 0xFF};
        if (const int sel = Combo(IDC_DPTP_SEARCH_MODE).GetCurSel(); sel >= 0 && sel < 3)
            r.U8(f.fec) = kSearchCodes[sel];
    } else {
        StoreFecCode(Combo(IDC_DPTP_VITERBI), channel_);
    }
}

void Karte_DVB_PAL_Twin_Page::Store() {
    if (!HasHandle()) return;
    CardRecord& r = Record();
    const PalTwinFields& f = F();
    const PalTwinType& k = Kind();
    const bool av = k.input == PalTwinInput::AudioVideo;

    // 1., 2. The input.
    StoreInput();

    // 3., 4. Flags and the SAT input.
    uint8_t flags = 0;
    // The A/V layout hides the operating mode and the choice of channel A's stream: neither
    // applies to these cards, and a mark another card type left is not kept.
    if (channel_ == 0 && !av) {
        // Page A stores the mode although the list is on page B, since the bits belong in channel
        // A's flags. Page B's controls must therefore exist when page A is stored.
        const int mode = sheet_.Page(1).Combo(IDC_DPTP_OPERATING_MODE).GetCurSel();
        if (mode == kRedundancyEntry) flags |= kRedundancy;
        if (mode == kTimeSharedEntry) flags |= kTimeShared;
    } else if (channel_ == 1 && !av &&
               IsDlgButtonChecked(IDC_DPTP_USE_STREAM_OF_A) == BST_CHECKED) {
        flags |= kUsesStreamOfA;
    }
    if (IsDlgButtonChecked(IDC_DPTP_ACTIVE) != BST_CHECKED) flags |= kInactive;
    // The local flags hides the page's member of that name. The byte is built anew and not merged,
    // so bits that no branch sets are cleared; the RF filter bit is added further down for PAL
    // cards that have the filter.
    r.U8(f.flags) = flags;
    if (k.input == PalTwinInput::Satellite)
        StoreInputSelection(Combo(IDC_DPTP_LINE2_COMBO), channel_);

    // 5. The output.
    std::string output = GetDlgItemText(IDC_DPTP_OUTPUT_FREQUENCY);
    if (k.output == PalTwinOutput::Fm) {
        FormatFrequencyText(output, r.Bytes() + f.OutputHigh(), 1);
    } else if (k.output == PalTwinOutput::Pal) {
        if (k.rfFilter && Combo(IDC_DPTP_RF_FILTER).GetCurSel() == 0) r.U8(f.flags) |= kRfFilterOff;
        // The frequency has to be in the record before OutputChannelText runs, since that call
        // gets only the channel, the card's position and a column, but no frequency.
        FormatFrequencyText(output, r.Bytes() + f.OutputHigh(), 0);
        // A vision carrier: the rows' first column, as the output lists read the label.
        OutputChannelText(channel_, CurrentUnit, CurrentCard, UsesFirstNames(r, channel_) ? 0 : 1);
        const int norm = Combo(IDC_DPTP_TV_NORM).GetCurSel();
        // Only bits 0 and 1 change for A/V cards: 0xF1 with entry 1 becomes 0xF2, which Fill reads
        // back as entry 1. The other cards store the entry number as the whole byte.
        if (norm >= 0 && av)
            r.U8(f.tvNorm) = static_cast<uint8_t>((r.U8(f.tvNorm) & ~0x03) | (norm ? 0x02 : 0));
        else if (norm >= 0)
            r.U8(f.tvNorm) = static_cast<uint8_t>(norm);
    }

    // 6. Level, audio mode, program (a list without a selection keeps its byte).
    StoreLevel(av ? IDC_DPTP_LINE3_COMBO : IDC_DPTP_LEVEL);
    if (const int mode = Combo(IDC_DPTP_AUDIO_MODE).GetCurSel(); mode >= 0)
        r.U8(f.audioMode) = static_cast<uint8_t>(mode);
    auto storeText = [&](int id, size_t at) {
        ComboBox& list = Combo(id);
        if (list.GetCurSel() >= 0)
            PutField(r.Bytes() + at, kTextWidth, Utf8ToCp1252(list.GetText(list.GetCurSel())));
    };
    storeText(IDC_DPTP_PROGRAMS, f.programName);

    // 7. Stream texts.
    if (k.output != PalTwinOutput::Fm) {
        storeText(IDC_DPTP_SUBTITLES, f.subtitleText);
        storeText(IDC_DPTP_AUDIO, f.audioText);
        storeText(IDC_DPTP_AUDIO2, f.secondAudioText);
    }
}

void Karte_DVB_PAL_Twin_Page::OnInputChannelChosen() {
    ComboBox& channels = Combo(IDC_DPTP_INPUT_CHANNEL);
    const int entry = channels.GetCurSel();
    if (entry < 0) return;
    if (entry == channels.GetCount() - 1) {
        // The last entry means a typed frequency: the field opens and keeps its present text as a
        // starting value.
        Enable(IDC_DPTP_INPUT_FREQUENCY, true);
        return;
    }
    Enable(IDC_DPTP_INPUT_FREQUENCY, false);
    const int row = static_cast<int>(channels.GetItemData(entry));
    // The row number was attached when the list was filled, so it is checked against the rows the
    // table has now.
    if (row < 0 || row >= UsedRows()) return;
    const ChannelRow& c = Project().channels.rows[row];
    SetDlgItemText(IDC_DPTP_INPUT_FREQUENCY, Cp1252ToUtf8(c.FrequencyText(1)));
    // The first frequency byte holds the hundreds and tens of MHz in BCD, so 0x30 is the border at
    // 300 MHz: 0x47 selects bandwidth entry 2, 0x17 entry 1.
    Combo(IDC_DPTP_BANDWIDTH).SetCurSel(c.U8(ChannelRow::kFrequency2) >= 0x30 ? 2 : 1);
    Invalidate();
}

void Karte_DVB_PAL_Twin_Page::OnAudioModeChanged() {
    // Storing first puts the newly chosen mode into the record, where the next line reads it.
    // Modes 5 to 7 use the second audio list, which stays greyed until searchDone is set.
    sheet_.StorePages();
    const bool twoPids = (Record().U8(F().audioMode) & 7) > 4;
    Enable(IDC_DPTP_AUDIO2, twoPids && searchDone);
}

void Karte_DVB_PAL_Twin_Page::OnOperatingModeChanged() {
    // What was typed on the pages stays: they are stored before the page is filled again.
    sheet_.StorePages();
    uint8_t& flagsA = Record().U8(PalTwinChannel(0).flags);
    const int mode = Combo(IDC_DPTP_OPERATING_MODE).GetCurSel();
    // Both bits are cleared first, so that at most one mode remains set.
    flagsA &= static_cast<uint8_t>(~(kRedundancy | kTimeShared));
    if (mode == kRedundancyEntry) flagsA |= kRedundancy;
    if (mode == kTimeSharedEntry) flagsA |= kTimeShared;
    // A coupled mode makes this channel inactive. Going back to normal operation clears the mode
    // bits only, so the channel stays inactive until its box is ticked again.
    if (mode == kRedundancyEntry || mode == kTimeSharedEntry) Record().U8(F().flags) |= kInactive;
    Fill();
}

void Karte_DVB_PAL_Twin_Page::OnEditRds() {
    RDS_InfomationenDlg dialog;
    dialog.m_EditorFlag = 1;
    dialog.m_Channel = channel_;
    dialog.DoModal(this);
}

}  // namespace koprana
