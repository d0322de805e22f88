/*
 * Shows and edits the analog outputs of the current card, two or four depending on its type.
 * OnSetActive lays out the controls and loads the card's values into combos and member fields;
 * OnKillActive reads the fields back and stores them. Outputs 0 and 1 keep label, frequency and
 * on/off state in the card record, outputs 2 and 3 in the card data area, while norm, audio mode
 * and audio levels come from the data area's output records for every output. In between, change
 * handlers derive the second output of a pair from the first, and quiet_ stops them reacting to
 * the page's own writes.
 */
#include "cards/quad/Karte_Quad_TC_Output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/TonNormConfig.h"
#include "cards/quad/CardPageHelpers.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/QuadTcRecords.h"
#include "project/Windows1252.h"
#include "resources/TcOutputTemplate.h"
#include "toolkit/Controls.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

int LevelPairMessageEnabled = 1;

namespace {

using currentcard::Data;
using currentcard::Record;

// Where the RF level index of output n lies in the card record.
constexpr size_t kRfLevel[4] = {396, 397, 401, 402};

// Labels may be padded, so "free " and "free" both count as free. A label of blanks alone becomes
// empty and does not.
bool IsFree(const std::string& label) {
    std::string t = label;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t == "free";
}

// An id without a control in the dialog is skipped silently.
void ShowControl(Window& w, int id, bool show) {
    if (Control* c = w.GetDlgItem(id)) c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// A list value stored counted from the end of its list; a list without a choice keeps the
// stored value.
void SelectFromEnd(ComboBox& combo, int stored) {
    // In a list of 10 entries, stored 0 selects row 9 and stored 9 selects row 0.
    combo.SetCurSel(combo.GetCount() - 1 - stored);
}
// Inverse of SelectFromEnd. Both count from the current list length, so the list must be filled
// the same way for loading and storing.
void StoreFromEnd(const ComboBox& combo, uint8_t& field) {
    if (combo.GetCurSel() >= 0)
        field = static_cast<uint8_t>(combo.GetCount() - 1 - combo.GetCurSel());
}
void StoreIndex(const ComboBox& combo, uint8_t& field) {
    if (combo.GetCurSel() >= 0) field = static_cast<uint8_t>(combo.GetCurSel());
}

}  // namespace

// Control ids of one kind are consecutive, so base + n addresses output n here and throughout the
// page.
Karte_Quad_TC_Output::Karte_Quad_TC_Output() : PropertyPage(kTcOutputTemplate) {
    for (int n = 0; n < 4; ++n) {
        On(IDC_TO_CHANNEL + n, Notify::SelChange, [this, n] { OnChannel(n); });
        On(IDC_TO_RF_LEVEL + n, Notify::SelChange, [this, n] { OnRfLevel(n); });
        OnCommand(IDC_TO_SOUND + n, [this, n] { OnSoundStandard(n); });
    }
    // Outputs 0 and 2 are the leading ones of their pairs; typing a frequency for 1 or 3 has no
    // partner to update.
    for (int n : {0, 2})
        On(IDC_TO_FREQUENCY + n, Notify::EditChange, [this, n] { OnFrequencyChanged(n); });
}

int Karte_Quad_TC_Output::Type() const {
    return Record().Type();
}

// These types have four outputs, numbered 0-3 as A1, A2, B1, B2. The other types use just 0 and 1.
bool Karte_Quad_TC_Output::HasOutputsB() const {
    const int t = Type();
    return (t >= 198 && t <= 201) || t == 206;
}

// Of these, 199 and 201 have four outputs, 203 and 205 two. That split decides which filter combos
// are shown, loaded and stored.
bool Karte_Quad_TC_Output::HasRfFilter() const {
    const int t = Type();
    return t == 199 || t == 201 || t == 203 || t == 205;
}

ComboBox& Karte_Quad_TC_Output::Combo(int base, int n) const {
    return Ctrl<ComboBox>(base + n);
}

// Exchanges all four outputs, hidden ones too; which of them reach the card is decided by the loop
// in OnKillActive.
void Karte_Quad_TC_Output::DoDataExchange(DataExchange& dx) {
    for (int n = 0; n < 4; ++n) {
        DDX_Text(dx, IDC_TO_FREQUENCY + n, m_Frequency[n]);
        DDX_Check(dx, IDC_TO_ACTIVE + n, m_Active[n]);
    }
}

bool Karte_Quad_TC_Output::OnInitDialog() {
    // The base class may fill the edit fields, and their change notifications would derive paired
    // channels before any card is loaded.
    quiet_ = true;
    PropertyPage::OnInitDialog();
    quiet_ = false;
    for (int n = 0; n < 4; ++n) {
        m_Status[n].SubclassDlgItem(IDC_TO_STATUS + n, *this);
        FillChannelCombo(0, 100, n, Combo(IDC_TO_CHANNEL, n), 0, 0);
        FillTvNormCombo(Combo(IDC_TO_NORM, n));
        FillAudioModeList(Combo(IDC_TO_AUDIO_MODE, n));
        FillLevelCombo(Combo(IDC_TO_AUDIO_LEVEL, n), 1);
        FillLevelCombo(Combo(IDC_TO_DUAL_LEVEL, n), 1);
        ComboBox& rf = Combo(IDC_TO_RF_LEVEL, n);
        // The row number is the stored level, in steps of 0.5 dB downwards: row 4 reads "-2.0 dB",
        // row 31 "-15.5 dB". Row 0 has its own format because -0.5 * 0 is negative zero and would
        // print as "-0.0 dB".
        for (int k = 0; k < 32; ++k) {
            char text[16];
            if (k == 0)
                std::snprintf(text, sizeof text, "%.1f dB", 0.0);
            else
                std::snprintf(text, sizeof text, "%+.1f dB", -0.5 * k);
            rf.AddString(text);
        }
    }
    // The rows are used as values: 0 means no filter, 1 means filter on.
    for (int id : {IDC_TO_RF_FILTER_A, IDC_TO_RF_FILTER_B2, IDC_TO_RF_FILTER_B})
        FillNoYesCombo(Ctrl<ComboBox>(id));
    return true;
}

std::string Karte_Quad_TC_Output::OutputName(int n) const {
    static const char* const kFour[] = {"A1", "A2", "B1", "B2"};
    if (HasOutputsB() || n >= 2) return kFour[n];
    return n == 0 ? "A" : "B";
}

// Repeated at each activation, since names, visibility and enabling depend on the type of the card
// that is current then.
void Karte_Quad_TC_Output::Layout() {
    const bool b = HasOutputsB(), filter = HasRfFilter();
    const int t = Type();
    for (int n = 0; n < 2; ++n) SetDlgItemText(IDC_TO_GROUP + n, "Output " + OutputName(n));
    ShowControl(*this, IDC_TO_RF_FILTER_B2, t == 203 || t == 205);
    ShowControl(*this, IDC_TO_RF_FILTER_A, filter);
    ShowControl(*this, IDC_TO_RF_FILTER_B, filter && b);
    ShowControl(*this, IDC_TO_GROUP_FILTERS, filter);
    for (int n = 2; n < 4; ++n)
        for (int base : {IDC_TO_GROUP, IDC_TO_CHANNEL, IDC_TO_FREQUENCY, IDC_TO_MHZ, IDC_TO_ACTIVE,
                         IDC_TO_NORM, IDC_TO_AUDIO_MODE, IDC_TO_AUDIO_LEVEL, IDC_TO_DUAL_LEVEL,
                         IDC_TO_RF_LEVEL, IDC_TO_STATUS, IDC_TO_SOUND})
            ShowControl(*this, base + n, b);
    // Output A2 follows A1 on the four-output types; B2 always follows B1.
    GetDlgItem(IDC_TO_CHANNEL + 1)->EnableWindow(!b);
    GetDlgItem(IDC_TO_CHANNEL + 3)->EnableWindow(false);
    GetDlgItem(IDC_TO_FREQUENCY + 3)->EnableWindow(false);
}

// Fills the combos directly but puts frequency and on/off state just into the members; the caller
// must follow with UpdateData(false) to show them.
void Karte_Quad_TC_Output::LoadOutput(int n) {
    CardRecord& rec = Record();
    CardDataArea& d = Data();
    const bool record = n < 2;
    const std::string label = record ? rec.Label(n) : d.OutputLabel(n);
    ComboBox& channel = Combo(IDC_TO_CHANNEL, n);
    const uint16_t word = record ? rec.OutputFrequency(n) : OutputRecordOf(d, n).Frequency();
    // A label keeps four characters of a longer channel name: the entry is found by its row.
    SelectChannelRow(channel, label.empty() ? -1 : RowOfLabel(label, 0, word));
    m_Frequency[n] =
        FormatBcdFrequency(static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word), false);
    // The free field of the outputs that choose their own channel.
    const bool chooses = n == 0 || n == 2 || (n == 1 && !HasOutputsB());
    GetDlgItem(IDC_TO_FREQUENCY + n)->EnableWindow(chooses && IsFree(label));
    if (record) {
        // The two places use opposite senses: bit 0x10 in the card record means switched off, bit
        // 0x01 in the data area means switched on.
        m_Active[n] = (rec.Flags(n) & 0x10) ? 0 : 1;
    } else {
        m_Active[n] = (d.OutputFlags(n) & 0x01) ? 1 : 0;
    }
    const QuadTcOutputRecord out = OutputRecordOf(d, n);
    Combo(IDC_TO_NORM, n).SetCurSel(out.Norm());
    Combo(IDC_TO_AUDIO_MODE, n).SetCurSel(out.AudioMode());
    SelectFromEnd(Combo(IDC_TO_AUDIO_LEVEL, n), out.Deviation(0));
    SelectFromEnd(Combo(IDC_TO_DUAL_LEVEL, n), out.Deviation(1));
    // Unlike the other values of outputs 2 and 3, their RF level lies in the card record.
    Combo(IDC_TO_RF_LEVEL, n).SetCurSel(rec.U8(kRfLevel[n]));
}

