#pragma once

// A routing page of the transport-stream editors that holds an inner sheet with one tab per
// card output ("Output A" ...). The page owns the inner sheet, keeps its tabs in line with
// the outputs the card has, shares the tab last shown through SelectedOutputTab, and runs
// a timer (id 106) whose ticks hand the active output to the page's request handling: the
// tabs' handlers only raise request flags, the page acts on them.
//
// A page states its tabs (AddOutputTab, two or four) in its constructor; with `fourOutputs`
// the tabs of outputs C and D come and go with the router's hardware block (OutputCExists,
// OutputDExists).

#include <array>
#include <cstdint>

#include "toolkit/PropertySheet.h"

namespace koprana {

class OutputSheetPage : public PropertyPage {
public:
    static constexpr int kTimerId = 106;
    static constexpr int kSheetX = 1, kSheetY = 32;

    OutputSheetPage(const DialogTemplate& t, uint32_t timerMs, bool fourOutputs);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int id) override;

    PropertySheet& Inner() { return inner_; }
    // The output of the active tab (tabs 2 and 3 count only while outputs C and D exist).
    int ActiveOutput() const;
    // Whether the tab of output o exists now.
    bool HasOutputTab(int output) const;
    // Adds or removes the tabs of outputs C and D by the hardware block, keeping the tab
    // that was active.
    void UpdateOutputTabs();

protected:
    // The tab page of output o (0-3); called from the constructor of the page.
    void AddOutputTab(int output, PropertyPage& tab);
    // The page's request handling for the active output, once per tick.
    virtual void OnOutputTick(int /*output*/) {}

private:
    void InsertTab(int output);

    PropertySheet inner_;
    std::array<PropertyPage*, 4> tabs_{};
    uint32_t timerMs_;
    bool fourOutputs_;
};

// "Output A" ... "Output D".
std::string OutputTabName(int output);

}  // namespace koprana
