/*
 * Moves the output settings of the selected card between its stored bytes and the controls of a
 * property page, with k = 0 and 1 for the RF outputs and k = 2 and 3 for the ASI outputs.
 * Activation loads stored values into lists, text fields and the member arrays, and
 * UpdateData(false) then carries the arrays to the boxes and radios. Deactivation runs the other
 * way, starting with UpdateData(true). The lists have to be filled in OnInitDialog first, because
 * later code converts between list positions and stored codes. The service filter's class reuses
 * the RF steps and chooses QAM or terrestrial fields by card type.
 */
#include "cards/routing/Karte_Router_Output.h"

#include <string>

#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/Pegelanpassung.h"
#include "cards/quad/CardPageHelpers.h"
#include "cards/routing/AsiDataRate.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/TypedText.h"
#include "project/Windows1252.h"
#include "resources/RoutingTemplates.h"
#include "resources/Templates.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

using currentcard::Data;
using currentcard::Record;
using currentcard::Type;

int Id(int k, int field) {
    return OutputControlId(k, field);
}
// An ASI output's data rate is a 32-bit value that starts 4 bytes after the output's flag word, so
// both are found from the same base offset.
size_t RateOffset(int k) {
    return CardDataArea::OutputFlagsOffset(k) + 4;
}
void Show(Window& w, int id, bool on) {
    w.GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// These fields are switched as one set: the router's page hides them once at start, the service
// filter shows or hides them by card type.
constexpr int kTerrestrialFields[] = {RO_BANDWIDTH, RO_MODE_2K, RO_GUARD, RO_FEC};

}  // namespace

// Handlers capture k by value, so each one still knows its own output after the loop has ended.
Karte_Router_Output::Karte_Router_Output() : PropertyPage(*FindTemplate(IDD_RF_ASI_OUTPUT)) {
    for (int k = 0; k < 2; ++k) {
        On(Id(k, RO_CHANNEL), Notify::SelChange, [this, k] { OnChannelChange(k); });
        On(Id(k, RO_LEVEL), Notify::Clicked, [this] { OnLevel(this); });
    }
    On(IDC_RO_ERROR_INFO, Notify::Clicked,
       [this] { ShowHardwareErrorInfo(this, CurrentUnit, CurrentCard, 1); });
}

// The arrays are indexed by output number, so active_ holds the RF outputs in elements 0 and 1 and
// the ASI outputs in 2 and 3. A box or radio without a line here would neither show its stored
// value nor be saved.
void Karte_Router_Output::DoDataExchange(DataExchange& dx) {
    for (int k = 0; k < 2; ++k) {
        DDX_Check(dx, Id(k, RO_ACTIVE), active_[static_cast<size_t>(k)]);
        DDX_Radio(dx, Id(k, RO_NORM), spectrum_[static_cast<size_t>(k)]);
    }
    for (int k = 2; k < 4; ++k) {
        DDX_Check(dx, Id(k, RO_ASI_ACTIVE), active_[static_cast<size_t>(k)]);
        DDX_Radio(dx, Id(k, RO_CONTINUOUS), format_[static_cast<size_t>(k)]);
        DDX_Radio(dx, Id(k, RO_188), length_[static_cast<size_t>(k)]);
    }
}

bool Karte_Router_Output::OnInitDialog() {
    PropertyPage::OnInitDialog();
    for (int k = 0; k < 2; ++k) {
        for (int field : kTerrestrialFields) Show(*this, Id(k, field), false);
        // The list leaves out the rows named "----" and those not in use: each entry keeps
        // its row, so a channel copies the frequency of its own row.
        ComboBox& channels = Ctrl<ComboBox>(Id(k, RO_CHANNEL));
        // Row 100 is the highest row offered. A table of 40 rows gives last = 39; an empty one
        // gives -1, so the loop below does not run and rows_ stays empty.
        const int last = std::min(100, static_cast<int>(Project().channels.rowCount) - 1);
        FillChannelCombo(0, last, k, channels, 1, 0);
        // Cleared first so that a repeated start does not append the rows twice. With rows 0, 1, 2
        // and row 1 named "----" the result is {0, 2}: list entry 1 then means table row 2. The
        // test below must skip the same rows as the list filler, or entries and rows drift apart.
        rows_[static_cast<size_t>(k)].clear();
        for (int row = 0; row <= last; ++row)
            if (WithoutTrailingBlanks(Project().channels.rows[row].NameView(1)) != "----")
                rows_[static_cast<size_t>(k)].push_back(row);
        FillModulationCombo(Ctrl<ComboBox>(Id(k, RO_MODULATION)));
        FillSymbolRateCombo(Ctrl<ComboBox>(Id(k, RO_SYMBOL_RATE)), 0);
        FillNoYesCombo(Ctrl<ComboBox>(Id(k, RO_RF_FILTER)));
    }
    for (int k = 0; k < 4; ++k)
        status_[static_cast<size_t>(k)].SubclassDlgItem(Id(k, RO_STATUS), *this);
    return true;
}

