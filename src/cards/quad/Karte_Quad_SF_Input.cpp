/*
 * Fills the input page from the card's records when it is shown and writes it back when it is
 * left. Opening the page builds the card-input lists from the unit's SAT inputs and notes beside
 * each entry its SAT-input code; showing and storing translate between list positions and stored
 * codes through that table. The program-packet lists depend on the stored codes, so a changed card
 * input is stored first, then the packets are refilled and the page is loaded again. Texts and
 * check boxes travel through the bound members, while list selections are read straight from the
 * controls.
 */
#include "cards/quad/Karte_Quad_SF_Input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/CurrentCard.h"
#include "cards/common/FrequencyTexts.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/quad/CardPageHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/Windows1252.h"
#include "resources/QuadInputTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;
using currentcard::Record;

// The name stays in Windows-1252 here, so names are compared as stored; it is converted to UTF-8
// only for the list text.
std::string SatInputName(const SatInputEntry& e) {
    return e.Text(SatInputEntry::kName, SatInputEntry::kNameWidth);
}

// A letter outside the four gives an empty suffix, so the list entry is then just the satellite
// name.
const char* BandSuffix(uint8_t letter) {
    switch (letter) {
        case 'H': return " - horz./ High";
        case 'V': return " - vert./ High";
        case 'h': return " - horz./ Low";
        case 'v': return " - vert./ Low";
        default: return "";
    }
}

std::string EntryText(const TransponderEntry& t, size_t off, size_t width) {
    return t.Text(off, width);
}

}  // namespace

Karte_Quad_SF_Input::Karte_Quad_SF_Input() : Karte_Quad_SF_Input(Family::Sf) {}

// The handlers are bound once, but they read the card type when they run and so follow whichever
// card is current then.
Karte_Quad_SF_Input::Karte_Quad_SF_Input(Family family)
    : PropertyPage(kQuadSatInputTemplate), family_(family) {
    for (int n = 0; n < 4; ++n) {
        On(IDC_QSI_CARD_INPUT + n, Notify::SelChange, [this] { OnCardInputChanged(); });
        On(IDC_QSI_PACKET + n, Notify::SelChange, [this, n] { ApplyProgramPacket(n); });
        OnCommand(IDC_QSI_ACTIVE + n, [this, n] {
            const InputPageKind kind = family_ == Family::Sf   ? InputPageKind::QuadSf
                                       : family_ == Family::Tc ? InputPageKind::QuadTc4
                                                               : InputPageKind::QuadR;
            ClearInputPidFilters(*this, n, m_Active[n], ExaminedOutputs(kind, Type()));
        });
        OnCommand(IDC_QSI_QUALITY + n, [this, n] { ShowSignalQuality(this, n, m_StatusRefresh); });
        // The Dive TC shows the identities read-only: its buttons have no handler.
        if (family_ != Family::Tc) OnCommand(IDC_QSI_HEX_DEC + n, [this] { OnHexDec(); });
    }
    if (family_ != Family::Tc)
        OnCommand(IDC_QSI_ERROR_INFO,
                  [this] { ShowHardwareErrorInfo(this, CurrentUnit, CurrentCard, kTunerErrors); });
}

int Karte_Quad_SF_Input::Type() const {
    return Record().Type();
}

// Only the Sf family can be in two-input mode; for the other two the card type is not even looked
// at.
bool Karte_Quad_SF_Input::FourInputs() const {
    return family_ != Family::Sf || (Type() != 152 && Type() != 153);
}

// For the Tc family this is false for every type, so its lock bit is written as 0.
bool Karte_Quad_SF_Input::LockStored() const {
    if (family_ == Family::Sf) return Type() == 192 || Type() == 195;
    return family_ == Family::R;
}

ComboBox& Karte_Quad_SF_Input::CardInputList(int n) const {
    return Ctrl<ComboBox>(IDC_QSI_CARD_INPUT + n);
}

ComboBox& Karte_Quad_SF_Input::PacketList(int n) const {
    return Ctrl<ComboBox>(IDC_QSI_PACKET + n);
}

// The low five bits hold 0 for "open" or the SAT input counted from 1: code 5 gives 4, code 0
// gives -1. Transponder entries keep their SAT input in an unsigned byte, so the -1 of an open
// card input matches none of them.
int Karte_Quad_SF_Input::SatInputOf(int n) const {
    return (Data().InputSatCode(n) & 0x1F) - 1;
}

