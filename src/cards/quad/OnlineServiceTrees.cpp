// The trees of an online service routing tab: the input's services with their check boxes,
// how the boxes are taken over into the output's view, and the output stream they give.
#include <algorithm>
#include <cstdio>

#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/quad/Karte_Quad_SF_Online.h"
#include "cards/quad/OnlineServiceRouting.h"
#include "cards/quad/TreeItemStyle.h"
#include "platform/Files.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/Windows1252.h"
#include "resources/ServiceRoutingTemplates.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr COLORREF kRed = 0x0000FF, kBlack = 0x000000;

using currentcard::Data;

// A service's line; a measured rate (bit/s) shows only beside a service that keeps its ID,
// in `unit` ("Mbps" in the input tree, "Mbs" in the output tree).
std::string ServiceText(ServiceInfo s, const char* unit = nullptr, uint64_t rate = 0) {
    char text[112];
    const std::string name = Cp1252ToUtf8(s.Name());
    if (s.Remapped())
        std::snprintf(text, sizeof text, "0x%.4X ==> 0x%.4X - %s", s.ServiceId(), s.NewServiceId(),
                      name.c_str());
    else if (unit)
        std::snprintf(text, sizeof text, "0x%.4X - %.3f %s - %s", s.ServiceId(), rate / 1e6, unit,
                      name.c_str());
    else
        std::snprintf(text, sizeof text, "0x%.4X - %s", s.ServiceId(), name.c_str());
    return text;
}

std::string RecordText(PidInfo r) {
    std::string text;
    const std::string language = r.Language();
    DescribePidEntry(language.c_str(), text, r.StreamType(), r.Pid(), r.Remapped(), r.NewPid(), 0,
                     0.0, r.CaSystemId());
    return text;
}

std::string RootText(uint16_t tsId, uint16_t onId, bool withRate = false, uint64_t rate = 0) {
    char text[64];
    if (withRate)
        std::snprintf(text, sizeof text, "TS-ID:0x%.4X   ON-ID:0x%.4X - %.3f Mbps", tsId, onId,
                      rate / 1e6);
    else
        std::snprintf(text, sizeof text, "TS-ID:0x%.4X   ON-ID:0x%.4X", tsId, onId);
    return text;
}

// Adds each PID's rate once, never the null PID's.
struct RateSum {
    std::vector<uint16_t> counted;
    uint64_t total = 0;
    void Add(PidInfo r) {
        if (r.Pid() == kNullPid ||
            std::find(counted.begin(), counted.end(), r.Pid()) != counted.end())
            return;
        counted.push_back(r.Pid());
        total += r.Rate();
    }
};

// An ECM of a selected service is held back by the output's CA selection.
void CheckEcmCaSelection(int o, int input, PidInfo r) {
    r.SetEcmBlocked(CaSelectionBlocksEcm(Data(), o, input, r.CaSystemId()));
}

bool Shown(PidInfo r) {
    return r.Selected() && !r.EcmBlocked();
}

// The service's style: mixed when a component shows otherwise than the service or is
// remapped.
void StyleService(CTreeCtrlColor& colors, ServiceInfo s) {
    bool mixed = false;
    for (int r = 0; r < s.RecordCount(); ++r)
        mixed = mixed || Shown(s.Record(r)) != s.Selected() || s.Record(r).Remapped();
    SetTreeItemStyle(colors, s.TreeItem(), s.Selected(), s.HasNewPids(), false, mixed);
}

// The entry of the PID list with `pid`, or an empty view.
int PidListIndex(PidRateBlock l, uint16_t pid) {
    for (int k = 0; k < l.Count(); ++k)
        if (l.Entry(k).Pid() == pid) return k;
    return -1;
}

}  // namespace

