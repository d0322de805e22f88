/*
 * Edits the record of one analog card, with a terrestrial layout for types 74 to 77 and a
 * satellite receiver layout for the others. ShowRecord unpacks BCD frequencies and the bit fields
 * of bytes 29 and 34 into the controls, and CollectRecord packs them again, so both depend on the
 * entry order set in FillLists. The CardEditor base class is given a plan and is extended through
 * overrides. State passes between steps in two members: CheckVersionLimits tests the m_Active that
 * CollectRecord takes from the check box, and stores installedType_, which ReadBack needs
 * afterwards.
 */
#include "cards/analog/Karte_A_Dlg.h"

#include <algorithm>

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/FrequencyTexts.h"
#include "comm/DelayMs.h"
#include "comm/DeviceRequest.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/CardEditorTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

CardEditorPlan KarteAPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_KA_READ;
    plan.ids.program = IDC_KA_PROGRAM;
    // ShowRecord hides this button for types other than 77, though the plan names it for all of
    // them.
    plan.ids.level = IDC_KA_LEVEL_BUTTON;
    plan.levelDialog = LevelDialog::RfLevel;
    plan.ids.statusLine = IDC_KA_STATUS_LINE;
    plan.ids.progress = IDC_KA_PROGRESS;
    plan.ids.typeLabel = IDC_KA_TYPE;
    plan.ids.versionLabel = IDC_KA_VERSION;
    plan.ids.statusCode = IDC_KA_STATUS_CODE;
    plan.ids.statusMessage = IDC_KA_STATUS_MESSAGE;
    plan.ids.statusAdvice = IDC_KA_STATUS_ADVICE;
    plan.readCheck = ReadCheck::Record;
    plan.programCheck = ProgramCheck::InstalledCard;
    plan.collectAfterUnitSettings = true;
    plan.readStart = 30;
    plan.readBeforeCheck = 80;
    plan.readAfterCheck = 100;
    plan.programStart = 20;
    plan.programAfterIdentify = 50;
    plan.programBeforeCheck = 70;
    plan.programAfterCheck = 80;
    plan.programBeforeWrite = 90;
    plan.transponderMatchMode = 0;
    // An analog output is on a channel's vision carrier: the rows' first names and frequencies.
    plan.outputNameFlag = 0;
    return plan;
}

// The channel rows the input channel list offers.
constexpr std::pair<int, int> kInputChannelRows[] = {{0, 2}, {12, 19}, {51, 99}};

// Limits the stored row count to 0..kMaxRows, so that a negative or oversized count cannot send
// the row loops outside the table.
int RowsInUse() {
    return std::clamp(static_cast<int>(Project().channels.rowCount), 0, ChannelTable::kMaxRows);
}

// Four BCD digits of the pair (first, second) with a comma after `commaAfter` digits
// ("615,2", "5,500").
std::string PairText(uint8_t first, uint8_t second, int commaAfter) {
    const uint8_t pair[2] = {first, second};
    // The high byte comes first: 0x61 and 0x52 give the digits "6152", which with commaAfter 3
    // become "615,2"; 0x55 and 0x00 with commaAfter 1 become "5,500".
    const std::string digits = BcdToText(pair);
    return digits.substr(0, static_cast<size_t>(commaAfter)) + "," +
           digits.substr(static_cast<size_t>(commaAfter));
}

// The sub code is compared as a character, so type 75 has the switch with '8' (0x38), not with the
// number 8. ShowRecord and CollectRecord both ask here, which keeps the visible box and the stored
// bit in step.
bool HasOutputSwitch(int type, uint8_t sub) {
    return IsOneOf(type, {66, 67, 74, 76, 77}) || (type == 75 && sub == '8');
}

}  // namespace

Karte_A_Dlg::Karte_A_Dlg() : CardEditor(kKarteATemplate, KarteAPlan()) {
    On(IDC_KA_INPUT_CHANNEL, Notify::SelChange, [this] { OnInputChannelChange(); });
}

int Karte_A_Dlg::Type() const {
    return Record().Type();
}

// Type 75 lies in the 74-77 range and shares its name edit and locked lists, but it is no
// converter: it gets no input channel list and no input frequency.
bool Karte_A_Dlg::IsConverter() const {
    return IsOneOf(Type(), {74, 76, 77});
}