// Front ends 0 and 1 keep their names in the card record, 2 and 3 at the start of their input
// record in the data area. SetProgramName makes the same split, and both must change together.
uint8_t* Karte_Quad_SF_Input::NameField(int n) {
    return n < 2 ? Record().Name(n) : Data().bytes + CardDataArea::InputRecordOffset(n);
}

void Karte_Quad_SF_Input::SetProgramName(int n, int i, const std::string& name) {
    if (n < 2)
        Record().SetProgramName(n, i, name);
    else
        Data().SetProgramName(n, i, name);
}

// The combo boxes are missing here on purpose of their use: their selections are read and set
// directly, so UpdateData alone neither loads nor saves them.
void Karte_Quad_SF_Input::DoDataExchange(DataExchange& dx) {
    for (int n = 0; n < 4; ++n) {
        DDX_Text(dx, IDC_QSI_TS_ID + n, m_TsId[n]);
        DDX_Text(dx, IDC_QSI_ON_ID + n, m_OnId[n]);
        DDX_Text(dx, IDC_QSI_FREQUENCY + n, m_Frequency[n]);
        DDX_Text(dx, IDC_QSI_SYMBOL_RATE + n, m_SymbolRate[n]);
        DDX_Check(dx, IDC_QSI_ACTIVE + n, m_Active[n]);
        DDX_Check(dx, IDC_QSI_LOCK + n, m_Lock[n]);
    }
}

bool Karte_Quad_SF_Input::OnInitDialog() {
    PropertyPage::OnInitDialog();
    m_StatusRefresh = 0;
    for (int n = 0; n < 4; ++n) {
        m_Status[n].SubclassDlgItem(IDC_QSI_STATUS + n, *this);
        // Entry 0 is "open" with code 0. From here on each AddString is paired with one entry in
        // codes_, so a list position is also the index into codes_; sorting the list or adding to
        // one side alone would store the wrong SAT input.
        CardInputList(n).AddString("open");
        codes_[n] = {};
        codeCount_[n] = 1;
    }
    BaseUnitRecord& unit = Unit(CurrentUnit);
    // Bit 1 of the switch byte is set while the unit's SAT-input switch is not installed;
    // an installed switch gives In3 and In4 only the first eight SAT inputs.
    const bool switchInstalled = (unit.SwitchByte() & 0x02) == 0;
    for (int s = 1; s <= 16; ++s) {
        const SatInputEntry& e = unit.satInputs[s - 1];
        const std::string name = SatInputName(e);
        // Unused SAT inputs are left out, so position and code drift apart: with only inputs 1 and
        // 3 in use, entry 2 carries code 3.
        if (name.empty() || name == "open") continue;
        const uint8_t letter = e.bytes[SatInputEntry::kBandLetter];
        if (family_ != Family::Sf && s >= 4) {
            // The same satellite and band on an earlier input from 3 on is offered once.
            bool twice = false;
            // Input 4 is compared with 3 alone, input 12 with 3 to 10. Inputs 1 and 2 are not
            // compared, so a satellite on input 1 and again on input 3 appears twice.
            for (int t = 3; t <= std::min(s - 1, 10); ++t) {
                const SatInputEntry& other = unit.satInputs[t - 1];
                twice |= SatInputName(other) == name &&
                         other.bytes[SatInputEntry::kBandLetter] == letter;
            }
            if (twice) continue;
        }
        const std::string text = Cp1252ToUtf8(name) + BandSuffix(letter);
        for (int n = 0; n < 4; ++n) {
            // The lists can therefore differ in length between In1/In2 and In3/In4, which is why
            // codes and counts are kept per list.
            if (n >= 2 && s > 8 && switchInstalled) continue;
            CardInputList(n).AddString(text);
            codes_[n][codeCount_[n]++] = static_cast<uint8_t>(s);
        }
    }
    // In two-input mode the packet lists stay empty here; ShowFrontEnd puts the stored name in as
    // the single entry.
    if (FourInputs()) FillProgramPacketCombos();
    for (int n = 0; n < 4; ++n) {
        FillInputCombo(Ctrl<ComboBox>(IDC_QSI_INPUT + n));
        FillFecCombo(Ctrl<ComboBox>(IDC_QSI_VITERBI + n), 1);
        FillInputStandardCombo(Ctrl<ComboBox>(IDC_QSI_SEARCH_MODE + n));
    }
    if (family_ != Family::Sf) {
        static const char* const kTitles[] = {"Input A", "Input B", "Input C", "Input D"};
        for (int n = 0; n < 4; ++n) SetDlgItemText(IDC_QSI_GROUP + n, kTitles[n]);
    }
    // Hiding the lock boxes once is enough, because OnSetActive changes their visibility for the
    // Sf family only.
    if (family_ == Family::Tc)
        for (int n = 0; n < 4; ++n) GetDlgItem(IDC_QSI_LOCK + n)->ShowWindow(SW_HIDE);
    return true;
}

