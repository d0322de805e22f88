#include "cards/digital/Karte_D_Dlg.h"

#include "cards/common/CardEditorServices.h"
#include "cards/common/CardListFillers.h"
#include "cards/common/CardTexts.h"
#include "cards/common/FrequencyTexts.h"
#include "project/BcdText.h"
#include "project/CardHelpers.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"
#include "project/Windows1252.h"
#include "resources/TransmodulatorTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

constexpr uint8_t kTransparentBit = 0x40;
constexpr uint8_t kInvertedBit = 0x20;
constexpr uint8_t kOffBit = 0x10;
// The four rates the output list always offers, behind the computed entry of the
// transparent mode.
constexpr const char* kFixedRates[] = {"1,725", "3,450", "5,175", "6,900"};
constexpr int kFixedRateCount = 4;

CardEditorPlan KarteDPlan() {
    CardEditorPlan plan;
    plan.ids.read = IDC_KD_READ;
    plan.ids.program = IDC_KD_PROGRAM;
    plan.ids.statusLine = IDC_KD_STATUS_LINE;
    plan.ids.progress = IDC_KD_PROGRESS;
    plan.ids.typeLabel = IDC_KD_TYPE;
    plan.ids.versionLabel = IDC_KD_VERSION;
    plan.ids.statusCode = IDC_KD_STATUS_CODE;
    plan.ids.statusMessage = IDC_KD_STATUS_MESSAGE;
    plan.ids.statusAdvice = IDC_KD_STATUS_ADVICE;
    plan.readCheck = ReadCheck::Record;
    plan.programCheck = ProgramCheck::InstalledCard;
    plan.compareTypeBytesOnly = true;
    plan.versionRequestOptional = true;
    plan.versionIntoIdent = true;
    plan.collectAfterUnitSettings = true;
    plan.storedText = true;
    plan.readStart = 30;
    plan.readBeforeCheck = 70;
    plan.readAfterCheck = 80;
    plan.programStart = 20;
    plan.programAfterIdentify = 30;
    plan.programBeforeCheck = 45;
    plan.programAfterCheck = 55;
    plan.programBeforeWrite = 60;
    plan.restartFirstMs = 3000;
    plan.restartProgress = 85;
    plan.restartSecondMs = 3000;
    plan.readBack = ReadBackKind::Record;
    return plan;
}

// Four BCD digits of the pair (first, second) with a comma after `commaAfter` digits.
std::string PairText(uint8_t first, uint8_t second, int commaAfter) {
    const uint8_t pair[2] = {first, second};
    const std::string digits = BcdToText(pair);
    return digits.substr(0, static_cast<size_t>(commaAfter)) + "," +
           digits.substr(static_cast<size_t>(commaAfter));
}

}  // namespace

int ModulationBitsPerSymbol(int modulation) {
    static constexpr int kBits[] = {2, 4, 5, 6, 7, 8};
    return (modulation >= 0 && modulation < 6) ? kBits[modulation] : 0;
}

double FecCodeRate(uint8_t fec) {
    switch (fec) {
        case 0x12: return 1.0 / 2;
        case 0x23: return 2.0 / 3;
        case 0x34: return 3.0 / 4;
        case 0x56: return 5.0 / 6;
        case 0x78: return 7.0 / 8;
        default: return 0;
    }
}

double TransparentSymbolRate(double inputMsps, uint8_t fec, int modulation) {
    const int bits = ModulationBitsPerSymbol(modulation);
    // A modulation without bits per symbol gives no rate rather than a division by zero.
    if (bits == 0) return 0;
    return inputMsps * 2 * FecCodeRate(fec) / bits;
}

std::string SymbolRateEntryText(double msps) {
    // Three decimals whatever the size: from 10 MS/s on a shorter form ("12,03") would lose
    // its comma in the output-rate check and be taken as 1,203 MS/s.
    std::string out = FormatFixed(msps, 3);
    for (char& c : out)
        if (c == '.') c = ',';
    return out;
}

Karte_D_Dlg::Karte_D_Dlg() : CardEditor(kKarteDTemplate, KarteDPlan()) {
    OnCommand(IDC_KD_TRANSPARENT, [this] { OnTransparent(); });
    On(IDC_KD_MODULATION, Notify::SelChange, [this] { OnSelectModulation(); });
}

