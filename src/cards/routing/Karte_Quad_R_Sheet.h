#pragma once

// The editor of the four-input remultiplexers (Dive R, card types 193 and 194) on the shared
// card editor frame: the satellite input page, the RF output page of outputs A and B, the
// TSR configuration, the online and the offline routing. Read, Program and Reset card as the
// router's, without its password, online mode and page-set re-open; the output rule binds
// switched-off outputs too.

#include "cards/quad/Karte_Quad_SF_Input.h"
#include "cards/quad/Karte_Quad_SF_Output.h"
#include "cards/routing/Karte_Router_MTP_Config_Sheet.h"
#include "cards/routing/Karte_Router_Offline_Sheet.h"
#include "cards/routing/Karte_Router_Online.h"
#include "cards/routing/RoutingCardEditor.h"
#include "project/Globals.h"

namespace koprana {

class Karte_Quad_R_Sheet : public RoutingCardEditor {
public:
    enum Page { kInput, kOutput, kTsr, kOnline, kOffline };

    Karte_Quad_R_Sheet();

    Karte_Quad_R_Input& InputPage() { return input_; }
    Karte_Quad_R_Output& OutputPage() { return output_; }
    Karte_Quad_R_Config_Sheet& TsrPage() { return tsr_; }
    Karte_Quad_R_Online_Sheet& OnlinePage() { return online_; }
    Karte_Quad_R_Offline_Sheet& OfflinePage() { return offline_; }

    void ShowCardType();
    bool ValidatePages();
    void ShowInputStatus() override;
    void ShowOutputStatus() override;
    void RefreshActivePage();

protected:
    void PrepareFields() override { SelectedOutputTab = 0; }
    void ShowRecord() override;
    int CollectRecord() override { return ValidatePages() ? 1 : 0; }
    int AfterVersion(Command command) override;
    int ReadExtras() override;
    int SatelliteChannels() const override { return 4; }
    int ProgramTransfers() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;
    void AddPages(PropertySheet& sheet) override;
    Karte_Router_Online& Online() override { return online_; }

private:
    Karte_Quad_R_Input input_;
    Karte_Quad_R_Output output_;
    Karte_Quad_R_Config_Sheet tsr_;
    Karte_Quad_R_Online_Sheet online_;
    Karte_Quad_R_Offline_Sheet offline_;
};

}  // namespace koprana
