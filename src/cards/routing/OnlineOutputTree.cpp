// The output stream tree of an online routing tab: what the output will carry, its
// conflicts, and while rates are measured its total against the channel's capacity.
#include <algorithm>
#include <cstdio>

#include "cards/common/CurrentCard.h"
#include "cards/common/IdentifierTexts.h"
#include "cards/routing/CapacityLabels.h"
#include "cards/routing/Karte_Router_Online.h"
#include "cards/routing/OnlineRoutingTables.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "project/Windows1252.h"
#include "resources/OnlineRoutingTemplates.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint16_t kBuffersSiPsi = 0x10, kBuffersEit = 0x20, kBuffersNit = 0x40;
// The inputs are 0 to 3, so this value can't be mistaken for one of them.
constexpr int kCardMade = 5;  // the source "X": the card builds the table itself
// A COLORREF holds red in its lowest byte, so 0x0000FF is red and not blue.
constexpr COLORREF kRed = 0x0000FF, kBlack = 0x000000;

using currentcard::Data;
uint16_t SiWord(int o, size_t off) {
    return SiConfigurationOf(Data(), o).Word(off);
}
double Mbps(uint64_t bits) {
    return static_cast<double>(bits) / 1e6;
}

// Formats in two passes: the first measures the length, the second writes. The size passed is one
// more than the text's, since snprintf also writes the closing zero, which falls on the string's
// own terminator. A format error gives an empty text. Strings must be passed as c_str().
template <class... Args>
std::string Text(const char* format, Args... args) {
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// Input 0 gives 'A' and input 3 gives 'D'.
char SourceLetter(int source) {
    return source == kCardMade ? 'X' : static_cast<char>('A' + source);
}

// What the tree should show: a line with its look and the lines under it.
struct Line {
    std::string text;
    COLORREF color = kBlack;
    bool bold = false;
    std::vector<Line> children;
};

// Compares the number of lines at each level, not their texts. A renamed service therefore still
// counts as the same shape, while an added PID doesn't.
bool SameShape(const TreeCtrl& tree, HTREEITEM parent, const std::vector<Line>& lines) {
    const std::vector<HTREEITEM>& items = tree.Children(parent);
    if (items.size() != lines.size()) return false;
    for (size_t k = 0; k < lines.size(); ++k)
        if (!SameShape(tree, items[k], lines[k].children)) return false;
    return true;
}

void Look(CTreeCtrlColor& colors, HTREEITEM h, const Line& line) {
    colors.SetItemBold(h, line.bold);
    colors.SetItemColor(h, line.color);
}

// A line goes in before its children, because they need its handle as their parent.
void Insert(TreeCtrl& tree, CTreeCtrlColor& colors, HTREEITEM parent,
            const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        const HTREEITEM h = tree.InsertItem(line.text, parent);
        Look(colors, h, line);
        Insert(tree, colors, h, line.children);
    }
}

// Texts and looks only, so that what a person expanded or scrolled to stays.
void Update(TreeCtrl& tree, CTreeCtrlColor& colors, HTREEITEM parent,
            const std::vector<Line>& lines) {
    // Relies on SameShape having held for these lines: the items are indexed by line number with
    // no check of their own.
    const std::vector<HTREEITEM> items = tree.Children(parent);
    for (size_t k = 0; k < lines.size(); ++k) {
        if (tree.GetItemText(items[k]) != lines[k].text) tree.SetItemText(items[k], lines[k].text);
        Look(colors, items[k], lines[k]);
        Update(tree, colors, items[k], lines[k].children);
    }
}

// Shows `lines` as the tree's top level: inserted anew on a rebuild (or when the items no
// longer match what is to be shown), otherwise updated in place.
void Show(TreeCtrl& tree, CTreeCtrlColor& colors, const std::vector<Line>& lines, bool rebuild) {
    if (rebuild || !SameShape(tree, TVI_ROOT, lines)) {
        tree.DeleteAllItems();
        Insert(tree, colors, TVI_ROOT, lines);
    } else {
        Update(tree, colors, TVI_ROOT, lines);
    }
}

}  // namespace