bool Karte_Quad_TC_Output::OnSetActive() {
    Layout();
    const int outputs = HasOutputsB() ? 4 : 2;
    for (int n = 0; n < outputs; ++n) LoadOutput(n);
    CardRecord& rec = Record();
    if (HasRfFilter()) {
        // Here too the senses differ: a set bit 0x40 in the card record means no filter, a set bit
        // 0x04 in the data area means filter on.
        Ctrl<ComboBox>(IDC_TO_RF_FILTER_A).SetCurSel((rec.Flags(0) & 0x40) ? 0 : 1);
        if (Type() == 203 || Type() == 205)
            Ctrl<ComboBox>(IDC_TO_RF_FILTER_B2).SetCurSel((rec.Flags(1) & 0x40) ? 0 : 1);
        if (HasOutputsB())
            Ctrl<ComboBox>(IDC_TO_RF_FILTER_B).SetCurSel((Data().OutputFlags(2) & 0x04) ? 1 : 0);
    }
    ShowOutputStatus();
    // Loading the fields is no typing: the stored paired outputs stay as they are.
    quiet_ = true;
    UpdateData(false);
    const bool result = PropertyPage::OnSetActive();
    quiet_ = false;
    return result;
}

// Outputs without a valid mark keep the status they already show. Bits 0x02 and 0x08 are masked
// out before display.
void Karte_Quad_TC_Output::ShowOutputStatus() {
    if (!HasHandle()) return;
    CardStatusArea& st = Project().cardStatus[CurrentUnit];
    const int outputs = HasOutputsB() ? 4 : 2;
    for (int n = 0; n < outputs; ++n)
        if (st.ValidMark(CurrentCard, n))
            ShowCardStatus(static_cast<uint8_t>(st.StatusByte(CurrentCard, n) & ~0x0A),
                           m_Status[n]);
}