void Karte_A_Dlg::FillLists() {
    FillInputCombo(Ctrl<ComboBox>(IDC_KA_INPUT));
    ComboBox& channels = Ctrl<ComboBox>(IDC_KA_INPUT_CHANNEL);
    const ChannelTable& table = Project().channels;
    // Rows beyond the table's current length are skipped. A table of 100 or more rows gives 3 + 8
    // + 49 = 60 channels; one of 15 rows gives rows 0 to 2 and 12 to 14.
    for (const auto& [first, last] : kInputChannelRows)
        for (int row = first; row <= last && row < RowsInUse(); ++row)
            channels.AddString(Cp1252ToUtf8(table.rows[row].Name(0)));
    // This entry has to stay last: ShowRecord and OnInputChannelChange find it as GetCount() - 1,
    // not by its text.
    channels.AddString("free");
    for (const char* e : {"No", "Yes"}) Ctrl<ComboBox>(IDC_KA_RF_FILTER).AddString(e);
    // The positions in these lists are what ShowRecord and CollectRecord translate to and from
    // bits. Inserting or reordering an entry changes the stored settings unless both methods are
    // changed too.
    for (const char* e : {"280 kHz", "500 kHz", "Weg. Panda"})
        Ctrl<ComboBox>(IDC_KA_BANDWIDTH).AddString(e);
    for (const char* e : {"50\xC2\xB5s", "Weg. Panda", "J17"})
        Ctrl<ComboBox>(IDC_KA_DEEMPHASIS).AddString(e);
    for (const char* e : {"Mono", "Stereo", "Joint stereo", "Automatic"})
        Ctrl<ComboBox>(IDC_KA_AUDIO_MODE).AddString(e);
    FillLevelCombo(Ctrl<ComboBox>(IDC_KA_LEVEL), 0);
    for (int id : {IDC_KA_AUDIO_INPUT, IDC_KA_VIDEO_INPUT})
        for (const char* e : {"Intern", "Extern"}) Ctrl<ComboBox>(id).AddString(e);
}

void Karte_A_Dlg::PrepareFields() {
    if (UnlockFieldSwitch)
        for (int id : {IDC_KA_SAT_FREQUENCY, IDC_KA_INPUT, IDC_KA_OUTPUT_FREQUENCY})
            GetDlgItem(id)->EnableWindow(true);
    // An output on a known channel takes its frequency from that channel; with the label "free"
    // there is none, so the field is opened for typing.
    if (Record().Label(0) == "free") GetDlgItem(IDC_KA_OUTPUT_FREQUENCY)->EnableWindow(true);
}

