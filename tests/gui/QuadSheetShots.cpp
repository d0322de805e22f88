// Screenshots of the Dive SF card editor as the program fills it: each page of a type-192
// card, the cable/terrestrial input page of a 154 and the SI/PSI configuration in its full
// (192) and reduced (149) form.
#include <QString>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/quad/Karte_Quad_SF_Sheet.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

// Each shot refills one fixed slot with the same sample card, changing only the type, and then
// opens the complete editor on it. Because the slot is rewritten before every editor is built,
// nothing an earlier editor left there reaches the next picture. The wanted page is selected in
// the callback given to ShowAndShoot, and the slot and the unit's status are cleared after the
// last shot.
constexpr int kUnit = 0, kSlot = 5;

// The filter, remap and output data are written for types 154 and 149 as well, so differences
// between the pictures come from how the editor treats the type.
void UseDiveCard(int type) {
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
    CardRecord& rec = Card(kUnit, kSlot);
    CardDataArea& data = CardData(kUnit, kSlot);
    rec.Type() = static_cast<uint8_t>(type);
    Project().unitInfo[kUnit].cards[kSlot].HardwareVersion() = 0x10;
    Project().unitInfo[kUnit].cards[kSlot].SoftwareVersion() = 0x21;
    rec.SetName(0, "Das Erste HD");
    rec.SetName(1, "ZDF HD");
    rec.SetOutputFrequency(0, 0x4740);
    rec.SetOutputFrequency(1, 0x4820);
    rec.SetLabel(0, "K 21");
    rec.SetLabel(1, "K 22");
    rec.SetOutputSymbolRate(0, 0x6900);
    rec.SetOutputSymbolRate(1, 0x6900);
    data.SetInputFlags(0, 0x0001);
    data.SetInputFlags(1, 0x0001);
    // Output A1 of a full card: a pass filter of two services, a remap, CAT processing.
    SiConfigurationOf(data, 0).SetWord(SiConfiguration::kFlags, 0x3B);
    ServiceFilterTable filter = ServiceFilterOf(data, 0, 0);
    filter.Mode() = 0x02;
    // The count has to match the ids set below, at indexes 0 and 1.
    filter.Count() = 2;
    filter.SetServiceId(0, 0x6D66);
    filter.SetServiceId(1, 0x6D67);
    PidRemapTable remaps = PidRemapOf(data, 0, 0);
    remaps.Count() = 2;
    remaps.Set(0, 0x0100, 0x0200);
    // 0x1FFF is the null-packet PID of MPEG transport streams and the highest 13-bit value, so
    // this entry shows the upper end of the range beside the ordinary pair above.
    remaps.Set(1, 0x0101, 0x1FFF);
    OperatorIdListOf(data, 0, 0).Set(0, 0x0B00, 0x0001);
    // The output id is a 32-bit value followed by two 16-bit words at offsets 4 and 6.
    PutI32(data.bytes + RoutingLayout::OutputId(0), 1);
    data.SetU16(RoutingLayout::OutputId(0) + 4, 0x0441);
    data.SetU16(RoutingLayout::OutputId(0) + 6, 0x0001);
    CardStatusArea& st = Project().cardStatus[kUnit];
    // All four inputs are marked valid, but only input 1 gets a status value of its own.
    for (int k = 0; k < 4; ++k) st.SetValidMark(kSlot, k, 1);
    st.StatusByte(kSlot, 1) = 0x02;
    st.U8(CardStatusArea::TunerErrorOffset(kSlot)) = 0x01;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
}

// The slot must be filled before the editor is constructed. The callback takes the page index by
// value and the editor by reference, which lives until the shot is done.
void ShootEditorPage(CMainFrame& frame, const QString& folder, int type, int page,
                     const QString& name) {
    UseDiveCard(type);
    Karte_Quad_SF_Sheet editor;
    ShowAndShoot(editor, frame, folder, name,
                 [&editor, page] { editor.Sheet()->SetActivePage(page); });
}

void QuadSheetShots(CMainFrame& frame, const QString& folder) {
    // Applies to all five shots and is reset afterwards, since the setting is global and other
    // shot routines share it.
    HexIdDisplay = 1;
    ShootEditorPage(frame, folder, 192, 0, QStringLiteral("quad_sf_editor_192_input"));
    ShootEditorPage(frame, folder, 192, 1, QStringLiteral("quad_sf_editor_192_output"));
    ShootEditorPage(frame, folder, 192, 2, QStringLiteral("quad_sf_editor_192_sipsi"));
    ShootEditorPage(frame, folder, 154, 0, QStringLiteral("quad_sf_editor_154_input"));
    ShootEditorPage(frame, folder, 149, 2, QStringLiteral("quad_sf_editor_149_sipsi"));
    HexIdDisplay = 0;
    Project().cardStatus[kUnit].Clear();
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
}

const GuiShotRegistration kQuadSheetShots("card_editor_quad_sf", QuadSheetShots);

}  // namespace

}  // namespace koprana
