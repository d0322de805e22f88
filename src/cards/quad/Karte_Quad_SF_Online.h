#pragma once

// "Online-Routing" of the four-channel transmodulators (Karte_Quad_SF_Online, card types 192
// and 195) and of the service filter (Karte_ServFilter_Online): after "Read stream
// information" every output has a tab with its input's services to tick and the resulting
// output stream. Output o routes input o, whole services in the pass or drop mode that the
// SI/PSI configuration set. The tabs' handlers only raise request flags; the page's timer
// (106, and 119 for the new-information check) carries them out. The ticks become the
// output's service filter when the page is left and before each read.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cards/routing/OnlineStreamInfo.h"
#include "project/StreamInfoViews.h"
#include "toolkit/PropertySheet.h"
#include "ui/Label.h"
#include "ui/TreeCtrlColor.h"

namespace koprana {

class TreeCtrl;

// One output's tab (dialog 258; the service filter's 252).
class Karte_Quad_SF_Online_Routing : public PropertyPage {
public:
    Karte_Quad_SF_Online_Routing();

    bool OnInitDialog() override;

    TreeCtrl& InputTree() const;
    TreeCtrl& OutputTree() const;

    int input = 0;  // the input the tab routes: its own output's

    // Raised by the handlers, taken by the page's next tick.
    bool rebuildRequest = false;
    bool applyRequest = false;
    bool exportRequest = false;

    CTreeCtrlColor inputTree, outputTree;
    CLabel conflictLabel;

protected:
    explicit Karte_Quad_SF_Online_Routing(const DialogTemplate& t);
};

// The service filter's tab, with the data-rate measurement's box and labels.
class Karte_ServFilter_Online_Routing : public Karte_Quad_SF_Online_Routing {
public:
    Karte_ServFilter_Online_Routing();
    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

    int measurement = 0;  // the "Data rate measurement" box
    bool measurementChanged = false;
    CLabel allowedLabel, reserveLabel, overflowLabel;
};

// One service of the output tree (OutputServiceList).
struct OutputServiceItem {
    uint16_t serviceId;  // as it leaves the output
    bool duplicate;
    HTREEITEM item;
};

class Karte_Quad_SF_Online : public PropertyPage, public OnlineRoutingHost {
public:
    static constexpr int kTimerId = 106, kNewInfoTimer = 119;
    static constexpr uint32_t kTickMs = 200, kNewInfoMs = 10000;
    static constexpr int kExportCommand = 32897;

    Karte_Quad_SF_Online();
    ~Karte_Quad_SF_Online() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int id) override;

    // What the editor frame calls: the take-over of every output's ticks into its tables
    // (true), the extra wait of the next read after programming or a restart, the disarm of
    // the new-information check after a restart.
    bool StoreAllOnlineRouting();
    void SetExtraWait(uint32_t ms) { state_.SetExtraWait(ms); }
    void DisarmNewInfoCheck() { state_.DisarmNewInfoCheck(); }
    OnlineRoutingState& State() { return state_; }

    int Outputs() const { return outputs_; }
    Karte_Quad_SF_Online_Routing& Tab(int output) const { return *tabs_[output]; }
    PropertySheet& Inner() { return inner_; }
    int CurrentOutput() const { return current_; }
    const std::vector<OutputServiceItem>& OutputServices() const { return outputServices_; }

    // The routines of one output and its view.
    void LoadOnlineRouting(int o);
    void StoreOnlineRouting(int o);
    void BuildInputTree(Karte_Quad_SF_Online_Routing& tab, int o, bool rebuild);
    void ApplyInputTreeChecks(Karte_Quad_SF_Online_Routing& tab, int o);
    void BuildOutputTree(Karte_Quad_SF_Online_Routing& tab, int o, bool rebuild);
    void ExportStreamInformation();

    // OnlineRoutingHost
    Window* MessageOwner() override { return this; }
    void StoreAllRouting() override;
    void RefreshAsActivated() override;
    void SetStatusText(const std::string& text) override;
    void ShowNewInfoLabel(bool shown) override;
    void StartNewInfoTimer() override;

