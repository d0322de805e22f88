/*
 * Edits one group of five multiswitch inputs held in the current unit's multiswitch record. Load
 * turns each packed input byte into two list selections, and Store packs the selections back.
 * Programming stores the controls before sending the record's device bytes, while reading replaces
 * those bytes and then reloads the controls. The two voltage functions must remain inverses of
 * each other and follow the order of the list texts.
 */
#include "units/DiseqcDlg.h"

#include <cstring>
#include <string>

#include "comm/DeviceRequest.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "resources/SatInputTemplates.h"
#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kInputs = 5;
constexpr uint8_t kSatelliteB = 0x04;

// An out-of-range CurrentUnit falls back to unit 0, so the dialog always has a record to work on.
MultiswitchData& Data() {
    return Unit(CurrentUnit < 0 || CurrentUnit >= kUnitCount ? 0 : CurrentUnit).multiswitch;
}

}  // namespace

// In the result bit 0 means 18 V and bit 1 the 22 kHz tone: index 1 gives 3, and VoltageIndex(3)
// gives 1 again. No selection (-1) comes back as -1.
int DiseqcDlg::VoltageBits(int index) {
    static constexpr int kBits[4] = {1, 3, 0, 2};  // 18 V, 18 V / 22kHz, 14 V, 14 V / 22kHz
    return index >= 0 && index < 4 ? kBits[index] : -1;
}

int DiseqcDlg::VoltageIndex(int bits) {
    static constexpr int kIndex[4] = {2, 0, 3, 1};
    return kIndex[bits & 3];
}

DiseqcDlg::DiseqcDlg() : Dialog(kMultiswitchTemplate) {
    OnCommand(IDC_MS_DISEQC, [this] { OnDiseqcClicked(); });
    OnCommand(IDC_MS_PROGRAM, [this] { ProgramBox(); });
    OnCommand(IDC_MS_READ, [this] { ReadBox(); });
}

bool DiseqcDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    for (int i = 0; i < kInputs; ++i) {
        ComboBox& voltage = Ctrl<ComboBox>(MultiswitchVoltageId(i));
        voltage.ResetContent();
        // The position in this list is the index VoltageBits expects, so reordering the texts
        // means changing both tables.
        for (const char* text : {"18 V ", "18 V / 22kHz", "14 V ", "14 V / 22kHz"})
            voltage.AddString(text);
        ComboBox& system = Ctrl<ComboBox>(MultiswitchSystemId(i));
        system.ResetContent();
        system.AddString("Satellite A");
        system.AddString("Satellite B");
        // Box 1 continues the numbering: its inputs 0 to 4 are shown as 6 to 10.
        SetDlgItemText(MultiswitchLabelId(i), box_ == 0 ? "Extern " + std::to_string(i + 1) + ":"
                                                        : "Extern" + std::to_string(i + 6) + ":");
    }
    Load();
    return true;
}

void DiseqcDlg::Load() {
    const MultiswitchData& data = Data();
    const bool on = data.U8(MultiswitchData::DiseqcOn(box_)) != 0;
    CheckDlgButton(IDC_MS_DISEQC, on ? BST_CHECKED : 0);
    for (int i = 0; i < kInputs; ++i) {
        const uint8_t input = data.U8(MultiswitchData::Input(box_, i));
        Ctrl<ComboBox>(MultiswitchVoltageId(i)).SetCurSel(VoltageIndex(input));
        ComboBox& system = Ctrl<ComboBox>(MultiswitchSystemId(i));
        system.SetCurSel((input & kSatelliteB) ? 1 : 0);
        system.EnableWindow(on);
    }
}

void DiseqcDlg::Store() {
    MultiswitchData& data = Data();
    data.U8(MultiswitchData::DiseqcOn(box_)) = IsDlgButtonChecked(IDC_MS_DISEQC) == BST_CHECKED;
    for (int i = 0; i < kInputs; ++i) {
        uint8_t& input = data.U8(MultiswitchData::Input(box_, i));
        const int bits = VoltageBits(Ctrl<ComboBox>(MultiswitchVoltageId(i)).GetCurSel());
        // Without a voltage chosen the input keeps its voltage bits.
        const uint8_t voltage = bits < 0 ? (input & 3) : static_cast<uint8_t>(bits);
        const bool b = Ctrl<ComboBox>(MultiswitchSystemId(i)).GetCurSel() == 1;
        // The whole byte is rewritten, so bits 3-7 become zero. 14 V without tone on satellite B
        // gives 0 | 4 = 4.
        input = static_cast<uint8_t>(voltage | (b ? kSatelliteB : 0));
    }
}

void DiseqcDlg::OnDiseqcClicked() {
    const bool on = IsDlgButtonChecked(IDC_MS_DISEQC) == BST_CHECKED;
    for (int i = 0; i < kInputs; ++i) GetDlgItem(MultiswitchSystemId(i))->EnableWindow(on);
    // The switch reaches the record at once, without waiting for OK; the other controls wait for
    // Store.
    Data().U8(MultiswitchData::DiseqcOn(box_)) = on ? 1 : 0;
}

void DiseqcDlg::OnOK() {
    Store();
    Dialog::OnOK();
}

void DiseqcDlg::ProgramBox() {
    Store();
    const int unit = CurrentUnit < 0 || CurrentUnit >= kUnitCount ? 0 : CurrentUnit;
    uint8_t data[160] = {};
    std::memcpy(data, Data().Bytes(), MultiswitchData::kDeviceBytes);
    DeviceRequest(unit, data, this, 0x94, 0, Settings().UnitBusAddress(unit));
}

void DiseqcDlg::ReadBox() {
    const int unit = CurrentUnit < 0 || CurrentUnit >= kUnitCount ? 0 : CurrentUnit;
    uint8_t data[160] = {};
    // On failure the record and the controls stay as they were, because the reply lands in a local
    // buffer first.
    if (DeviceRequest(unit, data, this, 0x93, 0, Settings().UnitBusAddress(unit)) != 0) return;
    std::memcpy(Data().Bytes(), data, MultiswitchData::kDeviceBytes);
    Load();
}

}  // namespace koprana
