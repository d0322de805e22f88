// The input tree of an online routing tab: what it shows of the selected input in the
// output's view, and how its check boxes are taken over into the view.
#include <cstdio>

#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/quad/TreeItemStyle.h"
#include "cards/routing/Karte_Router_Online.h"
#include "cards/routing/OnlineRoutingTables.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/Windows1252.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

using currentcard::Data;
uint16_t SiWord(int o, size_t off) {
    return SiConfigurationOf(Data(), o).Word(off);
}
// Bits of the flag word in the SI configuration. While one is set, the boxes of the PIDs it covers
// follow the configured table source and not the user's tick; see the switch in ApplyPidView.
constexpr uint16_t kBuffersSiPsi = 0x10, kBuffersEit = 0x20, kBuffersNit = 0x40;

double Mbps(uint32_t bits) {
    return bits / 1e6;
}

// The EMM entry of the input's EMM list with `pid`, or -1.
int EmmIndex(StreamInfoBlock b, uint16_t pid) {
    for (int k = 0; k < b.EmmCount(); ++k)
        if (b.EmmPid(k) == pid) return k;
    return -1;
}

bool HasEcmRecord(ServiceInfo s) {
    for (int r = 0; r < s.RecordCount(); ++r)
        if (s.Record(r).StreamType() == kStreamEcm) return true;
    return false;
}

// Decides whether EMM PIDs pass while the CAT source is 0: without a selected service that has an
// ECM record there is nothing they would be needed for.
bool SelectedServiceCarriesEcms(StreamInfoBlock b) {
    for (int s = 0; s < b.ServiceCount(); ++s)
        if (b.Service(s).Selected() && HasEcmRecord(b.Service(s))) return true;
    return false;
}

// Whether the source word of an SI/PSI table names input `in`.
bool FromInput(uint16_t source, int in) {
    return SourceInputOf(source) == in;
}

// A message or item text with one value; texts of any length.
std::string Hex4(const char* format, uint16_t value) {
    // The first call only measures the text, the second writes it. The size plus one covers the
    // terminator, which has its place behind the string's last character. A format error gives an
    // empty text.
    const int n = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

// The suffix of a PID-view line by the table the PID carries.
std::string TableSuffix(uint16_t pid) {
    switch (pid) {
        case 0: return " - PAT";
        case 1: return " - CAT";
        case 16: return " - NIT";
        case 17: return " - SDT";
        case 18: return " - EIT";
        case 20: return " - TDT";
        default: return "";
    }
}

}  // namespace

std::string InputRootText(StreamInfoBlock b, bool withRate) {
    // The buffer has room to spare: the largest 32-bit rate prints as 4294.967 Mbps.
    char text[96];
    if (withRate)
        std::snprintf(text, sizeof text, "TS-ID:0x%.4X   ON-ID:0x%.4X - %.3f Mbps", b.TsId(),
                      b.OnId(), Mbps(b.Rate()));
    else
        std::snprintf(text, sizeof text, "TS-ID:0x%.4X   ON-ID:0x%.4X", b.TsId(), b.OnId());
    return text;
}

std::string ServiceItemText(ServiceInfo s, bool forced, bool withRate) {
    char head[64];
    // With the input bypassed to the output (`forced`) the new id is left out. Otherwise service
    // 0x0065 renumbered to 0x00C9 starts with "0x0065 ==> 0x00C9".
    if (s.Remapped() && !forced)
        std::snprintf(head, sizeof head, "0x%.4X ==> 0x%.4X", s.ServiceId(), s.NewServiceId());
    else
        std::snprintf(head, sizeof head, "0x%.4X", s.ServiceId());
    std::string text = head;
    if (withRate) {
        char rate[32];
        std::snprintf(rate, sizeof rate, " - %.3f Mbps", Mbps(s.Rate()));
        text += rate;
    }
    return text + " - " + Cp1252ToUtf8(s.Name());
}

