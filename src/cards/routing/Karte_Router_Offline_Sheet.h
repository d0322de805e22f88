#pragma once

// The "Offline-Routing" page of the router (outputs A-D, C and D by its hardware block) and
// of the Dive R (outputs A and B): an inner sheet of output tabs (Karte_Router_Offline_Page).
// Entering the page shows every tab; leaving it stores every tab, checks the routing of every
// output for values passed twice and is never refused. The timer (200 ms) switches a tab's
// input: the old input is stored, the new one shown.

#include <array>

#include "cards/quad/OutputSheetPage.h"
#include "cards/routing/Karte_Router_Offline_Page.h"

namespace koprana {

class OfflineRoutingSheet : public OutputSheetPage {
public:
    static constexpr uint32_t kTimerMs = 200;

    bool OnSetActive() override;
    bool OnKillActive() override;

    Karte_Router_Offline_Page& Tab(int output) { return tabs_[static_cast<size_t>(output)]; }

protected:
    explicit OfflineRoutingSheet(bool router);
    void OnOutputTick(int output) override;

private:
    // Says how many entries of the online routing a store had to leave out.
    void ReportLeftOut(int left);

    std::array<Karte_Router_Offline_Page, 4> tabs_;
    bool router_;
};

class Karte_Router_Offline_Sheet : public OfflineRoutingSheet {
public:
    Karte_Router_Offline_Sheet() : OfflineRoutingSheet(true) {}
};

class Karte_Quad_R_Offline_Sheet : public OfflineRoutingSheet {
public:
    Karte_Quad_R_Offline_Sheet() : OfflineRoutingSheet(false) {}
};

}  // namespace koprana
