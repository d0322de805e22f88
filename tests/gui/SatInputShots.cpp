// Screenshots of the SAT input settings and the multiswitch control of a base unit.
#include <QDir>
#include <QTemporaryDir>
#include <fstream>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "units/DiseqcDlg.h"
#include "units/SatInputDialogs.h"

namespace koprana {

namespace {

void SetInput(int input, const char* name, char letter, const char* oscillator) {
    SatInputEntry& e = Unit(0).satInputs[input];
    e.SetText(SatInputEntry::kName, SatInputEntry::kNameWidth, name);
    e.U8(SatInputEntry::kBandLetter) = static_cast<uint8_t>(letter);
    e.SetText(SatInputEntry::kLncFrequency, SatInputEntry::kLncFrequencyWidth, oscillator);
}

GuiShotRegistration inputShot("units_sat_inputs", [](CMainFrame& frame, const QString& folder) {
    QTemporaryDir data;
    QDir(data.path()).mkpath("Satelliten");
    for (const char* name : {"Astra19.sat", "Hotbird.sat", "Thor.sat"})
        std::ofstream(
            QDir(data.path()).filePath("Satelliten/" + QString::fromLatin1(name)).toStdString());
    const std::string savedDir = ProgramDir;
    const BaseUnitRecord saved = Unit(0);
    const int32_t savedPending = UnitSettingsPending;
    const int savedCurrent = CurrentUnit;
    ProgramDir = data.path().toStdString();
    CurrentUnit = 0;
    auto fillInputs = [] {
        const char letters[4] = {'h', 'H', 'v', 'V'};
        for (int i = 0; i < 16; ++i)
            SetInput(i,
                     i % 3 == 0   ? "Astra19"
                     : i % 3 == 1 ? "Hotbird"
                                  : "open",
                     letters[i % 4], i % 2 ? "10600" : "9750");
    };
    fillInputs();

    struct Shot {
        uint8_t type, power, switchByte;
        const char* name;
    };
    for (const Shot& s : {Shot{0, 'E', 0, "sat_inputs_r3"}, Shot{4, 'A', 0, "sat_inputs_twin"}}) {
        Unit(0).UnitType() = s.type;
        Unit(0).PowerByte() = s.power;
        Unit(0).multiswitch.U8(MultiswitchData::Installed(0)) = 1;
        SAT_EingangDlg dlg;
        ShowAndShoot(dlg, frame, folder, s.name);
    }
    fillInputs();  // the older units' dialog cleared entries 12-15
    for (const Shot& s : {Shot{1, 0x30, 0x01, "sat_inputs_m24_extended"},
                          Shot{2, 0x10, 0x02, "sat_inputs_r6"}, Shot{3, 0, 0, "sat_inputs_n8"}}) {
        Unit(0).UnitType() = s.type;
        Unit(0).PowerByte() = s.power;
        Unit(0).SwitchByte() = s.switchByte;
        SAT_EingangM24Dlg dlg;
        ShowAndShoot(dlg, frame, folder, s.name);
    }
    Unit(0).multiswitch.U8(MultiswitchData::DiseqcOn(0)) = 1;
    for (int i = 0; i < 5; ++i) {
        Unit(0).multiswitch.U8(MultiswitchData::Input(0, i)) = static_cast<uint8_t>(i);
        Unit(0).multiswitch.U8(MultiswitchData::Input(1, i)) = static_cast<uint8_t>(7 - i);
    }
    for (int box : {0, 1}) {
        DiseqcDlg dlg;
        dlg.SetBoxIndex(box);
        ShowAndShoot(dlg, frame, folder, box == 0 ? "multiswitch_box1" : "multiswitch_box2");
    }

    CurrentUnit = savedCurrent;
    UnitSettingsPending = savedPending;
    Unit(0) = saved;
    ProgramDir = savedDir;
});

}  // namespace

}  // namespace koprana
