/*
 * Edits the output side of the quad cards: channel or free frequency, channel grid, modulation,
 * symbol rate, spectrum, RF filter and the active switch. Outputs 0 and 1 are kept in the card
 * record, 2 and 3 in the card data area, with different flag layouts. Activation lays the page out
 * for the card type and loads the outputs; leaving it stores them in order until a symbol rate is
 * refused. In the Sf family the second output of a pair follows the first by the grid step, while
 * the R family sets its two outputs independently. quiet_ holds back the frequency handlers while
 * the page itself writes the fields.
 */
#include "cards/quad/Karte_Quad_SF_Output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/ChannelGrid.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/Pegel_Tilt.h"
#include "cards/common/Pegelanpassung.h"
#include "cards/quad/CardPageHelpers.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "resources/QuadInputTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

using currentcard::Data;
using currentcard::Record;
// One setup bit that changes three things together: the symbol rate list, the source of the grid
// step and the grid code that is stored.
bool Extended() {
    return (CardSetupFlags & 0x02) != 0;
}
// The buttons of outputs 0 and 1 have identifiers of their own; those of 2 and 3 follow from the
// common base.
int LevelId(int n) {
    return n == 0 ? IDC_QO_LEVEL_A : n == 1 ? IDC_QO_LEVEL_B : IDC_QO_LEVEL + n;
}

}  // namespace

Karte_Quad_SF_Output::Karte_Quad_SF_Output() : Karte_Quad_SF_Output(Family::Sf) {}

Karte_Quad_SF_Output::Karte_Quad_SF_Output(Family family)
    : PropertyPage(kQuadOutputTemplate), family_(family) {
    for (int n = 0; n < 4; ++n) OnCommand(LevelId(n), [this] { OnLevel(); });
    OnCommand(IDC_QO_ERROR_INFO,
              [this] { ShowHardwareErrorInfo(this, CurrentUnit, CurrentCard, kProcessorErrors); });
    // The R family has no derived outputs, so its two channel lists need neither frequency nor
    // grid handlers.
    if (family_ == Family::R) {
        for (int n = 0; n < 2; ++n)
            On(IDC_QO_CHANNEL + n, Notify::SelChange, [this, n] { OnChannel(n); });
        return;
    }
    // Outputs 0 and 2 lead their pairs; 1 and 3 are computed from them and need no handlers. The
    // grid lists are numbered by pair, so output 2 uses grid list 1.
    for (int n : {0, 2}) {
        On(IDC_QO_CHANNEL + n, Notify::SelChange, [this, n] { OnChannel(n); });
        On(IDC_QO_FREQUENCY + n, Notify::EditChange, [this, n] {
            if (quiet_) return;
            // The typed text must reach m_Frequency before the partner is derived from it, and the
            // later write-back would otherwise restore the old text.
            UpdateData(true);
            DeriveFrom(n);
            ShowFromMembers();
        });
        On(IDC_QO_GRID + n / 2, Notify::SelChange, [this, n] {
            DeriveFrom(n);
            ShowFromMembers();
        });
    }
}

int Karte_Quad_SF_Output::Type() const {
    return Record().Type();
}

// Types 152 to 156 have a single output pair, so 151 and 157 answer true here and 152 answers
// false.
bool Karte_Quad_SF_Output::HasOutputsB() const {
    return family_ == Family::Sf && (Type() < 152 || Type() > 156);
}

// Asked both when loading and when storing, so the filter bit is taken from a list just for types
// that have the filter.
bool Karte_Quad_SF_Output::RfFilterA() const {
    const int t = Type();
    if (family_ == Family::R) return t == 193;
    return t == 149 || t == 153 || t == 155 || t == 156 || t == 192;
}

bool Karte_Quad_SF_Output::RfFilterB() const {
    return family_ == Family::Sf && (Type() == 149 || Type() == 192);
}

