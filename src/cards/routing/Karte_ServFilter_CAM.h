#pragma once

// The "CAM" page of the service-filter editor while the card has its CI hardware: an inner
// sheet with one page per CAM. Without CAM cascade CAM 1 serves output A (input A of the
// stream information) and CAM 2 output B (input B of output B's copy); with the cascade
// both serve output A. A page offers the services the online routing passes to its output,
// to tick whole or by component for its CAM, the CA mode, what the CAM descrambles, and the
// CAM's state. The pages' handlers only raise request flags; the sheet's timer (106, 200
// ms) carries them out. Leaving the sheet stores the ticks into the CAM tables.

#include <array>

#include "toolkit/PropertySheet.h"
#include "ui/Label.h"
#include "ui/TreeCtrlColor.h"

namespace koprana {

class TreeCtrl;

class Karte_ServFilter_CAM_Page : public PropertyPage {
public:
    Karte_ServFilter_CAM_Page();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

    TreeCtrl& SelectionTree() const;
    TreeCtrl& OverviewTree() const;
    // The state display of the CAM (the bitmap names).
    std::string StateBitmap(int which) const;

    int input = 0;   // the input of the page's stream information copy
    int caMode = 0;  // 0 "Mode 1 (standard)", 1 "Mode 2"
    bool rebuildRequest = false, applyRequest = false, refreshRequest = false, resetRequest = false;

    CTreeCtrlColor selection, overview;
    CLabel overviewLabel, servicesLabel, pidsLabel;
};

class Karte_ServFilter_CAM_Sheet : public PropertyPage {
public:
    static constexpr int kTimerId = 106;
    static constexpr uint32_t kTimerMs = 200;

    Karte_ServFilter_CAM_Sheet();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int id) override;

    // The editor's calls: the take-over of both CAMs' ticks (false after the limit's
    // message), the tab names for the cascade option, the state displays reset.
    bool StoreCamSettings();
    void RenameTabs();
    void RequestStateReset();

    PropertySheet& Inner() { return inner_; }
    Karte_ServFilter_CAM_Page& Page(int cam) { return pages_[static_cast<size_t>(cam)]; }
    int CamInfoCount() const { return camInfoCount_; }

    void BuildCamSelectionTree(int cam, bool rebuild);
    void ApplyCamTreeChecks(int cam);
    void BuildCamOverviewTree(int cam);
    void ReadCamState(int cam);
    // The state last read for a CAM: its components' scrambled marks and the lamps.
    void ShowCamState(int cam);
    void ResetCamStateDisplay(int cam);

private:
    // The output whose copy of the stream information page `cam` works on.
    static int CopyOf(int cam) { return cam; }
    // The output a tab serves (both serve output A with the cascade).
    int OutputOf(int cam) const;
    void ShowCounts(int cam);
    void StyleItem(HTREEITEM item, bool red, bool underline, CTreeCtrlColor& colors);

    PropertySheet inner_;
    std::array<Karte_ServFilter_CAM_Page, 2> pages_;
    CLabel cascadeLabel_;
    int lastTab_ = -1;
    int camInfoCount_ = 0;
    bool busy_ = false;
};

}  // namespace koprana
