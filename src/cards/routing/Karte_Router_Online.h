#pragma once

// The online routing page of the router (Karte_Router_Online) and of the Dive R
// (Karte_Quad_R_Online_Sheet): after "Read stream information" every output has a tab
// with the selected input's services and PIDs to tick and the resulting output stream.
// The tabs' handlers only raise request flags; the page's timer (106, and 114 and 119 when
// running) carries them out. The ticks become the output's routing tables when the page is
// left.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/quad/OutputSheetPage.h"
#include "cards/routing/OnlineStreamInfo.h"
#include "project/StreamInfoViews.h"
#include "ui/Label.h"
#include "ui/TreeCtrlColor.h"

namespace koprana {

// One output tab (dialog 234).
class Karte_Router_Online_Routing : public PropertyPage {
public:
    Karte_Router_Online_Routing();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(DataExchange& dx) override;

    TreeCtrl& InputTree() const;
    TreeCtrl& OutputTree() const;

    int selectedInput = -1;  // the input the input tree shows, 0-3
    int viewMode = 1;        // 1 service view, 0 PID view
    int measurement = 0;     // the "Data rate measurement" box

    // Raised by the handlers, taken by the page's next tick.
    bool rebuildRequest = false;
    bool applyRequest = false;
    bool remapRequest = false;
    bool measurementRequest = false;
    bool copyRemapsRequest = false;
    bool doubleTableWarningArmed = false;

    CTreeCtrlColor inputTree, outputTree;
    CLabel conflictLabel, allowedLabel, reserveLabel, overflowLabel;
};

// The Dive R's tab: the same page.
class Karte_Quad_R_Online_Page : public Karte_Router_Online_Routing {};

// One PID of an output (OutputPidList): the PID as it leaves, its source input (5: the card
// makes the table), the original PID of a remapped one, its rate.
struct OutputPidEntry {
    uint16_t pid;
    int source;
    bool remapped;
    uint16_t originalPid;
    uint32_t rate;
    HTREEITEM item;
};
// One service of the output tree (OutputServiceList).
struct OutputServiceEntry {
    uint16_t serviceId;  // as it leaves the output
    bool serviceConflict, pidConflict;
    HTREEITEM item;
};

class Karte_Router_Online : public OutputSheetPage, public OnlineRoutingHost {
public:
    static constexpr int kMeasurementTimer = 114, kNewInfoTimer = 119;
    static constexpr uint32_t kTickMs = 200, kMeasurementMs = 1500, kNewInfoMs = 10000;

    Karte_Router_Online();
    ~Karte_Router_Online() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int id) override;

    // What the editor frames call.
    int StoreAllOnlineRouting();
    void StopMeasurement();
    void SetExtraWait(uint32_t ms) { state_.SetExtraWait(ms); }
    void DisarmNewInfoCheck() { state_.DisarmNewInfoCheck(); }
    OnlineRoutingState& State() { return state_; }

    Karte_Router_Online_Routing& Tab(int output) const { return *tabs_[output]; }
    int CurrentOutput() const { return current_; }
    HTREEITEM PointedItem() const { return pointed_; }
    bool Measuring() const { return measuring_; }
    bool RatesAvailable() const { return ratesAvailable_; }
    const std::vector<OutputPidEntry>& OutputPids(int o) const { return outputPids_[o]; }
    const std::vector<OutputServiceEntry>& OutputServices() const { return outputServices_; }
    bool IsDiveR() const { return diveR_; }

    // The output stream tree of a tab with its conflicts and capacity; rebuild inserts every
    // item anew, otherwise only texts and colours change.
    void BuildOutputStreamTree(Karte_Router_Online_Routing& tab, int o, bool rebuild);
    // The packet counts in PidPassList as rates of the shown output, shown in both trees.
    void ShowDataRates();

    // OnlineRoutingHost
    Window* MessageOwner() override { return this; }
    void StoreAllRouting() override { StoreAllOnlineRouting(); }
    void RefreshAsActivated() override;
    void SetStatusText(const std::string& text) override;
    void ShowNewInfoLabel(bool shown) override;
    void StartNewInfoTimer() override;
    void TakeOverDynamicRemapping() override;

protected:
    explicit Karte_Router_Online(bool diveR);

private:
    void OnlineRoutingTimer(int id);
    bool OutputShown(int output) const;
    void LoadAllOnlineRouting();
    void ReadButton();

    // The input tree of a tab for its selected input in output o's view.
    void BuildInputTree(Karte_Router_Online_Routing& tab, int o, bool rebuild);
    void ApplyInputTreeChecks(Karte_Router_Online_Routing& tab, int o);
    void ApplyServiceView(Karte_Router_Online_Routing& tab, int o, bool rootChanged, bool root);
    void ApplyPidView(Karte_Router_Online_Routing& tab, int o);
    void CheckEcmCaSelection(int o, int input, PidInfo r);
    void EditRemapping(Karte_Router_Online_Routing& tab, int o);
    void EditServiceRemapping(Karte_Router_Online_Routing& tab, ServiceInfo s);
    void EditRecordRemapping(Karte_Router_Online_Routing& tab, int o, PidInfo r);
    void EditEntryRemapping(Karte_Router_Online_Routing& tab, int o, PidInfo e);
    void RenewRecordText(TreeCtrl& tree, PidInfo r, bool forced);
    // OutputPidList of output o: the passed PIDs of its inputs and its SI/PSI tables, sorted.
    void CollectOutputPids(int o);
    // The data-rate measurement.
    void BuildPidPassLists(Karte_Router_Online_Routing& tab, int o);
    void ComputeDataRates(int o);
    // The transfer part of the timer: sends changed pass lists, else reads the counts on
    // timer 114. True when it sent (nothing else of the transfer part runs in that tick).
    bool MeasurementTransfer(int id);
    void StopRates();
    int BypassedInput(int o) const;

    bool diveR_;
    std::array<std::unique_ptr<Karte_Router_Online_Routing>, 4> tabs_;
    OnlineRoutingState state_;
    CLabel newInfoLabel_;
    int current_ = 0;
    HTREEITEM pointed_ = 0;
    bool measuring_ = false, sendPassLists_ = false, ratesAvailable_ = false;
    std::array<std::vector<OutputPidEntry>, 4> outputPids_;
    std::vector<OutputServiceEntry> outputServices_;
};

class Karte_Quad_R_Online_Sheet : public Karte_Router_Online {
public:
    Karte_Quad_R_Online_Sheet() : Karte_Router_Online(true) {}
};

// The maximum data rate of output o in Mbit/s: A and B from the symbol rate and the
// modulation, C and D the ASI data rate.
double OutputCapacityMbps(const CardDataArea& d, const CardRecord& record, int o);

// The tree texts.
std::string InputRootText(StreamInfoBlock b, bool withRate);
std::string ServiceItemText(ServiceInfo s, bool forced, bool withRate);
std::string PidEntryText(uint16_t pid, const std::string& suffix, bool remapped, uint16_t newPid,
                         bool withRate, double rateMbps);

// The question of the Dive R's take-over for the pairs in DynamicRemapList (outputs A and
// B); `pairs` gets their number.
std::string DynamicRemapQuestion(int& pairs);

// The tab seen at the last tick of any online page, and the guard of the transfer part of
// the timer (a device transfer can let the next tick in).
extern int OnlineRoutingLastTab;
extern int OnlineRoutingBusy;

}  // namespace koprana