// Reads the member fields, so UpdateData(true) must have run before. The channel combo is not
// read: the frequency text is what gets stored, and OutputChannelText receives just the output,
// unit and card numbers.
void Karte_Quad_TC_Output::StoreOutput(int n) {
    CardRecord& rec = Record();
    CardDataArea& d = Data();
    const bool filter = HasRfFilter();
    // Output 1 of the two-output types has a filter combo of its own; B1 and B2 share one.
    const int filterId = n >= 2 ? IDC_TO_RF_FILTER_B
                                : (n == 1 && (Type() == 203 || Type() == 205) ? IDC_TO_RF_FILTER_B2
                                                                              : IDC_TO_RF_FILTER_A);
    // Both are false on types without a filter or when nothing is chosen; then neither filter bit
    // is set below.
    const bool filterOn = filter && Ctrl<ComboBox>(filterId).GetCurSel() == 1;
    const bool filterOff = filter && Ctrl<ComboBox>(filterId).GetCurSel() == 0;
    std::string text = m_Frequency[n];
    if (n < 2) {
        uint8_t* word = rec.Bytes() + CardRecord::Channel(n).outputFrequency;
        FormatFrequencyText(text, word + 1, 0);
        OutputChannelText(n, CurrentUnit, CurrentCard, 0);
        // The card input of the units that keep it in the flag byte's bits 0-1 stays.
        uint8_t& flags = rec.Flags(n);
        // Bits 0-1 survive and the rest is rebuilt: 0x52 with the output on and filter "yes"
        // becomes 0x02, with filter "no" 0x42.
        flags = static_cast<uint8_t>((flags & 0x03) | (filterOff ? 0x40 : 0) |
                                     (m_Active[n] ? 0 : 0x10));
    } else {
        QuadTcOutputRecord out = OutputRecordOf(d, n);
        uint8_t* word = out.Bytes() + QuadTcOutputRecord::kFrequency;
        FormatFrequencyText(text, word + 1, 0);
        OutputChannelText(n, CurrentUnit, CurrentCard, 0);
    }
    const uint16_t control = d.OutputFlags(n);
    // Bits 0-6 are rebuilt and the higher ones kept: 0x0181 with output and filter on becomes
    // 0x0185. This is written for outputs 0 and 1 too, although LoadOutput takes their state from
    // the card record.
    d.SetOutputFlags(n, static_cast<uint16_t>((control & ~0x7F) | (filterOn ? 0x04 : 0) |
                                              (m_Active[n] ? 0x01 : 0)));
    QuadTcOutputRecord out = OutputRecordOf(d, n);
    StoreIndex(Combo(IDC_TO_NORM, n), out.Norm());
    StoreIndex(Combo(IDC_TO_AUDIO_MODE, n), out.AudioMode());
    StoreFromEnd(Combo(IDC_TO_AUDIO_LEVEL, n), out.Deviation(0));
    StoreFromEnd(Combo(IDC_TO_DUAL_LEVEL, n), out.Deviation(1));
    StoreIndex(Combo(IDC_TO_RF_LEVEL, n), rec.U8(kRfLevel[n]));
}