ComboBox& Karte_Quad_SF_Output::Combo(int base, int n) const {
    return Ctrl<ComboBox>(base + n);
}

// The combo boxes are not part of the exchange. Their selections are read and set directly, so
// UpdateData leaves them as they are.
void Karte_Quad_SF_Output::DoDataExchange(DataExchange& dx) {
    for (int n = 0; n < 4; ++n) {
        DDX_Text(dx, IDC_QO_FREQUENCY + n, m_Frequency[n]);
        DDX_Radio(dx, IDC_QO_NORM + n, m_Spectrum[n]);
        DDX_Check(dx, IDC_QO_ACTIVE + n, m_Active[n]);
    }
}

// Writing a frequency field raises its change notification, which would derive the partner from
// fields that are half written. quiet_ is false afterwards in any case, so a caller that needs
// silence for longer has to set it again.
void Karte_Quad_SF_Output::ShowFromMembers() {
    quiet_ = true;
    UpdateData(false);
    quiet_ = false;
}

bool Karte_Quad_SF_Output::OnInitDialog() {
    quiet_ = true;
    PropertyPage::OnInitDialog();
    quiet_ = false;
    // The lists have to be filled before the first activation, because LoadOutput selects rows in
    // them.
    for (int n = 0; n < 4; ++n) {
        m_Status[n].SubclassDlgItem(IDC_QO_STATUS + n, *this);
        FillChannelCombo(0, 100, n % 2, Combo(IDC_QO_CHANNEL, n), 1, 0);
        FillModulationCombo(Combo(IDC_QO_MODULATION, n));
        FillSymbolRateCombo(Combo(IDC_QO_SYMBOL_RATE, n), Extended() ? 1 : 0);
    }
    for (int p = 0; p < 2; ++p) FillBandwidthCombo(Combo(IDC_QO_GRID, p));
    for (int id : {IDC_QO_FILTER_A, IDC_QO_FILTER_B, IDC_QO_FILTER_SPARE})
        FillNoYesCombo(Ctrl<ComboBox>(id));
    const int t = Type();
    if (family_ == Family::Sf) {
        if (t == 150 || t == 151 || t == 152 || t == 154 || t == 195)
            for (int id :
                 {IDC_QO_FILTER_A, IDC_QO_FILTER_A_LABEL, IDC_QO_FILTER_B, IDC_QO_FILTER_B_LABEL})
                GetDlgItem(id)->ShowWindow(SW_HIDE);
        for (int id : {IDC_QO_FILTER_SPARE, IDC_QO_FILTER_SPARE_LABEL})
            GetDlgItem(id)->ShowWindow(SW_HIDE);
        return true;
    }
    SetDlgItemText(IDC_QO_GROUP + 0, "Output A");
    SetDlgItemText(IDC_QO_GROUP + 1, "Output B");
    // A group counts as its frame plus the controls whose hint names that frame, so a control
    // added to the group in the template is hidden along with it.
    for (int n = 2; n < 4; ++n)
        for (Control* c : Controls())
            if (c->Id() == IDC_QO_GROUP + n || c->Hint().group == IDC_QO_GROUP + n)
                c->ShowWindow(SW_HIDE);
    for (int id : {IDC_QO_GRID_LABEL, IDC_QO_GRID, IDC_QO_GRID_UNIT})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    // Output B of this family is chosen freely, unlike the second output of a pair in the Sf
    // family.
    GetDlgItem(IDC_QO_CHANNEL + 1)->EnableWindow(true);
    const bool filter = t == 193;
    for (int id :
         {IDC_QO_FILTER_A, IDC_QO_FILTER_A_LABEL, IDC_QO_FILTER_SPARE, IDC_QO_FILTER_SPARE_LABEL})
        GetDlgItem(id)->ShowWindow(filter ? SW_SHOW : SW_HIDE);
    return true;
}