std::string PidEntryText(uint16_t pid, const std::string& suffix, bool remapped, uint16_t newPid,
                         bool withRate, double rateMbps) {
    char text[128];
    // The suffix changes sides with the remapping. PID 0x0012 at 0.25 Mbps reads "PID (0x0012 -
    // 0.250 Mbps - EIT)", but remapped to 0x0100 it reads "PID (0x0012 - EIT - 0.250 Mbps ==>
    // 0x0100)".
    if (remapped && withRate)
        std::snprintf(text, sizeof text, "PID (0x%.4X%s - %.3f Mbps ==> 0x%.4X)", pid,
                      suffix.c_str(), rateMbps, newPid);
    else if (remapped)
        std::snprintf(text, sizeof text, "PID (0x%.4X%s ==> 0x%.4X)", pid, suffix.c_str(), newPid);
    else if (withRate)
        std::snprintf(text, sizeof text, "PID (0x%.4X - %.3f Mbps%s)", pid, rateMbps,
                      suffix.c_str());
    else
        std::snprintf(text, sizeof text, "PID (0x%.4X%s)", pid, suffix.c_str());
    return text;
}

// Renews only the block mark, in both directions, and leaves the selection as it was. Callers that
// draw a box afterwards take it from Passed(), so this has to run first.
void Karte_Router_Online::CheckEcmCaSelection(int o, int input, PidInfo r) {
    r.SetEcmBlocked(CaSelectionBlocksEcm(Data(), o, input, r.CaSystemId()));
}

void Karte_Router_Online::RenewRecordText(TreeCtrl& tree, PidInfo r, bool forced) {
    // A record without a tree item isn't on display and needs no text.
    if (!r.TreeItem()) return;
    std::string text;
    const std::string language = r.Language();
    DescribePidEntry(language.c_str(), text, r.StreamType(), r.Pid(), r.Remapped() && !forced,
                     r.NewPid(), ratesAvailable_, Mbps(r.Rate()), r.CaSystemId());
    tree.SetItemText(r.TreeItem(), text);
}

