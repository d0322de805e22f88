/*
 * Keeps the tabs' service trees, the card's routing tables and the running program in step for the
 * online routing page. Tables are loaded on activation and shown as an input tree to tick and a
 * resulting output tree; leaving the page stores the ticks and rebuilds the output trees. Between
 * the two, the timer tick does the work: it follows the selected tab, takes that tab's request
 * flags in a fixed order and then runs at most one transfer with the card. The flag busy_ keeps a
 * tick that arrives during a stream read or another transfer away from the card.
 */
#include "cards/quad/Karte_Quad_SF_Online.h"

#include <cstdio>

#include "cards/quad/OnlineServiceRouting.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"
#include "resources/ServiceRoutingTemplates.h"
#include "toolkit/TreeCtrl.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// Fields left unset keep the defaults of OnlineReadShape, so the counts of inputs and outputs are
// overridden for the service filter alone.
OnlineReadShape ReadShape(bool serviceFilter) {
    OnlineReadShape shape;
    shape.onlineMode = false;
    shape.pidLists = false;
    if (serviceFilter) {
        shape.inputs = shape.outputs = 2;
        shape.cardInfoEachAttempt = true;
    } else {
        shape.channelNames = true;
    }
    return shape;
}

int CardType() {
    return Card(CurrentUnit, CurrentCard).Type();
}

}  // namespace

// ---- Output tab ------------------------------------------------------------------------

Karte_Quad_SF_Online_Routing::Karte_Quad_SF_Online_Routing()
    : Karte_Quad_SF_Online_Routing(kQuadSfOnlineRoutingTemplate) {}

// The handlers do not look at the ticks themselves. A click or a key may have changed one, so both
// just mark the tree for the next timer tick, which reads it as a whole.
Karte_Quad_SF_Online_Routing::Karte_Quad_SF_Online_Routing(const DialogTemplate& t)
    : PropertyPage(t) {
    On(IDC_SOT_INPUT_TREE, Notify::Clicked, [this] { applyRequest = true; });
    On(IDC_SOT_INPUT_TREE, Notify::KeyDown, [this] { applyRequest = true; });
    // The output tree has no check boxes: a click only selects.
    On(IDC_SOT_OUTPUT_TREE, Notify::Clicked, [this] {
        // A click beside the items hits nothing, and the selection stays as it was.
        TreeCtrl& tree = OutputTree();
        if (const HTREEITEM h = tree.HitTest(tree.LastClickPoint())) tree.SelectItem(h);
    });
    OnCommand(Karte_Quad_SF_Online::kExportCommand, [this] { exportRequest = true; });
}

TreeCtrl& Karte_Quad_SF_Online_Routing::InputTree() const {
    return Ctrl<TreeCtrl>(IDC_SOT_INPUT_TREE);
}
TreeCtrl& Karte_Quad_SF_Online_Routing::OutputTree() const {
    return Ctrl<TreeCtrl>(IDC_SOT_OUTPUT_TREE);
}

bool Karte_Quad_SF_Online_Routing::OnInitDialog() {
    PropertyPage::OnInitDialog();
    // A tab object can outlive its window, so requests left from an earlier window are dropped
    // here.
    rebuildRequest = applyRequest = exportRequest = false;
    inputTree.SubclassDlgItem(IDC_SOT_INPUT_TREE, *this);
    outputTree.SubclassDlgItem(IDC_SOT_OUTPUT_TREE, *this);
    // These cards never pass a PID twice: the conflict label stays hidden.
    conflictLabel.SubclassDlgItem(IDC_SOT_CONFLICT, *this);
    conflictLabel.SetText(">>> PID-Conflict! <<<").SetFontBold(true).SetTextColor(0x0000FF);
    GetDlgItem(IDC_SOT_CONFLICT)->ShowWindow(SW_HIDE);
    return true;
}