// Runs at each activation of the Sf family and takes the card type anew. It sets the shown and the
// hidden state alike, so nothing depends on what the previous layout left behind.
void Karte_Quad_SF_Output::Layout() {
    const int t = Type();
    const bool b = HasOutputsB();
    const auto show = [this](int id, bool on) {
        GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    // Type 151 works with a fixed step of 8.0, so it has no grid to choose.
    for (int id : {IDC_QO_GRID_LABEL, IDC_QO_GRID, IDC_QO_GRID_UNIT}) show(id, t != 151);
    GetDlgItem(IDC_QO_CHANNEL + 2)->EnableWindow(t != 151);
    SetDlgItemText(IDC_QO_GROUP + 0, b ? "Output A1" : "Output A");
    SetDlgItemText(IDC_QO_GROUP + 1, b ? "Output A2" : "Output B");
    // On type 151 the four outputs form one chain and are numbered A1 to A4; the other types with
    // four outputs have two pairs.
    SetDlgItemText(IDC_QO_GROUP + 2, t == 151 ? "Output A3" : "Output B1");
    SetDlgItemText(IDC_QO_GROUP + 3, t == 151 ? "Output A4" : "Output B2");
    SetDlgItemText(IDC_QO_GRID_LABEL, b ? "Channel grid A:" : "Channel grid:");
    SetDlgItemText(IDC_QO_FILTER_A_LABEL, b ? "RF-Filter A:" : "RF-Filter:");
    for (int n = 2; n < 4; ++n)
        for (Control* c : Controls())
            if (c->Id() == IDC_QO_GROUP + n || c->Hint().group == IDC_QO_GROUP + n)
                c->ShowWindow(b ? SW_SHOW : SW_HIDE);
    for (int id : {IDC_QO_GRID_LABEL + 1, IDC_QO_GRID + 1, IDC_QO_GRID_UNIT + 1})
        show(id, b && t != 151);
    const bool filters = !(t == 150 || t == 151 || t == 152 || t == 154 || t == 195);
    for (int id : {IDC_QO_FILTER_B, IDC_QO_FILTER_B_LABEL}) show(id, b && filters);
    GetDlgItem(IDC_QO_CHANNEL + 0)->EnableWindow(b);
    // The second output of a pair just displays what was derived from the first.
    for (int n : {1, 3}) {
        GetDlgItem(IDC_QO_CHANNEL + n)->EnableWindow(false);
        GetDlgItem(IDC_QO_FREQUENCY + n)->EnableWindow(false);
    }
}

bool Karte_Quad_SF_Output::OnSetActive() {
    // The layout comes before the loading, since LoadOutput then decides for each output whether
    // its frequency can be edited.
    if (family_ == Family::Sf) Layout();
    for (int n = 0; n < Outputs(); ++n) LoadOutput(n);
    // The grid of pair A (the Dive R keeps it hidden but loads and stores it).
    Combo(IDC_QO_GRID, 0).SetCurSel(DeriveBandwidthIndex(0));
    if (HasOutputsB()) Combo(IDC_QO_GRID, 1).SetCurSel(DeriveBandwidthIndex(2));
    // The two stores use opposite senses: 0x40 in the record flags means the filter is off, while
    // 0x04 in the data area's flags means it is on. Row 1 of the lists means on in both cases.
    if (RfFilterA()) Ctrl<ComboBox>(IDC_QO_FILTER_A).SetCurSel((Record().Flags(0) & 0x40) ? 0 : 1);
    if (family_ == Family::R && RfFilterA())
        Ctrl<ComboBox>(IDC_QO_FILTER_SPARE).SetCurSel((Record().Flags(1) & 0x40) ? 0 : 1);
    if (RfFilterB())
        Ctrl<ComboBox>(IDC_QO_FILTER_B).SetCurSel((Data().OutputFlags(2) & 0x04) ? 1 : 0);
    ShowFromMembers();
    quiet_ = true;
    const bool result = PropertyPage::OnSetActive();
    quiet_ = false;
    return result;
}

// Fills the lists directly but puts frequency, spectrum and the active state into members, which
// become visible with the caller's ShowFromMembers.
void Karte_Quad_SF_Output::LoadOutput(int n) {
    const bool record = n < 2;
    ComboBox& channel = Combo(IDC_QO_CHANNEL, n);
    const std::string label = record ? Record().Label(n) : Data().OutputLabel(n);
    const uint16_t stored = record ? Record().OutputFrequency(n) : Data().OutputFrequency(n);
    SelectChannelRow(channel, RowOfLabel(label, 1, stored));
    const int found = SelectedChannelRow(channel);
    // For outputs 0 and 1 the second byte of the stored symbol rate decides, for 2 and 3 the whole
    // value. In the Sf family an output without a rate shows row 3 in place of its stored
    // modulation.
    const bool unset = record ? Record().U8(CardRecord::Channel(n).outputSymbolRate + 1) == 0
                              : Data().OutputSymbolRate(n) == 0;
    const uint8_t modulation = record ? Record().Modulation(n) : Data().OutputModulation(n);
    Combo(IDC_QO_MODULATION, n).SetCurSel(unset && family_ == Family::Sf ? 3 : modulation);
    const uint16_t word = record ? Record().OutputFrequency(n) : Data().OutputFrequency(n);
    m_Frequency[n] =
        FormatBcdFrequency(static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word), false);
    // A negative row means a free frequency. The field then opens for outputs that can be set on
    // their own: both in the R family, the leading ones in the Sf family, but not output 2 of type
    // 151, which is derived.
    const bool free = found < 0 || SelectedChannelRow(channel) < 0;
    bool editable = false;
    if (family_ == Family::R)
        editable = n < 2 && free;
    else
        editable = (n == 0 && free) || (n == 2 && free && Type() != 151);
    GetDlgItem(IDC_QO_FREQUENCY + n)->EnableWindow(editable);
    SelectSymbolRateEntry(n, Combo(IDC_QO_SYMBOL_RATE, n));
    // The active bit is inverted between the stores: record flags of 0x30 give spectrum 1 and
    // active 0, while data flags of 0x03 give spectrum 1 and active 1.
    if (record) {
        m_Spectrum[n] = (Record().Flags(n) >> 5) & 0x01;
        m_Active[n] = (Record().Flags(n) & 0x10) ? 0 : 1;
    } else {
        m_Spectrum[n] = (Data().OutputFlags(n) >> 1) & 0x01;
        m_Active[n] = Data().OutputFlags(n) & 0x01;
    }
}