// The fields are fetched first because StoreOutput works from the members. The records are already
// changed when the base class gives its result.
bool Karte_Quad_TC_Output::OnKillActive() {
    UpdateData(true);
    const int outputs = HasOutputsB() ? 4 : 2;
    for (int n = 0; n < outputs; ++n) StoreOutput(n);
    quiet_ = true;
    const bool result = PropertyPage::OnKillActive();
    quiet_ = false;
    return result;
}

// No selection or the last entry counts as free: the frequency text stays and its field opens for
// typing. Otherwise the text comes from the channel table and the field is locked. The new text is
// in the member only until the caller runs UpdateData(false).
void Karte_Quad_TC_Output::TakeChannel(int n) {
    ComboBox& channel = Combo(IDC_TO_CHANNEL, n);
    const int sel = channel.GetCurSel();
    const bool free = sel < 0 || sel == channel.GetCount() - 1;
    if (!free) {
        // The entry's own row: rows named "----" are not in the list.
        const uintptr_t row = channel.GetItemData(sel);
        if (row < static_cast<uintptr_t>(ChannelTable::kMaxRows))
            m_Frequency[n] = Project().channels.rows[row].FrequencyText(0);
    }
    GetDlgItem(IDC_TO_FREQUENCY + n)->EnableWindow(free);
}