Karte_ServFilter_Online_Routing::Karte_ServFilter_Online_Routing()
    : Karte_Quad_SF_Online_Routing(kServFilterOnlineRoutingTemplate) {
    On(IDC_SOT_MEASUREMENT, Notify::Clicked, [this] { measurementChanged = true; });
}

bool Karte_ServFilter_Online_Routing::OnInitDialog() {
    Karte_Quad_SF_Online_Routing::OnInitDialog();
    measurementChanged = false;
    allowedLabel.SubclassDlgItem(IDC_SOT_ALLOWED, *this);
    allowedLabel.SetFontBold(true);
    reserveLabel.SubclassDlgItem(IDC_SOT_RESERVE, *this);
    reserveLabel.SetFontBold(true);
    overflowLabel.SubclassDlgItem(IDC_SOT_OVERFLOW, *this);
    overflowLabel.SetFontBold(true).SetTextColor(0x0000FF);
    return true;
}

// ---- Page ------------------------------------------------------------------------------

Karte_Quad_SF_Online::Karte_Quad_SF_Online()
    : Karte_Quad_SF_Online(kQuadSfOnlineTemplate, Form::DiveSf) {}

// The tabs are made here, but their texts wait for OnInitDialog: a virtual TabText called from
// this constructor would still be the base version, even for the service filter.
Karte_Quad_SF_Online::Karte_Quad_SF_Online(const DialogTemplate& t, Form form)
    : PropertyPage(t), form_(form), inner_(""), state_(ReadShape(form == Form::ServiceFilter)) {
    if (form == Form::ServiceFilter) {
        for (int o = 0; o < 2; ++o) Add(std::make_unique<Karte_ServFilter_Online_Routing>());
    } else {
        for (int o = 0; o < 4; ++o) {
            auto tab = std::make_unique<Karte_Quad_SF_Online_Routing>();
            // Alt+E sends the command whose handler in the tab raises exportRequest. The service
            // filter's tabs do not get this key here.
            tab->Accelerators().push_back({'E', KeyMod::kAlt, kExportCommand});
            Add(std::move(tab));
        }
    }
    OnCommand(IDC_SO_READ, [this] { ReadButton(); });
}

Karte_Quad_SF_Online::~Karte_Quad_SF_Online() = default;

// The tab's number is its place in the order of adding. tabs_ has room for four, so a fifth call
// would write past its end.
void Karte_Quad_SF_Online::Add(std::unique_ptr<Karte_Quad_SF_Online_Routing> tab) {
    tab->input = outputs_;
    tabs_[outputs_++] = std::move(tab);
}

// Handed out by reference, so whoever exports can replace the path; all pages of the program share
// the one string.
std::string& Karte_Quad_SF_Online::LastExportPath() {
    static std::string path;
    return path;
}

// Two outputs to a letter: 0 gives A1, 1 gives A2, 2 gives B1 and 3 gives B2.
std::string Karte_Quad_SF_Online::TabText(int o) const {
    char text[24];
    std::snprintf(text, sizeof text, "%s %c%d", "Output", o < 2 ? 'A' : 'B', o % 2 + 1);
    return text;
}

Karte_ServFilter_Online::Karte_ServFilter_Online()
    : Karte_Quad_SF_Online(kServFilterOnlineTemplate, Form::ServiceFilter) {}

std::string Karte_ServFilter_Online::TabText(int o) const {
    char text[32];
    // The hexadecimal format turns the number into a letter: output 0 prints 10 as A, output 1
    // prints 11 as B.
    std::snprintf(text, sizeof text, CardType() == 196 ? "Transport stream %X" : "Output %X",
                  o + 10);
    return text;
}

