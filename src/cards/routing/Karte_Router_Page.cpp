/*
 * Loads and stores the input settings of the selected card: transponder or stream name, the active
 * and lock boxes, and the TS-ID and ON-ID. Activation shows the identifiers, picks a layout for
 * each input, reads the flags into active_ and lock_ and enables fields by them, then calls
 * UpdateData(false). Deactivation calls UpdateData(true), stores the identifiers, gives up if one
 * is refused, and then writes the other fields and the flags. The two-input forms reuse these
 * steps and override StoreLockIds, which shared code calls virtually, so that only their own
 * identifiers are touched.
 */
#include "cards/routing/Karte_Router_Page.h"

#include <cstdio>
#include <span>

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
#include "resources/RoutingTemplates.h"
#include "resources/Templates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;
using currentcard::Record;
using currentcard::Type;

int Id(int k, int field) {
    return InputControlId(k, field);
}

// Where input k keeps its name and the identities it locks on: the card record's channel A
// and B for the tuners, the input records of the data area for C and D. The names go between
// record (Windows-1252) and control (UTF-8) here, converted before the field cuts them.
std::string InputName(int k) {
    return Cp1252ToUtf8(k < 2 ? Record().NameText(k) : Data().InputName(k));
}
void SetInputName(int k, const std::string& name) {
    const std::string bytes = Utf8ToCp1252(name);
    if (k < 2)
        Record().SetName(k, bytes);
    else
        Data().SetInputName(k, bytes);
}
// Must resolve to the same place as SetLockId for each input: StoreIdentities reads a value here,
// lets the typed text change it and writes it back there.
uint16_t LockId(int k, bool onId) {
    if (k < 2) return onId ? Record().OriginalNetworkId(k) : Record().TransportStreamId(k);
    return Data().U16(CardDataArea::InputRecordOffset(k) +
                      (onId ? CardDataArea::kInputRecordOnId : CardDataArea::kInputRecordTsId));
}
void SetLockId(int k, bool onId, uint16_t v) {
    if (k < 2) {
        if (onId)
            Record().SetOriginalNetworkId(k, v);
        else
            Record().SetTransportStreamId(k, v);
        return;
    }
    Data().SetU16(CardDataArea::InputRecordOffset(k) +
                      (onId ? CardDataArea::kInputRecordOnId : CardDataArea::kInputRecordTsId),
                  v);
}

// Only the low four bits name the kind, so 0x04 and 0x14 both count as ASI.
bool IsAsiKind(uint8_t kindByte) {
    return (kindByte & 0x0F) == 4;
}

// The controls that give way to the editable name when a tuner input is ASI. A satellite field
// added to the template belongs in this list, or it stays visible in the ASI layout.
constexpr int kSatelliteFields[] = {
    TI_NAME_TEXT,   TI_FREQUENCY,   TI_FREQUENCY_UNIT,   TI_INPUT,
    TI_SEARCH_MODE, TI_SYMBOL_RATE, TI_SYMBOL_RATE_UNIT, TI_VITERBI};

}  // namespace

// The button ids of the inputs follow each other, so k is simply added to the first one.
void ShowHexDecLabelsAB(Window& page) {
    const char* text = HexIdDisplay ? "hex.\n\nhex." : "dec.\n\ndec.";
    for (int k = 0; k < 2; ++k) page.SetDlgItemText(IDC_TI_HEX_DEC + k, text);
}

// The "active" handlers are attached here and not in the shared constructor, because the
// transcoder's form needs a different reaction to the same boxes.
Karte_Router_Page::Karte_Router_Page() : Karte_Router_Page(4) {
    for (int k = 0; k < 4; ++k)
        On(Id(k, TI_ACTIVE), Notify::Clicked, [this, k] { ClearInputPidFilters(k, 4); });
}

// Attaches only what every form needs, for the first `inputs` groups. The template holds all four
// groups, and the two-input forms hide the rest when they are activated.
Karte_Router_Page::Karte_Router_Page(int inputs)
    : PropertyPage(*FindTemplate(IDD_TUNER_INPUT)), inputs_(inputs) {
    for (int k = 0; k < inputs; ++k) {
        On(Id(k, TI_QUALITY), Notify::Clicked, [this, k] { ShowSignalQuality(k); });
        On(IDC_TI_HEX_DEC + k, Notify::Clicked, [this] { OnHexDec(); });
    }
    On(IDC_TI_ERROR_INFO, Notify::Clicked, [this] { OnErrorInfo(); });
}

