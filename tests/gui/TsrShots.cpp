// Screenshots of the "TSR-Configuration" page of the router and the Dive R, filled as their
// editors fill it.
#include <QString>
#include <cstring>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "app/MainFrame.h"
#include "cards/routing/Karte_Router_MTP_Config_Sheet.h"
#include "cards/routing/Karte_Router_Offline_CAT.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Captures the configuration page for several card types and modes, then the CAT dialog and its
// message box. TsrCard rewrites the card, its data area and the current selection, so each shot
// starts from the same base. Shoot constructs the page class and ShootTsr puts it into a property
// sheet. The CAT part changes the data area further and shows its dialog without a sheet.
constexpr int kUnit = 0, kSlot = 5;

// Sets up four outputs in the card's data area and returns it for further changes. The SI and rate
// objects act as views: what is set through them lands in that area.
CardDataArea& TsrCard(int type, uint8_t global, uint8_t mode) {
    Card(kUnit, kSlot).Clear();
    Card(kUnit, kSlot).Type() = static_cast<uint8_t>(type);
    CardDataArea& d = CardData(kUnit, kSlot);
    d.bytes[74] = global;
    d.bytes[75] = mode;
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    for (int o = 0; o < 4; ++o) {
        const SiConfiguration si = SiConfigurationOf(d, o);
        // Zeroed first, so words not set below do not keep values from an earlier shot.
        std::memset(si.Data(), 0, SiConfiguration::kSize);
        std::memset(RepetitionRatesOf(d, o).Data(), 0, RepetitionRates::kSize);
        // Output A's NIT buffering holds for every output.
        si.SetWord(SiConfiguration::kFlags, o == 0 ? 0x0073 : 0x0051);
        si.SetWord(SiConfiguration::kCatSource, 0);
        si.SetWord(SiConfiguration::kNitSource, 1);
        si.SetWord(SiConfiguration::kEitActualSource, 0);
        si.SetWord(SiConfiguration::kEitOtherSource, 0x0010);
        si.SetWord(SiConfiguration::kTdtSource, static_cast<uint16_t>(o + 1));
        const RepetitionRates rates = RepetitionRatesOf(d, o);
        rates.SetRate(0, o == 0 ? 1 : 0);
        d.SetI32(RoutingLayout::OutputId(o), o == 0 ? 1 : 0);
        // Each output gets its own number: 0x0440 for output 0 up to 0x0443 for output 3.
        d.SetU16(RoutingLayout::OutputId(o) + 4, static_cast<uint16_t>(0x0440 + o));
        d.SetU16(RoutingLayout::OutputId(o) + 6, 0x0001);
    }
    return d;
}

void ShootTsr(TsrConfigSheet& page, CMainFrame& frame, const QString& folder, const char* name,
              int tab) {
    // The title counts from one, so kSlot 5 is the 6th card.
    PropertySheet sheet("Parameters of the 6. Plug-in card");
    sheet.AddPage(page);
    // A global, so it is set on each call; otherwise the tab of the previous shot would stay
    // selected.
    SelectedOutputTab = tab;
    ShowAndShoot(sheet, frame, folder, QString::fromLatin1(name));
}

// Sheet must derive from TsrConfigSheet to bind to ShootTsr's parameter. The page lives here and
// so outlasts the property sheet that refers to it.
template <class Sheet>
void Shoot(CMainFrame& frame, const QString& folder, const char* name, int tab = 0) {
    Sheet page;
    ShootTsr(page, frame, folder, name, tab);
}

void TsrShots(CMainFrame& frame, const QString& folder) {
    HexIdDisplay = 1;
    TsrCard(248, 0, 0);
    Shoot<Karte_Router_MTP_Config_Sheet>(frame, folder, "tsr_router_tab_a");
    TsrCard(248, 0, 0);
    Shoot<Karte_Router_MTP_Config_Sheet>(frame, folder, "tsr_router_tab_b", 1);
    TsrCard(248, 1, 1);
    Shoot<Karte_Router_MTP_Config_Sheet>(frame, folder, "tsr_router_global_two_tabs");
    TsrCard(248, 1, 0);
    Shoot<Karte_Router_MTP_Config_Sheet>(frame, folder, "tsr_router_global_three_tabs");
    TsrCard(193, 0, 0);
    Shoot<Karte_Quad_R_Config_Sheet>(frame, folder, "tsr_dive_r");
    // Copied by value, because NitFlags() gives access to the stored byte, which changes for one
    // shot.
    const uint8_t nit = Settings().NitFlags();
    Settings().NitFlags() = 0x01;
    TsrCard(248, 0, 0);
    Shoot<Karte_Router_MTP_Config_Sheet>(frame, folder, "tsr_router_static_nit");
    Settings().NitFlags() = nit;

    // The CAT configuration of an output whose CAT comes from input C, both lists filled.
    CardDataArea& d = TsrCard(248, 0, 0);
    for (int i = 0; i < 4; ++i) d.SetInputFlags(i, 1);
    SiConfigurationOf(d, 0).SetWord(SiConfiguration::kCatSource, 0x000B);
    // Arguments are output 0 and input 2, the input C of the picture. The operator list below uses
    // the same pair, and its systems 0x0500 and 0x0100 both occur among these three ids.
    const CaIdSelection ca = CaIdSelectionOf(d, 0, 2);
    ca.Flags() = 0;
    ca.Count() = 3;
    ca.SetId(0, 0x1702);
    ca.SetId(1, 0x0500);
    ca.SetId(2, 0x0100);
    const OperatorIdList ops = OperatorIdListOf(d, 0, 2);
    ops.Count() = 2;
    ops.Set(0, 0x0500, 0x0021);
    ops.Set(1, 0x0100, 0x0004);
    {
        Karte_Router_Offline_CAT cat;
        cat.m_Output = 0;
        ShowAndShoot(cat, frame, folder, QStringLiteral("tsr_cat_input_c"));
    }
    ca.Count() = 1;  // 0500 is no longer passed: the operator pair makes the lists inconsistent
    {
        Karte_Router_Offline_CAT cat;
        cat.m_Output = 0;
        // Created directly instead of through ShowAndShoot, since the picture wanted is the
        // message box that OK brings up. The window therefore has to be destroyed by hand.
        cat.Create(&frame);
        ShootMessageBox(folder, QStringLiteral("tsr_cat_inconsistent"),
                        [&cat] { cat.Press(IDOK); });
        cat.DestroyWindow();
    }
    SelectedOutputTab = 0;
    Card(kUnit, kSlot).Clear();
    // Bytes 74 and 75 belong to the data area, not to the card record, and are reset separately.
    CardData(kUnit, kSlot).bytes[74] = 0;
    CardData(kUnit, kSlot).bytes[75] = 0;
}

}  // namespace

const GuiShotRegistration kTsrShots("tsr_configuration", TsrShots);

}  // namespace koprana