// Works in two ways. A rebuild creates the items and stores their handles in the stream
// information; a refresh uses those handles to renew texts, ticks and styles. A refresh therefore
// needs an earlier rebuild of the same input in the same view.
void Karte_Router_Online::BuildInputTree(Karte_Router_Online_Routing& tab, int o, bool rebuild) {
    if (!tab.HasHandle() || tab.selectedInput < 0) return;
    TreeCtrl& tree = tab.InputTree();
    CTreeCtrlColor& colors = tab.inputTree;
    const int in = tab.selectedInput;
    const StreamInfoBlock b = StreamInfoOf(o, in);
    const PidRateBlock l = PidRatesOf(o, in);
    if (rebuild) tree.DeleteAllItems();
    bool forced = false;
    if (const int bypassed = BypassedInput(o); bypassed >= 0) {
        // With a bypass, only the bypassed input has a tree. Its items are all shown ticked
        // through `forced`, without the stored selection being changed by that.
        if (bypassed != in) {
            tree.DeleteAllItems();
            return;
        }
        forced = true;
    }
    // An input that isn't decoded has nothing to list; after a rebuild its tree stays empty.
    if (!b.Decoded()) return;
    const bool pidView = tab.viewMode == 0;
    HTREEITEM root = b.TreeItem();
    const std::string rootText = InputRootText(b, ratesAvailable_);
    if (rebuild) {
        root = tree.InsertItem(rootText);
        b.SetTreeItem(root);
    } else {
        tree.SetItemText(root, rootText);
    }
    tree.SetCheck(root, b.Selected() || forced);
    SetTreeItemStyle(colors, root, b.Selected() || forced, false, pidView, false);

    // The ECM PIDs of the selected services pass with them.
    for (int k = 0; k < l.Count(); ++k) {
        // The PID list and the services' records are separate entries for the same PID, so they
        // are matched by number. The block mark cleared here is worked out again further down in
        // the PID view.
        const PidInfo e = l.Entry(k);
        for (int s = 0; s < b.ServiceCount(); ++s) {
            const ServiceInfo service = b.Service(s);
            if (!service.Selected()) continue;
            for (int r = 0; r < service.RecordCount(); ++r) {
                const PidInfo rec = service.Record(r);
                if (rec.StreamType() == kStreamEcm && rec.Pid() == e.Pid()) {
                    e.SetSelected(true);
                    e.SetEcmBlocked(false);
                }
            }
        }
    }

    if (!pidView) {
        for (int s = 0; s < b.ServiceCount(); ++s) {
            const ServiceInfo service = b.Service(s);
            const std::string text = ServiceItemText(service, forced, ratesAvailable_);
            HTREEITEM item = service.TreeItem();
            if (rebuild) {
                item = tree.InsertItem(text, root);
                service.SetTreeItem(item);
            } else {
                tree.SetItemText(item, text);
            }
            tree.SetCheck(item, service.Selected() || forced);
            bool mixed = false;
            for (int r = 0; r < service.RecordCount(); ++r) {
                const PidInfo rec = service.Record(r);
                std::string recText;
                const std::string language = rec.Language();
                DescribePidEntry(language.c_str(), recText, rec.StreamType(), rec.Pid(),
                                 rec.Remapped() && !forced, rec.NewPid(), ratesAvailable_,
                                 Mbps(rec.Rate()), rec.CaSystemId());
                HTREEITEM ri = rec.TreeItem();
                if (rebuild) {
                    ri = tree.InsertItem(recText, item);
                    rec.SetTreeItem(ri);
                } else {
                    tree.SetItemText(ri, recText);
                }
                // Has to come before Passed() is read below, so that the tick and the mixed mark
                // follow the current CA selection.
                if (rec.StreamType() == kStreamEcm && service.Selected())
                    CheckEcmCaSelection(o, in, rec);
                const bool passed = rec.Passed() || forced;
                tree.SetCheck(ri, passed);
                SetTreeItemStyle(colors, ri, passed, rec.IsNew(), false, false);
                // One deviating record is enough: a selected service with a record that doesn't
                // pass, or with a remapped one, is shown as mixed. A bypassed input has no mixed
                // services.
                if (!forced && (rec.Passed() != service.Selected() || rec.Remapped())) mixed = true;
            }
            SetTreeItemStyle(colors, item, service.Selected() || forced, service.HasNewPids(),
                             false, mixed);
        }
    } else {
        // Runs ahead of the loop, which reads selection, type and remapping from the list entries.
        SyncPidListWithServices(1, b, l);
        const bool ecms = SelectedServiceCarriesEcms(b);
        const bool catByCard = SiWord(o, SiConfiguration::kCatSource) == 0;
        for (int k = 0; k < l.Count(); ++k) {
            const PidInfo e = l.Entry(k);
            // The null PID carries only stuffing, so it gets no item. ApplyPidView skips it in the
            // same way.
            if (e.Pid() == kNullPid) continue;
            std::string suffix;
            if (e.StreamType() == kStreamEcm) {
                suffix = Hex4(" - ECM (CAS_ID 0x%.4X", e.CaSystemId());
                CheckEcmCaSelection(o, in, e);
            } else {
                suffix = TableSuffix(e.Pid());
            }
            // An EMM text replaces the suffix chosen above.
            if (const int emm = EmmIndex(b, e.Pid()); emm >= 0) {
                suffix = Hex4(" - EMM (CAS_ID 0x%.4X", b.EmmCaSystemId(emm));
                // With CAT source 0 the EMM PIDs follow the services: they are selected as soon as
                // a selected service has an ECM record, subject to the CA selection, and dropped
                // otherwise. With any other source the stored selection stays.
                if (catByCard) {
                    if (ecms) {
                        e.SetSelected(true);
                        e.SetEcmBlocked(false);
                        CheckEcmCaSelection(o, in, e);
                    } else {
                        e.SetSelected(false);
                    }
                }
            }
            const std::string text = PidEntryText(e.Pid(), suffix, e.Remapped() && !forced,
                                                  e.NewPid(), ratesAvailable_, Mbps(e.Rate()));
            HTREEITEM item = e.TreeItem();
            if (rebuild) {
                item = tree.InsertItem(text, root);
                e.SetTreeItem(item);
            } else {
                tree.SetItemText(item, text);
            }
            // A remapped entry shows a tick even when it isn't marked as passing.
            const bool checked = e.Passed() || e.Remapped() || forced;
            tree.SetCheck(item, checked);
            const bool muted = !forced && CardMadeSiPid(Data(), o, e.Pid());
            SetTreeItemStyle(colors, item, checked, e.IsNew(), muted, false);
        }
    }
    // Only a new tree is expanded; a refresh leaves the items as the user folded them.
    if (rebuild) {
        tree.Expand(root, TreeExpand::Expand);
        tab.applyRequest = true;
    }
}

