#include "cards/digital/Karte_Terr_Twin_Page.h"

#include <algorithm>

#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/digital/Karte_Terr_Twin_Sheet.h"
#include "project/BcdText.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/TransmodulatorTemplates.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

constexpr uint8_t kPalBit = 0x20;
constexpr uint8_t kOffBit = 0x10;
constexpr uint8_t kRfFilterOffBit = 0x40;
constexpr uint8_t kAgcManualBit = 0x01;
constexpr const char* kFree = "free";

// The channel's fields in the record.
struct TerrFields {
    size_t inputHigh, flags, outputHigh, agc, bandwidth;
};
constexpr TerrFields kFields[2] = {{28, 29, 37, 40, 41}, {834, 835, 849, 842, 843}};

int RowsInUse() {
    return std::clamp(static_cast<int>(Project().channels.rowCount), 0, ChannelTable::kMaxRows);
}

// The row whose name in `column` is `name`; -1 when none.
int RowByName(const std::string& name, int column) {
    const ChannelTable& table = Project().channels;
    for (int row = 0; row < RowsInUse(); ++row)
        if (table.rows[row].Name(column) == name) return row;
    return -1;
}

// "474,0" of a BCD word in tenths of MHz.
std::string TenthsText(uint8_t high, uint8_t low) {
    return FormatBcdFrequency(high, low, false);
}

}  // namespace

Karte_Terr_Twin_Page::Karte_Terr_Twin_Page(Karte_Terr_Twin_Sheet& editor, int channel)
    : PropertyPage(kTerrTwinPageTemplate), editor_(editor), channel_(channel) {
    On(IDC_TTP_INPUT_CHANNEL, Notify::SelChange, [this] { inputChannelChanged = 1; });
    On(IDC_TTP_MODE, Notify::SelChange, [this] { modeChanged = 1; });
    OnCommand(IDC_TTP_LEVEL, [this] { editor_.LevelButton(); });
}

bool Karte_Terr_Twin_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    for (const char* e : {"DVB", "PAL"}) Ctrl<ComboBox>(IDC_TTP_MODE).AddString(e);
    FillDvbtBandwidthCombo(Ctrl<ComboBox>(IDC_TTP_BANDWIDTH), 0);
    ComboBox& agc = Ctrl<ComboBox>(IDC_TTP_AGC);
    agc.AddString("     auto");
    for (int db = 0; db <= 30; db += 3) {
        const char* form = db == 0 ? "    " : db < 12 ? "  - " : "- ";
        agc.AddString(form + FormatFixed(db, 1) + " dB");
    }
    for (const char* e : {"No", "Yes"}) Ctrl<ComboBox>(IDC_TTP_RF_FILTER).AddString(e);
    inputChannelChanged = modeChanged = 0;
    return true;
}

bool Karte_Terr_Twin_Page::Pal() const {
    // The mode of the input list: the record's, which a mode change takes before it
    // refills the list (a new choice in the mode list waits for its tick).
    return (Card(CurrentUnit, CurrentCard).U8(kFields[channel_].flags) & kPalBit) != 0;
}

void Karte_Terr_Twin_Page::RefillInputChannels(uint8_t flags) {
    ComboBox& channels = Ctrl<ComboBox>(IDC_TTP_INPUT_CHANNEL);
    channels.ResetContent();
    FillOutputChannelCombo(channels, flags);
}

void Karte_Terr_Twin_Page::ShowNameLabel(bool pal) {
    SetDlgItemText(IDC_TTP_NAME_LABEL, pal ? "Program name:" : "Program packet:");
}

void Karte_Terr_Twin_Page::ShowOutput() {
    const CardRecord& rec = Card(CurrentUnit, CurrentCard);
    const TerrFields& f = kFields[channel_];
    const std::string label = rec.Label(channel_);
    SetDlgItemText(IDC_TTP_OUTPUT_CHANNEL, Cp1252ToUtf8(label));
    if (label == kFree) GetDlgItem(IDC_TTP_OUTPUT_FREQUENCY)->EnableWindow(true);
    SetDlgItemText(IDC_TTP_OUTPUT_FREQUENCY,
                   TenthsText(rec.U8(f.outputHigh), rec.U8(f.outputHigh - 1)));
}