// Covers all four groups on every form, so the array elements of hidden groups are exchanged too.
void Karte_Router_Page::DoDataExchange(DataExchange& dx) {
    for (int k = 0; k < 4; ++k) {
        DDX_Check(dx, Id(k, TI_ACTIVE), active_[static_cast<size_t>(k)]);
        DDX_Check(dx, Id(k, TI_LOCK), lock_[static_cast<size_t>(k)]);
    }
}

bool Karte_Router_Page::OnInitDialog() {
    PropertyPage::OnInitDialog();
    signalQualityClosed = 0;
    for (int k = 0; k < 2; ++k) {
        FillInputCombo(Ctrl<ComboBox>(Id(k, TI_INPUT)));
        FillFecCombo(Ctrl<ComboBox>(Id(k, TI_VITERBI)), 1);
        FillInputStandardCombo(Ctrl<ComboBox>(Id(k, TI_SEARCH_MODE)));
    }
    for (int k = 0; k < 4; ++k)
        status_[static_cast<size_t>(k)].SubclassDlgItem(Id(k, TI_STATUS), *this);
    return true;
}

// Each tuner group carries both sets of controls in the template; exactly one set is made visible.
void Karte_Router_Page::ShowAsiLayout(int k, bool asi) {
    for (int field : kSatelliteFields)
        GetDlgItem(Id(k, field))->ShowWindow(asi ? SW_HIDE : SW_SHOW);
    GetDlgItem(Id(k, TI_NAME_EDIT))->ShowWindow(asi ? SW_SHOW : SW_HIDE);
}

void Karte_Router_Page::ShowSatellite(int k) {
    SetDlgItemText(Id(k, TI_NAME_TEXT), InputName(k));
    std::string text;
    FormatRecordFrequency(text, k);
    SetDlgItemText(Id(k, TI_FREQUENCY), text);
    ShowInputSelection(Ctrl<ComboBox>(Id(k, TI_INPUT)), k);
    // Despite its name, this call supplies the symbol rate text; StoreSatellite writes that field
    // back with StoreBcdValue and the same last argument.
    FormatStoredFrequency(k, text, 0);
    SetDlgItemText(Id(k, TI_SYMBOL_RATE), text);
    ComboBox& viterbi = Ctrl<ComboBox>(Id(k, TI_VITERBI));
    // The list is fixed at its first entry and disabled, but StoreSatellite still reads it, so it
    // needs a defined selection.
    viterbi.SetCurSel(0);
    viterbi.EnableWindow(false);
    // A search mode the list does not hold (3) selects nothing.
    Ctrl<ComboBox>(Id(k, TI_SEARCH_MODE)).SetCurSel((Data().InputFlags(k) >> 2) & 3);
}

// On return `flags` holds nothing but the search mode in bits 2 and 3. The caller adds the active
// and lock bits and writes the word, so flags must come in with the stored value.
void Karte_Router_Page::StoreSatellite(int k, uint16_t& flags) {
    std::string text = GetDlgItemText(Id(k, TI_FREQUENCY));
    StoreBcdFrequency(text, k);
    StoreInputSelection(Ctrl<ComboBox>(Id(k, TI_INPUT)), k);
    text = GetDlgItemText(Id(k, TI_SYMBOL_RATE));
    NormaliseSymbolRateText(text);
    StoreBcdValue(text, k, 0);
    // A list without a selection leaves the stored search mode as it was.
    const int search = Ctrl<ComboBox>(Id(k, TI_SEARCH_MODE)).GetCurSel();
    // Entry 2 gives 0x08. Without a selection a stored 0x0B is cut to 0x08, which keeps the search
    // mode and drops the two box bits.
    flags = search >= 0 ? static_cast<uint16_t>(search << 2) : static_cast<uint16_t>(flags & 0x0C);
    StoreFecCode(Ctrl<ComboBox>(Id(k, TI_VITERBI)), k);
}

// Bit 0 is active and bit 1 is lock, so a word of 2 means an inactive input with its lock box set.
// Only the arrays change; the boxes follow with UpdateData(false).
void Karte_Router_Page::LoadFlags(int k) {
    const uint16_t flags = Data().InputFlags(k);
    active_[static_cast<size_t>(k)] = flags & 1;
    lock_[static_cast<size_t>(k)] = (flags >> 1) & 1;
}

