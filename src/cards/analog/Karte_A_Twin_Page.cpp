/*
 * Shows and collects one output channel of the analog twin cards; the same class serves all four
 * positions. Fields picks the record offsets by page index and card type, and the other methods
 * work through them. Fill loads the controls from the record, and Collect writes them back, with
 * the input, audio and OIRT parts in helpers of their own. Handlers for the channel and carrier
 * lists change controls only, so an edit reaches the record at the next Collect. Codes that the
 * lists cannot show exactly are mostly kept as long as the entry is not changed.
 */
#include "cards/analog/Karte_A_Twin_Page.h"

#include <algorithm>

#include "cards/analog/Karte_A_TWIN_Sheet.h"
#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/KarteATwinTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

// Pages 0 A (1A), 1 B (1B), 2 2A, 3 2B.
constexpr TwinChannelFields kChannelA{0, 21, 37, 29, 34, 0, 397};
// Bytes 833 to 841 hold for channel B what bytes 27 to 35 hold for channel A, 806 further on.
constexpr TwinChannelFields kChannelB{806, 827, 849, 835, 840, 1, 399};
// Type 88 puts 1B's flags, mode and frequency into bytes 30 to 33, where the satellite receivers
// keep channel A's sound carriers. The two layouts must not be mixed, so the type has to be known
// before these bytes are read. The output number here is 2, not the page index 1.
constexpr TwinChannelFields kChannel1B{46, 67, 33, 30, 31, 2, 399};
// Same place in the record as channel B of the two-output cards, but with its own carrier codes at
// 402, as 399 belongs to 1B here.
constexpr TwinChannelFields kChannel2A{806, 827, 849, 835, 840, 1, 402};
constexpr TwinChannelFields kChannel2B{852, 873, 839, 836, 837, 3, 404};

// Added last to both channel lists, so "the last entry" and "free" mean the same throughout this
// page.
constexpr const char* kFree = "free";

using currentcard::Record;

// Four BCD digits of the pair (first, second) with a comma after `commaAfter` digits.
std::string PairText(uint8_t first, uint8_t second, int commaAfter) {
    // With the bytes 0x29 and 0x70 the digits are "2970": a comma after three gives "297,0", after
    // one "2,970".
    const uint8_t pair[2] = {first, second};
    const std::string digits = BcdToText(pair);
    return digits.substr(0, static_cast<size_t>(commaAfter)) + "," +
           digits.substr(static_cast<size_t>(commaAfter));
}

// The entry each stored code reads as: audio bandwidth, deemphasis (0x20: none), audio
// mode (3 reads as "Joint stereo", 4-7 as "Automatic"; type 88 knows bits 0-1 only) and the
// OIRT carrier codes.
int BandwidthEntry(uint8_t audio) {
    // 0x80 and 0xC0 both read as entry 2. ListBits is what keeps a stored 0x80 from turning into
    // 0xC0.
    return (audio & 0xC0) == 0 ? 0 : (audio & 0xC0) == 0x40 ? 1 : 2;
}
int DeemphasisEntry(uint8_t audio) {
    switch (audio & 0x30) {
        case 0x00: return 0;
        case 0x10: return 1;
        case 0x30: return 2;
        // -1 leaves the list without a selection, and ListBits then keeps the stored bits.
        default: return -1;
    }
}
int ModeEntry(uint8_t audio, bool twoBits) {
    const int mode = audio & (twoBits ? 0x03 : 0x07);
    // With two bits the value ends at 3, so type 88 never gets entry 3, which its list does not
    // have.
    return mode <= 1 ? mode : mode <= 3 ? 2 : 3;
}
int OirtCarrier1Entry(uint8_t code) {
    // Any code other than 0x55 shows as entry 1, so the list has a selection even for a code the
    // page does not know.
    return code == 0x55 ? 0 : 1;
}
int OirtCarrier2Entry(uint8_t code) {
    return code == 0x57 ? 0 : code == 0x67 ? 2 : 1;
}
// In these five tables the position is the list entry and the value the code written for it; their
// order must follow the AddString order in OnInitDialog.
constexpr uint8_t kBandwidthCodes[] = {0x00, 0x40, 0xC0};
constexpr uint8_t kDeemphasisCodes[] = {0x00, 0x10, 0x30};
constexpr uint8_t kModeCodes[] = {0, 1, 2, 4};
constexpr uint8_t kOirt1Codes[] = {0x55, 0x65};
constexpr uint8_t kOirt2Codes[] = {0x57, 0x62, 0x67};