// Works from the stored SAT codes, not from the selections on the page, so a new selection must be
// stored before this is called. It also empties the lists, and the selection has to be set again
// afterwards.
void Karte_Quad_SF_Input::FillProgramPacketCombos() {
    int sat[4];
    for (int n = 0; n < 4; ++n) {
        sat[n] = SatInputOf(n);
        PacketList(n).ResetContent();
    }
    const TransponderList& list = Project().transponders[CurrentUnit];
    for (int i = 0; i < list.count && i < TransponderList::kMaxEntries; ++i) {
        const TransponderEntry* t = list.entries[static_cast<size_t>(i)].get();
        if (!t) continue;
        const uint8_t kind = t->bytes[TransponderEntry::kKind];
        const int input = t->bytes[TransponderEntry::kSatInput];
        // The entry's SAT input counts from 0 like the result of SatInputOf. A packet is taken if
        // any of the four card inputs carries its SAT input.
        if ((kind != 1 && kind != 2) || std::find(sat, sat + 4, input) == sat + 4) continue;
        const std::string name =
            Cp1252ToUtf8(EntryText(*t, TransponderEntry::kName, TransponderEntry::kNameWidth));
        // All four lists get the same names, since a front end may use any card input;
        // ApplyProgramPacket later works out which one fits.
        for (int n = 0; n < 4; ++n) PacketList(n).AddString(name);
    }
}

// Compares stored values with codes_ rather than with list texts. In four-input mode a stored 7
// looks for code 7; in two-input mode the same SAT input is stored as 6 and found through 7 - 1.
// There "open" becomes -1 and is not matched.
void Karte_Quad_SF_Input::SelectInputEntry(ComboBox& list, int input) {
    int wanted;
    int offset = 0;
    if (FourInputs()) {
        wanted = Data().InputSatCode(input) & 0x1F;
    } else {
        // Two-input mode: the channel's own input selection is the SAT input - 1.
        const ChannelFields& ch = CardRecord::Channel(input);
        const uint8_t unitType = Unit(CurrentUnit).UnitType();
        // Unit types 0 and 4 keep the selection in the two low bits of the flag byte, so it can
        // only be 0 to 3; other units use a whole byte.
        wanted = (unitType == 0 || unitType == 4) ? (Record().U8(ch.flags) & 0x03)
                                                  : Record().U8(ch.satInput);
        offset = 1;
    }
    for (int i = 0; i < codeCount_[input] && i < list.GetCount(); ++i)
        if (codes_[input][i] - offset == wanted) {
            list.SetCurSel(i);
            return;
        }
    // A SAT input the list does not offer (a satellite offered once, one beyond the switch's
    // eight): nothing is chosen, and the page keeps what is stored.
    list.SetCurSel(-1);
}

