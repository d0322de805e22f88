// Screenshots of the routing card editors as the program fills them: the router on each of
// its six pages (and its input page for DVB-C/T/T2 tuners), the Dive R on its input and
// output pages, the service filter's hardware, cable/terrestrial input and ASI output pages,
// and the output rule's message.
#include <QString>
#include <cstring>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "StreamInfoFill.h"
#include "app/MainFrame.h"
#include "cards/routing/Karte_Quad_R_Sheet.h"
#include "cards/routing/Karte_Router_Sheet.h"
#include "cards/routing/Karte_ServFilter_Sheet.h"
#include "cards/routing/OutputDropRule.h"
#include "project/CamTables.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/StreamInfoViews.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

namespace {

constexpr int kUnit = 0, kSlot = 4;

void UseRoutingCard(int type, uint8_t tunerKind) {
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
    data.InputKind(0) = data.InputKind(1) = tunerKind;
    for (int k = 0; k < 4; ++k) data.SetInputFlags(k, 0x0001);
    ServiceFilterOf(data, 0, 0).Mode() = ServiceFilterTable::kDrop;
    ServiceFilterOf(data, 1, 1).Mode() = ServiceFilterTable::kDrop;
    PutI32(data.bytes + RoutingLayout::OutputId(0), 1);
    data.SetU16(RoutingLayout::OutputId(0) + 4, 0x0441);
    data.SetU16(RoutingLayout::OutputId(0) + 6, 0x0001);
    CardStatusArea& st = Project().cardStatus[kUnit];
    for (int k = 0; k < 4; ++k) st.SetValidMark(kSlot, k, 1);
    st.StatusByte(kSlot, 1) = 0x02;
    st.U8(CardStatusArea::InputByteOffset(kSlot, 0)) = 0x81;
    st.U8(CardStatusArea::TunerErrorOffset(kSlot)) = 0x01;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
}

// Input A as a read leaves it, two services passed to output A, the first one ticked for
// CAM 1 whole, the second by its video only.
void FillCamInput() {
    StreamInfoBlock b = StreamInfoOf(0, 0);
    std::memset(b.Data(), 0, StreamInfoFields::kServices);
    b.Data()[StreamInfoFields::kDecoded] = 1;
    PutU16(b.Data() + StreamInfoFields::kTsId, 0x0441);
    PutU16(b.Data() + StreamInfoFields::kOnId, 0x0001);
    AddShotService(
        b, 0x6D66, "Das Erste HD",
        {{0x1B, 0x1401}, {0x03, 0x1402, "deu"}, {0x06, 0x1404, "deu"}, {kStreamPcr, 0x1401}});
    AddShotService(b, 0x2B66, "arte HD", {{0x1B, 0x1801}, {0x03, 0x1802, "fra"}});
    for (int k = 0; k < 2; ++k) {
        const ServiceInfo s = b.Service(k);
        s.SetSelected(true);
        for (int r = 0; r < s.RecordCount(); ++r) {
            s.Record(r).SetSelected(true);
            s.Record(r).SetCamSelected(k == 0 || r == 0);
        }
    }
    b.Service(1).Record(1).SetNew(true);
    CamSelectionTable state = CamStateOf(0);
    state.Flags() = 0x60;
    state.SetCount(1);
    state.Entry(0).SetServiceId(0x6D66);
    state.Entry(0).SetItemCount(1);
    const CamItem item = state.Entry(0).Item(0);
    PutU16(item.p, 0x06);
    PutU16(item.p + 2, 0x4000 | 0x1404);
    std::memcpy(item.p + 5, "deu", 3);
}

void ShootCamPage(CMainFrame& frame, const QString& folder, int type, uint8_t options, bool filled,
                  const QString& name) {
    UseRoutingCard(type, 0x00);
    CardData(kUnit, kSlot).HardwareFlags() = options;
    Karte_ServFilter_Sheet editor;
    ShowAndShoot(editor, frame, folder, name, [&editor, filled] {
        if (filled) {
            // The ticks as a former visit of the page stored them.
            FillCamInput();
            editor.CamPage().StoreCamSettings();
        }
        editor.Sheet()->SetActivePage(editor.CamPage());
        if (filled) editor.CamPage().ShowCamState(0);
        editor.CamPage().OnTimer(Karte_ServFilter_CAM_Sheet::kTimerId);
    });
    CamStateOf(0).Flags() = 0;
    std::memset(StreamInfoOf(0, 0).Data(), 0, StreamInfoFields::kServices);
}

template <class Editor>
void ShootPage(CMainFrame& frame, const QString& folder, int type, uint8_t kind, int page,
               const QString& name) {
    UseRoutingCard(type, kind);
    Editor editor;
    ShowAndShoot(editor, frame, folder, name,
                 [&editor, page] { editor.Sheet()->SetActivePage(page); });
}

void RoutingEditorShots(CMainFrame& frame, const QString& folder) {
    HexIdDisplay = 1;
    const char* routerPages[] = {"hardware", "input", "output", "tsr", "online", "offline"};
    for (int page = 0; page < 6; ++page)
        ShootPage<Karte_Router_Sheet>(frame, folder, 248, 0x00, page,
                                      QStringLiteral("router_editor_") + routerPages[page]);
    ShootPage<Karte_Router_Sheet>(frame, folder, 248, 0x05, Karte_Router_Sheet::kInput,
                                  QStringLiteral("router_editor_input_dvb_ct2"));
    ShootPage<Karte_Quad_R_Sheet>(frame, folder, 193, 0x00, Karte_Quad_R_Sheet::kInput,
                                  QStringLiteral("dive_r_editor_input"));
    ShootPage<Karte_Quad_R_Sheet>(frame, folder, 193, 0x00, Karte_Quad_R_Sheet::kOutput,
                                  QStringLiteral("dive_r_editor_output"));
    ShootPage<Karte_ServFilter_Sheet>(frame, folder, 250, 0x00, 0,
                                      QStringLiteral("serv_filter_editor_250_hardware"));
    ShootPage<Karte_ServFilter_Sheet>(frame, folder, 251, 0x05, 1,
                                      QStringLiteral("serv_filter_editor_251_input"));
    ShootPage<Karte_ServFilter_Sheet>(frame, folder, 196, 0x00, 2,
                                      QStringLiteral("serv_filter_editor_196_asi_output"));
    ShootCamPage(frame, folder, 250, 0x80, true, QStringLiteral("serv_filter_editor_250_cam"));
    ShootCamPage(frame, folder, 196, 0x80, false, QStringLiteral("serv_filter_editor_196_cam"));
    ShootCamPage(frame, folder, 250, 0xC0, true,
                 QStringLiteral("serv_filter_editor_250_cam_cascade"));
    UseRoutingCard(248, 0x00);
    ServiceFilterOf(CardData(kUnit, kSlot), 1, 1).Mode() = 0;
    ShootMessageBox(folder, QStringLiteral("router_output_rule"),
                    [&frame] { CheckOutputDropRule(&frame, false, kRouterDropRuleCaption); });
    HexIdDisplay = 0;
    Project().cardStatus[kUnit].Clear();
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
}

const GuiShotRegistration kRoutingEditorShots("card_editor_routing", RoutingEditorShots);

}  // namespace

}  // namespace koprana