bool Karte_Quad_SF_Online::OnInitDialog() {
    PropertyPage::OnInitDialog();
    current_ = 0;
    // No tab has index -1, so the first tick sees a change of tab and asks for both trees to be
    // built.
    lastTab_ = -1;
    busy_ = false;
    // The page is made when it is first shown, which may be after the editor programmed or
    // restarted the card: the wait that the editor set for the next read stays.
    const uint32_t extraWait = state_.ExtraWait();
    state_.Reset();
    state_.SetExtraWait(extraWait);
    outputServices_.clear();
    for (int o = 0; o < outputs_; ++o) tabs_[o]->input = o;
    // The inner sheet keeps its pages when the dialog is made again, so they are added just once.
    if (inner_.GetPageCount() == 0)
        for (int o = 0; o < outputs_; ++o) inner_.AddPage(*tabs_[o]);
    inner_.CreateInside(this, 1, 32);
    for (int o = 0; o < outputs_; ++o) inner_.SetTabText(o, TabText(o));
    // Counting down activates all tabs once and ends on tab 0, which agrees with current_.
    for (int o = outputs_ - 1; o >= 0; --o) inner_.SetActivePage(o);
    newInfoLabel_.SubclassDlgItem(IDC_SO_NEW_INFO, *this);
    newInfoLabel_.SetText("There are new service information!")
        .SetFontBold(true)
        .SetTextColor(0x0000FF);
    GetDlgItem(IDC_SO_NEW_INFO)->ShowWindow(SW_HIDE);
    SetTimer(kTimerId, kTickMs);
    return true;
}

// The tables are loaded even while the tab has no window; then just the caption with the filter
// mode is skipped.
void Karte_Quad_SF_Online::LoadOnlineRouting(int o) {
    const bool drop = LoadServiceRouting(CardData(CurrentUnit, CurrentCard), o, OutputView{o});
    Karte_Quad_SF_Online_Routing& tab = Tab(o);
    if (tab.HasHandle())
        tab.SetDlgItemText(IDC_SOT_GROUP_INPUT, drop ? "Service selection (Drop-Filter-Mode)"
                                                     : "Service selection (Pass-Filter-Mode)");
}

void Karte_Quad_SF_Online::StoreOnlineRouting(int o) {
    CardDataArea& d = CardData(CurrentUnit, CurrentCard);
    const OutputView view{o};
    StoreServiceRouting(d, o, view, outputs_);
    // The service filter names the passed services of its outputs here as well.
    const StreamInfoBlock b = view.Info(o);
    // The names change only if the input's information stands in the tree, has at least one
    // service and the filter passes what is selected. In the other cases the earlier names stay.
    if (ServiceFilter() && b.TreeItem() != 0 && b.ServiceCount() > 0 &&
        !ServiceFilterOf(d, o, o).IsDrop())
        SetOutputProgramNames(o, SelectedServiceNames(view, o));
}

bool Karte_Quad_SF_Online::StoreAllOnlineRouting() {
    StoreAllRouting();
    return true;
}

void Karte_Quad_SF_Online::StoreAllRouting() {
    for (int o = 0; o < outputs_; ++o) {
        StoreOnlineRouting(o);
        BuildOutputTree(Tab(o), o, true);
    }
}

// Also called by the stream read through OnlineRoutingHost. Loading comes first for all outputs
// because the trees are built from the loaded state; without the inner sheet the work ends there.
// current_ moves along with the activated tab while the input trees are built.
void Karte_Quad_SF_Online::RefreshAsActivated() {
    for (int o = 0; o < outputs_; ++o) LoadOnlineRouting(o);
    if (!inner_.HasHandle()) return;
    for (int o = 0; o < outputs_; ++o) {
        inner_.SetActivePage(o);
        current_ = o;
        BuildInputTree(Tab(o), o, true);
    }
    // The remembered tab is global and may come from a page with more outputs: 3 on a page with
    // two outputs falls back to tab 0.
    const int tab = SelectedOutputTab;
    inner_.SetActivePage(tab >= 0 && tab < outputs_ ? tab : 0);
    current_ = inner_.GetActiveIndex();
    BuildOutputTree(Tab(current_), current_, true);
    // Before a completed read there is nothing to compare new service information with, so the
    // check stays unarmed.
    if (state_.ReadDone()) state_.Arm();
}

bool Karte_Quad_SF_Online::OnSetActive() {
    RefreshAsActivated();
    return PropertyPage::OnSetActive();
}