// Fills the lists and the frequency field directly, but puts on/off and spectrum only into active_
// and spectrum_. The caller must run UpdateData(false) afterwards for these two to appear.
void Karte_Router_Output::ShowRfOutput(int k) {
    CardRecord& r = Record();
    ComboBox& channels = Ctrl<ComboBox>(Id(k, RO_CHANNEL));
    // "free " is the last entry and also the fallback: a stored channel whose row is not in the
    // list keeps sel at this position.
    const int free = channels.GetCount() - 1;
    int sel = free;
    const int row = RowOfLabel(r.LabelView(k), 1, r.OutputFrequency(k));
    const std::vector<int>& rows = rows_[static_cast<size_t>(k)];
    for (size_t e = 0; e < rows.size(); ++e)
        if (rows[e] == row) sel = static_cast<int>(e);
    channels.SetCurSel(sel);
    // The frequency is typed exactly while "free " is chosen.
    GetDlgItem(Id(k, RO_FREQUENCY))->EnableWindow(sel == free);
    // The record stores an "off" bit while the box means "on", so the value is inverted here and
    // again in StoreRfFlags.
    active_[static_cast<size_t>(k)] = r.OutputOff(k) ? 0 : 1;
    const uint16_t frequency = r.OutputFrequency(k);
    SetDlgItemText(Id(k, RO_FREQUENCY), FormatBcdFrequency(static_cast<uint8_t>(frequency >> 8),
                                                           static_cast<uint8_t>(frequency), false));
    // Bit 6 set selects entry 0, and bit 5 is the spectrum radio. Flags of 0x60 therefore show
    // filter entry 0 and spectrum 1.
    Ctrl<ComboBox>(Id(k, RO_RF_FILTER)).SetCurSel((r.Flags(k) & 0x40) ? 0 : 1);
    spectrum_[static_cast<size_t>(k)] = (r.Flags(k) >> 5) & 1;
}

// A control belongs to the group if it is the group control itself or if its hint names that
// group, so a control added to the template with that hint follows without a change here.
void Karte_Router_Output::ShowOutputGroup(int k, bool on) {
    const int group = Id(k, RO_GROUP);
    for (Control* c : Controls())
        if (c->Id() == group || c->Hint().group == group) c->ShowWindow(on ? SW_SHOW : SW_HIDE);
    // The ASI outputs are always active; their box is never shown.
    if (k >= 2) Show(*this, Id(k, RO_ASI_ACTIVE), false);
}

// With `shown` false both groups are hidden, yet the arrays and rate fields are still loaded.
void Karte_Router_Output::ShowAsiOutputs(bool shown) {
    CardDataArea& d = Data();
    for (int k = 2; k < 4; ++k) {
        const bool exists = shown && (k == 2 ? OutputCExists(d) : OutputDExists(d));
        ShowOutputGroup(k, exists);
        // The radios follow the stored word also for an output not shown, so what is
        // stored from them is what was there.
        const uint16_t word = d.OutputFlags(k);
        // Bit 0 is active, bit 1 the format and bit 2 the packet length: a word of 5 gives active
        // 1, format 0, length 1. StoreAsiOutputs packs the same bits again.
        active_[static_cast<size_t>(k)] = word & 1;
        format_[static_cast<size_t>(k)] = (word >> 1) & 1;
        length_[static_cast<size_t>(k)] = (word >> 2) & 1;
        // A bypassed output shows "auto" in a disabled field and keeps its stored rate.
        // StoreAsiOutputs makes the same test, so this text is not read back as a number.
        const bool bypassed = BypassSource(d, k) != 0;
        GetDlgItem(Id(k, RO_DATA_RATE))->EnableWindow(!bypassed);
        // Only for an existing output, because showing the unit label otherwise would bring it
        // back inside a group that was just hidden.
        if (exists) Show(*this, Id(k, RO_DATA_UNIT), !bypassed);
        if (bypassed) {
            SetDlgItemText(Id(k, RO_DATA_RATE), "auto");
            continue;
        }
        // Shown and kept within 0 to the maximum.
        int32_t rate = d.I32(RateOffset(k));
        // The limit is written to the data area as well, so showing the page is enough to change
        // an out-of-range rate; a stored -5 becomes 0.
        if (rate > kMaxAsiDataRate) d.SetI32(RateOffset(k), rate = kMaxAsiDataRate);
        if (rate < 0) d.SetI32(RateOffset(k), rate = 0);
        SetDlgItemText(Id(k, RO_DATA_RATE), AsiDataRateText(rate));
    }
}

