#pragma once

#include <string>

#include "cards/analog/Karte_A_Twin_Page.h"
#include "cards/analog/Karte_A_Twin_Page_opt.h"
#include "cards/common/CardEditor.h"

namespace koprana {

// The analog TV modulator cards with two RF outputs (80, 83, 85, 86, 87) and the
// four-output type 88, whose outputs come in pairs 1A/1B and 2A/2B. One page per channel;
// the satellite receivers 80, 85 and 87 add the options page of their time-controlled
// switching. The card takes its channels in the card record; the switching times, the RF
// level block and the OIRT sound carriers travel with sub-commands.
class Karte_A_TWIN_Sheet : public CardEditor {
public:
    Karte_A_TWIN_Sheet();

    bool OirtChecked() const;
    Karte_A_Twin_Page& Page(int index) { return *pages_[index]; }
    Karte_A_Twin_Page_opt& Options() { return options_; }

protected:
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    int AfterVersion(Command command) override;
    int ReadExtras() override;
    int SatelliteChannels() const override;
    int ProgramTransfers() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;
    void AddPages(PropertySheet& sheet) override;
    void RenameTabs(PropertySheet& sheet) override;

private:
    int Type() const;
    int PageCount() const { return Type() == 88 ? 4 : 2; }
    bool HasOptions() const;
    void OnOirtClicked();
    // The timer's coupling of the second output of a pair to the first.
    void CoupleToList(Karte_A_Twin_Page& first, Karte_A_Twin_Page& second);
    void CoupleFree(Karte_A_Twin_Page& first, Karte_A_Twin_Page& second);

    Karte_A_Twin_Page pageA_, pageB_, page2A_, page2B_;
    Karte_A_Twin_Page* pages_[4];
    Karte_A_Twin_Page_opt options_;
};

}  // namespace koprana