// A list's part of a byte: what the chosen entry stands for, or the stored bits while the
// list shows what they read as (or nothing), so an unedited page collects its record
// unchanged.
template <size_t N>
uint8_t ListBits(int sel, int shown, uint8_t old, uint8_t mask, const uint8_t (&codes)[N]) {
    // Example with the audio mode: a stored 5 shows as entry 3. Left alone, it comes back as 5;
    // changed to entry 1, it becomes 1. The codes have to lie within the mask, as they are
    // returned without masking.
    if (sel < 0 || sel == shown || sel >= static_cast<int>(N)) return old & mask;
    return codes[sel];
}

}  // namespace

// Runs while the sheet itself is still being constructed, so the sheet is only remembered here and
// first used by the handlers and by Fill.
Karte_A_Twin_Page::Karte_A_Twin_Page(Karte_A_TWIN_Sheet& sheet, int index)
    : PropertyPage(kKarteATwinPageTemplate), sheet_(sheet), index_(index) {
    On(IDC_KATP_OUTPUT_CHANNEL, Notify::SelChange,
       [this] { OnChannelChosen(IDC_KATP_OUTPUT_CHANNEL, IDC_KATP_OUTPUT_FREQUENCY); });
    On(IDC_KATP_INPUT_CHANNEL, Notify::SelChange,
       [this] { OnChannelChosen(IDC_KATP_INPUT_CHANNEL, IDC_KATP_INPUT_FREQUENCY); });
    On(IDC_KATP_OIRT_CARRIER1, Notify::SelChange, [this] { OnOirtCarrier1Change(); });
    OnCommand(IDC_KATP_LEVEL, [this] { sheet_.LevelButton(); });
}

int Karte_A_Twin_Page::Type() const {
    return Record().Type();
}

// The sheet's HasOptions names the same types; both lists have to change together, or a card would
// get the options page without its satellite fields.
bool Karte_A_Twin_Page::SatelliteReceiver() const {
    return IsOneOf(Type(), {80, 85, 87});
}

// Asks the type at each call, because page 1 has two layouts: 1B on type 88, channel B on the
// others.
const TwinChannelFields& Karte_A_Twin_Page::Fields() const {
    switch (index_) {
        case 0: return kChannelA;
        case 1: return Type() == 88 ? kChannel1B : kChannelB;
        case 2: return kChannel2A;
        default: return kChannel2B;
    }
}

ComboBox& Karte_A_Twin_Page::OutputList() const {
    return Ctrl<ComboBox>(IDC_KATP_OUTPUT_CHANNEL);
}

ComboBox& Karte_A_Twin_Page::RfFilter() const {
    return Ctrl<ComboBox>(IDC_KATP_RF_FILTER);
}

std::string Karte_A_Twin_Page::OutputFrequencyText() const {
    return GetDlgItemText(IDC_KATP_OUTPUT_FREQUENCY);
}

// Changes the control only. The frequency goes into the record when the page is collected.
void Karte_A_Twin_Page::SetOutputFrequencyText(const std::string& text) {
    SetDlgItemText(IDC_KATP_OUTPUT_FREQUENCY, text);
}

// For display only; the sheet writes the label into the record itself before it calls this.
void Karte_A_Twin_Page::SetOutputLabel(const std::string& text) {
    SetDlgItemText(IDC_KATP_OUTPUT_LABEL, text);
}