void Karte_A_Dlg::ShowRecord() {
    CardRecord& rec = Record();
    const int t = Type();
    const uint8_t sub = rec.SubCode();
    auto show = [this](int id, bool on) { GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };
    auto enable = [this](int id, bool on) { GetDlgItem(id)->EnableWindow(on); };
    auto select = [this](int id, int index) { Ctrl<ComboBox>(id).SetCurSel(index); };

    // 1. The satellite receiver layout to start with.
    ShowTypeName();
    // The dialog may have shown another type before, so visibility and enabling are first put back
    // to the satellite layout. The later steps hide or lock just what their type needs and rely on
    // this reset.
    show(IDC_KA_SAT_FREQUENCY, true);
    show(IDC_KA_INPUT_CHANNEL, false);
    show(IDC_KA_INPUT_FREQUENCY, false);
    SetDlgItemText(IDC_KA_FREQUENCY_LABEL, "SAT-Frequency:");
    SetDlgItemText(IDC_KA_FREQUENCY_UNIT, "MHz");
    for (int id : {IDC_KA_CARRIER1, IDC_KA_CARRIER2, IDC_KA_BANDWIDTH, IDC_KA_DEEMPHASIS,
                   IDC_KA_AUDIO_MODE, IDC_KA_LEVEL, IDC_KA_AUDIO_INPUT, IDC_KA_VIDEO_INPUT})
        enable(id, true);
    const std::string name = Cp1252ToUtf8(rec.NameText(0));
    SetDlgItemText(IDC_KA_NAME_TEXT, name);
    show(IDC_KA_NAME_TEXT, true);
    show(IDC_KA_NAME_EDIT, false);
    ShowVersion();

    // 2. The input.
    const int unitType = Unit(CurrentUnit).UnitType();
    // Unit types 0 and 4 keep the input in the low two bits of byte 29, giving 0 to 3; other unit
    // types use the whole of byte 38. CollectRecord makes the same split.
    select(IDC_KA_INPUT, (unitType == 0 || unitType == 4) ? (rec.U8(29) & 0x03) : rec.U8(38));

    if (InRange(t, 74, 77)) {
        // 3. Terrestrial converters and the A/V modulator.
        enable(IDC_KA_SAT_FREQUENCY, false);
        SetDlgItemText(IDC_KA_NAME_EDIT, name);
        show(IDC_KA_NAME_EDIT, true);
        show(IDC_KA_NAME_TEXT, false);
        if (IsConverter()) {
            show(IDC_KA_SAT_FREQUENCY, false);
            show(IDC_KA_INPUT_FREQUENCY, true);
            show(IDC_KA_INPUT_CHANNEL, true);
            SetDlgItemText(IDC_KA_FREQUENCY_LABEL, "Input channel:");
            SetDlgItemText(IDC_KA_FREQUENCY_UNIT, "");
            SetDlgItemText(IDC_KA_INPUT_FREQUENCY, PairText(rec.U8(28), rec.U8(27), 3));
            ComboBox& channels = Ctrl<ComboBox>(IDC_KA_INPUT_CHANNEL);
            // Starts on "free" with the frequency open; a table row with the stored frequency then
            // selects its channel and locks the field. The frequencies are compared as BCD words,
            // so 615,2 is looked up as 0x6152, not as 6152.
            channels.SetCurSel(channels.GetCount() - 1);
            enable(IDC_KA_INPUT_FREQUENCY, true);
            const uint16_t word = static_cast<uint16_t>(rec.U8(28) << 8 | rec.U8(27));
            const ChannelTable& table = Project().channels;
            for (int row = 0; row < RowsInUse(); ++row) {
                if (table.rows[row].Frequency(0) != word) continue;
                // A channel the list does not offer leaves "free" with the edit open.
                const int index =
                    channels.FindStringExact(-1, Cp1252ToUtf8(table.rows[row].Name(0)));
                if (index < 0) continue;
                channels.SetCurSel(index);
                enable(IDC_KA_INPUT_FREQUENCY, false);
            }
        }
        for (int id : {IDC_KA_CARRIER1, IDC_KA_CARRIER2, IDC_KA_BANDWIDTH, IDC_KA_DEEMPHASIS})
            enable(id, false);
        // These three selections are for display. CollectRecord does not read the lists for types
        // 74 to 77, so the level byte 35 and the audio input bit keep their stored values.
        select(IDC_KA_LEVEL, 9);
        select(IDC_KA_VIDEO_INPUT, 1);
        select(IDC_KA_AUDIO_INPUT, 1);
        for (int id : {IDC_KA_LEVEL, IDC_KA_VIDEO_INPUT, IDC_KA_AUDIO_INPUT}) enable(id, false);
    } else {
        // 4. Satellite receivers.
        std::string sat;
        FormatRecordFrequency(sat, 0);
        SetDlgItemText(IDC_KA_SAT_FREQUENCY, sat);
        SetDlgItemText(IDC_KA_CARRIER1, PairText(rec.U8(31), rec.U8(30), 1));
        SetDlgItemText(IDC_KA_CARRIER2, PairText(rec.U8(33), rec.U8(32), 1));
        select(IDC_KA_VIDEO_INPUT, (rec.U8(29) & 0x40) ? 1 : 0);
        const uint8_t audio = rec.U8(34);
        // The top two bits choose the bandwidth: 0x00 is index 0, 0x40 index 1, and both 0x80 and
        // 0xC0 index 2. CollectRecord writes index 2 as 0xC0, so a stored 0x80 comes back as 0xC0.
        select(IDC_KA_BANDWIDTH, (audio & 0xC0) == 0 ? 0 : (audio & 0xC0) == 0x40 ? 1 : 2);
        switch (audio & 0x30) {
            case 0x00: select(IDC_KA_DEEMPHASIS, 0); break;
            case 0x10: select(IDC_KA_DEEMPHASIS, 1); break;
            case 0x30: select(IDC_KA_DEEMPHASIS, 2); break;
            default: break;  // no entry stands for 0x20
        }
        // The bit runs against the list order: set means "Intern" (index 0), clear means "Extern"
        // (index 1). The video input bit above is the other way round.
        select(IDC_KA_AUDIO_INPUT, (audio & 0x08) ? 0 : 1);
        ComboBox& level = Ctrl<ComboBox>(IDC_KA_LEVEL);
        // The level byte falls as the index rises, offset by 102. With ten entries, 112 selects
        // index 0 and 103 selects index 9. CollectRecord uses the same formula solved for the
        // byte, so both must change together.
        level.SetCurSel(level.GetCount() - rec.U8(35) + 102);
    }

    // 5. The output.
    SetDlgItemText(IDC_KA_OUTPUT_CHANNEL, Cp1252ToUtf8(rec.Label(0)));
    std::string output = PairText(rec.U8(37), rec.U8(36), 3);

    // 6. The output switch, for the types that have one.
    const bool hasSwitch = HasOutputSwitch(t, sub);
    show(IDC_KA_ACTIVE, hasSwitch);
    if (hasSwitch) {
        // Bit 0x10 means "output off", so it is inverted for the check box: a clear bit gives
        // m_Active 1 and a ticked box.
        m_Active = (rec.U8(29) & 0x10) == 0 ? 1 : 0;
        CheckDlgButton(IDC_KA_ACTIVE, m_Active ? BST_CHECKED : BST_UNCHECKED);
    }

    // 7. The unlocked output frequency shows hundredths.
    if (UnlockFieldSwitch) output += '5';
    SetDlgItemText(IDC_KA_OUTPUT_FREQUENCY, output);

    // 8. The audio mode.
    const int mode = rec.U8(34) & 0x07;
    // Modes 2 and 3 both show as "Joint stereo" and 4 to 7 as "Automatic". CollectRecord writes
    // back 2 and 4 for these, so a stored 3 becomes 2 and a stored 6 becomes 4.
    select(IDC_KA_AUDIO_MODE, mode == 0 ? 0 : mode == 1 ? 1 : mode <= 3 ? 2 : 3);
    // These types are held at "Mono". The list is locked but CollectRecord still reads it, so
    // their mode bits are stored as 0.
    if (IsOneOf(t, {68, 69, 74, 76, 77}) || (t == 75 && (sub == '1' || sub == '2'))) {
        select(IDC_KA_AUDIO_MODE, 0);
        enable(IDC_KA_AUDIO_MODE, false);
    }

    // 9. The RF filter and the level adjustment of type 77.
    for (int id : {IDC_KA_RF_FILTER, IDC_KA_RF_FILTER_LABEL, IDC_KA_LEVEL_BUTTON})
        show(id, t == 77);
    // Bit 0x40 of byte 29 has two uses: for type 77 a set bit means no RF filter, for satellite
    // receivers it selects the external video input. Test the type before reading or setting it.
    if (t == 77) select(IDC_KA_RF_FILTER, (rec.U8(29) & 0x40) ? 0 : 1);

    // 10. The card status.
    ShowStatus();
    // A Read may have found the output on no channel: its frequency can be typed then.
    if (rec.Label(0) == "free") GetDlgItem(IDC_KA_OUTPUT_FREQUENCY)->EnableWindow(true);
}