double OutputCapacityMbps(const CardDataArea& d, const CardRecord& record, int o) {
    if (o >= 2)
        return static_cast<uint32_t>(d.I32(CardDataArea::OutputFlagsOffset(o) + 4)) / 1000.0;
    // The symbol rate's four packed digits in kBd; two bits per symbol for QPSK, else the
    // modulation nibble + 3 (16 to 256 QAM).
    const uint16_t word = record.OutputSymbolRate(o);
    // Each hex digit is one decimal digit, so the word 0x6875 reads as 6875 kBd.
    const int kbaud = ((word >> 12) & 0xF) * 1000 + ((word >> 8) & 0xF) * 100 +
                      ((word >> 4) & 0xF) * 10 + (word & 0xF);
    const int nibble = record.Modulation(o);
    // Nibble 1 gives 4 bits (16 QAM) and nibble 5 gives 8 bits (256 QAM).
    const int bits = nibble == 0 ? 2 : nibble + 3;
    return kbaud * 188.0 / 204.0 * bits / 1000.0;
}

// Fills outputPids_[o] with what the output will carry, sorted by the PID it has there. The first
// pass lists the passed and remapped PIDs and notes the rates of the tables, the second adds the
// tables themselves. PIDs that collide stay in the list as doubles, since BuildOutputStreamTree
// finds the conflicts by them.
void Karte_Router_Online::CollectOutputPids(int o) {
    const OutputView view{o};
    int whole = -1;  // the last input passed whole
    for (int i = 0; i < 4; ++i)
        if (view.Info(i).Selected()) whole = i;
    const uint16_t flags = SiWord(o, SiConfiguration::kFlags);
    // The NIT is configured once, with output 0, so its switch, source and PID are read there
    // whichever output is being collected.
    const uint16_t flagsA = SiWord(0, SiConfiguration::kFlags);
    std::vector<OutputPidEntry>& list = outputPids_[o];
    list.clear();

    // The SI/PSI tables the output buffers or makes, by PID.
    enum Table { Pat, Cat, Nit, Sdt, Eit, Tdt, kTables };
    struct Made {
        uint16_t pid;
        bool on;
        uint16_t source;
        size_t pidWord;  // the configured PID in the SI configuration (0: none)
        int configOutput;
    };
    // The rows must stand in the order of the enum, because `made` and `tableRate` are indexed by
    // it.
    const Made made[kTables] = {
        {0, (flags & kBuffersSiPsi) != 0, SiWord(o, SiConfiguration::kPatSource), 0, o},
        {1, (flags & kBuffersSiPsi) != 0, SiWord(o, SiConfiguration::kCatSource),
         SiConfiguration::kCatPid, o},
        {16, (flagsA & kBuffersNit) != 0, SiWord(0, SiConfiguration::kNitSource),
         SiConfiguration::kNitPid, 0},
        {17, (flags & kBuffersSiPsi) != 0, SiWord(o, SiConfiguration::kSdtActualSource),
         SiConfiguration::kSdtActualPid, o},
        {18, (flags & kBuffersEit) != 0, SiWord(o, SiConfiguration::kEitActualSource),
         SiConfiguration::kEitActualPid, o},
        {20, true, SiWord(o, SiConfiguration::kTdtSource), 0, o},
    };
    // Gives the table on this PID, or -1. A table that is switched off gives -1 too, and its PID
    // is then treated like an ordinary one.
    auto tableOf = [&](uint16_t pid) {
        for (int t = 0; t < kTables; ++t)
            if (made[t].pid == pid && made[t].on) return t;
        return -1;
    };
    // -1 means that no input has supplied a rate yet, which keeps a measured rate of 0 apart from
    // a missing one.
    int64_t tableRate[kTables];
    std::fill(std::begin(tableRate), std::end(tableRate), -1);
    for (int i = 0; i < 4; ++i) {
        const PidRateBlock l = view.Pids(i);
        for (int k = 0; k < l.Count(); ++k) {
            const PidInfo e = l.Entry(k);
            const int t = tableOf(e.Pid());
            if (t >= 0) {
                const int named = SourceInputOf(made[t].source);
                // "auto" takes the tables of the input passed whole, except the NIT and
                // the TDT, which come only from the input named.
                const bool byDefault =
                    (made[t].source & 7) == 0 && i == whole && t != Nit && t != Tdt;
                // This happens before the check for passed entries, so a table's rate is found
                // even where its PID isn't passed itself.
                if (named == i || byDefault) tableRate[t] = e.Rate();
            }
            if (!(e.Passed() || e.Remapped()) || e.Pid() == kNullPid) continue;
            // A passed table PID gets no entry of its own here, as the second pass adds the table
            // once. It just lends its rate: always for the TDT, for the others if none was found
            // so far.
            if (t >= 0 && !e.Remapped()) {
                if (t == Tdt || tableRate[t] < 0) tableRate[t] = e.Rate();
                continue;
            }
            // The first field is the PID on the output. PID 0x100 remapped to 0x200 is listed as
            // 0x200, with 0x100 kept as the original, so that conflicts are judged by what leaves
            // the card.
            list.push_back(
                {e.Remapped() ? e.NewPid() : e.Pid(), i, e.Remapped(), e.Pid(), e.Rate(), 0});
        }
    }
    // The tables the output carries itself; an entry remapped onto a table's PID becomes it.
    for (const int t : {Pat, Cat, Nit, Tdt, Sdt, Eit}) {
        const Made& m = made[t];
        if (!m.on) continue;
        const int named = SourceInputOf(m.source);
        // The NIT counts as made by the card when its source names no input, the other tables when
        // the low three bits of the source are 0.
        const bool cardMade = t == Nit ? named < 0 : (m.source & 7) == 0;
        const uint16_t configured = m.pidWord ? SiWord(m.configOutput, m.pidWord) : m.pid;
        // A table counts as remapped when its configured PID differs from the standard one. An SDT
        // taken from an input with 0x30 configured is listed as PID 17 with the original 0x30.
        // Apart from the NIT, a table the card makes itself is never shown as remapped.
        const bool remapped = m.pidWord && (t == Nit || !cardMade) && configured != m.pid;
        const uint32_t rate = tableRate[t] < 0 ? 0 : static_cast<uint32_t>(tableRate[t]);
        const OutputPidEntry entry{m.pid,    cardMade || named < 0 ? kCardMade : named,
                                   remapped, remapped ? configured : m.pid,
                                   rate,     0};
        // The first entry on the table's PID is replaced by the table. If two inputs remap a PID
        // onto 17, the second stays in the list and shows up as a conflict.
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const OutputPidEntry& x) { return x.pid == m.pid; });
        if (it != list.end())
            *it = entry;
        else
            list.push_back(entry);
    }
    // A stable sort keeps entries with the same PID in the order they were added.
    std::stable_sort(
        list.begin(), list.end(),
        [](const OutputPidEntry& a, const OutputPidEntry& b) { return a.pid < b.pid; });
}