// Takes the state from active_, so LoadFlags has to run first. The active box itself is not in the
// lists; disabling it would leave no way to switch the input on again.
void Karte_Router_Page::EnableInput(int k, bool withSatellite) {
    const bool on = active_[static_cast<size_t>(k)] != 0;
    for (int field : {TI_NAME_EDIT, TI_TS_ID, TI_ON_ID, TI_LOCK, TI_QUALITY})
        GetDlgItem(Id(k, field))->EnableWindow(on);
    GetDlgItem(IDC_TI_HEX_DEC + k)->EnableWindow(on);
    if (withSatellite)
        for (int field : {TI_FREQUENCY, TI_SYMBOL_RATE, TI_INPUT, TI_SEARCH_MODE})
            GetDlgItem(Id(k, field))->EnableWindow(on);
}

void Karte_Router_Page::ShowGroup(int k, bool on) {
    const int group = Id(k, TI_GROUP);
    for (Control* c : Controls())
        if (c->Id() == group || c->Hint().group == group) c->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

// The identifier step is virtual, so a two-input form shows only its own. Within the loop the
// layout comes first, then the flags, then the enabling that depends on them.
void Karte_Router_Page::ShowTuners() {
    signalQualityClosed = 0;
    ShowLockIds();
    ShowHexDecLabels();
    for (int k = 0; k < 2; ++k) {
        // Only the ASI code takes the ASI layout; any other code than 0 (damaged data) is
        // shown, and stored, as the satellite tuner the hardware page shows it as.
        const bool asi = IsAsiKind(Data().InputKind(k));
        ShowAsiLayout(k, asi);
        if (asi)
            SetDlgItemText(Id(k, TI_NAME_EDIT), InputName(k));
        else
            ShowSatellite(k);
        LoadFlags(k);
        EnableInput(k, true);
    }
}

// Inputs C and D have no satellite layout to choose, so they get only name, flags and the common
// fields.
bool Karte_Router_Page::OnSetActive() {
    ShowTuners();
    CardDataArea& d = Data();
    SetDlgItemText(Id(2, TI_NAME_EDIT), InputName(2));
    LoadFlags(2);
    EnableInput(2, false);

    const bool inputD = InputDExists(d);
    ShowGroup(3, inputD);
    SetDlgItemText(Id(3, TI_NAME_EDIT), InputName(3));
    LoadFlags(3);
    // A missing input D is switched off on the page and in the stored flags, where 3 becomes 2 and
    // the lock bit survives. This has to come after LoadFlags, which would set active_[3] again,
    // and before EnableInput, which then disables the fields.
    if (!inputD) {
        active_[3] = 0;
        d.SetInputFlags(3, d.InputFlags(3) & ~1u);
    }
    EnableInput(3, false);

    UpdateData(false);
    return PropertyPage::OnSetActive();
}

// The identifiers come first because they alone can refuse the page; after a refusal no name,
// transponder or flag has been written.
bool Karte_Router_Page::OnKillActive() {
    UpdateData(true);
    if (!StoreLockIds()) return false;
    CardDataArea& d = Data();
    for (int k = 0; k < 4; ++k) {
        uint16_t flags = d.InputFlags(k);
        if (k < 2 && (d.InputKind(k) & 0x0F) == 0) {
            StoreSatellite(k, flags);
        } else if (k >= 2 || IsAsiKind(d.InputKind(k))) {
            SetInputName(k, GetDlgItemText(Id(k, TI_NAME_EDIT)));
            // An ASI input has no search mode, so the word is rebuilt from the two boxes alone.
            flags = 0;
        } else {
            // A tuner code of the card's own that the page doesn't know: the satellite
            // controls it shows are not that tuner's, so only the two boxes are stored.
            flags &= 0xFFFC;
        }
        // Input D is the global port when the hardware page made it so after this page was
        // shown: its front end stays off, whatever its box still shows.
        const int active = k == 3 && !InputDExists(d) ? 0 : active_[static_cast<size_t>(k)];
        // Search entry 2 with both boxes set gives 8 | 1 | 2 = 0x0B.
        flags = static_cast<uint16_t>(flags | active | (lock_[static_cast<size_t>(k)] << 1));
        d.SetInputFlags(k, flags);
    }
    return PropertyPage::OnKillActive();
}

// Texts are read in the base noted when they were shown, not in the current display setting, which
// may have changed since: "10" shown as hex has to be read as 16. The loop stops at the first
// refused text, and identifiers before it are already stored.
bool Karte_Router_Page::StoreIdentities(int inputs) {
    const bool hex = idsBase_.Hex();
    for (int k = 0; k < inputs; ++k)
        for (bool onId : {false, true}) {
            uint16_t v = LockId(k, onId);
            if (!TakeIdentifierText(this, GetDlgItemText(Id(k, onId ? TI_ON_ID : TI_TS_ID)), v,
                                    hex))
                return false;
            SetLockId(k, onId, v);
        }
    return true;
}

void Karte_Router_Page::ShowIdentities(int inputs) {
    for (int k = 0; k < inputs; ++k)
        for (bool onId : {false, true}) {
            SetDlgItemText(Id(k, onId ? TI_ON_ID : TI_TS_ID), IdentityText(LockId(k, onId)));
        }
    // Noted right after the fields are filled, so that StoreIdentities can later read them in the
    // same base.
    idsBase_.Note();
}

// The copy waits until every text is accepted and stored, since it takes its values from the card
// record.
bool Karte_Router_Page::StoreLockIds() {
    if (!StoreIdentities(4)) return false;
    CopyTunerLockIdsToInputRecords();
    return true;
}

void Karte_Router_Page::CopyTunerLockIdsToInputRecords() {
    // An ASI tuner input takes its lock identities from its input record, not from the card
    // record the page keeps them in.
    CardDataArea& d = Data();
    for (int k = 0; k < 2; ++k) {
        d.SetInputTsId(k, Record().TransportStreamId(k));
        d.SetInputOnId(k, Record().OriginalNetworkId(k));
    }
}

void Karte_Router_Page::ShowLockIds() {
    ShowIdentities(4);
}

// The steps are passed as callbacks that reach the virtual methods, so one handler serves every
// form with its own set of identifiers.
void Karte_Router_Page::OnHexDec() {
    SwitchIdentityBase([this] { return StoreLockIds(); }, [this] { ShowLockIds(); },
                       [this] { ShowHexDecLabels(); });
}

// The qualified name is needed because the member of the same name hides the namespace function
// inside the class.
void Karte_Router_Page::ShowHexDecLabels() {
    if (inputs_ == 4)
        koprana::ShowHexDecLabels(*this);
    else
        ShowHexDecLabelsAB(*this);
}

void Karte_Router_Page::ClearInputPidFilters(int input, int outputs) {
    koprana::ClearInputPidFilters(*this, input, active_[static_cast<size_t>(input)], outputs);
}

void Karte_Router_Page::ShowSignalQuality(int input) {
    koprana::ShowSignalQuality(this, input, signalQualityClosed);
}

void Karte_Router_Page::OnErrorInfo() {
    ShowHardwareErrorInfo(this, CurrentUnit, CurrentCard, 0);
}

// --- service filter ----------------------------------------------------------------------

Karte_ServFilter_Input::Karte_ServFilter_Input() : Karte_ServFilter_Input(false) {
    for (int k = 0; k < 2; ++k)
        On(Id(k, TI_ACTIVE), Notify::Clicked, [this, k] { ClearInputPidFilters(k, 4); });
}

// The argument's value is not used. It only selects this constructor, which attaches no "active"
// handlers, so the transcoder can add its own without both reacting to one click.
Karte_ServFilter_Input::Karte_ServFilter_Input(bool) : Karte_Router_Page(2) {}

// The groups of inputs C and D are in the shared template and must be hidden on each activation.
bool Karte_ServFilter_Input::OnSetActive() {
    ShowTuners();
    ShowGroup(2, false);
    ShowGroup(3, false);
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

// Same order as on the router's page: boxes into the arrays, identifiers, then fields and flags,
// with the loop limited to inputs A and B.
bool Karte_ServFilter_Input::OnKillActive() {
    UpdateData(true);
    if (!StoreLockIds()) return false;
    CardDataArea& d = Data();
    const int type = Record().Type();
    // Only these types store a tuner input as something other than satellite. For them a kind
    // other than 0 skips the transponder fields and keeps just the two box bits, and kind 4 also
    // stores the name.
    const bool withAsi = type == 196 || type == 250 || type == 252;
    for (int k = 0; k < 2; ++k) {
        // Input A's kind is its low nibble, input B's the whole byte.
        const uint8_t kind = k == 0 ? (d.InputKind(0) & 0x0F) : d.InputKind(1);
        uint16_t flags = d.InputFlags(k);
        if (withAsi && kind != 0)
            flags = 0;
        else
            StoreSatellite(k, flags);
        if (withAsi && kind == 4) SetInputName(k, GetDlgItemText(Id(k, TI_NAME_EDIT)));
        flags = static_cast<uint16_t>(flags | active_[static_cast<size_t>(k)] |
                                      (lock_[static_cast<size_t>(k)] << 1));
        d.SetInputFlags(k, flags);
    }
    return PropertyPage::OnKillActive();
}

// Limited to two inputs because ShowLockIds fills only those fields; reading the hidden groups
// would take texts this page never loaded.
bool Karte_ServFilter_Input::StoreLockIds() {
    if (!StoreIdentities(2)) return false;
    CopyTunerLockIdsToInputRecords();
    return true;
}

void Karte_ServFilter_Input::ShowLockIds() {
    ShowIdentities(2);
}

// --- transcoder --------------------------------------------------------------------------

Karte_Quad_TC_Input::Karte_Quad_TC_Input() : Karte_ServFilter_Input(true) {
    // The front-end boxes only store and reload: the transcoder has no routing tables.
    for (int k = 0; k < 2; ++k)
        On(Id(k, TI_ACTIVE), Notify::Clicked, [this] {
            // Storing before reloading makes the click last: OnSetActive takes active_ from the
            // stored flags, so reloading alone would bring back the old state. The reload then
            // enables or disables the fields to match.
            UpdateData(true);
            OnKillActive();
            OnSetActive();
        });
}

// Does not go through ShowTuners, since that would choose the layout by the stored kind; here both
// inputs take the satellite layout whatever it says.
bool Karte_Quad_TC_Input::OnSetActive() {
    signalQualityClosed = 0;
    ShowLockIds();
    ShowHexDecLabels();
    for (int k = 0; k < 2; ++k) {
        ShowAsiLayout(k, false);
        ShowSatellite(k);
        GetDlgItem(Id(k, TI_LOCK))->ShowWindow(SW_HIDE);
        LoadFlags(k);
        const bool on = active_[static_cast<size_t>(k)] != 0;
        for (int field :
             {TI_NAME_TEXT, TI_FREQUENCY, TI_SYMBOL_RATE, TI_INPUT, TI_SEARCH_MODE, TI_QUALITY})
            GetDlgItem(Id(k, field))->EnableWindow(on);
        // Disabled even while the front end is active, so the identifiers can be seen but not
        // edited on this form.
        for (int field : {TI_TS_ID, TI_ON_ID}) GetDlgItem(Id(k, field))->EnableWindow(false);
        GetDlgItem(IDC_TI_HEX_DEC + k)->EnableWindow(false);
    }
    ShowGroup(2, false);
    ShowGroup(3, false);
    ShowInputStatus();
    UpdateData(false);
    return PropertyPage::OnSetActive();
}

// StoreSatellite cuts the flags to the search mode and only the active bit is added, so the lock
// bit is stored as 0, in line with the hidden box. Search entry 1 on an active input gives 4 | 1 =
// 5.
bool Karte_Quad_TC_Input::OnKillActive() {
    UpdateData(true);
    if (!StoreLockIds()) return false;
    CardDataArea& d = Data();
    for (int k = 0; k < 2; ++k) {
        uint16_t flags = d.InputFlags(k);
        StoreSatellite(k, flags);
        d.SetInputFlags(k, static_cast<uint16_t>(flags | active_[static_cast<size_t>(k)]));
    }
    return PropertyPage::OnKillActive();
}

// Leaves out the copy into the input records, which serves ASI tuners; this form treats both
// inputs as satellite.
bool Karte_Quad_TC_Input::StoreLockIds() {
    return StoreIdentities(2);
}

// The labels are neighbours in one std::array, so the address of the first and a count of 2 cover
// inputs A and B.
void Karte_Quad_TC_Input::ShowInputStatus() {
    ShowInputStatusLabels(std::span<CLabel>(&StatusLabel(0), 2));
}

}  // namespace koprana