void Karte_Quad_SF_Online::BuildInputTree(Karte_Quad_SF_Online_Routing& tab, int o, bool rebuild) {
    if (!tab.HasHandle()) return;
    TreeCtrl& tree = tab.InputTree();
    CTreeCtrlColor& colors = tab.inputTree;
    const StreamInfoBlock b = StreamInfoOf(o, tab.input);
    if (rebuild) tree.DeleteAllItems();
    if (!b.Decoded()) {
        b.SetTreeItem(0);
        // The service filter says so, without check boxes until information arrives.
        if (ServiceFilter() && rebuild) {
            tree.SetCheckBoxes(false);
            const HTREEITEM none = tree.InsertItem("No stream informations present!");
            colors.SetItemColor(none, kRed);
        }
        return;
    }
    if (ServiceFilter() && rebuild) tree.SetCheckBoxes(true);
    HTREEITEM root = b.TreeItem();
    const std::string rootText = RootText(b.TsId(), b.OnId(), ratesShown_, b.Rate());
    if (rebuild || root == 0) {
        root = tree.InsertItem(rootText);
        b.SetTreeItem(root);
    } else {
        tree.SetItemText(root, rootText);
    }
    tree.SetCheck(root, b.Selected());
    SetTreeItemStyle(colors, root, b.Selected(), false, false, false);
    for (int s = 0; s < b.ServiceCount(); ++s) {
        const ServiceInfo service = b.Service(s);
        HTREEITEM item = service.TreeItem();
        const std::string text =
            ServiceText(service, ratesShown_ ? "Mbps" : nullptr, service.Rate());
        if (rebuild) {
            item = tree.InsertItem(text, root);
            service.SetTreeItem(item);
        } else {
            tree.SetItemText(item, text);
        }
        tree.SetCheck(item, service.Selected());
        for (int r = 0; r < service.RecordCount(); ++r) {
            const PidInfo rec = service.Record(r);
            HTREEITEM ri = rec.TreeItem();
            if (rebuild) {
                ri = tree.InsertItem(RecordText(rec), item);
                rec.SetTreeItem(ri);
            } else {
                tree.SetItemText(ri, RecordText(rec));
            }
            if (rec.StreamType() == kStreamEcm && service.Selected())
                CheckEcmCaSelection(o, tab.input, rec);
            tree.SetCheck(ri, Shown(rec));
            SetTreeItemStyle(colors, ri, Shown(rec), rec.IsNew(), false, false);
        }
        StyleService(colors, service);
    }
    if (rebuild) {
        tree.Expand(root, TreeExpand::Expand);
        tab.applyRequest = true;
    }
}

void Karte_Quad_SF_Online::ApplyInputTreeChecks(Karte_Quad_SF_Online_Routing& tab, int o) {
    if (!tab.HasHandle()) return;
    TreeCtrl& tree = tab.InputTree();
    CTreeCtrlColor& colors = tab.inputTree;
    const int in = tab.input;
    const StreamInfoBlock b = StreamInfoOf(o, in);
    const PidRateBlock l = PidRatesOf(o, in);
    const HTREEITEM rootItem = b.TreeItem();
    if (rootItem == 0 || !b.Decoded()) return;
    CardDataArea& d = Data();

    // 1. The root, and the output's identification unless it is entered by hand.
    const bool root = tree.GetCheck(rootItem);
    const size_t id = RoutingLayout::OutputId(o);
    if (d.I32(id) == 0) {
        d.SetU16(id + 4, b.TsId());
        d.SetU16(id + 6, b.OnId());
    }
    const bool rootChanged = root != b.Selected();
    if (rootChanged) b.SetSelected(root);
    SetTreeItemStyle(colors, rootItem, true, false, false, false);

    for (int k = 0; k < b.ServiceCount(); ++k) {
        const ServiceInfo s = b.Service(k);
        const HTREEITEM si = s.TreeItem();
        if (si == 0) continue;
        // 2. The service's box.
        bool v = root;
        if (rootChanged) {
            tree.SetCheck(si, root);
        } else {
            v = tree.GetCheck(si);
            std::vector<uint16_t> remapped;
            for (int r = 0; r < s.RecordCount(); ++r)
                if (s.Record(r).Remapped()) remapped.push_back(s.Record(r).Pid());
            if (s.Selected() && !v && !remapped.empty() &&
                MessageBox(this, "Delete PID-Remappings set for this service?", "PID-Remapping",
                           MB_YESNO | MB_ICONQUESTION) == IDYES) {
                for (uint16_t pid : remapped)
                    if (const int e = PidListIndex(l, pid); e >= 0)
                        l.Entry(e).SetRemap(false, l.Entry(e).NewPid());
                // The remappings go from the output's table too, or the next activation
                // would bring them back.
                RemovePidRemaps(d, o, remapped);
            }
        }
        const bool serviceChanged = v != s.Selected();
        s.SetSelected(v);
        // 3. A deselected service leaves with its own ID again.
        if (!v && s.Remapped()) {
            s.SetRemap(false, s.NewServiceId());
            tree.SetItemText(si, ServiceText(s));
        }
        // 4. The components follow their service.
        for (int r = 0; r < s.RecordCount(); ++r) {
            const PidInfo rec = s.Record(r);
            const HTREEITEM ri = rec.TreeItem();
            if (ri == 0) continue;
            // Only a box the person changed counts: an ECM held back by the CA selection
            // shows clear under a selected service without anyone touching it.
            if (!rootChanged && !serviceChanged && tree.GetCheck(ri) != Shown(rec)) {
                MessageBox(this, "This card type cannot drop or pass parts of services!",
                           "Information", MB_OK | MB_ICONINFORMATION);
            } else if (rec.StreamType() == kStreamEcm && v) {
                CheckEcmCaSelection(o, in, rec);
            }
            rec.SetSelected(v);
            tree.SetCheck(ri, Shown(rec));
            if (!v && rec.Remapped()) {
                rec.SetRemap(false, rec.NewPid());
                tree.SetItemText(ri, RecordText(rec));
            } else if (v) {
                const int e = PidListIndex(l, rec.Pid());
                if (e >= 0 && l.Entry(e).Remapped()) {
                    rec.SetRemap(true, l.Entry(e).NewPid());
                    tree.SetItemText(ri, RecordText(rec));
                }
            }
            SetTreeItemStyle(colors, ri, Shown(rec), rec.IsNew(), false, false);
        }
        StyleService(colors, s);
    }
    // 5. The PID list follows the root.
    if (rootChanged)
        for (int e = 0; e < l.Count(); ++e) l.Entry(e).SetSelected(root);
}

