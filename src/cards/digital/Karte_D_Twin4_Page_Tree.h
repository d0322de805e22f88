#pragma once

#include <functional>

#include "toolkit/PropertySheet.h"

namespace koprana {

class ComboBox;

// The service and PID filter function of types 118, 244 and 247: the dropped services and
// PIDs of channel A, the passed and remapped PIDs of channel B, the passed CA system IDs and
// the CA descriptor the card puts into the CAT. The lists live in the card record; the combos
// are their working copy.
class Karte_D_Twin4_Page_Tree : public PropertyPage {
public:
    static constexpr int kViewTimer = 117;

    // What each list button edits; the limit of entries is per kind.
    enum Kind { kServiceId = 1, kDropPid, kPassPid, kRemap, kCaSystemId };

    Karte_D_Twin4_Page_Tree();

    void ShowMtpLists();
    int StoreMtpLists();
    void AddMtpListEntry(Kind kind);
    void DeleteMtpListEntry(Kind kind);
    void SetMtpFilters();

    // Set by every add and delete and by the stream view; cleared by a good programming.
    int changed = 0;
    // The hand-shake with the editor that opens the stream view once per visit: the
    // editor's request, the view running, and the page's report that it opened it.
    int openRequest = 0;
    int viewBusy = 0;
    int viewOpened = 0;

    void OnTimer(int id) override;

protected:
    bool OnInitDialog() override;

private:
    void OnCatProcessing();
    ComboBox& Combo(Kind kind);

    int catChecked_ = 0;
    int viewTimerMs_ = 50;
};

// The stream-information view of the filtering twin cards, run modally on `owner`; returns
// the view's changed mark. An empty runner opens nothing.
using StreamViewRunner = std::function<int(Window* owner)>;
void SetStreamViewRunner(StreamViewRunner runner);
// The program's own view (Karte_D_Twin4_SI), which the page opens unless another was set.
StreamViewRunner DefaultStreamViewRunner();

}  // namespace koprana