bool Karte_A_Twin_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    FillInputCombo(Ctrl<ComboBox>(IDC_KATP_INPUT));
    // Both lists take each channel row in table order and "free" at the end. The coupling in the
    // sheet uses entry numbers as row numbers, so the lists must not be sorted or filtered.
    for (int id : {IDC_KATP_INPUT_CHANNEL, IDC_KATP_OUTPUT_CHANNEL}) {
        ComboBox& list = Ctrl<ComboBox>(id);
        for (int row = 0; row < ChannelRowCount(); ++row)
            list.AddString(Cp1252ToUtf8(ChannelRowName(row, 0)));
        list.AddString(kFree);
    }
    for (const char* e : {"280 kHz", "500 kHz", "Weg. Panda"})
        Ctrl<ComboBox>(IDC_KATP_BANDWIDTH).AddString(e);
    for (const char* e : {"50\xC2\xB5s", "Weg. Panda", "J17"})
        Ctrl<ComboBox>(IDC_KATP_DEEMPHASIS).AddString(e);
    for (const char* e : {"Mono", "Stereo", "Joint stereo"})
        Ctrl<ComboBox>(IDC_KATP_AUDIO_MODE).AddString(e);
    // Type 88 stores the mode in two bits and so has no code for this entry.
    if (Type() != 88) Ctrl<ComboBox>(IDC_KATP_AUDIO_MODE).AddString("Automatic");
    for (const char* e : {"No", "Yes"}) RfFilter().AddString(e);
    for (const char* e : {"5,500 MHz", "6,500 MHz"})
        Ctrl<ComboBox>(IDC_KATP_OIRT_CARRIER1).AddString(e);
    for (const char* e : {"5,742 MHz", "6,258 MHz", "6,742 MHz"})
        Ctrl<ComboBox>(IDC_KATP_OIRT_CARRIER2).AddString(e);
    FillLevelCombo(Ctrl<ComboBox>(IDC_KATP_AUDIO_HUB), 0);
    return true;
}

void Karte_A_Twin_Page::ShowOirtControls(bool show) {
    const int cmd = show && Type() == 88 ? SW_SHOW : SW_HIDE;
    for (int id : {IDC_KATP_OIRT_CARRIER1, IDC_KATP_OIRT_CARRIER2, IDC_KATP_OIRT_CARRIER1_LABEL,
                   IDC_KATP_OIRT_CARRIER2_LABEL})
        GetDlgItem(id)->ShowWindow(cmd);
}

// Message and advice are passed in with the texts now on the page, while the code starts empty.
void Karte_A_Twin_Page::ShowStatus(uint8_t status) {
    std::string code, message = GetDlgItemText(IDC_KATP_STATUS_MESSAGE);
    std::string advice = GetDlgItemText(IDC_KATP_STATUS_ADVICE);
    CardStatusText(status, 0, code, message, advice);
    SetDlgItemText(IDC_KATP_STATUS_CODE, code);
    SetDlgItemText(IDC_KATP_STATUS_MESSAGE, message);
    SetDlgItemText(IDC_KATP_STATUS_ADVICE, advice);
}

// Replaces what is in the controls with the record's values, so edits worth keeping must be
// collected first.
void Karte_A_Twin_Page::Fill() {
    ShowOirtControls(sheet_.OirtChecked());
    ShowNameAndInput();
    ShowOutput();
}

void Karte_A_Twin_Page::ShowNameAndInput() {
    CardRecord& rec = Record();
    const int t = Type();
    const TwinChannelFields& f = Fields();
    auto show = [this](int id, bool on) { GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };
    auto enable = [this](int id, bool on) { GetDlgItem(id)->EnableWindow(on); };
    const bool channelB = index_ == 1;
    const bool upperPair = index_ >= 2;

    // The name: an edit where the user names the program, a label where the receiver does.
    const std::string name = Cp1252ToUtf8(rec.Text(f.name, CardRecord::kNameWidth));
    // Collect repeats this choice to read the name from the control that is shown; the two
    // conditions must stay alike.
    const bool nameEdit = upperPair || !SatelliteReceiver();
    show(IDC_KATP_NAME_TEXT, !nameEdit);
    show(IDC_KATP_NAME_EDIT, nameEdit);
    SetDlgItemText(nameEdit ? IDC_KATP_NAME_EDIT : IDC_KATP_NAME_TEXT, name);

    // The satellite layout to start with; type 86 changes it below.
    show(IDC_KATP_SAT_FREQUENCY, t != 86);
    show(IDC_KATP_INPUT_FREQUENCY, t == 86);
    show(IDC_KATP_INPUT_CHANNEL, t == 86);
    SetDlgItemText(IDC_KATP_FREQUENCY_LABEL, t == 86 ? "Input channel:" : "SAT-Frequency:");
    SetDlgItemText(IDC_KATP_FREQUENCY_UNIT, t == 86 ? "" : "MHz");

    // True only for the satellite receivers' two channels. The fixed offsets below depend on it,
    // since on type 88 the same bytes belong to 1B and 2B.
    const bool inputs = SatelliteReceiver() && !upperPair;
    for (int id : {IDC_KATP_SAT_FREQUENCY, IDC_KATP_INPUT, IDC_KATP_CARRIER1, IDC_KATP_CARRIER2,
                   IDC_KATP_BANDWIDTH, IDC_KATP_DEEMPHASIS})
        enable(id, inputs);
    enable(IDC_KATP_AUDIO_HUB, inputs);

    // The type text sits on the sheet, not on the page, so the first page sets it for all.
    if (index_ == 0)
        sheet_.SetDlgItemText(IDC_KAT_TYPE, CardTypeName(t, rec.U8(CardRecord::kSubCode)));
    if (inputs) {
        std::string sat;
        FormatRecordFrequency(sat, channelB ? 1 : 0);
        SetDlgItemText(IDC_KATP_SAT_FREQUENCY, sat);
        ShowInputSelection(Ctrl<ComboBox>(IDC_KATP_INPUT), channelB ? 1 : 0);
        const size_t carriers = channelB ? 836 : 30;
        // The carriers are stored low byte first: 0x20 at 30 and 0x70 at 31 show as "7,020".
        SetDlgItemText(IDC_KATP_CARRIER1, PairText(rec.U8(carriers + 1), rec.U8(carriers), 1));
        SetDlgItemText(IDC_KATP_CARRIER2, PairText(rec.U8(carriers + 3), rec.U8(carriers + 2), 1));
        const uint8_t audio = rec.U8(f.audio);
        Ctrl<ComboBox>(IDC_KATP_BANDWIDTH).SetCurSel(BandwidthEntry(audio));
        Ctrl<ComboBox>(IDC_KATP_DEEMPHASIS).SetCurSel(DeemphasisEntry(audio));
        ComboBox& hub = Ctrl<ComboBox>(IDC_KATP_AUDIO_HUB);
        // The list runs against the stored value: the last entry stands for 103 and each entry
        // above it for one more. With 25 entries a byte of 110 selects entry 17, and CollectInput
        // turns 17 back into 110. Both formulas must change together.
        hub.SetCurSel(hub.GetCount() - rec.U8(channelB ? 841 : 35) + 102);
    }
    if (t == 86 && !upperPair) ShowInputChannel();
}