// Builds the wanted lines first and hands them to Show, then stores the tree's handles in the PID
// and service entries and sets the conflict label, the capacity and the warning. Both views go
// through the PIDs and the services, because the label and the total need both. The view mode
// decides which of them become lines.
void Karte_Router_Online::BuildOutputStreamTree(Karte_Router_Online_Routing& tab, int o,
                                                bool rebuild) {
    if (!tab.HasHandle()) return;
    TreeCtrl& tree = tab.OutputTree();
    CTreeCtrlColor& colors = tab.outputTree;
    const OutputView view{o};
    SyncPidListWithServices(1, view);
    const CapacityControls capacity{IDC_ORT_ALLOWED, IDC_ORT_RESERVE, IDC_ORT_OVERFLOW,
                                    tab.allowedLabel, tab.reserveLabel};
    // %X prints 10 to 13 as A to D, so input 0 appears as "Input A". This comes before the check
    // for a finished read, since a bypass shows nothing from the tables.
    if (const int bypassed = BypassedInput(o); bypassed >= 0) {
        Line root{Text("Bypass: Input %X", bypassed + 10), kBlack, true, {}};
        Show(tree, colors, {root}, true);
        tab.GetDlgItem(IDC_ORT_CONFLICT)->ShowWindow(SW_HIDE);
        HideCapacity(tab, capacity);
        return;
    }
    if (!state_.ReadDone()) return;
    CardDataArea& d = Data();
    const size_t id = RoutingLayout::OutputId(o);
    Line root{Text("TS-ID:0x%.4X   ON-ID:0x%.4X", d.U16(id + 4), d.U16(id + 6)), kBlack, true, {}};

    // The PIDs of the output and their conflicts: neighbours in the sorted list.
    CollectOutputPids(o);
    std::vector<OutputPidEntry>& list = outputPids_[o];
    const bool pidView = tab.viewMode == 0;
    const bool rates = ratesAvailable_;
    // PID lines show their rate whenever rates exist. The totals of the services and of the root
    // wait for an update without a rebuild.
    const bool rateTotals = rates && !rebuild;
    uint64_t total = 0;
    std::vector<uint16_t> conflicts;
    bool doubledTables = false;
    size_t firstConflictLine = SIZE_MAX;
    for (size_t k = 0; k < list.size(); ++k) {
        const OutputPidEntry& e = list[k];
        // Null packets get no line, no share of the total and no conflict. The loop that stores
        // the handles below must skip the same entries, or the handles would shift.
        if (e.pid == kNullPid) continue;
        total += e.rate;
        const char letter = SourceLetter(e.source);
        std::string text;
        if (e.remapped)
            text = rates ? Text("[%c] PID (0x%.4X - %.3f Mbs) - Orig. PID (0x%.4X)", letter, e.pid,
                                Mbps(e.rate), e.originalPid)
                         : Text("[%c] PID (0x%.4X) - Original PID (0x%.4X)", letter, e.pid,
                                e.originalPid);
        else
            text = rates ? Text("[%c] PID (0x%.4X - %.3f Mbs)", letter, e.pid, Mbps(e.rate))
                         : Text("[%c] PID (0x%.4X)", letter, e.pid);
        // In the sorted list equal PIDs are neighbours, so looking one entry back and one ahead is
        // enough: in 0x100, 0x100, 0x101 the first two conflict.
        const bool conflict = (k > 0 && list[k - 1].pid == e.pid) ||
                              (k + 1 < list.size() && list[k + 1].pid == e.pid);
        if (conflict && std::find(conflicts.begin(), conflicts.end(), e.pid) == conflicts.end()) {
            conflicts.push_back(e.pid);
            // PIDs 0, 1 and 16 to 18 carry PAT, CAT, NIT, SDT and EIT. Two sources on one of them
            // lead to the warning at the end.
            if (e.pid <= 1 || (e.pid >= 16 && e.pid <= 18)) doubledTables = true;
        }
        if (!pidView) continue;
        // Taken before the line is added, so the number of children is the index this line will
        // get.
        if (conflict && firstConflictLine == SIZE_MAX) firstConflictLine = root.children.size();
        root.children.push_back({text, conflict ? kRed : kBlack, true, {}});
    }
    auto isConflict = [&](uint16_t pid) {
        return std::find(conflicts.begin(), conflicts.end(), pid) != conflicts.end();
    };

    // The services of the output, input by input.
    outputServices_.clear();
    bool conflictInService = false;
    CardRecord& record = Card(CurrentUnit, CurrentCard);
    int names = 0;
    for (int i = 0; i < 4; ++i) {
        const StreamInfoBlock b = view.Info(i);
        for (int k = 0; k < b.ServiceCount(); ++k) {
            const ServiceInfo s = b.Service(k);
            if (!s.Selected()) continue;
            // Outputs A and B name their first nine services in the card record.
            if (o < 2 && names < static_cast<int>(CardRecord::kProgramNames) && !s.Name().empty()) {
                // The old names are cleared when the first named service turns up. An output
                // without one keeps the names it had, and one with fewer services than before
                // keeps no stale names.
                if (names == 0)
                    for (int n = 0; n < static_cast<int>(CardRecord::kProgramNames); ++n)
                        record.SetProgramName(o, n, "");
                record.SetProgramName(o, names++, s.Name().substr(0, 20));
            }
            // The service ID as the output will carry it. Conflicts are judged by it and not by
            // the ID on the input.
            OutputServiceEntry entry{s.Remapped() ? s.NewServiceId() : s.ServiceId(), false, false,
                                     0};
            // Several records of a service can name the same PID, as when the PCR travels with the
            // video. Its rate must enter the service's sum once.
            std::vector<uint16_t> counted;
            uint64_t serviceRate = 0;
            Line line;
            for (int r = 0; r < s.RecordCount(); ++r) {
                const PidInfo rec = s.Record(r);
                if (!rec.Passed()) continue;
                // The conflict list holds PIDs of the output, so a remapped record has to be
                // looked up by its new PID.
                const uint16_t out = rec.Remapped() ? rec.NewPid() : rec.Pid();
                std::string text;
                DescribePidEntry(nullptr, text, rec.StreamType(), rec.Pid(), rec.Remapped(),
                                 rec.NewPid(), rates, Mbps(rec.Rate()), rec.CaSystemId());
                const bool red = isConflict(out);
                if (red) {
                    entry.pidConflict = true;
                    conflictInService = true;
                }
                line.children.push_back({text, red ? kRed : kBlack, false, {}});
                if (rec.Pid() != kNullPid &&
                    std::find(counted.begin(), counted.end(), rec.Pid()) == counted.end()) {
                    counted.push_back(rec.Pid());
                    serviceRate += rec.Rate();
                }
            }
            const char letter = static_cast<char>('A' + i);
            const std::string name = Cp1252ToUtf8(s.Name());
            if (s.Remapped())
                line.text = rateTotals ? Text("[%c] - 0x%.4X ==> 0x%.4X - %.3f Mbs - %s", letter,
                                              s.ServiceId(), s.NewServiceId(), Mbps(serviceRate),
                                              name.c_str())
                                       : Text("[%c] - 0x%.4X ==> 0x%.4X - %s", letter,
                                              s.ServiceId(), s.NewServiceId(), name.c_str());
            else
                line.text = rateTotals
                                ? Text("[%c] - 0x%.4X - %.3f Mbs - %s", letter, s.ServiceId(),
                                       Mbps(serviceRate), name.c_str())
                                : Text("[%c] - 0x%.4X - %s", letter, s.ServiceId(), name.c_str());
            line.bold = true;
            // In the service view a line and an entry are added together, so line k belongs to
            // outputServices_[k]. The colouring and the handles below depend on that.
            if (!pidView) root.children.push_back(std::move(line));
            outputServices_.push_back(entry);
        }
    }
    bool serviceConflict = false;
    for (size_t k = 0; k < outputServices_.size(); ++k) {
        OutputServiceEntry& a = outputServices_[k];
        // Comparing addresses keeps an entry from conflicting with itself. Both partners are
        // marked, as each gets its turn as `a`.
        for (const OutputServiceEntry& b : outputServices_)
            if (&a != &b && a.serviceId == b.serviceId) a.serviceConflict = true;
        serviceConflict = serviceConflict || a.serviceConflict;
        if (!pidView) root.children[k].color = a.serviceConflict || a.pidConflict ? kRed : kBlack;
    }
    if (rateTotals)
        root.text = Text("TS-ID:0x%.4X   ON-ID:0x%.4X - %.3f Mbps", d.U16(id + 4), d.U16(id + 6),
                         Mbps(total));

    // An empty service view keeps no root.
    std::vector<Line> top;
    // The root is moved away here, so its text and its children's colours must be final by now.
    if (pidView || !outputServices_.empty()) top.push_back(std::move(root));
    Show(tree, colors, top, rebuild);
    // The handles are read after Show, because a rebuild deletes the old items and makes new ones.
    if (const HTREEITEM r = tree.GetRootItem()) {
        const std::vector<HTREEITEM>& items = tree.Children(r);
        if (pidView) {
            // Counts lines apart from entries: with a null PID in the list the two numbers differ.
            size_t line = 0;
            for (OutputPidEntry& e : list)
                if (e.pid != kNullPid) e.item = items[line++];
            if (firstConflictLine != SIZE_MAX) tree.EnsureVisible(items[firstConflictLine]);
        } else {
            for (size_t k = 0; k < outputServices_.size(); ++k) outputServices_[k].item = items[k];
        }
    }

    // The conflict label.
    Control* label = tab.GetDlgItem(IDC_ORT_CONFLICT);
    // A service conflict takes precedence, so PID conflicts aren't named while one exists.
    if (serviceConflict) {
        tab.conflictLabel.SetText(">>> SID-Conflict! <<<");
        label->ShowWindow(SW_SHOW);
    } else if (!conflicts.empty()) {
        // In the service view a PID conflict may touch no service, for instance a doubled table.
        // No line is then red, so the text points to the PID view.
        tab.conflictLabel.SetText(conflictInService || pidView
                                      ? ">>> PID-Conflict! <<<"
                                      : ">>> PID-Conflict!! <<<\n(see PID-View)");
        label->ShowWindow(SW_SHOW);
    } else {
        label->ShowWindow(SW_HIDE);
    }
    if (tree.GetRootItem()) tree.Expand(tree.GetRootItem(), TreeExpand::Expand);

    // The capacity while rates are measured.
    if (!ratesAvailable_)
        HideCapacity(tab, capacity);
    else
        ShowCapacity(tab, capacity, OutputCapacityMbps(d, record, o), Mbps(total),
                     !(o >= 2 && !pidView && outputServices_.empty()));

    // Doubled SI/PSI tables, once per arming.
    if (doubledTables && tab.doubleTableWarningArmed) {
        // Lowered before the box opens: if this method runs again while the box is up, it doesn't
        // open a second one.
        tab.doubleTableWarningArmed = false;
        MessageBox(this,
                   "Attention, there are double SI-/PSI-Tables in the output stream!\n\nPlease "
                   "check the SI-/PSI-Konfiguration in the TSR-Configuration!",
                   "TSR-Configuration error!", MB_OK | MB_ICONEXCLAMATION);
    } else if (!doubledTables) {
        // Once the doubles are gone the warning is armed again, so a later conflict is reported
        // anew.
        tab.doubleTableWarningArmed = true;
    }
}

}  // namespace koprana