void Karte_Terr_Twin_Page::Fill() {
    const CardRecord& rec = Card(CurrentUnit, CurrentCard);
    const TerrFields& f = kFields[channel_];
    const uint8_t flags = rec.U8(f.flags);
    const bool pal = (flags & kPalBit) != 0;

    // 1-2. Name, its label by the mode, and the mode.
    ShowNameLabel(pal);
    SetDlgItemText(IDC_TTP_NAME, Cp1252ToUtf8(rec.NameText(channel_)));
    Ctrl<ComboBox>(IDC_TTP_MODE).SetCurSel(pal ? 1 : 0);

    // 3. The input channel: the last row of the mode's column with the record's frequency.
    // A row the list does not offer leaves "free" with the frequency open.
    ComboBox& channels = Ctrl<ComboBox>(IDC_TTP_INPUT_CHANNEL);
    channels.SetCurSel(channels.GetCount() - 1);
    GetDlgItem(IDC_TTP_INPUT_FREQUENCY)->EnableWindow(true);
    const uint16_t input =
        static_cast<uint16_t>(rec.U8(f.inputHigh) << 8 | rec.U8(f.inputHigh - 1));
    const int column = pal ? 0 : 1;
    const ChannelTable& table = Project().channels;
    for (int row = 0; row < RowsInUse(); ++row) {
        if (table.rows[row].Frequency(column) != input) continue;
        const int index = channels.FindStringExact(-1, Cp1252ToUtf8(table.rows[row].Name(column)));
        if (index < 0) continue;
        channels.SetCurSel(index);
        GetDlgItem(IDC_TTP_INPUT_FREQUENCY)->EnableWindow(false);
    }

    // 4. The input frequency.
    SetDlgItemText(IDC_TTP_INPUT_FREQUENCY,
                   TenthsText(rec.U8(f.inputHigh), rec.U8(f.inputHigh - 1)));

    // 5-6. Bandwidth and AGC.
    if (const int bw = (rec.U8(f.bandwidth) >> 4) & 0x03; bw != 0)
        Ctrl<ComboBox>(IDC_TTP_BANDWIDTH).SetCurSel(bw - 1);
    ComboBox& agc = Ctrl<ComboBox>(IDC_TTP_AGC);
    agc.SetCurSel(0);
    if ((rec.U8(f.bandwidth) & kAgcManualBit) && rec.U8(f.agc) < 31)
        agc.SetCurSel(rec.U8(f.agc) / 3 + 1);

    // 7. Output and its switch.
    ShowOutput();
    CheckDlgButton(IDC_TTP_ACTIVE, (flags & kOffBit) ? BST_UNCHECKED : BST_CHECKED);

    // 8. The RF filter of type 161.
    const bool filter = rec.Type() == 161;
    GetDlgItem(IDC_TTP_RF_FILTER)->ShowWindow(filter ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_TTP_RF_FILTER_LABEL)->ShowWindow(filter ? SW_SHOW : SW_HIDE);
    if (filter) Ctrl<ComboBox>(IDC_TTP_RF_FILTER).SetCurSel((flags & kRfFilterOffBit) ? 0 : 1);
}

void Karte_Terr_Twin_Page::Collect() {
    CardRecord& rec = Card(CurrentUnit, CurrentCard);
    const TerrFields& f = kFields[channel_];

    // 1. The name.
    rec.SetName(channel_, Utf8ToCp1252(GetDlgItemText(IDC_TTP_NAME)).substr(0, 20));

    // 2. The flags are rebuilt from the mode; every other bit is cleared.
    const int mode = Ctrl<ComboBox>(IDC_TTP_MODE).GetCurSel();
    uint8_t flags = mode == 1 ? kPalBit : 0;

    // 3. The input frequency in tenths of MHz.
    StoreBcdFrequencyAB(GetDlgItemText(IDC_TTP_INPUT_FREQUENCY), channel_);

    // 4. Bandwidth and AGC.
    const int bw = Ctrl<ComboBox>(IDC_TTP_BANDWIDTH).GetCurSel();
    rec.U8(f.bandwidth) = static_cast<uint8_t>((bw + 1) * 16);
    const int agc = Ctrl<ComboBox>(IDC_TTP_AGC).GetCurSel();
    if (agc > 0) {
        rec.U8(f.bandwidth) |= kAgcManualBit;
        rec.U8(f.agc) = static_cast<uint8_t>((agc - 1) * 3);
    } else {
        rec.U8(f.agc) = 0;
    }

    // 5-6. The output frequency and the label that follows it.
    std::string output = GetDlgItemText(IDC_TTP_OUTPUT_FREQUENCY);
    FormatFrequencyText(output, rec.Bytes() + f.outputHigh, 0);

    // 7. The switch and the RF filter.
    if (IsDlgButtonChecked(IDC_TTP_ACTIVE) != BST_CHECKED) flags |= kOffBit;
    if (rec.Type() == 161 && Ctrl<ComboBox>(IDC_TTP_RF_FILTER).GetCurSel() == 0)
        flags |= kRfFilterOffBit;
    rec.U8(f.flags) = flags;
    OutputChannelText(channel_, CurrentUnit, CurrentCard, 1);
}