// UpdateData(false) has to come after both show steps, since they leave the box and radio values
// in the arrays.
bool Karte_Router_Output::OnSetActive() {
    for (int k = 0; k < 2; ++k) {
        ShowRfOutput(k);
        SelectSymbolRateEntry(k, Ctrl<ComboBox>(Id(k, RO_SYMBOL_RATE)));
        ComboBox& modulation = Ctrl<ComboBox>(Id(k, RO_MODULATION));
        modulation.SetCurSel(-1);
        modulation.SetCurSel(Record().Modulation(k));
    }
    ShowAsiOutputs(true);
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

// The frequency goes into the record before the channel label step, so that step finds the new
// value there.
void Karte_Router_Output::StoreRfFrequency(int k) {
    CardRecord& r = Record();
    std::string text = GetDlgItemText(Id(k, RO_FREQUENCY));
    FormatFrequencyText(text, r.bytes + CardRecord::Channel(k).outputFrequency + 1, 0);
    OutputChannelText(k, CurrentUnit, CurrentCard, 1);
}

// Keeps the low four bits and rebuilds the upper four from the page. A stored 0x83 with filter
// entry 0, spectrum 1 and the output on becomes 0x63. Without `withSpectrum` bit 5 ends up 0, so a
// caller that wants to keep it must put it back. The arrays must be current, which takes an
// UpdateData(true) beforehand.
void Karte_Router_Output::StoreRfFlags(int k, bool withSpectrum) {
    CardRecord& r = Record();
    uint8_t flags = static_cast<uint8_t>(r.Flags(k) & 0x0F);
    if (Ctrl<ComboBox>(Id(k, RO_RF_FILTER)).GetCurSel() == 0) flags |= 0x40;
    if (withSpectrum && spectrum_[static_cast<size_t>(k)] == 1) flags |= 0x20;
    if (!active_[static_cast<size_t>(k)]) flags |= 0x10;
    r.Flags(k) = flags;
}

// The whole byte is replaced: entry 3 writes 0x30 and leaves the low four bits 0. A selection of
// -1 is kept out, since shifting it would store a false code.
void Karte_Router_Output::StoreQamModulation(int k) {
    const int sel = Ctrl<ComboBox>(Id(k, RO_MODULATION)).GetCurSel();
    if (sel >= 0)
        Record().bytes[CardRecord::Channel(k).modulation] = static_cast<uint8_t>(sel << 4);
}

// A refused rate does not end the loop: that output keeps its stored rate, its flags are still
// written and the other output is still handled. The refusal is reported only through the result.
bool Karte_Router_Output::StoreAsiOutputs() {
    CardDataArea& d = Data();
    bool ok = true;
    for (int k = 2; k < 4; ++k) {
        if (BypassSource(d, k) == 0) {
            int32_t rate = d.I32(RateOffset(k));
            if (ValidateAsiDataRate(this, k, GetDlgItemText(Id(k, RO_DATA_RATE)), rate))
                d.SetI32(RateOffset(k), rate);
            else
                ok = false;
        }
        const size_t i = static_cast<size_t>(k);
        // Active is written as 1 whatever the array holds. Format 1 with length 0 gives 1 | 2 = 3.
        // Comparing with 1 makes an unset radio (-1) count as 0 instead of spilling into the other
        // bits.
        d.SetOutputFlags(
            k, static_cast<uint16_t>(1 | ((format_[i] == 1) << 1) | ((length_[i] == 1) << 2)));
    }
    return ok;
}

bool Karte_Router_Output::OnKillActive() {
    UpdateData(true);
    // A refused symbol rate ends the storing once its message is shown, but does not keep the
    // page: the editor visits every page as it opens, and a page that kept itself refused
    // each later visit again. Only a refused ASI data rate keeps the page.
    for (int k = 0; k < 2; ++k) {
        // Frequency and modulation are written before the symbol rate is checked, the flags after
        // it. A refused rate on output 0 thus leaves its flags, all of output 1 and the ASI
        // outputs as they were stored.
        StoreRfFrequency(k);
        StoreQamModulation(k);
        if (!CheckOutputSymbolRate(this, Ctrl<ComboBox>(Id(k, RO_SYMBOL_RATE)), k))
            return PropertyPage::OnKillActive();
        StoreRfFlags(k, true);
    }
    if (!StoreAsiOutputs()) return false;
    return PropertyPage::OnKillActive();
}

// Reading the page first protects clicks not yet stored: the UpdateData(false) at the end writes
// the arrays back and would otherwise undo them. Only the frequency field changes here; the record
// follows when the page is left.
void Karte_Router_Output::OnChannelChange(int k) {
    UpdateData(true);
    ComboBox& channels = Ctrl<ComboBox>(Id(k, RO_CHANNEL));
    const int sel = channels.GetCurSel();
    const std::vector<int>& rows = rows_[static_cast<size_t>(k)];
    // With 12 listed rows, selections 0 to 11 are channels and 12 is "free ". No selection counts
    // as free too, which also keeps the index into rows within range.
    const bool free = sel < 0 || sel >= static_cast<int>(rows.size());
    if (!free)
        SetDlgItemText(Id(k, RO_FREQUENCY),
                       Project().channels.rows[rows[static_cast<size_t>(sel)]].FrequencyText(1));
    GetDlgItem(Id(k, RO_FREQUENCY))->EnableWindow(free);
    UpdateData(false);
}

// --- service filter ----------------------------------------------------------------------

bool Karte_ServFilter_Output::Terrestrial() const {
    return Type() == 251 || Type() == 252;
}

// The base version runs first because it fills the lists for QAM; terrestrial cards then empty the
// symbol rate list and fill their own three.
bool Karte_ServFilter_Output::OnInitDialog() {
    Karte_Router_Output::OnInitDialog();
    if (!Terrestrial()) return true;
    for (int k = 0; k < 2; ++k) {
        Ctrl<ComboBox>(Id(k, RO_SYMBOL_RATE)).ResetContent();
        FillDvbtBandwidthCombo(Ctrl<ComboBox>(Id(k, RO_BANDWIDTH)), 0);
        FillGuardIntervalCombo(Ctrl<ComboBox>(Id(k, RO_GUARD)));
        FillFecCombo(Ctrl<ComboBox>(Id(k, RO_FEC)), 0);
    }
    return true;
}

// Ends in PropertyPage::OnSetActive and not in the router's version, which would show the ASI
// groups and select the modulation by the QAM rule.
bool Karte_ServFilter_Output::OnSetActive() {
    const bool terrestrial = Terrestrial();
    const bool noFilterChoice = Type() == 249 || Type() == 251;
    CardRecord& r = Record();
    for (int k = 0; k < 2; ++k) {
        ShowRfOutput(k);
        // The hidden list still matters: StoreRfFlags reads it, and entry 0 makes it store bit 6
        // as set. This must follow ShowRfOutput, which selects the entry from the record.
        if (noFilterChoice) Ctrl<ComboBox>(Id(k, RO_RF_FILTER)).SetCurSel(0);
        Show(*this, Id(k, RO_RF_FILTER), !noFilterChoice);
        SetDlgItemText(Id(k, RO_RATE_LABEL), terrestrial ? "Bandwidth:" : "Symbol rate:");
        SetDlgItemText(Id(k, RO_RATE_UNIT), terrestrial ? "MHz" : "MS/s");
        Show(*this, Id(k, RO_SYMBOL_RATE), !terrestrial);
        for (int field : {RO_SPECTRUM_LABEL, RO_NORM, RO_INV})
            Show(*this, Id(k, field), !terrestrial);
        for (int field : kTerrestrialFields) Show(*this, Id(k, field), terrestrial);
        ComboBox& modulation = Ctrl<ComboBox>(Id(k, RO_MODULATION));
        modulation.SetCurSel(-1);
        const uint8_t modulationByte = r.bytes[CardRecord::Channel(k).modulation];
        if (!terrestrial) {
            SelectSymbolRateEntry(k, Ctrl<ComboBox>(Id(k, RO_SYMBOL_RATE)));
            modulation.SetCurSel(modulationByte >> 4);
            continue;
        }
        // Constellation 3 is shown as 16 QAM; codes the lists lack show their defaults.
        const int constellation = modulationByte & 3;
        modulation.SetCurSel(constellation == 3 ? 1 : constellation);
        const int bandwidth = modulationByte >> 4;
        // The list runs opposite to the codes: code 0 is entry 2, code 2 is entry 0, and higher
        // codes fall back to entry 2. A modulation byte of 0x12 shows constellation 2 and
        // bandwidth entry 1.
        Ctrl<ComboBox>(Id(k, RO_BANDWIDTH)).SetCurSel(bandwidth < 3 ? 2 - bandwidth : 2);
        // Terrestrial outputs use the second byte of the symbol rate field for guard interval
        // (upper four bits) and code rate (lower three). 0x21 means guard code 2, shown as entry
        // 1, and code rate entry 1.
        const uint8_t codes = r.bytes[CardRecord::Channel(k).outputSymbolRate + 1];
        const int guard = codes >> 4;
        Ctrl<ComboBox>(Id(k, RO_GUARD)).SetCurSel(guard < 4 ? 3 - guard : 0);
        const int fec = codes & 7;
        Ctrl<ComboBox>(Id(k, RO_FEC)).SetCurSel(fec < 5 ? fec : 1);
    }
    ShowAsiOutputs(false);
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

bool Karte_ServFilter_Output::OnKillActive() {
    UpdateData(true);
    const bool terrestrial = Terrestrial();
    CardRecord& r = Record();
    for (int k = 0; k < 2; ++k) {
        StoreRfFrequency(k);
        // The spectrum bit comes last: a refused rate leaves the stored one as it was.
        const uint8_t storedSpectrum = r.Flags(k) & 0x20;
        // This call clears the spectrum bit. QAM outputs get the saved bit back just below; for
        // terrestrial ones it stays 0.
        StoreRfFlags(k, false);
        if (!terrestrial) {
            r.Flags(k) |= storedSpectrum;
            StoreQamModulation(k);
            // As on the router's page, a refused rate ends the storing, not the page.
            if (!CheckOutputSymbolRate(this, Ctrl<ComboBox>(Id(k, RO_SYMBOL_RATE)), k)) break;
            // Reached only with an accepted symbol rate, so the spectrum chosen on the page may
            // now replace the stored bit.
            r.Flags(k) &= static_cast<uint8_t>(~0x20);
            if (spectrum_[static_cast<size_t>(k)] == 1) r.Flags(k) |= 0x20;
            continue;
        }
        const int constellation = Ctrl<ComboBox>(Id(k, RO_MODULATION)).GetCurSel();
        const int bandwidth = Ctrl<ComboBox>(Id(k, RO_BANDWIDTH)).GetCurSel();
        const int guard = Ctrl<ComboBox>(Id(k, RO_GUARD)).GetCurSel();
        const int fec = Ctrl<ComboBox>(Id(k, RO_FEC)).GetCurSel();
        // Reverses the decoding in OnSetActive: constellation entry 1 with bandwidth entry 0 gives
        // 1 | (2 << 4) = 0x21. A list without a selection stores code 0, as -1 is replaced before
        // the arithmetic.
        r.bytes[CardRecord::Channel(k).modulation] = static_cast<uint8_t>(
            (constellation < 0 ? 0 : constellation) | ((2 - (bandwidth < 0 ? 2 : bandwidth)) << 4));
        // Guard entry 1 with code rate entry 2 gives (2 << 4) | 2 = 0x22. No guard selection is
        // taken as entry 3, which is code 0.
        r.bytes[CardRecord::Channel(k).outputSymbolRate + 1] =
            static_cast<uint8_t>(((3 - (guard < 0 ? 3 : guard)) << 4) | (fec < 0 ? 0 : fec));
    }
    return PropertyPage::OnKillActive();
}

}  // namespace koprana