void Karte_D_Dlg::FillLists() {
    FillInputCombo(Ctrl<ComboBox>(IDC_KD_INPUT));
    for (const char* e : {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"})
        Ctrl<ComboBox>(IDC_KD_VITERBI).AddString(e);
    for (const char* e : kFixedRates) Ctrl<ComboBox>(IDC_KD_OUTPUT_SYMBOL_RATE).AddString(e);
    FillModulationCombo(Ctrl<ComboBox>(IDC_KD_MODULATION));
}

void Karte_D_Dlg::PrepareFields() {
    if (UnlockFieldSwitch)
        for (int id : {IDC_KD_SAT_FREQUENCY, IDC_KD_INPUT, IDC_KD_INPUT_SYMBOL_RATE, IDC_KD_VITERBI,
                       IDC_KD_OUTPUT_FREQUENCY})
            GetDlgItem(id)->EnableWindow(true);
    // Type 103 is edited offline only.
    const bool online = Record().Type() != 103;
    GetDlgItem(IDC_KD_PROGRAM)->EnableWindow(online);
    GetDlgItem(IDC_KD_READ)->EnableWindow(online);
    if (Record().Label(0) == "free") GetDlgItem(IDC_KD_OUTPUT_FREQUENCY)->EnableWindow(true);
}

void Karte_D_Dlg::RemoveComputedRate() {
    ComboBox& rates = Ctrl<ComboBox>(IDC_KD_OUTPUT_SYMBOL_RATE);
    if (rates.GetCount() > kFixedRateCount) rates.DeleteString(0);
}

void Karte_D_Dlg::ShowRecord() {
    CardRecord& rec = Record();
    const uint8_t flags = rec.U8(29);

    // 1-2. Card type, program packet and version.
    ShowTypeName();
    SetDlgItemText(IDC_KD_PACKET, Cp1252ToUtf8(rec.NameText(0)));
    ShowVersion();

    // 3-4. SAT frequency and input.
    std::string sat;
    FormatRecordFrequency(sat, 0);
    SetDlgItemText(IDC_KD_SAT_FREQUENCY, sat);
    const int unitType = Unit(CurrentUnit).UnitType();
    Ctrl<ComboBox>(IDC_KD_INPUT)
        .SetCurSel((unitType == 0 || unitType == 4) ? (flags & 0x03) : rec.U8(38));

    // 5. The flag bits.
    CheckDlgButton(IDC_KD_TRANSPARENT, (flags & kTransparentBit) ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(IDC_KD_SPECTRUM_INV, IDC_KD_SPECTRUM_NORM,
                     (flags & kInvertedBit) ? IDC_KD_SPECTRUM_INV : IDC_KD_SPECTRUM_NORM);
    CheckDlgButton(IDC_KD_ACTIVE, (flags & kOffBit) ? BST_UNCHECKED : BST_CHECKED);

    // 6. Input symbol rate and FEC.
    std::string rate;
    FormatStoredFrequency(0, rate, 0);
    SetDlgItemText(IDC_KD_INPUT_SYMBOL_RATE, rate);
    SelectFecCombo(Ctrl<ComboBox>(IDC_KD_VITERBI), 0, 1);

    // 7-8. Output channel and frequency.
    SetDlgItemText(IDC_KD_OUTPUT_CHANNEL, Cp1252ToUtf8(rec.Label(0)));
    std::string output = PairText(rec.U8(37), rec.U8(36), 3);
    if (UnlockFieldSwitch) output += '0';
    SetDlgItemText(IDC_KD_OUTPUT_FREQUENCY, output);
    // A Read may have found the output on no channel: its frequency can be typed then.
    if (rec.Label(0) == "free") GetDlgItem(IDC_KD_OUTPUT_FREQUENCY)->EnableWindow(true);

    // 9-10. Output symbol rate. A computed entry belongs to the transparent mode alone, so
    // it goes whenever a record without that mode is shown.
    ComboBox& rates = Ctrl<ComboBox>(IDC_KD_OUTPUT_SYMBOL_RATE);
    RemoveComputedRate();
    const std::string stored = PairText(rec.U8(45), rec.U8(44), 1);
    rates.SetCurSel(-1);
    rates.SelectString(-1, stored);
    if (flags & kTransparentBit) {
        ShowTransparentSymbolRate();
        rates.EnableWindow(false);
    } else {
        rates.EnableWindow(true);
    }
    if (rates.GetCurSel() < 0) rates.SetWindowText(stored);

    // 11. Modulation and status.
    Ctrl<ComboBox>(IDC_KD_MODULATION).SetCurSel(rec.U8(43) >> 4);
    ShowStatus();
}

void Karte_D_Dlg::ShowTransparentSymbolRate() {
    const CardRecord& rec = Record();
    const double input = BcdToNumber(static_cast<uint16_t>(rec.U8(41) << 8 | rec.U8(40))) / 100.0;
    const double out = TransparentSymbolRate(input, rec.U8(42), rec.U8(43) >> 4);
    ComboBox& rates = Ctrl<ComboBox>(IDC_KD_OUTPUT_SYMBOL_RATE);
    RemoveComputedRate();
    rates.InsertString(0, SymbolRateEntryText(out));
    rates.SetCurSel(0);
}

void Karte_D_Dlg::OnTransparent() {
    uint8_t& flags = Record().U8(29);
    ComboBox& rates = Ctrl<ComboBox>(IDC_KD_OUTPUT_SYMBOL_RATE);
    if (IsDlgButtonChecked(IDC_KD_TRANSPARENT) == BST_CHECKED) {
        flags |= kTransparentBit;
        ShowTransparentSymbolRate();
        rates.EnableWindow(false);
    } else {
        flags &= static_cast<uint8_t>(~kTransparentBit);
        RemoveComputedRate();
        rates.SetCurSel(3);  // "6,900"
        rates.EnableWindow(true);
    }
}

void Karte_D_Dlg::OnSelectModulation() {
    const int index = Ctrl<ComboBox>(IDC_KD_MODULATION).GetCurSel();
    if (index < 0) return;
    Record().U8(43) = static_cast<uint8_t>(index << 4);
    // The rate follows at once; the whole record is shown again, so edits not yet stored
    // in the other fields give way to the record's values.
    if (Record().U8(29) & kTransparentBit) ShowRecord();
}

int Karte_D_Dlg::CollectRecord() {
    CardRecord& rec = Record();

    // 2. The program packet name.
    rec.SetName(0, Utf8ToCp1252(GetDlgItemText(IDC_KD_PACKET)).substr(0, 20));

    // 3. SAT frequency.
    std::string sat = GetDlgItemText(IDC_KD_SAT_FREQUENCY);
    StoreBcdFrequency(sat, 0);

    // 4. Flags: the LNC powering bit stays, every other bit is rebuilt. A list without a
    // choice keeps the input it had.
    const uint8_t oldInput = rec.U8(29) & 0x03;
    rec.U8(29) &= 0x08;
    const int unitType = Unit(CurrentUnit).UnitType();
    const int input = Ctrl<ComboBox>(IDC_KD_INPUT).GetCurSel();
    if (unitType == 0 || unitType == 4)
        rec.U8(29) |= static_cast<uint8_t>(input >= 0 ? input & 0x03 : oldInput);
    else if (input >= 0)
        rec.U8(38) = static_cast<uint8_t>(input);
    if (IsDlgButtonChecked(IDC_KD_TRANSPARENT) == BST_CHECKED) rec.U8(29) |= kTransparentBit;
    if (GetCheckedRadioButton(IDC_KD_SPECTRUM_INV, IDC_KD_SPECTRUM_NORM) == IDC_KD_SPECTRUM_INV)
        rec.U8(29) |= kInvertedBit;
    if (IsDlgButtonChecked(IDC_KD_ACTIVE) != BST_CHECKED) rec.U8(29) |= kOffBit;

    // 5-6. Input symbol rate and FEC.
    std::string rate = GetDlgItemText(IDC_KD_INPUT_SYMBOL_RATE);
    NormaliseSymbolRateText(rate);
    StoreBcdValue(rate, 0, 0);
    StoreFecCode(Ctrl<ComboBox>(IDC_KD_VITERBI), 0);

    // 7-8. Output frequency and the channel label that follows it.
    std::string output = GetDlgItemText(IDC_KD_OUTPUT_FREQUENCY);
    FormatFrequencyText(output, rec.Bytes() + 37, 0);
    OutputChannelText(0, CurrentUnit, CurrentCard, 1);

    // 9. The output symbol rate; a refusal leaves what was stored before it.
    if (CheckOutputSymbolRate(this, Ctrl<ComboBox>(IDC_KD_OUTPUT_SYMBOL_RATE), 0) == 0) return 0;

    // 10. The modulation; the low nibble is written as 0.
    const int modulation = Ctrl<ComboBox>(IDC_KD_MODULATION).GetCurSel();
    if (modulation >= 0) rec.U8(43) = static_cast<uint8_t>(modulation << 4);
    return 1;
}

void Karte_D_Dlg::OnRecordRead(int /*type*/) {
    CardStatusArea& status = Project().cardStatus[CurrentUnit];
    status.SetValidMark(CurrentCard, 0, 1);
    status.StatusByte(CurrentCard, 0) = Record().SubCode();
}

bool Karte_D_Dlg::VersionInRecord(const CardRecord& source) const {
    // The old type-96 cards report their firmware in byte 38, 0x80 plus the version as
    // BCD (0x91 is 1.10); from 3.00 on (0xB0) the byte is the input and 0xE6 tells.
    return source.Type() == 96 && source.U8(38) < 0xB0;
}

int Karte_D_Dlg::AfterVersion(Command command) {
    if (command == Command::Program) ShowVersion();
    return 1;
}

int Karte_D_Dlg::CheckVersionLimits(const CardRecord& installed) {
    if (installed.Type() != 96) return 1;
    const uint8_t v = installed.U8(38);
    const uint8_t flags = Record().U8(29);
    if (v < 0x91 && (flags & (kOffBit | kInvertedBit))) {
        MessageBox(this,
                   "The 'switch off' of the Output channel and\nthe switching of the spectrum are "
                   "only\n supported on the card version 1.10 or higher!\n\nContinue with the "
                   "other cards?",
                   cardtext::kNotProgrammed, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (v < 0xB0 && (flags & kTransparentBit)) {
        MessageBox(this,
                   "The transparent data mode is only supported\non the card version 3.00 or "
                   "higher!",
                   cardtext::kNotProgrammed, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

}  // namespace koprana
