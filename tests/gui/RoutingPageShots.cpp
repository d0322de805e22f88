// Screenshots of the transport-stream cards' hardware and input pages, each shown in a sheet
// of its own as its card editor fills it.
#include <QString>
#include <functional>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/routing/Karte_Router_Hardware_Page.h"
#include "cards/routing/Karte_Router_Output.h"
#include "cards/routing/Karte_Router_Page.h"
#include "cards/routing/Karte_ServFilter_ASI_Output.h"
#include "cards/routing/Karte_ServFilter_Hardware.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/PropertySheet.h"
#include "units/OutputChannels.h"

namespace koprana {

namespace {

constexpr int kUnit = 0, kSlot = 4;

// The card of `type` with its tuner kind, byte 74 (the router's global processing, the
// service filter's and transcoder's options) and the router's ASI mode.
CardDataArea& RoutingCard(int type, uint8_t kind, uint8_t byte74, uint8_t mode = 0) {
    Card(kUnit, kSlot).Clear();
    Card(kUnit, kSlot).Type() = static_cast<uint8_t>(type);
    CardDataArea& d = CardData(kUnit, kSlot);
    d.InputKind(0) = kind;
    d.InputKind(1) = kind;
    d.HardwareFlags() = byte74;
    d.bytes[75] = mode;
    d.bytes[76] = 0;
    d.bytes[77] = 0;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    return d;
}

void ShootPage(PropertyPage& page, CMainFrame& frame, const QString& folder, const char* name) {
    PropertySheet sheet("Parameters of the 5. Plug-in card");
    sheet.AddPage(page);
    ShowAndShoot(sheet, frame, folder, QString::fromLatin1(name));
}

template <class Page>
void Shoot(CMainFrame& frame, const QString& folder, const char* name) {
    Page page;
    ShootPage(page, frame, folder, name);
}

void FillRouterInputs(CardDataArea& d) {
    CardRecord& r = Card(kUnit, kSlot);
    r.SetName(0, "ASTRA 1N 11.739 V");
    r.SetName(1, "ASTRA 1KR 12.188 H");
    r.SetInputFrequency(0, 0x1139);
    r.SetInputSymbolRate(0, 0x2750);
    r.SetInputFrequency(1, 0x1588);
    r.SetInputSymbolRate(1, 0x2750);
    r.SetTransportStreamId(0, 0x0433);
    r.SetOriginalNetworkId(0, 0x0001);
    d.SetInputFlags(0, 0x0009);
    d.SetInputFlags(1, 0x0001);
    d.SetInputFlags(2, 0x0003);
    d.SetInputName(2, "Regional ASI");
    d.SetInputName(3, "Playout");
}

void RoutingPageShots(CMainFrame& frame, const QString& folder) {
    RoutingCard(248, 0x00, 0);
    Shoot<Karte_Router_Hardware_Page>(frame, folder, "router_hardware");
    RoutingCard(248, 0x00, 1, 0).bytes[76] = 2;
    Shoot<Karte_Router_Hardware_Page>(frame, folder, "router_hardware_global_mode0");
    RoutingCard(248, 0x04, 1, 1);
    Shoot<Karte_Router_Hardware_Page>(frame, folder, "router_hardware_global_mode1");

    RoutingCard(249, 0x00, 0x00);
    Shoot<Karte_ServFilter_Hardware>(frame, folder, "servfilter_hardware_249");
    RoutingCard(250, 0x04, 0xC0);
    Shoot<Karte_ServFilter_Hardware>(frame, folder, "servfilter_hardware_250_ci");
    RoutingCard(200, 0x00, 0xA0);
    Shoot<Karte_Quad_TC_Hardware>(frame, folder, "tc_hardware_200");
    RoutingCard(204, 0x00, 0xA0);
    Shoot<Karte_Quad_TC_Hardware>(frame, folder, "tc_hardware_204");

    FillRouterInputs(RoutingCard(248, 0x00, 0));
    Shoot<Karte_Router_Page>(frame, folder, "router_input_satellite");
    FillRouterInputs(RoutingCard(248, 0x04, 0));
    Shoot<Karte_Router_Page>(frame, folder, "router_input_asi");
    FillRouterInputs(RoutingCard(248, 0x00, 1, 0));
    Shoot<Karte_Router_Page>(frame, folder, "router_input_without_d");
    FillRouterInputs(RoutingCard(250, 0x00, 0));
    Shoot<Karte_ServFilter_Input>(frame, folder, "servfilter_input");
    FillRouterInputs(RoutingCard(198, 0x00, 0));
    Shoot<Karte_Quad_TC_Input>(frame, folder, "tc_input");

    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).bytes[74] = 0;
}

// Outputs as a read leaves them: channel K 21 on A, 64 QAM at 6,900 MS/s, the ASI rates.
void FillOutputs(CardDataArea& d) {
    CardRecord& r = Card(kUnit, kSlot);
    for (int k = 0; k < 2; ++k) {
        r.SetOutputFrequency(k, k == 0 ? 0x4740 : 0x4820);
        r.SetOutputSymbolRate(k, 0x6900);
        r.SetModulation(k, 3);
        r.SetName(k, "ASTRA");
    }
    OutputChannelText(0, kUnit, kSlot, 1);
    OutputChannelText(1, kUnit, kSlot, 1);
    for (int k = 0; k < 4; ++k) {
        d.SetOutputFlags(k, 0x0001);
        d.SetI32(CardDataArea::OutputFlagsOffset(k) + 4, 38015 + 1000 * k);
    }
}

void OutputPageShots(CMainFrame& frame, const QString& folder) {
    FillOutputs(RoutingCard(248, 0x00, 0));
    Shoot<Karte_Router_Output>(frame, folder, "router_output");
    CardDataArea& bypass = RoutingCard(248, 0x00, 0);
    FillOutputs(bypass);
    bypass.bytes[76] = 2;
    Shoot<Karte_Router_Output>(frame, folder, "router_output_c_bypassed");
    FillOutputs(RoutingCard(248, 0x00, 1, 0));
    Shoot<Karte_Router_Output>(frame, folder, "router_output_global");
    FillOutputs(RoutingCard(250, 0x00, 0));
    Shoot<Karte_ServFilter_Output>(frame, folder, "servfilter_output_250");
    CardDataArea& terrestrial = RoutingCard(252, 0x00, 0);
    FillOutputs(terrestrial);
    Card(kUnit, kSlot).bytes[CardRecord::kChannelA.modulation] = 0x12;
    Card(kUnit, kSlot).bytes[CardRecord::kChannelA.outputSymbolRate + 1] = 0x22;
    Shoot<Karte_ServFilter_Output>(frame, folder, "servfilter_output_252");
    FillOutputs(RoutingCard(196, 0x00, 0));
    Shoot<Karte_ServFilter_ASI_Output>(frame, folder, "servfilter_asi_output_196");

    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).bytes[74] = 0;
}

const GuiShotRegistration kRoutingPageShots("routing_pages", RoutingPageShots);
const GuiShotRegistration kOutputPageShots("routing_pages_outputs", OutputPageShots);

}  // namespace

}  // namespace koprana