    // The path of the last export of this run ("" before the first).
    static std::string& LastExportPath();

protected:
    enum class Form { DiveSf, ServiceFilter };
    Karte_Quad_SF_Online(const DialogTemplate& t, Form form);
    Form GetForm() const { return form_; }
    bool ServiceFilter() const { return form_ == Form::ServiceFilter; }
    // The tab names by card type.
    virtual std::string TabText(int output) const;
    // The service filter's measurement: its part of the tick before the guarded part, and
    // its guarded part (true when it did a transfer, which ends the guarded part).
    virtual void MeasurementRequests(Karte_Quad_SF_Online_Routing& /*tab*/, int /*o*/) {}
    virtual bool MeasurementTransfer(int /*timerId*/) { return false; }
    virtual bool MeasurementTimer(int /*timerId*/) const { return false; }
    // The output's capacity against its measured rate (bit/s), at the end of every output
    // tree.
    virtual void ShowCapacity(Karte_Quad_SF_Online_Routing& /*tab*/, int /*o*/, uint64_t /*rate*/) {
    }

    void Add(std::unique_ptr<Karte_Quad_SF_Online_Routing> tab);

    // While measured rates are valid the trees show them; the SI rate is what the SI/PSI
    // PIDs of the shown output's input add to its output (bit/s).
    bool ratesShown_ = false;
    uint64_t siRate_ = 0;

private:
    void OnlineTimer(int id);
    void ReadButton();
    void ShowPointerSelection(TreeCtrl& tree);
    // The bypass of outputs C and D: the input carried unchanged (1-4), 0 none.
    int Bypass(int o) const;

    Form form_;
    int outputs_ = 0;
    std::array<std::unique_ptr<Karte_Quad_SF_Online_Routing>, 4> tabs_;
    PropertySheet inner_;
    OnlineRoutingState state_;
    CLabel newInfoLabel_;
    int current_ = 0;
    int lastTab_ = -1;
    bool busy_ = false;
    std::vector<OutputServiceItem> outputServices_;
};

// The service filter's page (dialog 251, two outputs), with the data-rate measurement of
// types 251 and 252: the card counts the packets of every PID of both inputs (item 68).
class Karte_ServFilter_Online : public Karte_Quad_SF_Online {
public:
    static constexpr int kMeasurementTimer = 114;
    static constexpr uint32_t kMeasurementMs = 1500;

    Karte_ServFilter_Online();

    bool OnSetActive() override;

    Karte_ServFilter_Online_Routing& FilterTab(int o) const;
    bool Measuring() const { return measuring_; }
    bool SendRequest() const { return sendRequest_; }
    bool RatesValid() const { return ratesShown_; }
    uint64_t SiRate() const { return siRate_; }
    // Whether the card type has the measurement (251 and 252).
    static bool MeasurementOffered();
    // Unticks the box on every tab and stops a running measurement, as unticking does.
    void StopMeasurement();

    // The PIDs each input's counts are asked for: the six SI/PSI PIDs and every component's
    // PID of every service, ascending, each once; a changed list raises the send request.
    void BuildPidPassLists(int o);
    // The counts as rates of the records, services and inputs of output o's view.
    void ComputeDataRates(int o);

protected:
    std::string TabText(int output) const override;
    void MeasurementRequests(Karte_Quad_SF_Online_Routing& tab, int o) override;
    bool MeasurementTransfer(int timerId) override;
    bool MeasurementTimer(int timerId) const override { return timerId == kMeasurementTimer; }
    void ShowCapacity(Karte_Quad_SF_Online_Routing& tab, int o, uint64_t rate) override;

private:
    // Rates are no longer valid: the timer stops and the trees show no rates.
    void StopRates();
    void RefreshTrees(bool rebuildOutput);

    bool measuring_ = false, sendRequest_ = false;
};

}  // namespace koprana