void Karte_Terr_Twin_Page::ShowStatusTexts() {
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    if (status.ValidMark(CurrentCard, channel_) == 0) return;
    std::string code, message = GetDlgItemText(IDC_TTP_STATUS_MESSAGE);
    std::string advice = GetDlgItemText(IDC_TTP_STATUS_ADVICE);
    CardStatusText(status.StatusByte(CurrentCard, channel_), 0, code, message, advice);
    SetDlgItemText(IDC_TTP_STATUS_CODE, code);
    SetDlgItemText(IDC_TTP_STATUS_MESSAGE, message);
    SetDlgItemText(IDC_TTP_STATUS_ADVICE, advice);
}

void Karte_Terr_Twin_Page::OnInputChannelChanged() {
    ComboBox& channels = Ctrl<ComboBox>(IDC_TTP_INPUT_CHANNEL);
    const int index = channels.GetCurSel();
    if (index < 0) return;
    if (index == channels.GetCount() - 1) {
        GetDlgItem(IDC_TTP_INPUT_FREQUENCY)->EnableWindow(true);
        return;
    }
    GetDlgItem(IDC_TTP_INPUT_FREQUENCY)->EnableWindow(false);
    const int column = ModeColumn();
    const int row = RowByName(Utf8ToCp1252(channels.GetLBText(index)), column);
    if (row < 0) return;
    const ChannelRow& r = Project().channels.rows[row];
    SetDlgItemText(IDC_TTP_INPUT_FREQUENCY, Cp1252ToUtf8(r.FrequencyText(column)));
    if (column == 1)
        Ctrl<ComboBox>(IDC_TTP_BANDWIDTH).SetCurSel((r.Frequency(1) >> 8) >= 0x30 ? 1 : 0);
}

void Karte_Terr_Twin_Page::OnModeChanged() {
    // The record takes the new mode (and every other field) first.
    const int oldColumn = ModeColumn();
    editor_.CollectAll();
    CardRecord& rec = Card(CurrentUnit, CurrentCard);
    const TerrFields& f = kFields[channel_];
    const bool pal = (rec.U8(f.flags) & kPalBit) != 0;
    const int column = pal ? 0 : 1;
    if (column == oldColumn) return;
    const ChannelTable& table = Project().channels;

    // The input channel chosen in the old mode's list, looked up by its name; "free" keeps
    // the frequency typed.
    ComboBox& channels = Ctrl<ComboBox>(IDC_TTP_INPUT_CHANNEL);
    const int index = channels.GetCurSel();
    const bool free = index < 0 || index == channels.GetCount() - 1;
    const int row = free ? -1 : RowByName(Utf8ToCp1252(channels.GetLBText(index)), oldColumn);
    if (row >= 0)
        SetDlgItemText(IDC_TTP_INPUT_FREQUENCY,
                       Cp1252ToUtf8(table.rows[row].FrequencyText(column)));
    if (pal) Ctrl<ComboBox>(IDC_TTP_BANDWIDTH).SetCurSel(0);

    ShowNameLabel(pal);
    RefillInputChannels(rec.U8(f.flags));
    int select = channels.GetCount() - 1;
    if (row >= 0) {
        const int found = channels.FindStringExact(-1, Cp1252ToUtf8(table.rows[row].Name(column)));
        if (found >= 0) select = found;
    }
    channels.SetCurSel(select);
    GetDlgItem(IDC_TTP_INPUT_FREQUENCY)->EnableWindow(select == channels.GetCount() - 1);

    // The output channel: the row with the old mode's frequency (else the first one above
    // it) gives its name and frequency in the new mode.
    const uint16_t output =
        static_cast<uint16_t>(rec.U8(f.outputHigh) << 8 | rec.U8(f.outputHigh - 1));
    int target = -1;
    for (int r = 0; r < RowsInUse() && target < 0; ++r)
        if (table.rows[r].Frequency(oldColumn) == output) target = r;
    for (int r = 0; r < RowsInUse() && target < 0; ++r)
        if (table.rows[r].Frequency(oldColumn) >= output) target = r;
    if (target >= 0) {
        const ChannelRow& t = table.rows[target];
        rec.SetLabel(channel_, t.Name(column).substr(0, 4));
        const uint16_t word = t.Frequency(column);
        rec.U8(f.outputHigh) = static_cast<uint8_t>(word >> 8);
        rec.U8(f.outputHigh - 1) = static_cast<uint8_t>(word);
    }
    ShowOutput();
}

}  // namespace koprana