// Types 76 and 77 are the ones for which OnRecordRead files a status, so the status display is
// left alone for the others.
void Karte_A_Dlg::ShowStatus() {
    if (IsOneOf(Type(), {76, 77})) CardEditor::ShowStatus();
}

int Karte_A_Dlg::CollectRecord() {
    CardRecord& rec = Record();
    // The flags are rebuilt before the carriers are checked: a refused carrier puts the
    // record back as it was, or the output switch and video input bits would be lost.
    const CardRecord before = rec;
    const int t = Type();
    const uint8_t sub = rec.SubCode();
    auto sel = [this](int id) { return Ctrl<ComboBox>(id).GetCurSel(); };
    if (HasOutputSwitch(t, sub)) m_Active = IsDlgButtonChecked(IDC_KA_ACTIVE) == BST_CHECKED;

    // 2. The flags keep the LNC powering bit; the input goes into them or into +38.
    const int unitType = Unit(CurrentUnit).UnitType();
    const int input = sel(IDC_KA_INPUT);
    // Saved before the flags are cleared, so that an input list without a selection can put the
    // old input back. The bits 0x40 and 0x10 are rebuilt from the controls in later steps.
    const uint8_t oldInput = rec.U8(29) & 0x03;
    rec.U8(29) &= 0x08;
    if (unitType == 0 || unitType == 4)
        rec.U8(29) = static_cast<uint8_t>(input >= 0 ? input & 0x03 : oldInput);
    else if (input >= 0)
        rec.U8(38) = static_cast<uint8_t>(input);

    // 3. The program name.
    const int nameId = InRange(t, 74, 77) ? IDC_KA_NAME_EDIT : IDC_KA_NAME_TEXT;
    // Converting to Windows-1252 before cutting makes the limit 20 characters of one byte each;
    // cutting the UTF-8 text could split a character. Outside 74-77 the name comes from the
    // read-only text, so it is stored as it was shown.
    rec.SetName(0, Utf8ToCp1252(GetDlgItemText(nameId)).substr(0, 20));

    // 4. Satellite receivers (and any type outside 74-77): frequency, carriers, audio.
    if (!InRange(t, 74, 77)) {
        std::string sat = GetDlgItemText(IDC_KA_SAT_FREQUENCY);
        StoreBcdFrequency(sat, 0);
        // The pointer goes to the high BCD byte, 31 or 33, with the low byte just below it, as
        // ShowRecord reads the pair. If the first carrier is refused, the second is not checked,
        // so the user corrects one field at a time.
        if (StoreSoundCarrierText(this, GetDlgItemText(IDC_KA_CARRIER1), rec.Bytes() + 31,
                                  cardtext::kCarrier1Invalid, cardtext::kWrongInput) == 0 ||
            StoreSoundCarrierText(this, GetDlgItemText(IDC_KA_CARRIER2), rec.Bytes() + 33,
                                  cardtext::kCarrier2Invalid, cardtext::kWrongInput) == 0) {
            // This also takes back the name and satellite frequency stored above, so a refused
            // entry leaves no half-changed record.
            rec = before;
            return 0;
        }
        if (sel(IDC_KA_VIDEO_INPUT) == 1) rec.U8(29) |= 0x40;
        // A list without a choice keeps its part of the byte.
        const uint8_t old = rec.U8(34);
        uint8_t audio = old & 0x07;
        const int bandwidth = sel(IDC_KA_BANDWIDTH);
        audio |= bandwidth < 0 ? (old & 0xC0) : bandwidth == 1 ? 0x40 : bandwidth == 2 ? 0xC0 : 0;
        const int deemphasis = sel(IDC_KA_DEEMPHASIS);
        audio |= deemphasis < 0    ? (old & 0x30)
                 : deemphasis == 1 ? 0x10
                 : deemphasis == 2 ? 0x30
                                   : 0;
        const int audioInput = sel(IDC_KA_AUDIO_INPUT);
        audio |= audioInput < 0 ? (old & 0x08) : audioInput == 0 ? 0x08 : 0;
        // Bandwidth index 2, deemphasis index 1 and audio input "Intern" give 0xC0 + 0x10 + 0x08 =
        // 0xD8, plus the old mode bits. Step 9 replaces those, so "Joint stereo" makes the byte
        // 0xDA.
        rec.U8(34) = audio;
        ComboBox& level = Ctrl<ComboBox>(IDC_KA_LEVEL);
        if (level.GetCurSel() >= 0)
            rec.U8(35) = static_cast<uint8_t>(level.GetCount() - level.GetCurSel() + 102);
    }

    // 5. Converters: the input frequency in tenths of MHz.
    if (IsConverter()) StoreBcdFrequencyAB(GetDlgItemText(IDC_KA_INPUT_FREQUENCY), 0);

    // 6. The output switch; types without the box always switch the output off.
    rec.U8(29) &= static_cast<uint8_t>(~0x10);
    if (m_Active == 0) rec.U8(29) |= 0x10;
    // Type 75 with sub code '2' has no output switch, so its off bit is cleared whatever m_Active
    // holds.
    if (t == 75 && sub == '2') rec.U8(29) &= static_cast<uint8_t>(~0x10);

    // 7. The output frequency and its channel label.
    std::string output = GetDlgItemText(IDC_KA_OUTPUT_FREQUENCY);
    // Byte 37 is the high half of the pair and byte 36 the low half, so "615,2" belongs there as
    // 0x61 and 0x52. It is stored before the label is made, because the next call gets only the
    // output, unit and card numbers.
    FormatFrequencyText(output, rec.Bytes() + 37, 0);
    OutputChannelText(0, CurrentUnit, CurrentCard, Plan().outputNameFlag);

    // 8. The RF filter of type 77.
    if (t == 77 && sel(IDC_KA_RF_FILTER) == 0) rec.U8(29) |= 0x40;

    // 9. The audio mode replaces the mode bits.
    static constexpr uint8_t kModes[] = {0, 1, 2, 4};
    // The table maps list positions to mode values, which skip 3: "Automatic" at index 3 is stored
    // as 4. Without a selection the old mode bits stay.
    if (const int mode = sel(IDC_KA_AUDIO_MODE); mode >= 0 && mode < 4)
        rec.U8(34) = static_cast<uint8_t>((rec.U8(34) & 0xF8) | kModes[mode]);
    return 1;
}