void Karte_A_Twin_Page::ShowInputChannel() {
    const CardRecord& rec = Record();
    const size_t hi = index_ == 1 ? 834 : 28;
    SetDlgItemText(IDC_KATP_INPUT_FREQUENCY, PairText(rec.U8(hi), rec.U8(hi - 1), 3));
    ComboBox& channels = Ctrl<ComboBox>(IDC_KATP_INPUT_CHANNEL);
    // Starts as "free" with an open frequency field, which remains if no channel has the stored
    // frequency.
    channels.SetCurSel(channels.GetCount() - 1);
    GetDlgItem(IDC_KATP_INPUT_FREQUENCY)->EnableWindow(true);
    // Both bytes as one BCD word, compared with the table without conversion: 297,0 MHz is 0x2970.
    // The loop goes on after a match, so of several rows with this frequency the last one found in
    // the list is selected.
    const uint16_t word = static_cast<uint16_t>(rec.U8(hi) << 8 | rec.U8(hi - 1));
    for (int row = 0; row < ChannelRowCount(); ++row) {
        if (Project().channels.rows[row].Frequency(0) != word) continue;
        // Stored channels are selected by their whole name.
        const int index = channels.FindStringExact(-1, Cp1252ToUtf8(ChannelRowName(row, 0)));
        if (index < 0) continue;
        channels.SetCurSel(index);
        GetDlgItem(IDC_KATP_INPUT_FREQUENCY)->EnableWindow(false);
    }
}

