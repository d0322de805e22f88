// Screenshots of the online routing page of the router and the Dive R, filled as a read and
// the stored routing tables fill it, and of its remapping prompt and take-over question.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <vector>

#include "GuiCheck.h"
#include "GuiShots.h"
#include "StreamInfoFill.h"
#include "app/MainFrame.h"
#include "cards/routing/Karte_Router_Online.h"
#include "cards/routing/OnlineStreamInfo.h"
#include "project/ConfigTableCodec.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "resources/OnlineRoutingTemplates.h"
#include "toolkit/PropertySheet.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"
#include "ui/TexteingabeDlg.h"

namespace koprana {

namespace {

constexpr int kUnit = 0, kSlot = 4;

// What a read leaves: input A with three services and an EMM, input B with two.
void FillStreams() {
    ProjectTables& t = Project();
    StartShotInput(0, 0x0431);
    StartShotInput(1, 0x0441);
    const StreamInfoBlock a(t.streamInfo[0].bytes);
    PutI32(a.Data() + StreamInfoFields::kEmmCount, 1);
    PutU16(a.Data() + StreamInfoFields::kEmm, 0x1702);
    PutU16(a.Data() + StreamInfoFields::kEmm + 2, 0x0080);
    AddShotService(a, 0x6D66, "Das Erste HD",
                   {{kStreamPmt, 0x1392},
                    {kStreamPcr, 0x1396},
                    {0x1B, 0x1396},
                    {0x03, 0x1397, "deu"},
                    {0x03, 0x1398, "mis"},
                    {0x06, 0x139B, "deu"}});
    AddShotService(a, 0x6D67, "arte HD",
                   {{kStreamPmt, 0x13F6},
                    {kStreamPcr, 0x13FA},
                    {0x1B, 0x13FA},
                    {0x03, 0x13FB, "deu"},
                    {0x03, 0x13FC, "fra"}});
    AddShotService(
        a, 0x6D68, "PHOENIX HD",
        {{kStreamPmt, 0x145A}, {0x1B, 0x145E}, {0x03, 0x145F, "deu"}, {kStreamEcm, 0x1460}});
    const StreamInfoBlock b(t.streamInfo[1].bytes);
    AddShotService(b, 0x2EE3, "ZDF HD",
                   {{kStreamPmt, 0x1A90}, {0x1B, 0x1A9A}, {0x03, 0x1A9B, "deu"}});
    AddShotService(b, 0x2EF4, "3sat HD",
                   {{kStreamPmt, 0x1AF4}, {0x1B, 0x1AFE}, {0x03, 0x1AFF, "deu"}});
    const uint16_t pidsA[] = {0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014, 0x0080,
                              0x1392, 0x1396, 0x1397, 0x1398, 0x139B, 0x13F6, 0x13FA,
                              0x13FB, 0x13FC, 0x145A, 0x145E, 0x145F, 0x1460, 0x1FFF};
    const uint16_t pidsB[] = {0x0000, 0x0011, 0x0012, 0x1A90, 0x1A9A,
                              0x1A9B, 0x1AF4, 0x1AFE, 0x1AFF};
    auto fill = [&](int i, const uint16_t* pids, int n) {
        PidRateBlock l(t.pidRates[i].bytes);
        t.pidRates[i].U8(PidRateFields::kFlags) = 1;
        for (int k = 0; k < n; ++k) l.Entry(k).SetPid(pids[k]);
        l.SetStoredCount(n);
    };
    fill(0, pidsA, static_cast<int>(std::size(pidsA)));
    fill(1, pidsB, static_cast<int>(std::size(pidsB)));
    LinkPidLists();
    // A second read found a new audio PID in arte HD.
    a.Service(1).Record(4).SetNew(true);
    a.Service(1).SetHasNewPids(true);
    PidRateBlock(t.pidRates[0].bytes).Entry(15).SetNew(true);
    CopyStreamInfoToViews();
}

// The stored routing of output A: Das Erste HD whole, arte HD without its French audio,
// PHOENIX HD under a new service ID.
void FillTables(CardDataArea& d) {
    ServiceFilterTable t = ServiceFilterOf(d, 0, 0);
    t.Mode() = 0;
    t.Count() = 3;
    t.SetServiceId(0, 0x6D66);
    t.ComponentByte(0) = 0;
    t.SetServiceId(1, 0x6D67);
    t.ComponentByte(1) = 0x80 | 2;
    t.SetItemStreamType(1, 0, 0x1B);
    t.SetItemStreamType(1, 1, 0x03);
    t.SetServiceId(2, 0x6D68);
    t.ComponentByte(2) = 0;
    ServiceRemapTable r = ServiceRemapOf(d, 0, 0);
    r.Count() = 1;
    r.Set(0, 0x6D68, 0x0101);
    PidRemapTable p = PidRemapOf(d, 0, 0);
    p.Count() = 1;
    p.Set(0, 0x139B, 0x0200);
    SiConfiguration si = SiConfigurationOf(d, 0);
    si.SetWord(SiConfiguration::kFlags, 0x0010);
    si.SetWord(SiConfiguration::kTdtSource, 0x0001);  // input A
}

// Input B's two services passed whole on output o.
void PassInputB(CardDataArea& d, int o) {
    ServiceFilterTable t = ServiceFilterOf(d, o, 1);
    t.Mode() = 0;
    t.Count() = 2;
    t.SetServiceId(0, 0x2EE3);
    t.SetServiceId(1, 0x2EF4);
}

// Packet counts as the card reports them for every PID of inputs A and B: `videoMbps` for
// each video PID, 0.2 Mbit/s for every other PID but the null packets.
void CountPackets(double videoMbps) {
    const uint16_t videos[] = {0x1396, 0x13FA, 0x145E, 0x1A9A, 0x1AFE};
    for (int i = 0; i < 2; ++i) {
        const PidRateBlock l = PidRatesOf(0, i);
        uint16_t* list = PidPassList[i];
        std::fill(list, list + kPidPassSlots, 0);
        list[0] = static_cast<uint16_t>(l.Count());
        for (int k = 0; k < l.Count(); ++k) {
            const uint16_t pid = l.Entry(k).Pid();
            const bool video =
                std::find(std::begin(videos), std::end(videos), pid) != std::end(videos);
            const double mbps = pid == 0x1FFF ? 0 : video ? videoMbps : 0.2;
            list[1 + k] = pid;
            list[kPidPassCounts + k] = static_cast<uint16_t>(mbps * 1e6 / 752);
        }
    }
}

// The measurement box ticked and the counts shown, as the measurement's timer shows them.
void ShowRates(Karte_Router_Online& page, double videoMbps) {
    CountPackets(videoMbps);
    Karte_Router_Online_Routing& tab = page.Tab(page.CurrentOutput());
    tab.measurement = 1;
    tab.UpdateData(false);
    page.ShowDataRates();
    tab.OutputTree().Expand(tab.OutputTree().GetRootItem(), TreeExpand::Expand);
}

CardDataArea& OnlineCard(int type) {
    Card(kUnit, kSlot).Clear();
    Card(kUnit, kSlot).Type() = static_cast<uint8_t>(type);
    CardDataArea& d = CardData(kUnit, kSlot);
    d.Clear();
    for (int i = 0; i < 4; ++i) d.SetInputFlags(i, i < 2 ? 1 : 0);
    CurrentUnit = kUnit;
    CurrentCard = kSlot;
    SelectedOutputTab = 0;
    return d;
}

// `arrange` runs before the page is filled as on activation, `after` once it is.
void ShootPage(Karte_Router_Online& page, CMainFrame& frame, const QString& folder,
               const char* name, const std::function<void()>& arrange,
               const std::function<void()>& after = {}) {
    PropertySheet sheet("Parameters of the 5. Plug-in card");
    sheet.AddPage(page);
    // The page's timers would talk to a card the shots have not got: on a slow machine a
    // measurement turn came in the middle of a shot and waited on a device question forever.
    // Marked busy, the page keeps to its screen.
    OnlineRoutingBusy = 1;
    ShowAndShoot(sheet, frame, folder, QString::fromLatin1(name), [&] {
        FillStreams();
        page.State().SetReadDone();
        if (arrange) arrange();
        page.RefreshAsActivated();
        OnlineRoutingLastTab = page.Inner().GetActiveIndex();
        page.SetStatusText("");
        // The person opened the first two services.
        TreeCtrl& tree = page.Tab(page.CurrentOutput()).InputTree();
        const HTREEITEM root = tree.GetRootItem();
        for (size_t k = 0; root && k < 2 && k < tree.Children(root).size(); ++k)
            tree.Expand(tree.Children(root)[k], TreeExpand::Expand);
        if (after) after();
    });
    OnlineRoutingBusy = 0;
}

// The output stream tree: conflicts, the tables the card makes, and the measured rates
// against the output's capacity.
void OutputStreamShots(CMainFrame& frame, const QString& folder) {
    {
        // Input B passes 3sat HD under Das Erste HD's service ID.
        CardDataArea& d = OnlineCard(248);
        FillTables(d);
        PassInputB(d, 0);
        ServiceRemapTable r = ServiceRemapOf(d, 0, 1);
        r.Count() = 1;
        r.Set(0, 0x2EF4, 0x6D66);
        Karte_Router_Online page;
        ShootPage(page, frame, folder, "online_output_sid_conflict", {});
    }
    {
        // The card makes the PAT, CAT, SDT and TDT; both inputs pass their EIT, which the
        // output does not buffer: a PID conflict on doubled tables.
        CardDataArea& d = OnlineCard(248);
        FillTables(d);
        SiConfiguration si = SiConfigurationOf(d, 0);
        si.SetWord(SiConfiguration::kTdtSource, 0);
        si.SetWord(SiConfiguration::kCatPid, 0x0001);
        si.SetWord(SiConfiguration::kSdtActualPid, 0x0011);
        for (int i = 0; i < 2; ++i) {
            const std::vector<uint16_t> eit{0x0012};
            SetFilterMode(d, 0, i, false);
            StorePidList(d, 0, i, eit);
        }
        Karte_Router_Online page;
        ShootPage(
            page, frame, folder, "online_output_pid_conflict",
            [&] {
                page.Tab(0).viewMode = 0;
                page.Tab(0).UpdateData(false);
                // The warning is shot on its own below, not while the page is filled.
                page.Tab(0).doubleTableWarningArmed = false;
            },
            [&] {
                ShootMessageBox(folder, QStringLiteral("online_output_double_tables"),
                                [&] { page.BuildOutputStreamTree(page.Tab(0), 0, true); });
            });
    }
    // Output A at 6900 kBd in 64 QAM carries at most 38.153 Mbit/s.
    struct Rates {
        const char* name;
        double videoMbps;
    } const rates[] = {{"online_output_rates_green", 8.0},
                       {"online_output_rates_orange", 11.8},
                       {"online_output_overflow", 13.0}};
    for (const Rates& r : rates) {
        CardDataArea& d = OnlineCard(248);
        FillTables(d);
        Card(kUnit, kSlot).SetOutputSymbolRate(0, 0x6900);
        Card(kUnit, kSlot).SetModulation(0, 3);
        Karte_Router_Online page;
        ShootPage(page, frame, folder, r.name, {}, [&] { ShowRates(page, r.videoMbps); });
    }
    {
        // ASI output C at 20 Mbit/s with input B's services.
        CardDataArea& d = OnlineCard(248);
        PassInputB(d, 2);
        d.SetI32(CardDataArea::OutputFlagsOffset(2) + 4, 20000);
        Karte_Router_Online page;
        ShootPage(
            page, frame, folder, "online_output_asi_capacity",
            [&] {
                SelectedOutputTab = 2;
                page.Tab(2).selectedInput = 1;
            },
            [&] { ShowRates(page, 8.0); });
    }
}

void OnlineRoutingShots(CMainFrame& frame, const QString& folder) {
    {
        FillTables(OnlineCard(248));
        Karte_Router_Online page;
        ShootPage(page, frame, folder, "online_routing_services",
                  [&] { page.ShowNewInfoLabel(true); });
    }
    {
        FillTables(OnlineCard(248));
        Karte_Router_Online page;
        ShootPage(page, frame, folder, "online_routing_pid_view", [&] {
            Karte_Router_Online_Routing& tab = page.Tab(0);
            tab.viewMode = 0;
            tab.UpdateData(false);
        });
    }
    {
        CardDataArea& d = OnlineCard(248);
        d.bytes[RoutingLayout::Bypass(2)] = 2;
        Karte_Router_Online page;
        ShootPage(page, frame, folder, "online_routing_bypass_c", [&] {
            SelectedOutputTab = 2;
            page.Tab(2).selectedInput = 1;
        });
    }
    {
        FillTables(OnlineCard(193));
        Karte_Quad_R_Online_Sheet page;
        ShootPage(page, frame, folder, "online_routing_dive_r", {});
    }

    OutputStreamShots(frame, folder);

    TexteingabeDlg prompt;
    prompt.SetTitle("Remapping for Service-ID (0x6D68)");
    prompt.m_Prompt = "New Service-ID (hex):";
    prompt.m_Text = "0101";
    ShowAndShoot(prompt, frame, folder, QStringLiteral("online_routing_remapping_prompt"));

    std::memset(DynamicRemapList, 0, sizeof DynamicRemapList);
    for (int o = 0; o < 2; ++o) {
        PidRemapTable found(DynamicRemapList[o][o]);
        found.Count() = 3;
        for (int k = 0; k < 3; ++k)
            found.Set(k, static_cast<uint16_t>(0x1392 + 0x10 * k),
                      static_cast<uint16_t>(0x1800 + k));
    }
    int pairs = 0;
    const std::string text = DynamicRemapQuestion(pairs);
    QTimer::singleShot(200, [&folder] {
        QWidget* box = QApplication::activeModalWidget();
        GUI_EXPECT(box != nullptr, "the take-over question is open");
        if (!box) return;
        SaveScreenshot(box, folder, QStringLiteral("online_routing_dynamic_takeover"));
        if (auto* message = qobject_cast<QMessageBox*>(box))
            message->button(QMessageBox::No)->click();
    });
    MessageBox(&frame, text, "Dynamic PID-Remapping", MB_YESNO | MB_ICONQUESTION);
    std::memset(DynamicRemapList, 0, sizeof DynamicRemapList);

    Card(kUnit, kSlot).Clear();
    CardData(kUnit, kSlot).Clear();
    OnlineRoutingState{}.Reset();
    SelectedOutputTab = 0;
}

const GuiShotRegistration kOnlineRoutingShots("online_routing", OnlineRoutingShots);

}  // namespace

}  // namespace koprana
