// Screenshots of the Dive TC card editor as the program fills it: the tuner page of a 198,
// the four satellite inputs of a 200, the cable/terrestrial inputs of a 204, and the output
// page of a four-output 199 and a two-output 203.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/quad/Karte_Quad_TC_Sheet.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

constexpr int kUnit = 0, kSlot = 4;

void UseTcCard(int type) {
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
    CardRecord& rec = Card(kUnit, kSlot);
    rec.Type() = static_cast<uint8_t>(type);
    Project().unitInfo[kUnit].cards[kSlot].HardwareVersion() = 0x10;
    Project().unitInfo[kUnit].cards[kSlot].SoftwareVersion() = 0x24;
    rec.SetLabel(0, "K 21");
    rec.SetOutputFrequency(0, 0x4712);
    rec.SetLabel(1, "K 22");
    rec.SetOutputFrequency(1, 0x4792);
    rec.U8(396) = 2;
    rec.U8(397) = 4;
    CardDataArea& data = CardData(kUnit, kSlot);
    data.SetOutputFlags(2, 0x0005);
    data.SetOutputFlags(3, 0x0001);
    data.SetInputFlags(0, 0x0001);
    CardStatusArea& st = Project().cardStatus[kUnit];
    for (int k = 0; k < 4; ++k) st.SetValidMark(kSlot, k, 1);
    st.StatusByte(kSlot, 1) = 0x04;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
}

void ShootTc(CMainFrame& frame, const QString& folder, int type, int page, const QString& name) {
    UseTcCard(type);
    Karte_Quad_TC_Sheet editor;
    ShowAndShoot(editor, frame, folder, name,
                 [&editor, page] { editor.Sheet()->SetActivePage(page); });
}

void QuadTcShots(CMainFrame& frame, const QString& folder) {
    ShootTc(frame, folder, 198, 1, QStringLiteral("quad_tc_editor_198_tuners"));
    ShootTc(frame, folder, 200, 1, QStringLiteral("quad_tc_editor_200_sat_inputs"));
    ShootTc(frame, folder, 204, 1, QStringLiteral("quad_tc_editor_204_cable"));
    ShootTc(frame, folder, 199, 2, QStringLiteral("quad_tc_output_199"));
    ShootTc(frame, folder, 203, 2, QStringLiteral("quad_tc_output_203"));
    Project().cardStatus[kUnit].Clear();
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
}

const GuiShotRegistration kQuadTcShots("card_editor_quad_tc", QuadTcShots);

}  // namespace

}  // namespace koprana