void Karte_A_Dlg::OnInputChannelChange() {
    ComboBox& channels = Ctrl<ComboBox>(IDC_KA_INPUT_CHANNEL);
    const int index = channels.GetCurSel();
    Edit& frequency = Ctrl<Edit>(IDC_KA_INPUT_FREQUENCY);
    if (index < 0) return;
    // The last entry is "free": the field is opened and keeps its present text as a starting point
    // for typing.
    if (index == channels.GetCount() - 1) {
        frequency.EnableWindow(true);
        return;
    }
    frequency.EnableWindow(false);
    // The list holds UTF-8 but the table holds Windows-1252, so the name is converted back before
    // comparing; otherwise names with non-ASCII characters would not match. The first row with the
    // name supplies the frequency.
    const std::string name = Utf8ToCp1252(channels.GetLBText(index));
    const ChannelTable& table = Project().channels;
    for (int row = 0; row < RowsInUse(); ++row)
        if (table.rows[row].Name(0) == name) {
            frequency.SetWindowText(Cp1252ToUtf8(table.rows[row].FrequencyText(0)));
            break;
        }
}

// For types 76 and 77 the sub code byte of the record carries the card's status, so it is copied
// to the status area and marked valid. ReadBack calls this again after programming to refresh the
// status.
void Karte_A_Dlg::OnRecordRead(int type) {
    if (!IsOneOf(type, {76, 77})) return;
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    status.SetValidMark(CurrentCard, 0, 1);
    status.StatusByte(CurrentCard, 0) = Record().SubCode();
}

