#pragma once

// The "TSR-Configuration" page of the router (outputs A-D, C and D by its hardware block)
// and of the Dive R (outputs A and B): an inner sheet of output tabs
// (Karte_Router_MTP_Config_Page). Entering the page shows every tab from the tables, leaving
// it stores every tab (a refused field keeps the page). The tabs' handlers only raise
// requests; the timer (100 ms) stores and re-shows the tabs, toggles the display base, opens
// the CAT configuration and runs the .tsr load and save for the active output.

#include <array>
#include <optional>

#include "cards/quad/OutputSheetPage.h"
#include "cards/routing/Karte_Router_MTP_Config_Page.h"

namespace koprana {

class TsrConfigSheet : public OutputSheetPage {
public:
    static constexpr uint32_t kTimerMs = 100;

    bool OnSetActive() override;
    bool OnKillActive() override;

    Karte_Router_MTP_Config_Page& Tab(int output) { return tabs_[static_cast<size_t>(output)]; }

protected:
    TsrConfigSheet(bool router);
    void OnOutputTick(int output) override;

    // What the tabs ask for: the CAT configuration of an output, the .tsr file of A or B.
    virtual void OpenCatConfiguration(int output);
    virtual void LoadConfiguration(int output);
    virtual void SaveConfiguration(int output);

private:
    // Every tab that exists, in output order.
    template <class F>
    void ForEachTab(F&& f);
    // Stores every tab but `except` (-1: all of them), in output order; a tab that refuses a
    // field comes to the front and stops it (false).
    bool StoreTabs(int except);
    // Shows every tab from the card's records.
    void ShowTabs();
    // The card's global SDT/EIT-other processing and ASI port mode, which decide the tabs'
    // sources and which outputs have a tab.
    static uint16_t HardwareSettings();

    std::array<Karte_Router_MTP_Config_Page, 4> tabs_;
    bool router_;
    std::optional<uint16_t> shownHardware_;  // when the tabs were last shown
};

class Karte_Router_MTP_Config_Sheet : public TsrConfigSheet {
public:
    Karte_Router_MTP_Config_Sheet() : TsrConfigSheet(true) {}
};

class Karte_Quad_R_Config_Sheet : public TsrConfigSheet {
public:
    Karte_Quad_R_Config_Sheet() : TsrConfigSheet(false) {}
};

}  // namespace koprana