void Karte_A_Twin_Page::ShowOutput() {
    const CardRecord& rec = Record();
    const int t = Type();
    const TwinChannelFields& f = Fields();
    auto show = [this](int id, bool on) { GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };
    auto enable = [this](int id, bool on) { GetDlgItem(id)->EnableWindow(on); };

    // The output channel: a list on the first output of each pair of type 88, else a label.
    const std::string label = rec.Text(f.label, CardRecord::kLabelWidth);
    const bool list = t == 88 && (index_ == 0 || index_ == 2);
    show(IDC_KATP_OUTPUT_CHANNEL, list);
    show(IDC_KATP_OUTPUT_LABEL, !list);
    SetDlgItemText(IDC_KATP_OUTPUT_LABEL, Cp1252ToUtf8(label));
    bool freeOutput = label == kFree;
    if (list) {
        ComboBox& channels = OutputList();
        // A label keeps four characters of a longer channel name; the list holds every row in
        // order, so the row found by the label is the entry.
        const uint16_t code =
            static_cast<uint16_t>(rec.U8(f.outputHi) << 8 | rec.U8(f.outputHi - 1));
        const int row = label == kFree ? -1 : RowOfLabel(label, 0, code);
        // The exact search also finds "free", for which no row was looked up. If it finds nothing
        // the selection is -1, which does not count as a free output below.
        channels.SetCurSel(row >= 0 ? row : channels.FindStringExact(-1, Cp1252ToUtf8(label)));
        freeOutput = channels.GetCurSel() == channels.GetCount() - 1;
    }
    // Page B of type 88 opens its frequency by the label of 2A, as the card family always did.
    if (index_ == 1) freeOutput = rec.Text(827, CardRecord::kLabelWidth) == kFree;
    // Type 86 never opens this field. Otherwise a free output does, and UnlockFieldSwitch opens it
    // for the first two pages regardless of the channel.
    enable(IDC_KATP_OUTPUT_FREQUENCY, t != 86 && (freeOutput || (UnlockFieldSwitch && index_ < 2)));

    // Frequency, switch and audio mode; type 86 has neither switch nor mode.
    ComboBox& mode = Ctrl<ComboBox>(IDC_KATP_AUDIO_MODE);
    enable(IDC_KATP_ACTIVE, t != 86);
    enable(IDC_KATP_AUDIO_MODE, t != 86);
    if (t == 86) {
        CheckDlgButton(IDC_KATP_ACTIVE, BST_UNCHECKED);
    } else {
        SetDlgItemText(IDC_KATP_OUTPUT_FREQUENCY,
                       PairText(rec.U8(f.outputHi), rec.U8(f.outputHi - 1), 3));
        // The bit means "switched off", so the test is inverted and a flag byte of 0 shows as
        // active.
        CheckDlgButton(IDC_KATP_ACTIVE,
                       (rec.U8(f.flags) & 0x10) == 0 ? BST_CHECKED : BST_UNCHECKED);
        const uint8_t audio = rec.U8(f.audio);
        if (index_ == 3) {
            // 2B: modes 4-7 leave the list as it was.
            if ((audio & 0x07) <= 3) mode.SetCurSel(ModeEntry(audio, false));
        } else {
            mode.SetCurSel(ModeEntry(audio, t == 88));
        }
    }

    // The RF filter is common to both channels of type 87; page B shows it only.
    show(IDC_KATP_RF_FILTER_LABEL, t == 87);
    show(IDC_KATP_RF_FILTER, t == 87);
    enable(IDC_KATP_RF_FILTER, t == 87 && index_ == 0);
    // Read from channel A's flag byte on both pages. The bit is inverted too: set means "No",
    // entry 0.
    if (t == 87) RfFilter().SetCurSel((rec.U8(29) & 0x40) ? 0 : 1);
    show(IDC_KATP_LEVEL, t == 87 || t == 88);

    if (t == 88 && sheet_.OirtChecked()) {
        Ctrl<ComboBox>(IDC_KATP_OIRT_CARRIER1).SetCurSel(OirtCarrier1Entry(rec.U8(f.oirt)));
        Ctrl<ComboBox>(IDC_KATP_OIRT_CARRIER2).SetCurSel(OirtCarrier2Entry(rec.U8(f.oirt + 1)));
    }
}

// Works on the controls alone and serves both the input and the output list. Choosing "free"
// leaves the old frequency in the field as a starting value; a name without a row leaves it as
// well.
void Karte_A_Twin_Page::OnChannelChosen(int listId, int frequencyId) {
    // "free" opens the frequency; a channel puts its frequency in and closes it.
    ComboBox& channels = Ctrl<ComboBox>(listId);
    const int index = channels.GetCurSel();
    if (index < 0) return;
    Edit& frequency = Ctrl<Edit>(frequencyId);
    if (index == channels.GetCount() - 1) {
        frequency.EnableWindow(true);
        return;
    }
    frequency.EnableWindow(false);
    const int row = RowOfName(Utf8ToCp1252(channels.GetLBText(index)), 0);
    if (row >= 0)
        frequency.SetWindowText(Cp1252ToUtf8(Project().channels.rows[row].FrequencyText(0)));
}