// The check is disarmed before the ticks are stored, so a late timer message does not start a
// transfer for a page that is being left.
bool Karte_Quad_SF_Online::OnKillActive() {
    state_.DisarmNewInfoCheck();
    StoreAllRouting();
    if (ServiceFilter()) SelectedOutputTab = current_;
    return PropertyPage::OnKillActive();
}

void Karte_Quad_SF_Online::SetStatusText(const std::string& text) {
    SetDlgItemText(IDC_SO_STATUS, text);
    // Paints at once; a read holds the handler that called it, and the text could otherwise appear
    // late.
    UpdateWindow();
}

void Karte_Quad_SF_Online::ShowNewInfoLabel(bool shown) {
    GetDlgItem(IDC_SO_NEW_INFO)->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void Karte_Quad_SF_Online::StartNewInfoTimer() {
    SetTimer(kNewInfoTimer, kNewInfoMs);
}

void Karte_Quad_SF_Online::ReadButton() {
    // The read's messages run the timers: the measurement's transfers wait until it is over,
    // or they would come between the read's table blocks.
    const bool before = busy_;
    // The earlier value is put back afterwards, not false, so a read started inside a guarded
    // section does not open that section early.
    busy_ = true;
    state_.ReadStreamInformation(*this);
    busy_ = before;
}

int Karte_Quad_SF_Online::Bypass(int o) const {
    if (ServiceFilter() || o < 2) return 0;
    return BypassSource(CardData(CurrentUnit, CurrentCard), o);
}

void Karte_Quad_SF_Online::OnTimer(int id) {
    if (id == kTimerId || id == kNewInfoTimer || MeasurementTimer(id)) OnlineTimer(id);
}

void Karte_Quad_SF_Online::OnlineTimer(int id) {
    if (!inner_.HasHandle()) return;
    // 1. The output of the selected tab.
    const int active = inner_.GetActiveIndex();
    // With no active tab the index is -1, and output 0 is taken instead.
    current_ = active >= 0 && active < outputs_ ? active : 0;
    Karte_Quad_SF_Online_Routing& tab = Tab(current_);
    if (IsWindowVisible()) SelectedOutputTab = current_;
    if (active != lastTab_) {
        lastTab_ = active;
        // Both flags are taken in this same tick: first the trees are built anew, then the ticks
        // of the new input tree are applied.
        tab.rebuildRequest = tab.applyRequest = true;
    }
    // Without a window the requests stay raised and wait for a later tick.
    if (tab.HasHandle()) {
        // 2. The selection shows only while the pointer is over an item.
        TreeCtrl& tree = tab.InputTree();
        if (tree.HitTest(tree.CursorPosition()) == 0 && tree.GetSelectedItem() != 0)
            tree.SelectItem(0);
        // 3. The tab's requests, each cleared before its work (a message box of the work
        // lets the next tick in).
        if (tab.rebuildRequest) {
            tab.rebuildRequest = false;
            BuildInputTree(tab, current_, true);
            BuildOutputTree(tab, current_, true);
        }
        if (tab.applyRequest) {
            tab.applyRequest = false;
            ApplyInputTreeChecks(tab, current_);
            BuildOutputTree(tab, current_, true);
        }
        if (tab.exportRequest) {
            tab.exportRequest = false;
            ExportStreamInformation();
        }
    }
    MeasurementRequests(tab, current_);
    // 4. The card part, once at a time.
    if (busy_) return;
    busy_ = true;
    // A measurement transfer uses up the tick. A new-information check that falls on it stays
    // armed until timer 119 fires again, 10 seconds later.
    if (!MeasurementTransfer(id) && id == kNewInfoTimer && state_.ReadDone() && state_.Armed()) {
        // Disarmed first, so one arming gives one check unless something arms it again.
        state_.DisarmNewInfoCheck();
        state_.CheckNewServiceInformation(*this);
    }
    busy_ = false;
}

}  // namespace koprana