void Karte_Quad_SF_Output::OnChannel(int n) {
    // Fetches pending edits of all fields first, because ShowFromMembers at the end writes every
    // member back.
    UpdateData(true);
    const int row = SelectedChannelRow(Combo(IDC_QO_CHANNEL, n));
    // Changing to the free entry keeps the last frequency as a starting value and opens the field;
    // a table channel replaces the frequency and locks it.
    if (row < 0) {
        GetDlgItem(IDC_QO_FREQUENCY + n)->EnableWindow(true);
    } else {
        m_Frequency[n] = Project().channels.rows[row].FrequencyText(1);
        GetDlgItem(IDC_QO_FREQUENCY + n)->EnableWindow(false);
    }
    if (family_ == Family::Sf) DeriveFrom(n);
    ShowFromMembers();
}

// On type 151 the order matters, as each result is the source of the next: starting from 600.0 the
// computed targets are 608.0, 616.0 and 624.0. Other values of n do nothing.
void Karte_Quad_SF_Output::DeriveFrom(int n) {
    if (n == 0) {
        DerivePairedOutputFrequency(m_Frequency[0], Combo(IDC_QO_GRID, 0), Combo(IDC_QO_CHANNEL, 1),
                                    m_Frequency[1]);
        if (Type() == 151) {
            DerivePairedOutputFrequency(m_Frequency[1], Combo(IDC_QO_GRID, 0),
                                        Combo(IDC_QO_CHANNEL, 2), m_Frequency[2]);
            DerivePairedOutputFrequency(m_Frequency[2], Combo(IDC_QO_GRID, 0),
                                        Combo(IDC_QO_CHANNEL, 3), m_Frequency[3]);
        }
    } else if (n == 2) {
        DerivePairedOutputFrequency(m_Frequency[2], Combo(IDC_QO_GRID, 1), Combo(IDC_QO_CHANNEL, 3),
                                    m_Frequency[3]);
    }
}