// The way back from BuildInputTree: the boxes are compared with the stored selection, and a
// difference is taken as the user's click. The root comes first because a change there overrules
// the boxes of all services below it.
void Karte_Router_Online::ApplyInputTreeChecks(Karte_Router_Online_Routing& tab, int o) {
    if (!tab.HasHandle() || tab.selectedInput < 0) return;
    TreeCtrl& tree = tab.InputTree();
    const int in = tab.selectedInput;
    if (const int bypassed = BypassedInput(o); bypassed >= 0) {
        // Boxes can't be changed during a bypass: the tick of the selected item is put back and
        // nothing is stored.
        if (bypassed == in && tree.GetSelectedItem()) tree.SetCheck(tree.GetSelectedItem(), true);
        return;
    }
    const OutputView view{o};
    const StreamInfoBlock b = view.Info(in);
    int otherRoots = 0;
    // Counts the other selected inputs; the question about the IDs below is asked only if there is
    // one.
    for (int i = 0; i < 4; ++i) otherRoots += i != in && view.Info(i).Selected();
    CardDataArea& d = Data();
    const size_t id = RoutingLayout::OutputId(o);
    const bool manual = d.I32(id) != 0;
    // Unless the output's IDs are set manually, they follow the selected inputs. The loop runs
    // upwards, so with inputs 0 and 2 selected those of input 2 remain.
    if (!manual) {
        for (int i = 0; i < 4; ++i) {
            const StreamInfoBlock other = view.Info(i);
            if (other.TreeItem() == 0 || !other.Selected()) continue;
            d.SetU16(id + 4, other.TsId());
            d.SetU16(id + 6, other.OnId());
        }
    }
    const HTREEITEM root = b.TreeItem();
    const bool pidView = tab.viewMode == 0;
    bool rootChanged = false;
    if (root != 0 && b.Decoded()) {
        if (!pidView) {
            const bool n = tree.GetCheck(root);
            if (n && !manual) {
                const uint16_t ts = d.U16(id + 4), on = d.U16(id + 6);
                bool take = true;
                // Without another selected input, or with an ON-ID of 0, the IDs are taken without
                // asking. Otherwise the question stands last in the chain, so it appears only if
                // the IDs differ and the root is the item the user is on.
                if (on != 0 && otherRoots > 0) {
                    take = (ts != b.TsId() || on != b.OnId()) && tree.GetSelectedItem() == root &&
                           MessageBox(this,
                                      "Do you want to overtake the TS-ID and ON-ID of this input?",
                                      "Information", MB_YESNO | MB_ICONQUESTION) == IDYES;
                }
                if (take) {
                    d.SetU16(id + 4, b.TsId());
                    d.SetU16(id + 6, b.OnId());
                }
            }
            if (n != b.Selected()) {
                b.SetSelected(n);
                rootChanged = true;
            }
        } else {
            // In the PID view the root's box only displays: a click on it is undone from the
            // stored value.
            tree.SetCheck(root, b.Selected());
        }
        SetTreeItemStyle(tab.inputTree, root, b.Selected(), false, pidView, false);
    }
    if (root == 0 || !b.Decoded()) return;
    if (!pidView)
        ApplyServiceView(tab, o, rootChanged, b.Selected());
    else
        ApplyPidView(tab, o);
}

