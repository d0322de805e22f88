#pragma once

// One output's tab of the "Offline-Routing" page of the router and the Dive R: for one input
// at a time (the tab's current input) the filter mode and the service, PID and remap lists
// typed by hand; the Dive R's secondary PID. The tab holds no project data between showings:
// Show fills it from the tables, Store writes it back. Choosing another input only raises a
// request; the sheet's timer stores the old input and shows the new one.

#include "toolkit/PropertySheet.h"

namespace koprana {

class Karte_Router_Offline_Page : public PropertyPage {
public:
    Karte_Router_Offline_Page();

    bool OnInitDialog() override;
    void DoDataExchange(DataExchange& dx) override;

    void Show(int output, bool router);
    // Writes the lists into the tables of the current input; the number of entries made by
    // online routing that the service filter had no room to keep.
    int Store(int output);

    int CurrentInput() const { return current_; }
    int ChosenInput() const { return inputRadio_; }
    bool inputChanged = false;

private:
    void OnFilterMode(int value);
    void EnableFilterControls(bool on);

    int inputRadio_ = -1, filterRadio_ = -1, confirmed_ = -1, current_ = 0;
};

using Karte_Quad_R_Offline_Page = Karte_Router_Offline_Page;

}  // namespace koprana