void Karte_A_Twin_Page::OnOirtCarrier1Change() {
    // The card pairs 5,500 with 5,742 MHz and 6,500 with 6,258 or 6,742 MHz.
    ComboBox& second = Ctrl<ComboBox>(IDC_KATP_OIRT_CARRIER2);
    // With 6,500 MHz the second list moves only if it still shows 5,742 MHz, so a chosen 6,742 MHz
    // is not set back to 6,258.
    const int first = Ctrl<ComboBox>(IDC_KATP_OIRT_CARRIER1).GetCurSel();
    if (first == 0)
        second.SetCurSel(0);
    else if (first == 1 && second.GetCurSel() == 0)
        second.SetCurSel(1);
}

// Collect calls this for the first two pages of all types but 88. It returns 0 if a sound carrier
// is refused; frequency, flags and input are in the record by then.
int Karte_A_Twin_Page::CollectInput() {
    CardRecord& rec = Record();
    const int t = Type();
    const bool channelB = index_ == 1;
    const TwinChannelFields& f = Fields();
    if (SatelliteReceiver()) {
        std::string sat = GetDlgItemText(IDC_KATP_SAT_FREQUENCY);
        StoreBcdFrequency(sat, channelB ? 1 : 0);
    }
    if (t == 86) StoreBcdFrequencyAB(GetDlgItemText(IDC_KATP_INPUT_FREQUENCY), channelB ? 1 : 0);

    // The flags keep the LNC powering bit (channel B also bit 6) and are built again.
    uint8_t& flags = rec.U8(f.flags);
    // Saved before the mask below clears these bits, for the case that the input list has no
    // selection.
    const uint8_t oldInput = flags & 0x07;
    // Bit 6 is not kept on channel A because it is the RF filter there and is set again below.
    // Example for channel A of type 87: 0x5A keeps 0x08; with input entry 3, output off and filter
    // "No" it becomes 0x5B.
    flags &= channelB && t != 88 ? 0x48 : 0x08;
    if (SatelliteReceiver()) {
        const int input = Ctrl<ComboBox>(IDC_KATP_INPUT).GetCurSel();
        const uint8_t index = input >= 0 ? static_cast<uint8_t>(input & 0x07) : oldInput;
        flags |= index;
        // The flags have room for three bits only, so the full entry number has its own byte:
        // entry 9 leaves 1 in the flags and 9 here.
        if (input >= 0) rec.U8(channelB ? 850 : 38) = static_cast<uint8_t>(input);
    }
    if (t != 86 && IsDlgButtonChecked(IDC_KATP_ACTIVE) != BST_CHECKED) flags |= 0x10;
    if (t == 87 && index_ == 0 && RfFilter().GetCurSel() == 0) flags |= 0x40;

    if (SatelliteReceiver()) {
        const char* caption = channelB ? "Wrong input (Channel B)!" : "Wrong input (Channel A)!";
        const size_t carriers = channelB ? 836 : 30;
        // The pointer names the upper byte of the pair, as the carriers are stored low byte first.
        // A refused first carrier returns before the second is looked at.
        if (StoreSoundCarrierText(this, GetDlgItemText(IDC_KATP_CARRIER1),
                                  rec.Bytes() + carriers + 1, cardtext::kCarrier1Invalid,
                                  caption) == 0)
            return 0;
        if (StoreSoundCarrierText(this, GetDlgItemText(IDC_KATP_CARRIER2),
                                  rec.Bytes() + carriers + 3, cardtext::kCarrier2Invalid,
                                  caption) == 0)
            return 0;
        // A hub list without a selection keeps its byte.
        ComboBox& hub = Ctrl<ComboBox>(IDC_KATP_AUDIO_HUB);
        if (hub.GetCurSel() >= 0)
            rec.U8(channelB ? 841 : 35) =
                static_cast<uint8_t>(hub.GetCount() - hub.GetCurSel() + 102);
    }
    return 1;
}