// Three cases decide a record. After a change of the root everything follows the root; after a
// change of the service its records follow the service; otherwise the record's own box counts,
// except for PMT and ECM records, which stay with the service. Remappings and EMM PIDs are brought
// in line afterwards.
void Karte_Router_Online::ApplyServiceView(Karte_Router_Online_Routing& tab, int o,
                                           bool rootChanged, bool root) {
    TreeCtrl& tree = tab.InputTree();
    const int in = tab.selectedInput;
    const StreamInfoBlock b = StreamInfoOf(o, in);
    const PidRateBlock l = PidRatesOf(o, in);
    const bool catByCard = SiWord(o, SiConfiguration::kCatSource) == 0;
    bool ecms = false;
    for (int k = 0; k < b.ServiceCount(); ++k) {
        const ServiceInfo s = b.Service(k);
        const HTREEITEM si = s.TreeItem();
        if (si == 0) continue;
        bool v;
        if (rootChanged) {
            tree.SetCheck(si, root);
            v = root;
        } else {
            v = tree.GetCheck(si);
            bool remappedRecord = false;
            for (int r = 0; r < s.RecordCount(); ++r) remappedRecord |= s.Record(r).Remapped();
            // Asked while s.Selected() still holds the old state. Yes clears the remapping in the
            // PID list. After No it stays there, and the records take it up again once the service
            // is selected anew.
            if (s.Selected() && !v && remappedRecord &&
                MessageBox(this, "Delete PID-Remappings set for this service?", "PID-Remapping",
                           MB_YESNO | MB_ICONQUESTION) == IDYES) {
                for (int r = 0; r < s.RecordCount(); ++r) {
                    if (!s.Record(r).Remapped()) continue;
                    for (int e = 0; e < l.Count(); ++e)
                        if (l.Entry(e).Pid() == s.Record(r).Pid())
                            l.Entry(e).SetRemap(false, l.Entry(e).NewPid());
                }
            }
        }
        // Must be compared before the new value is stored.
        const bool serviceChanged = v != s.Selected();
        s.SetSelected(v);
        // A dropped service loses its new id. The text comes back without the rate, which the next
        // refresh of the tree adds again.
        if (!v && s.Remapped()) {
            s.SetRemap(false, 0);
            tree.SetItemText(si, ServiceItemText(s, false, false));
        }
        bool mixed = false;
        for (int r = 0; r < s.RecordCount(); ++r) {
            const PidInfo rec = s.Record(r);
            const HTREEITEM ri = rec.TreeItem();
            if (rec.StreamType() == kStreamNotRunning) {
                rec.SetSelected(v);
                tree.SetCheck(ri, v);
            } else {
                // Stays true where the code decided the value, so the box must be redrawn below.
                // It turns false only where the user's own tick was taken over.
                bool took = true;
                if (!rootChanged && !serviceChanged) {
                    const bool box = tree.GetCheck(ri);
                    if (rec.StreamType() == kStreamPmt && s.Selected() && !box) {
                        MessageBox(this, "It is not possible to drop a PMT of a service!",
                                   "Information", MB_OK | MB_ICONINFORMATION);
                        rec.SetSelected(v);
                    } else if (rec.StreamType() == kStreamEcm && s.Selected() &&
                               box != rec.Passed()) {
                        // The test above compares the box with Passed(), from which it was last
                        // drawn. A selected but blocked ECM is unticked, and comparing with
                        // Selected() would bring this message up without a click.
                        MessageBox(this,
                                   "It is not possible to pass or drop a ECM-PID of a service "
                                   "manually!\n\nPlease use the CAT-Configuration for this!",
                                   "Information", MB_OK | MB_ICONINFORMATION);
                    } else if (rec.StreamType() == kStreamPmt || rec.StreamType() == kStreamEcm) {
                        rec.SetSelected(v);
                    } else {
                        rec.SetSelected(box);
                        took = false;
                    }
                } else {
                    rec.SetSelected(v);
                }
                if (took) {
                    // An ECM of a selected service gets its block mark renewed first, and its box
                    // shows whether it passes. For the other records the box shows the selection.
                    if (rec.StreamType() == kStreamEcm && s.Selected()) {
                        CheckEcmCaSelection(o, in, rec);
                        tree.SetCheck(ri, rec.Passed());
                    } else {
                        tree.SetCheck(ri, rec.Selected());
                    }
                }
            }
            // A dropped record can't stay remapped, and its text has to lose the new PID as well.
            if (!rec.Selected() && rec.Remapped()) {
                rec.SetRemap(false, 0);
                RenewRecordText(tree, rec, false);
            }
            if (rec.Selected()) {
                // The PID list is the source of the remappings: the first remapped entry with the
                // record's PID hands over its new PID.
                for (int e = 0; e < l.Count(); ++e) {
                    if (l.Entry(e).Pid() != rec.Pid() || !l.Entry(e).Remapped()) continue;
                    rec.SetRemap(true, l.Entry(e).NewPid());
                    RenewRecordText(tree, rec, false);
                    break;
                }
            }
            SetTreeItemStyle(tab.inputTree, ri, rec.Passed(), rec.IsNew(), false, false);
            if (rec.Passed() != v || rec.Remapped()) mixed = true;
        }
        SetTreeItemStyle(tab.inputTree, si, v, s.HasNewPids(), false, mixed);
        if (catByCard && v && HasEcmRecord(s)) ecms = true;
    }
    // After a click on the root every PID entry takes its state, including those of EMM PIDs. The
    // rule that ties EMM PIDs to the services applies on passes without such a change.
    if (rootChanged) {
        for (int e = 0; e < l.Count(); ++e) l.Entry(e).SetSelected(root);
    } else if ((SiWord(o, SiConfiguration::kFlags) & kBuffersSiPsi) && catByCard) {
        for (int e = 0; e < l.Count(); ++e) {
            const PidInfo entry = l.Entry(e);
            const int emm = EmmIndex(b, entry.Pid());
            if (emm < 0) continue;
            entry.SetStreamType(kStreamEmm);
            entry.SetSelected(ecms);
            entry.SetReferenced(ecms);
            // Has to be set before the loop below, which checks the entry's CA system against the
            // CA selection.
            if (ecms) entry.SetCaSystemId(b.EmmCaSystemId(emm));
        }
    }
    for (int e = 0; e < l.Count(); ++e)
        if (l.Entry(e).StreamType() == kStreamEmm && l.Entry(e).Selected())
            CheckEcmCaSelection(o, in, l.Entry(e));
    tab.Invalidate();
}