void Karte_Quad_SF_Output::DerivePairedOutputFrequency(const std::string& source,
                                                       const ComboBox& grid,
                                                       ComboBox& targetChannel,
                                                       std::string& target) {
    // Longer than a frequency text: nothing to derive from.
    if (source.size() > 9) return;
    // The text is turned into tenths and back to a number, so 600.0 becomes 6000 and then 600.0
    // before the step is added.
    const double x = StoredFrequencyTenths(source) / 10.0;
    double g;
    if (Type() == 151) {
        g = 8.0;
    } else if (Extended()) {
        static const double kSteps[] = {7.0, 8.0, 8.2, 8.5, 8.7, 9.0, 9.2, 9.5, 9.7, 10.0};
        // The list row picks the step by position: row 3 is 8.5, so 600.0 leads to 608.5. Without
        // a valid row the step is 8.2.
        const int i = grid.GetCurSel();
        g = i >= 0 && i < 10 ? kSteps[i] : 8.2;
    } else {
        std::string entry = grid.GetCurSel() >= 0 ? grid.GetLBText(grid.GetCurSel()) : "";
        // The entry's own text is the step. It may have a decimal comma, where atof would stop in
        // the C locale and read 8,2 as 8.
        std::replace(entry.begin(), entry.end(), ',', '.');
        g = std::atof(entry.c_str());
    }
    ShowPairedChannel(static_cast<float>(x + g), 1, targetChannel, target);
}

// The fields are fetched first, as StoreOutput takes frequency, spectrum and active state from the
// members.
bool Karte_Quad_SF_Output::OnKillActive() {
    UpdateData(true);
    // A refused symbol rate ends the storing once its message is shown, but does not keep the
    // page: the editor visits every page as it opens, and a page that kept itself refused
    // each later visit again.
    for (int n = 0; n < Outputs(); ++n)
        if (!StoreOutput(n)) break;
    quiet_ = true;
    const bool result = PropertyPage::OnKillActive();
    quiet_ = false;
    return result;
}