// Labels and visibility are settled first, then the lists are selected and the members filled; the
// closing UpdateData(false) brings those members to the screen. Without it the frequencies and
// check boxes loaded by ShowFrontEnd would not be seen.
bool Karte_Quad_SF_Input::OnSetActive() {
    const int type = Type();
    const bool four = FourInputs();
    for (int n = 0; n < 4; ++n) {
        if (family_ == Family::Sf)
            GetDlgItem(IDC_QSI_LOCK + n)
                ->ShowWindow(type == 192 || type == 195 ? SW_SHOW : SW_HIDE);
    }
    if (family_ == Family::Sf) {
        SetDlgItemText(IDC_QSI_GROUP + 0, four ? "Channel A1" : "Channel A");
        SetDlgItemText(IDC_QSI_GROUP + 1, four ? "Channel A2" : "Channel B");
        // On type 151 all four front ends belong to channel A; on other four-input types they are
        // split two and two.
        SetDlgItemText(IDC_QSI_GROUP + 2, type == 151 ? "Channel A3" : "Channel B1");
        SetDlgItemText(IDC_QSI_GROUP + 3, type == 151 ? "Channel A4" : "Channel B2");
        CardInputList(0).SetLabel(four ? "In1:" : "A:");
        CardInputList(1).SetLabel(four ? "In2:" : "B:");
        // In two-input mode the card-input lists only display the SAT input. It is chosen in the
        // front end's own input list, and OnKillActive leaves the lists unread.
        CardInputList(0).EnableWindow(four);
        CardInputList(1).EnableWindow(four);
        // Two-input mode: In3, In4 and front ends 3 and 4 are not there.
        for (int n = 2; n < 4; ++n) {
            CardInputList(n).ShowWindow(four ? SW_SHOW : SW_HIDE);
            // Controls that name the group in their hint are shown or hidden along with the group
            // box, so a control added to the template follows if its hint is set.
            for (Control* c : Controls())
                if (c->Id() == IDC_QSI_GROUP + n || c->Hint().group == IDC_QSI_GROUP + n)
                    c->ShowWindow(four ? SW_SHOW : SW_HIDE);
        }
    }
    ShowLockIds();
    ShowHexDecLabels(*this);
    for (int n = 0; n < (four ? 4 : 2); ++n) SelectInputEntry(CardInputList(n), n);
    for (int n = 0; n < FrontEnds(); ++n) ShowFrontEnd(n);
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

void Karte_Quad_SF_Input::ShowFrontEnd(int n) {
    const bool four = FourInputs();
    // Layout of the flag word: bit 0 active, bit 1 lock, bits 2-3 search mode, bits 8-9 card
    // input. For example 0x0205 is an active front end with search mode 1 on In3, without lock.
    const uint16_t flags = Data().InputFlags(n);
    ComboBox& packet = PacketList(n);
    const std::string stored = Cp1252ToUtf8(GetText(NameField(n), CardRecord::kNameWidth));
    if (four) {
        ComboSelectOrMark(packet, stored);
    } else {
        packet.ResetContent();
        packet.AddString(stored);
        packet.SetCurSel(0);
    }
    FormatRecordFrequency(m_Frequency[n], n);
    ComboBox& input = Ctrl<ComboBox>(IDC_QSI_INPUT + n);
    if (four)
        input.SetCurSel((flags >> 8) & 0x03);
    else
        ShowInputSelection(input, n);
    Ctrl<ComboBox>(IDC_QSI_SEARCH_MODE + n).SetCurSel((flags >> 2) & 0x03);
    FormatStoredFrequency(n, m_SymbolRate[n], 0);
    ComboBox& viterbi = Ctrl<ComboBox>(IDC_QSI_VITERBI + n);
    // The Viterbi list is fixed to its first entry and disabled, so StoreFrontEnd finds the same
    // entry whatever the record held.
    viterbi.SetCurSel(0);
    viterbi.EnableWindow(false);
    m_Active[n] = flags & 0x01;
    const bool lockRead =
        family_ == Family::R || (family_ == Family::Sf && (n >= 2 || LockStored()));
    m_Lock[n] = lockRead ? (flags >> 1) & 0x01 : 0;
    const bool on = m_Active[n] != 0;
    // Without four inputs the list holds nothing but the stored name, so there is nothing to
    // choose.
    packet.EnableWindow(four && on);
    const bool ids = on && family_ != Family::Tc;
    for (int id : {IDC_QSI_TS_ID, IDC_QSI_ON_ID, IDC_QSI_HEX_DEC})
        GetDlgItem(id + n)->EnableWindow(ids);
    for (int id : {IDC_QSI_FREQUENCY, IDC_QSI_INPUT, IDC_QSI_SEARCH_MODE, IDC_QSI_SYMBOL_RATE,
                   IDC_QSI_LOCK, IDC_QSI_QUALITY})
        GetDlgItem(id + n)->EnableWindow(on);
}

// The card inputs are written first, then the identities, then the front ends. A rejected identity
// returns false before any front end is written.
bool Karte_Quad_SF_Input::OnKillActive() {
    UpdateData(true);
    if (FourInputs()) {
        for (int n = 0; n < 4; ++n) {
            // A list without a selection keeps the stored SAT input: "open" is an entry of
            // its own.
            const int sel = CardInputList(n).GetCurSel();
            if (sel < 0 || sel >= codeCount_[n]) continue;
            const uint8_t code = codes_[n][sel];
            Data().SetInputSatCode(n, code);
            // The first two channels also hold the SAT input counted from 0: code 5 is written as
            // 4, while "open" wraps to 255.
            if (n < 2) Record().SatInput(n) = static_cast<uint8_t>(code - 1);
        }
    }
    if (!StoreLockIds()) return false;
    for (int n = 0; n < FrontEnds(); ++n) StoreFrontEnd(n);
    return PropertyPage::OnKillActive();
}

void Karte_Quad_SF_Input::StoreFrontEnd(int n) {
    CardDataArea& data = Data();
    // Read before anything is written, as the fallback for lists without a selection.
    const uint16_t old = data.InputFlags(n);
    TakeProgramPacketName(PacketList(n), NameField(n));
    StoreBcdFrequency(m_Frequency[n], n);
    // The word is built from zero, so bits outside the active, lock, search mode and card-input
    // fields end as 0. In two-input mode bits 8-9 stay 0 as well, because StoreInputSelection
    // takes the choice instead.
    uint16_t word = 0;
    ComboBox& input = Ctrl<ComboBox>(IDC_QSI_INPUT + n);
    if (FourInputs()) {
        // A list without a selection keeps what was stored.
        const int sel = input.GetCurSel();
        word |= sel >= 0 ? static_cast<uint16_t>((sel & 0x03) << 8) : (old & 0x0300);
    } else {
        StoreInputSelection(input, n);
    }
    const int mode = Ctrl<ComboBox>(IDC_QSI_SEARCH_MODE + n).GetCurSel();
    word |= mode >= 0 ? static_cast<uint16_t>((mode & 0x03) << 2) : (old & 0x000C);
    NormaliseSymbolRateText(m_SymbolRate[n]);
    StoreBcdValue(m_SymbolRate[n], n, 0);
    // The Viterbi list stays at "auto": the FEC byte ends as 0x00; the flag word carries
    // the search mode.
    StoreFecCode(Ctrl<ComboBox>(IDC_QSI_VITERBI + n), n == 0 ? 0 : 1);
    if (m_Active[n]) word |= 0x01;
    if (LockStored() && m_Lock[n]) word |= 0x02;
    data.SetInputFlags(n, word);
}

// The limit of 20 counts Windows-1252 bytes, so an umlaut counts once although it takes two bytes
// in UTF-8. In every refused case the field keeps its old name.
void Karte_Quad_SF_Input::TakeProgramPacketName(ComboBox& list, uint8_t* field) {
    const int sel = list.GetCurSel();
    if (sel < 0) return;
    const std::string text = list.GetLBText(sel);
    const std::string bytes = Utf8ToCp1252(text);
    if (IsMarkedEntry(text) || bytes.size() > 20) return;
    PutText(field, CardRecord::kNameWidth, bytes);
}

// Also called from the Hex/Dec button, hence its own UpdateData(true). The texts are read in the
// base in which ShowLockIds wrote them. The first rejected front end ends the loop, and those
// before it have already been handled.
bool Karte_Quad_SF_Input::StoreLockIds() {
    UpdateData(true);
    const LockIdForm form = family_ == Family::Sf ? LockIdForm::DiveSf : LockIdForm::DiveTc;
    const bool hex = idsBase_.Hex();
    for (int n = 0; n < FrontEnds(); ++n)
        if (!StoreFrontEndIds(this, n, m_TsId[n], m_OnId[n], form, hex)) return false;
    return true;
}

// Note() must follow the writing of the texts: it records their base, on which StoreLockIds relies
// when it reads them back.
void Karte_Quad_SF_Input::ShowLockIds() {
    const int shown = family_ == Family::Sf ? FrontEnds() : 4;
    for (int n = 0; n < shown; ++n) ShowFrontEndIds(n, m_TsId[n], m_OnId[n]);
    idsBase_.Note();
    UpdateData(false);
}

// Passes on the store, show and relabel steps, so that entered identities are saved rather than
// lost when the fields are rewritten in the other base.
void Karte_Quad_SF_Input::OnHexDec() {
    SwitchIdentityBase([this] { return StoreLockIds(); }, [this] { ShowLockIds(); },
                       [this] { ShowHexDecLabels(*this); });
}

// The order matters: FillProgramPacketCombos needs the stored SAT codes, and OnSetActive must come
// last to restore the selections that the refill cleared.
void Karte_Quad_SF_Input::OnCardInputChanged() {
    OnKillActive();
    FillProgramPacketCombos();
    OnSetActive();
}

int Karte_Quad_SF_Input::ApplyProgramPacket(int n) {
    ComboBox& list = PacketList(n);
    if (list.GetCount() == 0) return 0;
    const std::string text = list.GetCurSel() >= 0 ? list.GetLBText(list.GetCurSel()) : "";
    // A text enclosed in question marks is a marked entry and has no transponder behind it. The
    // length test keeps a lone "?" from counting as both marks.
    if (text.size() >= 2 && text.front() == '?' && text.back() == '?') return 0;
    int sat[4];
    for (int k = 0; k < 4; ++k) sat[k] = SatInputOf(k);
    const TransponderList& tl = Project().transponders[CurrentUnit];
    const TransponderEntry* found = nullptr;
    for (int i = 0; i < tl.count && i < TransponderList::kMaxEntries && !found; ++i) {
        const TransponderEntry* t = tl.entries[static_cast<size_t>(i)].get();
        if (!t) continue;
        const uint8_t kind = t->bytes[TransponderEntry::kKind];
        const int input = t->bytes[TransponderEntry::kSatInput];
        // The same filter as in FillProgramPacketCombos, so every name it listed can be found. If
        // two transponders share a name, the first in the unit's list wins.
        if ((kind == 1 || kind == 2) && std::find(sat, sat + 4, input) != sat + 4 &&
            Cp1252EqualsUtf8(EntryText(*t, TransponderEntry::kName, TransponderEntry::kNameWidth),
                             text))
            found = t;
    }
    if (!found) return 0;
    // Takes in what was typed elsewhere on the page first; otherwise the closing UpdateData(false)
    // would overwrite it with older member values.
    UpdateData(true);
    int cardInput = 0;
    // The loop runs on after a match, so the last one counts: with the SAT input on both In1 and
    // In3, In3 is chosen.
    for (int k = 0; k < 4; ++k)
        if (sat[k] == found->bytes[TransponderEntry::kSatInput]) cardInput = k;
    const auto number = [&](size_t off) {
        return static_cast<uint16_t>(std::atoi(EntryText(*found, off, 6).c_str()));
    };
    m_TsId[n] = IdentityText(number(TransponderEntry::kTransportStreamId));
    m_OnId[n] = IdentityText(number(TransponderEntry::kOriginalNetworkId));
    m_Frequency[n] = EntryText(*found, TransponderEntry::kIfFrequency, 5);
    Ctrl<ComboBox>(IDC_QSI_INPUT + n).SetCurSel(cardInput);
    // The kind, 1 or 2 after the filter above, is at the same time the position in the search mode
    // list.
    Ctrl<ComboBox>(IDC_QSI_SEARCH_MODE + n).SetCurSel(found->bytes[TransponderEntry::kKind]);
    char rate[32];
    // The stored text is a thousand times the value shown: "27500" becomes "27.50" and, with the
    // comma put in below, "27,50".
    std::snprintf(rate, sizeof rate, "%.2f",
                  std::atof(EntryText(*found, TransponderEntry::kSymbolRate, 6).c_str()) / 1000.0);
    m_SymbolRate[n] = rate;
    std::replace(m_SymbolRate[n].begin(), m_SymbolRate[n].end(), '.', ',');
    // Nine names lie 21 bytes apart and are cut to 20 characters. They go into the records at
    // once, whereas the fields set above are stored only when the page is left.
    for (int i = 0; i < 9; ++i)
        SetProgramName(
            n, i,
            EntryText(*found, TransponderEntry::kProgramNames + 21 * static_cast<size_t>(i), 21)
                .substr(0, 20));
    UpdateData(false);
    return 1;
}

void Karte_Quad_SF_Input::ShowInputStatus() {
    ShowInputStatusLabels(m_Status);
}

}  // namespace koprana
