// Screenshots of the online service routing page of the four-channel transmodulators and of
// the service filter, filled as a read and the stored routing tables fill them.
#include <QString>
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "StreamInfoFill.h"
#include "app/MainFrame.h"
#include "cards/quad/Karte_Quad_SF_Online.h"
#include "cards/routing/OnlineStreamInfo.h"
#include "project/ConfigTableCodec.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/TreeCtrl.h"

namespace koprana {

namespace {

// Shoots the online routing pages for five card types, 192, 195, 250, 249 and 252, which take
// turns in one slot. For each shot OnlineCard resets the slot, FillTables adds stored routing
// where it is wanted, and ShootPage puts the page in a property sheet. For shots after a read,
// ShootPage's callback fills the stream information, refreshes the page and then runs the shot's
// own extra steps. The card has to be set up before its page is constructed, and the slot is
// cleared again at the end.
constexpr int kUnit = 0, kSlot = 5;

// What a read leaves on inputs A and B.
void FillStreams() {
    ProjectTables& t = Project();
    StartShotInput(0, 0x0431);
    StartShotInput(1, 0x0441);
    // Only inputs A and B get services. The other two are emptied so that nothing from an earlier
    // fill shows up in the trees.
    for (int i = 2; i < 4; ++i) {
        t.streamInfo[i].Clear();
        t.pidRates[i].Clear();
    }
    const StreamInfoBlock a(t.streamInfo[0].bytes);
    AddShotService(a, 0x6D66, "Das Erste HD",
                   {{kStreamPmt, 0x1392},
                    {kStreamPcr, 0x1396},
                    {0x1B, 0x1396},
                    {0x03, 0x1397, "deu"},
                    {0x06, 0x139B, "deu"}});
    AddShotService(
        a, 0x6D67, "arte HD",
        {{kStreamPmt, 0x13F6}, {0x1B, 0x13FA}, {0x03, 0x13FB, "deu"}, {0x03, 0x13FC, "fra"}});
    AddShotService(
        a, 0x6D68, "PHOENIX HD",
        {{kStreamPmt, 0x145A}, {0x1B, 0x145E}, {0x03, 0x145F, "deu"}, {kStreamEcm, 0x1460}});
    AddShotService(a, 0x6D69, "tagesschau24",
                   {{kStreamPmt, 0x14BE}, {0x02, 0x14C8}, {0x03, 0x14C9, "deu"}});
    // Both indexes count from zero: service 1 is arte HD, and record 3 is its French audio, PID
    // 0x13FC. The service carries its own flag as well, so the two are set together.
    a.Service(1).Record(3).SetNew(true);
    a.Service(1).SetHasNewPids(true);
    const StreamInfoBlock b(t.streamInfo[1].bytes);
    AddShotService(b, 0x2EE3, "ZDF HD",
                   {{kStreamPmt, 0x1A90}, {0x1B, 0x1A9A}, {0x03, 0x1A9B, "deu"}});
    AddShotService(b, 0x2EF4, "3sat HD",
                   {{kStreamPmt, 0x1AF4}, {0x1B, 0x1AFE}, {0x03, 0x1AFF, "deu"}});
    // Comes last because it passes on the blocks filled above; services added after it would not
    // be in that copy.
    CopyStreamInfoToViews();
}

CardDataArea& OnlineCard(int type) {
    Card(kUnit, kSlot).Clear();
    Card(kUnit, kSlot).Type() = static_cast<uint8_t>(type);
    CardDataArea& d = CardData(kUnit, kSlot);
    d.Clear();
    // Inputs 0 and 1 get flag value 1, inputs 2 and 3 get 0, matching the two inputs that
    // FillStreams fills.
    for (int i = 0; i < 4; ++i) d.SetInputFlags(i, i < 2 ? 1 : 0);
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    SelectedOutputTab = 0;
    return d;
}

// Output A1 passes four services; arte HD's audio leaves under another PID; PHOENIX HD's ECM
// is of a CA system the output's CAT processing does not let through.
void FillTables(CardDataArea& d) {
    ServiceFilterTable t = ServiceFilterOf(d, 0, 0);
    t.Mode() = 0;
    // These are the IDs FillStreams gives the services of input A, so the two lists must change
    // together. The filter finds its services by ID, not by position.
    const uint16_t ids[] = {0x6D66, 0x6D67, 0x6D68, 0x6D69};
    t.Count() = 4;
    for (int k = 0; k < 4; ++k) t.SetServiceId(k, ids[k]);
    PidRemapTable p = PidRemapOf(d, 0, 0);
    p.Count() = 1;
    // PID 0x13FB is arte HD's German audio in FillStreams; it goes out as 0x0200.
    p.Set(0, 0x13FB, 0x0200);
    SiConfigurationOf(d, 0).SetWord(SiConfiguration::kFlags, 0x0019);
    CaIdSelection ca = CaIdSelectionOf(d, 0, 0);
    ca.Count() = 1;
    ca.SetId(0, 0x0500);
}

void ShootPage(Karte_Quad_SF_Online& page, CMainFrame& frame, const QString& folder,
               const char* name, bool read, const std::function<void()>& after = {}) {
    // The title counts plug-in cards from one, so kSlot 5 is the sixth card.
    PropertySheet sheet("Parameters of the 6. Plug-in card");
    sheet.AddPage(page);
    ShowAndShoot(sheet, frame, folder, QString::fromLatin1(name), [&] {
        if (read) {
            FillStreams();
            // Set before the refresh so that the page is refreshed in the state that follows a
            // read, with the streams already in place.
            page.State().SetReadDone();
            page.RefreshAsActivated();
            TreeCtrl& tree = page.Tab(page.CurrentOutput()).InputTree();
            const HTREEITEM root = tree.GetRootItem();
            // Opens the second and third children of the root only. The size check ends the loop
            // early on a shorter tree, and a null root skips it.
            for (size_t k = 1; root && k < 3 && k < tree.Children(root).size(); ++k)
                tree.Expand(tree.Children(root)[k], TreeExpand::Expand);
        }
        // An empty function means the shot has no extra steps. It runs after the refresh, so what
        // it builds is not overwritten by it.
        if (after) after();
        // The page's timers would talk to a card the shots have not got (the measurement and
        // the new-information check), and on a slow machine a tick can come in the middle of
        // a shot: the page shows what the shot set up, nothing more.
        for (int id : {Karte_Quad_SF_Online::kTimerId, Karte_Quad_SF_Online::kNewInfoTimer,
                       Karte_ServFilter_Online::kMeasurementTimer})
            page.KillTimer(id);
    });
}

void ServiceRoutingShots(CMainFrame& frame, const QString& folder) {
    {
        // Each shot has its own block, so its page is destroyed before the next OnlineCard call
        // clears the slot.
        OnlineCard(192);
        Karte_Quad_SF_Online page;
        ShootPage(page, frame, folder, "quad_online_before_read", false);
    }
    {
        FillTables(OnlineCard(192));
        Karte_Quad_SF_Online page;
        ShootPage(page, frame, folder, "quad_online_after_read", true, [&] {
            // tagesschau24 leaves under Das Erste HD's service ID.
            StreamInfoOf(0, 0).Service(3).SetRemap(true, 0x6D66);
            // The remap is set after ShootPage has already refreshed the page, so the trees are
            // built again to take it in.
            page.BuildInputTree(page.Tab(0), 0, false);
            page.ApplyInputTreeChecks(page.Tab(0), 0);
            page.BuildOutputTree(page.Tab(0), 0, true);
            TreeCtrl& out = page.Tab(0).OutputTree();
            for (HTREEITEM h : out.Children(out.GetRootItem())) out.Expand(h, TreeExpand::Expand);
            page.ShowNewInfoLabel(true);
        });
    }
    {
        CardDataArea& d = OnlineCard(195);
        // Written after OnlineCard has cleared the data area and before the page exists. Index 3
        // is the same output as the tab that the callback activates.
        d.bytes[RoutingLayout::Bypass(3)] = 2;
        Karte_Quad_SF_Online page;
        ShootPage(page, frame, folder, "quad_online_bypass_b2", true, [&] {
            page.Inner().SetActivePage(3);
            page.BuildOutputTree(page.Tab(3), 3, true);
        });
    }
    {
        OnlineCard(250);
        Karte_ServFilter_Online page;
        ShootPage(page, frame, folder, "servfilter_online_no_information", false);
    }
    {
        FillTables(OnlineCard(249));
        Karte_ServFilter_Online page;
        ShootPage(page, frame, folder, "servfilter_online_249_no_measurement", true);
    }
    {
        // Output A in 64-QAM, 3/4, 1/8 and 7 MHz carries 21.772 Mbit/s; its services and SI
        // come to 21.0 Mbit/s.
        FillTables(OnlineCard(252));
        // The modulation bytes go into the card record, not the data area, and must follow
        // OnlineCard, which clears that record.
        Card(kUnit, kSlot).bytes[CardRecord::kChannelA.modulation] = 0x12;
        Card(kUnit, kSlot).bytes[CardRecord::kChannelA.outputSymbolRate + 1] = 0x22;
        Karte_ServFilter_Online page;
        ShootPage(page, frame, folder, "servfilter_online_rates_orange", true, [&] {
            // Fills the PID lists for output 0, which the loop below needs for their lengths and
            // PIDs. ComputeDataRates has to wait until the counts are in.
            page.BuildPidPassLists(0);
            const uint16_t videos[] = {0x1396, 0x13FA, 0x145E, 0x14C8};
            for (int i = 0; i < 2; ++i) {
                // Element 0 holds the number of PIDs, the PIDs follow from element 1, and the
                // counts start at kPidPassCounts. PID 1 + k and count kPidPassCounts + k belong
                // together.
                uint16_t* list = PidPassList[i];
                for (int k = 0; k < list[0]; ++k) {
                    const uint16_t pid = list[1 + k];
                    const bool video =
                        std::find(std::begin(videos), std::end(videos), pid) != std::end(videos);
                    // The cast cuts off the fraction, so adding 0.5 rounds to the nearest count:
                    // 4.85e6 / 752 is about 6449.47 and gives 6449, 0.1e6 / 752 is about 132.98
                    // and gives 133. The four video PIDs alone make up about 19.4 Mbit/s.
                    list[kPidPassCounts + k] =
                        static_cast<uint16_t>((video ? 4.85e6 : 0.1e6) / 752 + 0.5);
                }
            }
            page.ComputeDataRates(0);
            for (int o = 0; o < 2; ++o) {
                page.FilterTab(o).measurement = 1;
                page.FilterTab(o).UpdateData(false);
            }
            page.ApplyInputTreeChecks(page.Tab(0), 0);
            page.BuildInputTree(page.Tab(0), 0, false);
            page.BuildOutputTree(page.Tab(0), 0, true);
        });
    }

    // Empties the shared slot, the routing state and the output selection so that shots run later
    // do not start from the last card set up here.
    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
    OnlineRoutingState{}.Reset();
    SelectedOutputTab = 0;
}

// Constructing this object at namespace scope registers the function under its name during static
// initialisation, so nothing here has to call it directly.
const GuiShotRegistration kServiceRoutingShots("service_routing", ServiceRoutingShots);

}  // namespace

}  // namespace koprana