// Writes straight into the card's record and data area. Returns false if the symbol rate was
// refused, which ends the caller's loop.
bool Karte_Quad_SF_Output::StoreOutput(int n) {
    CardRecord& rec = Record();
    CardDataArea& data = Data();
    const bool record = n < 2;
    const int modulation = Combo(IDC_QO_MODULATION, n).GetCurSel();
    // Outputs 0 and 2 carry their pair's grid code in the low nibble.
    int low = 0;
    if (n == 0 || n == 2) {
        const int grid = Combo(IDC_QO_GRID, n / 2).GetCurSel();
        const uint8_t old = record ? rec.U8(CardRecord::kChannelA.modulation)
                                   : data.bytes[CardDataArea::OutputOffset(n) + 4];
        // Extended setups store the fixed code 3, others the selected row, and a list without a
        // selection keeps the old nibble. Outputs 1 and 3 store 0 here.
        low = Extended() ? 3 : grid >= 0 ? grid : (old & 0x0F);
    }
    uint8_t& modByte = record ? rec.U8(CardRecord::Channel(n).modulation)
                              : data.bytes[CardDataArea::OutputOffset(n) + 4];
    // A list without a selection keeps the stored modulation.
    const int high = modulation >= 0 ? modulation : (modByte >> 4);
    // Modulation goes into the high nibble and the grid code into the low one: modulation row 4
    // with grid row 2 gives 0x42.
    modByte = static_cast<uint8_t>((high << 4) | low);
    std::string frequency = m_Frequency[n];
    uint8_t* hi = record ? rec.Bytes() + CardRecord::Channel(n).outputFrequency + 1
                         : data.bytes + CardDataArea::OutputOffset(n) + 1;
    FormatFrequencyText(frequency, hi, 0);
    // This call receives no text, just the output, unit and card, so the new frequency has to be
    // stored before it.
    OutputChannelText(n, CurrentUnit, CurrentCard, 1);
    // Modulation and frequency are already written at this point; after a refusal the flags below
    // keep their old values.
    if (!ValidateOutputSymbolRate(n, this, Combo(IDC_QO_SYMBOL_RATE, n))) return false;
    const bool spectrum = m_Spectrum[n] == 1;
    const bool active = m_Active[n] != 0;
    const bool pairA = record;
    bool filterOn = false;
    if (pairA) {
        // In the Sf family both outputs of pair A share one filter list. In the R family output 1
        // has its own.
        const int filterId = family_ == Family::R && n == 1 ? IDC_QO_FILTER_SPARE : IDC_QO_FILTER_A;
        const bool hasFilter = RfFilterA();
        filterOn = hasFilter && Ctrl<ComboBox>(filterId).GetCurSel() == 1;
        uint8_t& flags = rec.Flags(n);
        // On and off are tested separately: a list without a selection sets neither bit, and a
        // card without the filter counts as off.
        const bool filterOff = hasFilter ? Ctrl<ComboBox>(filterId).GetCurSel() == 0 : true;
        // The low nibble belongs to other settings and is kept. Old flags of 0x05 with the filter
        // on, spectrum 1 and the output inactive become 0x35.
        flags = static_cast<uint8_t>((flags & 0x0F) | (filterOff ? 0x40 : 0) |
                                     (spectrum ? 0x20 : 0) | (active ? 0 : 0x10));
    } else {
        filterOn = RfFilterB() && Ctrl<ComboBox>(IDC_QO_FILTER_B).GetCurSel() == 1;
    }
    // Done for outputs 0 and 1 too, so their state is held in both stores and has to be changed in
    // both. Bits 0 to 6 are written anew and the higher ones kept: filter on, spectrum 0 and
    // active gives 0x05 in the low bits.
    const uint16_t word = data.OutputFlags(n);
    data.SetOutputFlags(n, static_cast<uint16_t>((word & ~0x7F) | (filterOn ? 0x04 : 0) |
                                                 (spectrum ? 0x02 : 0) | (active ? 0x01 : 0)));
    return true;
}

// The name passed to the check follows the group captions of the page: output 2 is A3 on type 151
// and B1 on the other types with two pairs, and output 1 is B where the outputs are not numbered.
bool Karte_Quad_SF_Output::ValidateOutputSymbolRate(int n, Window* parent, ComboBox& combo) {
    const int t = Type();
    const bool numbered =
        family_ == Family::Sf && (t == 149 || t == 150 || t == 151 || t == 192 || t == 195);
    std::string name;
    if (n < 2)
        name = numbered ? (n == 0 ? "A1" : "A2") : (n == 0 ? "A" : "B");
    else
        name = t == 151 ? (n == 2 ? "A3" : "A4") : (n == 2 ? "B1" : "B2");
    return CheckOutputSymbolRateAs(parent, combo, n, name) != 0;
}

// All four level buttons end here without saying which was pressed. The tilt dialog is for types
// 149 to 156 of the Sf family; the R family gets the other one whatever its type.
void Karte_Quad_SF_Output::OnLevel() {
    const int t = Type();
    if (family_ == Family::Sf && t >= 149 && t <= 156) {
        Pegel_Tilt dialog;
        dialog.DoModal(this);
    } else {
        Pegelanpassung dialog;
        dialog.DoModal(this);
    }
}

}  // namespace koprana