void Karte_Quad_TC_Output::OnChannel(int n) {
    if (quiet_) return;
    // Fetching everything first keeps text typed in other fields, which the UpdateData(false)
    // below would otherwise overwrite with old member values.
    UpdateData(true);
    TakeChannel(n);
    if (n == 0 && HasOutputsB())
        DerivePalPairedChannel(m_Frequency[0], Combo(IDC_TO_CHANNEL, 1), m_Frequency[1]);
    if (n == 2) DerivePalPairedChannel(m_Frequency[2], Combo(IDC_TO_CHANNEL, 3), m_Frequency[3]);
    quiet_ = true;
    UpdateData(false);
    quiet_ = false;
}

void Karte_Quad_TC_Output::OnFrequencyChanged(int n) {
    if (quiet_) return;
    UpdateData(true);
    // As with a chosen channel: output B of the two-output types chooses its own.
    if (n == 2 || HasOutputsB())
        DerivePalPairedChannel(m_Frequency[n], Combo(IDC_TO_CHANNEL, n + 1), m_Frequency[n + 1]);
    // Writing the fields back changes the edit control again; without quiet_ this handler would be
    // re-entered.
    quiet_ = true;
    UpdateData(false);
    quiet_ = false;
}

// Leaves the result in the target text and combo; the caller brings the text to the screen.
void Karte_Quad_TC_Output::DerivePalPairedChannel(const std::string& source,
                                                  ComboBox& targetChannel, std::string& target) {
    // Longer than a frequency text: nothing to derive from.
    if (source.size() > 9) return;
    // The source as its store keeps it ("294,25" is 294,2 MHz).
    const int tenths = StoredFrequencyTenths(source);
    const double x = tenths / 10.0;
    double sum;
    // Compared as whole tenths, so no rounding of the double matters. This one carrier gets a
    // fixed step: 294.2 + 9.0 = 303.2 MHz.
    if (tenths == 2942) {
        sum = x + 9.0;
    } else {
        // The table values are in tenths of a MHz and are cut to whole MHz here. A source exactly
        // at the boundary takes the upper spacing.
        const int lower = ChannelSpacing[0] / 10, boundary = ChannelSpacing[1] / 10,
                  upper = ChannelSpacing[2] / 10;
        sum = x + (x < boundary ? lower : upper);
    }
    ShowPairedChannel(static_cast<float>(sum), 0, targetChannel, target);
}

void Karte_Quad_TC_Output::OnRfLevel(int n) {
    if (quiet_ || !HasOutputsB()) return;
    // Flipping the lowest bit gives the partner: 0 and 1 belong together, as do 2 and 3.
    const int other = n ^ 1;
    CheckLevelPairDifference(OutputName(n), OutputName(other), Combo(IDC_TO_RF_LEVEL, n),
                             Combo(IDC_TO_RF_LEVEL, other));
}

void Karte_Quad_TC_Output::CheckLevelPairDifference(const std::string& /*changed*/,
                                                    const std::string& other,
                                                    ComboBox& changedCombo, ComboBox& otherCombo) {
    const int a = changedCombo.GetCurSel(), b = otherCombo.GetCurSel();
    // Four rows of 0.5 dB are the permitted 2 dB. A combo without a selection gives nothing to
    // compare.
    if (a < 0 || b < 0 || std::abs(a - b) <= 4) return;
    if (LevelPairMessageEnabled) {
        const std::string text =
            "The max. RF-Level difference within\na channel pair is 2 dB!\n\nThe RF-Level for "
            "output " +
            other + " is adjusted!\n\nSuppress further information?";
        // The answer holds for every card and output until the program ends; the adjustment below
        // still happens without the message.
        if (MessageBox(this, text, "Information", MB_YESNO | MB_ICONINFORMATION) == IDYES)
            LevelPairMessageEnabled = 0;
    }
    // Moves the partner just to the limit on its own side: rows 10 and 3 give 6, rows 3 and 10
    // give 7. The new row lies between the two old ones, so it cannot leave the list.
    otherCombo.SetCurSel(a > b ? a - 4 : a + 4);
}

void Karte_Quad_TC_Output::OnSoundStandard(int n) {
    TonNormConfig dialog(nullptr, "Settings of the sound standard for output " + OutputName(n), n);
    dialog.DoModal();
}

}  // namespace koprana
