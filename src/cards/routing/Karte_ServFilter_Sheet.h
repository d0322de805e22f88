#pragma once

// The editor of the service-filter cards (types 196 and 249-252) on the shared card editor
// frame: the hardware page, the input page by the tuner kind (satellite, or DVB-C/T/T2), the
// RF output page (the ASI output page of type 196), the SI/PSI configuration, the online
// service routing and, while the card has its CI hardware, the CAM page. Program
// card checks first that the installed card can carry the CI option its configuration asks
// for. A change of the tuner kind on the hardware page, or a read that brings another tuner
// kind, opens the editor again with the input page that fits.

#include "cards/common/CardEditor.h"
#include "cards/quad/Karte_Quad_SF_Config.h"
#include "cards/quad/Karte_Quad_SF_M_Input.h"
#include "cards/quad/Karte_Quad_SF_Online.h"
#include "cards/routing/Karte_Router_Output.h"
#include "cards/routing/Karte_Router_Page.h"
#include "cards/routing/Karte_ServFilter_ASI_Output.h"
#include "cards/routing/Karte_ServFilter_CAM.h"
#include "cards/routing/Karte_ServFilter_Hardware.h"
#include "cards/routing/RoutingCardEditor.h"

namespace koprana {

class Karte_ServFilter_Sheet : public CardEditor {
public:
    // After Program card and a restart the online page's next stream read waits this long.
    static constexpr int kOnlineExtraWaitMs = 15000;

    Karte_ServFilter_Sheet();

    Karte_ServFilter_Hardware& HardwarePage() { return hardware_; }
    Karte_ServFilter_Input& SatInputPage() { return satInput_; }
    Karte_Quad_SF_M_Input& TunerInputPage() { return tunerInput_; }
    Karte_ServFilter_Output& RfOutputPage() { return rfOutput_; }
    Karte_ServFilter_ASI_Output& AsiOutputPage() { return asiOutput_; }
    Karte_ServFilter_Config_Sheet& ConfigPage() { return config_; }
    Karte_ServFilter_Online& OnlinePage() { return online_; }
    Karte_ServFilter_CAM_Sheet& CamPage() { return cam_; }

    // The card's CI hardware (option byte bit 7): the CAM page is the sixth.
    bool CiHardware() const;
    // Adds or removes the CAM page by the CI hardware and names its tabs.
    void UpdateCamPage();

    bool TunerInputs() const;
    void ShowCardType();
    bool ValidatePages();
    void ShowInputStatus();
    void ShowOutputStatus();
    void RefreshActivePage();

protected:
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    void BeforeRun(Command command) override;
    int AfterVersion(Command command) override;
    int ReadExtras() override;
    int SatelliteChannels() const override { return 2; }
    int ProgramTransfers() override;
    int ReadBack() override;
    int DoReset() override;
    void OnFinalStep(Command command, bool ok) override;
    bool PagesChangedByRead() override;
    bool TickWork() override;
    bool LogbookShown() const override { return false; }
    void AddPages(PropertySheet& sheet) override;

private:
    PropertyPage& InputPage();
    PropertyPage& OutputPage();
    int& StatusRefreshRequest();
    // The page shown, or null.
    PropertyPage* ActivePage() const;

    Karte_ServFilter_Hardware hardware_;
    Karte_ServFilter_Input satInput_;
    Karte_Quad_SF_M_Input tunerInput_;
    Karte_ServFilter_Output rfOutput_;
    Karte_ServFilter_ASI_Output asiOutput_;
    Karte_ServFilter_Config_Sheet config_;
    Karte_ServFilter_Online online_;
    Karte_ServFilter_CAM_Sheet cam_;
    // The pages chosen when the editor opened.
    bool tunerPage_ = false, asiPage_ = false;
    // The last collect was refused by a page: the pages keep what was typed on them.
    bool refused_ = false;
    TunerKindWatch kindWatch_;
};

}  // namespace koprana