// Type 88 keeps only the mode in this byte, the other types also bandwidth and deemphasis. Each
// part goes through ListBits, so that codes without an entry of their own survive an unedited
// page.
void Karte_A_Twin_Page::CollectAudio() {
    CardRecord& rec = Record();
    const int t = Type();
    const TwinChannelFields& f = Fields();
    uint8_t& audio = rec.U8(f.audio);
    const int mode = Ctrl<ComboBox>(IDC_KATP_AUDIO_MODE).GetCurSel();
    if (t == 88) {
        const bool wholeByte = index_ == 0 || index_ == 2;
        // Computed before audio is written, since audio refers to the record byte itself.
        const uint8_t bits = ListBits(mode, ModeEntry(audio, true), audio, 0x03, kModeCodes);
        if (wholeByte) {
            // The byte holds the mode alone; an unchanged list keeps it as it was.
            if (mode >= 0 && mode != ModeEntry(audio, true)) audio = bits;
        } else {
            // On 1B and 2B the upper six bits are not the mode and stay: 0xA5 with entry 2 chosen
            // becomes 0xA6.
            audio = static_cast<uint8_t>((audio & ~0x03) | bits);
        }
        return;
    }
    // The three parts must all be taken from the byte as it was. A stored 0xA5 shows as entry 2,
    // no selection and entry 3, and collects as 0xA5 again; with bandwidth entry 0 chosen it
    // becomes 0x25.
    const uint8_t old = audio;
    audio = static_cast<uint8_t>(ListBits(Ctrl<ComboBox>(IDC_KATP_BANDWIDTH).GetCurSel(),
                                          BandwidthEntry(old), old, 0xC0, kBandwidthCodes) |
                                 ListBits(Ctrl<ComboBox>(IDC_KATP_DEEMPHASIS).GetCurSel(),
                                          DeemphasisEntry(old), old, 0x30, kDeemphasisCodes) |
                                 ListBits(mode, ModeEntry(old, false), old, 0x07, kModeCodes));
}

void Karte_A_Twin_Page::CollectOirt() {
    // The sheet writes this bit from its check box before it collects the pages, so the test
    // already sees a box that was just clicked.
    if (Type() != 88 || (Record().U8(320) & 0x01) == 0) return;
    // The card needs one of its codes: a chosen entry always writes it.
    uint8_t* codes = Record().Bytes() + Fields().oirt;
    // Unlike the audio byte, an unknown code is not kept: a stored 0x00 shows as 6,500 MHz and is
    // written as 0x65. Only a list without a selection leaves its code alone.
    const int first = Ctrl<ComboBox>(IDC_KATP_OIRT_CARRIER1).GetCurSel();
    const int second = Ctrl<ComboBox>(IDC_KATP_OIRT_CARRIER2).GetCurSel();
    if (first >= 0 && first < 2) codes[0] = kOirt1Codes[first];
    if (second >= 0 && second < 3) codes[1] = kOirt2Codes[second];
}

// Writes the page into the record in place. Only CollectInput can make it return 0, and the steps
// after it are then skipped.
int Karte_A_Twin_Page::Collect() {
    CardRecord& rec = Record();
    const int t = Type();
    const TwinChannelFields& f = Fields();
    const bool nameEdit = index_ >= 2 || !SatelliteReceiver();
    // Cut after the conversion, when each character is one byte, so the limit of 20 counts
    // characters and splits none.
    rec.SetText(f.name, CardRecord::kNameWidth,
                Utf8ToCp1252(GetDlgItemText(nameEdit ? IDC_KATP_NAME_EDIT : IDC_KATP_NAME_TEXT))
                    .substr(0, 20));
    if (index_ < 2 && t != 88) {
        if (CollectInput() == 0) return 0;
    } else {
        // The outputs of type 88: only the switch. The first output keeps the LNC bit, 2A
        // its bits 3 and 6 while off, 1B and 2B the rest of their byte; an active output's
        // byte is 0.
        uint8_t& flags = rec.U8(f.flags);
        // Switched off, a 2A byte of 0x4B becomes 0x58 and a 1B byte of 0x03 becomes 0x13;
        // switched on, both become 0.
        const bool active = IsDlgButtonChecked(IDC_KATP_ACTIVE) == BST_CHECKED;
        if (index_ == 0) {
            flags &= 0x08;
            if (!active) flags |= 0x10;
        } else if (active) {
            flags = 0;
        } else {
            if (index_ == 2) flags &= 0x48;
            flags |= 0x10;
        }
    }
    // Type 86 shows neither output frequency nor audio mode, so its record bytes for them are left
    // untouched.
    if (t != 86) {
        CollectAudio();
        std::string output = OutputFrequencyText();
        // Stored before OutputChannelText is called, so that call finds the new frequency in the
        // record. It takes the output number from Fields, which for 1B and 2A differs from the
        // page index.
        FormatFrequencyText(output, rec.Bytes() + f.outputHi, 0);
        OutputChannelText(f.output, CurrentUnit, CurrentCard, 0);
    }
    CollectOirt();
    return 1;
}

}  // namespace koprana