bool Karte_A_Dlg::VersionFromRecord(int type) const {
    // The older cards report their firmware level in record byte 38 (0xA2 is 2.20).
    return !IsOneOf(type, {76, 77});
}

int Karte_A_Dlg::SatelliteChannels() const {
    return InRange(Type(), 74, 77) ? 0 : 1;
}

int Karte_A_Dlg::CheckVersionLimits(const CardRecord& installed) {
    // Stored before the version test can return, since ReadBack goes by the type of the card found
    // in the unit, not by that of the edited record.
    installedType_ = installed.Type();
    const int t = Type();
    const bool canSwitchOff = IsOneOf(t, {66, 67, 74}) || (t == 75 && Record().SubCode() == '8');
    // The limit applies only when the output is to be switched off: level 0xA1 with the box
    // cleared is refused, while 0xA1 with the box ticked or 0xA2 either way passes. Types 76 and
    // 77 have the switch too but are left out, as their byte 38 is not a firmware level.
    if (canSwitchOff && installed.U8(38) < 0xA2 && m_Active == 0) {
        MessageBox(this,
                   "The 'switch off' of the Output channel is only\nsupported on card version 2.20 "
                   "or higher!\n\nContinue with the other cards?",
                   cardtext::kNotProgrammed, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int Karte_A_Dlg::ReadBack() {
    if (!IsOneOf(installedType_, {76, 77})) return 1;
    // Only types 76 and 77 get here; the others have already returned success. The card is given a
    // second after programming before it is asked for its type and status again.
    DelayMs(1000);
    const int r = DeviceRequest(CurrentUnit, Record().Bytes() + CardRecord::kType, this, 0x00,
                                CurrentCard, Settings().UnitBusAddress(CurrentUnit));
    if (r == result::kCardNotPresent) ShowCardNotAddressable(this);
    // Any error ends the step as failed before OnRecordRead, so an old sub code is not filed as a
    // fresh status. Only a card that is not present gets its own message here.
    if (r != 0) return 0;
    OnRecordRead(installedType_);
    return 1;
}

}  // namespace koprana
