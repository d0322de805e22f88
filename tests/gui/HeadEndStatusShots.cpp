// Screenshots of the head-end status monitor as a poll leaves it: a unit in error, a warm
// unit, an external unit and a splitter; the detail of the unit in error and of the
// splitter.
#include <QString>
#include <memory>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "busctl/HeadEndStatus.h"
#include "busctl/KopfstellenstatusDlg.h"
#include "busctl/KopfstellenstatusdetailDlg.h"
#include "project/ProjectTables.h"

namespace koprana {

namespace {

constexpr int kUnitInError = 0;

// What a poll leaves in the tables of four units: the first with cards in trouble, a warm
// M24, an external unit and an N8.
void FillPolledUnits() {
    Settings().SetUnitCount(4);
    const uint8_t kinds[4] = {unitkind::kR6, unitkind::kM24, unitkind::kExternal, unitkind::kN8};
    for (int u = 0; u < 4; ++u) {
        Unit(u).UnitType() = kinds[u];
        Settings().UnitBusAddress(u) = static_cast<uint8_t>(u + 1);
    }
    const uint8_t types[8] = {248, 151, 80, 0, 152, 64, 118, 193};
    CardStatusArea& st = Project().cardStatus[kUnitInError];
    st.Clear();
    Project().cardStatus[1].Clear();
    for (int slot = 0; slot < 8; ++slot) {
        Card(kUnitInError, slot).Clear();
        Card(kUnitInError, slot).Type() = types[slot];
        CardData(kUnitInError, slot).Clear();
        CardData(kUnitInError, slot).U8(CardDataArea::OutputFlagsOffset(0)) = 1;
        CardData(kUnitInError, slot).U8(CardDataArea::OutputFlagsOffset(1)) = 1;
    }
    st.StatusByte(1, 0) = 0x02;  // four-input card: no signal at A1
    st.StatusByte(2, 1) = 0x02;  // analog card: no signal on channel B
    st.SetValidMark(0, 2, 1);    // router: ASI error of its further output
    st.U8(CardStatusArea::OutputByteOffset(0, 2)) = 0x01;
    Unit(1).SwitchByte() = 0x80;  // two power supplies
}

// The tables the shots change, put back afterwards for the shots that follow.
struct SavedTables {
    ProjectSettings settings = Settings();
    std::unique_ptr<BaseUnitRecord[]> units{new BaseUnitRecord[4]};
    std::unique_ptr<CardStatusArea[]> status{new CardStatusArea[2]};
    std::unique_ptr<CardDataArea[]> data{new CardDataArea[8]};
    SplitterRecord splitter = Project().splitters[1];
    uint8_t splitterStatus = SplitterStatus[1];

    SavedTables() {
        for (int u = 0; u < 4; ++u) units[u] = Unit(u);
        for (int u = 0; u < 2; ++u) status[u] = Project().cardStatus[u];
        for (int s = 0; s < 8; ++s) data[s] = CardData(kUnitInError, s);
    }
    ~SavedTables() {
        Settings() = settings;
        for (int u = 0; u < 4; ++u) Unit(u) = units[u];
        for (int u = 0; u < 2; ++u) Project().cardStatus[u] = status[u];
        for (int s = 0; s < 8; ++s) CardData(kUnitInError, s) = data[s];
        Project().splitters[1] = splitter;
        SplitterStatus[1] = splitterStatus;
    }
};

GuiShotRegistration shot("headend_status", [](CMainFrame& frame, const QString& folder) {
    Window& owner = frame;
    const SavedTables saved;
    FillPolledUnits();
    KopfstellenstatusDlg status(&owner);
    ShowAndShoot(status, owner, folder, "headend_status", [&] {
        const int temperatures[4] = {44, 53, -1, 38};
        for (int row = 0; row < 4; ++row) {
            if (Unit(row).UnitType() == unitkind::kExternal) {
                status.ShowExternalUnit(row);
                continue;
            }
            status.ShowUnitState(row, UnitErrorValue(row));
            ShowTemperatureField(status.TemperatureField(row), temperatures[row]);
        }
    });

    KopfstellenstatusdetailDlg detail(&owner);
    detail.m_Unit = kUnitInError + 1;
    ShowAndShoot(detail, owner, folder, "headend_status_unit_detail");

    Project().splitters[1].U8(SplitterRecord::kFlags) = 0x34;
    SplitterStatus[1] = 0x05;
    KopfstellenstatusdetailN455Dlg splitter(&owner);
    splitter.m_Splitter = 2;
    ShowAndShoot(splitter, owner, folder, "headend_status_splitter_detail");
});

}  // namespace

}  // namespace koprana