void Karte_Quad_SF_Online::BuildOutputTree(Karte_Quad_SF_Online_Routing& tab, int o, bool rebuild) {
    if (!tab.HasHandle()) return;
    TreeCtrl& tree = tab.OutputTree();
    CTreeCtrlColor& colors = tab.outputTree;
    // 1. A bypassed output carries its input unchanged.
    if (const int bypass = Bypass(o); bypass >= 1 && bypass <= 4) {
        tree.DeleteAllItems();
        char text[24];
        std::snprintf(text, sizeof text, "Bypass: Input %X", bypass + 9);
        const HTREEITEM h = tree.InsertItem(text);
        colors.SetItemColor(h, kBlack);
        colors.SetItemBold(h, true);
        return;
    }
    // 2. Nothing before a read.
    if (!state_.ReadDone()) return;
    CardDataArea& d = Data();
    const size_t id = RoutingLayout::OutputId(o);
    HTREEITEM root = tree.GetRootItem();
    if (rebuild || root == 0) {
        tree.DeleteAllItems();
        root = tree.InsertItem(RootText(d.U16(id + 4), d.U16(id + 6)));
        colors.SetItemColor(root, kBlack);
        colors.SetItemBold(root, true);
        outputServices_.clear();
    }
    // 3. The selected services of the output's own input: the copy's other inputs may hold
    // another output's selection (the CAM cascade copies input A's into output B's copy).
    std::vector<std::string> names;
    std::vector<OutputServiceItem> services;
    RateSum output;
    size_t shown = 0;
    for (int i = 0; i < outputs_; ++i) {
        if (i != o) continue;
        const StreamInfoBlock b = StreamInfoOf(o, i);
        for (int k = 0; k < b.ServiceCount(); ++k) {
            const ServiceInfo s = b.Service(k);
            if (!s.Selected()) continue;
            names.push_back(s.Name());
            RateSum service;
            for (int r = 0; r < s.RecordCount(); ++r) {
                if (!Shown(s.Record(r))) continue;
                service.Add(s.Record(r));
                output.Add(s.Record(r));
            }
            const std::string text = ServiceText(s, ratesShown_ ? "Mbs" : nullptr, service.total);
            HTREEITEM item = 0;
            if (rebuild || shown >= outputServices_.size()) {
                item = tree.InsertItem(text, root);
                for (int r = 0; r < s.RecordCount(); ++r) {
                    const PidInfo rec = s.Record(r);
                    if (!Shown(rec)) continue;
                    const HTREEITEM ri = tree.InsertItem(RecordText(rec), item);
                    colors.SetItemColor(ri, kBlack);
                }
            } else {
                item = outputServices_[shown].item;
                tree.SetItemText(item, text);
            }
            colors.SetItemBold(item, true);
            services.push_back({s.Remapped() ? s.NewServiceId() : s.ServiceId(), false, item});
            ++shown;
        }
    }
    const uint64_t rate = output.total + siRate_;
    tree.SetItemText(root, RootText(d.U16(id + 4), d.U16(id + 6), ratesShown_, rate));
    // Every rebuild after a read names what the output carries now.
    if (rebuild) SetOutputProgramNames(o, names);
    // 4. A service ID that leaves the output twice is red.
    for (OutputServiceItem& a : services) {
        for (const OutputServiceItem& other : services)
            if (&a != &other && a.serviceId == other.serviceId) a.duplicate = true;
        colors.SetItemColor(a.item, a.duplicate ? kRed : kBlack);
    }
    outputServices_ = std::move(services);
    // 5.
    tree.Expand(root, TreeExpand::Expand);
    ShowCapacity(tab, o, rate);
}

void Karte_Quad_SF_Online::ExportStreamInformation() {
    std::string& last = LastExportPath();
    FileDialogSpec spec;
    spec.save = true;
    spec.filter = "StreamInfo-Dateien (*.txt)|*.txt||";
    spec.defaultExt = "txt";
    if (last.empty()) {
        spec.initialDir = !ProjectDir.empty() ? ProjectDir : ProgramDir;
        spec.initialName = "*.txt";
    } else {
        const size_t slash = last.find_last_of('/');
        spec.initialDir = slash == std::string::npos ? "" : last.substr(0, slash);
        spec.initialName = slash == std::string::npos ? last : last.substr(slash + 1);
    }
    const std::optional<std::string> chosen = Host().ChooseFile(this, spec);
    if (!chosen) return;
    last = *chosen;
    if (!WriteStreamInfoExport(*chosen, StreamInfoExportText()))
        MessageBox(this, "Exportdatei kann nicht geöffnet werden!", "Information", MB_OK);
}

}  // namespace koprana