// For each entry, `g` starts as the state of its box, may be overruled by a refusal, an answer or
// the SI configuration, and is finally written to both the box and the entry. Anything that is to
// decide a PID has to do so before that last step.
void Karte_Router_Online::ApplyPidView(Karte_Router_Online_Routing& tab, int o) {
    TreeCtrl& tree = tab.InputTree();
    const int in = tab.selectedInput;
    const StreamInfoBlock b = StreamInfoOf(o, in);
    const PidRateBlock l = PidRatesOf(o, in);
    const uint16_t flags = SiWord(o, SiConfiguration::kFlags);
    const bool catByCard = SiWord(o, SiConfiguration::kCatSource) == 0;
    const bool ecms = SelectedServiceCarriesEcms(b);
    // Reaches the record in every service that has the PID, as services may share one.
    auto recordsWith = [&](uint16_t pid, auto&& f) {
        for (int s = 0; s < b.ServiceCount(); ++s)
            for (int r = 0; r < b.Service(s).RecordCount(); ++r)
                if (b.Service(s).Record(r).Pid() == pid) f(b.Service(s), b.Service(s).Record(r));
    };
    for (int k = 0; k < l.Count(); ++k) {
        const PidInfo e = l.Entry(k);
        const HTREEITEM item = e.TreeItem();
        if (e.Pid() == kNullPid || item == 0) continue;
        if ((flags & kBuffersSiPsi) && catByCard && EmmIndex(b, e.Pid()) >= 0) {
            if (ecms) {
                CheckEcmCaSelection(o, in, e);
                // A blocked EMM isn't marked as referenced, which keeps it out of the click
                // handling and its refusals below.
                if (e.EcmBlocked()) {
                    e.SetReferenced(false);
                } else {
                    e.SetReferenced(true);
                    e.SetSelected(true);
                    e.SetStreamType(kStreamEmm);
                }
            } else {
                e.SetStreamType(kStreamEmm);
                e.SetReferenced(false);
                e.SetSelected(false);
            }
        }
        bool g = tree.GetCheck(item);
        // Only the item in pointed_ is handled as a click; other entries go on with the state of
        // their box.
        if (e.Referenced() && item == pointed_) {
            if (g && !e.Selected()) {
                recordsWith(e.Pid(), [](ServiceInfo, PidInfo r) { r.SetSelected(true); });
            } else if (!g && e.Selected()) {
                bool usedBySelected = false;
                recordsWith(e.Pid(), [&](ServiceInfo s, PidInfo r) {
                    // The entry takes over the type of its records before the refusals are chosen
                    // by it. With several records the last one counts; without one the type stays.
                    e.SetStreamType(r.StreamType());
                    usedBySelected = usedBySelected || s.Selected();
                });
                const char* refusal = nullptr;
                if (e.StreamType() == kStreamPmt)
                    refusal = "The PID (0x%04x) is a PMT of a service und could not be dropped!";
                else if (e.StreamType() == kStreamEcm)
                    refusal = "The PID (0x%04x) is a ECM of a service und could not be dropped!";
                else if (e.StreamType() == kStreamEmm && e.Referenced() && ecms)
                    refusal =
                        "The PID (0x%04x) is a EMM of a transport stream und could not be "
                        "dropped!";
                if (refusal) {
                    MessageBox(this, Hex4(refusal, e.Pid()), "Information",
                               MB_OK | MB_ICONINFORMATION);
                    // Ticks the box again at the end of the pass, as does the answer No below.
                    g = true;
                } else if (usedBySelected) {
                    const std::string question =
                        Hex4("The PID (0x%04x) is referenced by a service!\n\nSet Drop-Filter?",
                             e.Pid());
                    // Yes drops the PID from every service that lists it, along with the
                    // remapping. If only unselected services list it, the PID is dropped without a
                    // question and their records stay as they are.
                    if (MessageBox(this, question, "Information", MB_YESNO | MB_ICONQUESTION) ==
                        IDYES) {
                        recordsWith(e.Pid(), [](ServiceInfo, PidInfo r) {
                            r.SetSelected(false);
                            r.SetRemap(false, 0);
                        });
                    } else {
                        g = true;
                    }
                }
            }
        }
        bool muted = false;
        const int a = 0;  // output A keeps the NIT settings of all outputs
        switch (e.Pid()) {
            case 0:
            case 1:
            case 17:
                // Without the flag the box stays the user's choice. With it, PAT, CAT and SDT are
                // ticked for source 0 or when the source names this input. If the source names
                // input 2, the PID is unticked on the tabs of the other inputs.
                if (flags & kBuffersSiPsi) {
                    const size_t source = e.Pid() == 0   ? SiConfiguration::kPatSource
                                          : e.Pid() == 1 ? SiConfiguration::kCatSource
                                                         : SiConfiguration::kSdtActualSource;
                    const uint16_t w = SiWord(o, source);
                    g = w == 0 || FromInput(w, in);
                    muted = true;
                }
                break;
            case 18:
                if (flags & kBuffersEit) {
                    const uint16_t w = SiWord(o, SiConfiguration::kEitActualSource);
                    g = w == 0 || FromInput(w, in);
                    muted = true;
                }
                break;
            case 16:
                if (SiWord(a, SiConfiguration::kFlags) & kBuffersNit) {
                    // Both conditions are needed: a NIT taken from this input on a PID other than
                    // 16 leaves PID 16 unticked.
                    g = FromInput(SiWord(a, SiConfiguration::kNitSource), in) &&
                        SiWord(a, SiConfiguration::kNitPid) == 16;
                    muted = true;
                }
                break;
            case 20:
                // No flag is asked here: the TDT follows its configured source in every case, so a
                // click on it has no lasting effect.
                g = FromInput(SiWord(o, SiConfiguration::kTdtSource), in);
                muted = true;
                break;
            default: break;
        }
        tree.SetCheck(item, g);
        e.SetSelected(g);
        // A dropped PID loses its remapping. Its text shrinks to the bare number, such as "PID
        // (0x0100)", until the next refresh adds rate and suffix.
        if (!g && e.Remapped()) {
            e.SetRemap(false, 0);
            tree.SetItemText(item, PidEntryText(e.Pid(), "", false, 0, false, 0));
        }
        SetTreeItemStyle(tab.inputTree, item, e.Passed(), e.IsNew(), muted, false);
    }
}

}  // namespace koprana
