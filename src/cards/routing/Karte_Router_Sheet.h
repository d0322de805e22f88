#pragma once

// The editor of the transport-stream router (card type 248) on the shared card editor
// frame: the hardware page, the input page by the tuner kind (satellite and ASI, or DVB-C/
// T/T2), the RF and ASI output page, the TSR configuration, the online and the offline
// routing. Program card asks for the project's write password; Read and Program card switch
// the card's online mode on, closing the editor switches it off. A change of the tuner kind
// on the hardware page, or a read that brings another tuner kind, opens the editor again
// with the input page that fits.

#include "cards/quad/Karte_Quad_SF_M_Input.h"
#include "cards/routing/Karte_Router_Hardware_Page.h"
#include "cards/routing/Karte_Router_MTP_Config_Sheet.h"
#include "cards/routing/Karte_Router_Offline_Sheet.h"
#include "cards/routing/Karte_Router_Online.h"
#include "cards/routing/Karte_Router_Output.h"
#include "cards/routing/Karte_Router_Page.h"
#include "cards/routing/RoutingCardEditor.h"

namespace koprana {

class Karte_Router_Sheet : public RoutingCardEditor {
public:
    // The page indexes.
    enum Page { kHardware, kInput, kOutput, kTsr, kOnline, kOffline };
    Karte_Router_Sheet();

    Karte_Router_Hardware_Page& HardwarePage() { return hardware_; }
    Karte_Router_Page& SatInputPage() { return satInput_; }
    Karte_Quad_SF_M_Input& TunerInputPage() { return tunerInput_; }
    Karte_Router_Output& OutputPage() { return output_; }
    Karte_Router_MTP_Config_Sheet& TsrPage() { return tsr_; }
    Karte_Router_Online& OnlinePage() { return online_; }
    Karte_Router_Offline_Sheet& OfflinePage() { return offline_; }

    // Whether the input page is the cable/terrestrial one (tuner kind 5).
    bool TunerInputs() const;
    void ShowCardType();
    // Every page into the tables, then the output rule; false after a message.
    bool ValidatePages();
    void ShowInputStatus() override;
    void ShowOutputStatus() override;
    void RefreshActivePage();

protected:
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override { return ValidatePages() ? 1 : 0; }
    bool AskPassword() override;
    int AfterVersion(Command command) override;
    int ReadExtras() override;
    int SatelliteChannels() const override { return 2; }
    int ProgramTransfers() override;
    void OnFinalStep(Command command, bool ok) override;
    bool PagesChangedByRead() override;
    bool TickWork() override;
    void OnClosing() override;
    void AddPages(PropertySheet& sheet) override;
    Karte_Router_Online& Online() override { return online_; }

private:
    PropertyPage& InputPage();
    int& StatusRefreshRequest();

    Karte_Router_Hardware_Page hardware_;
    Karte_Router_Page satInput_;
    Karte_Quad_SF_M_Input tunerInput_;
    Karte_Router_Output output_;
    Karte_Router_MTP_Config_Sheet tsr_;
    Karte_Router_Online online_;
    Karte_Router_Offline_Sheet offline_;
    // The input page chosen when the editor opened.
    bool tunerPage_ = false;
    TunerKindWatch kindWatch_;
};

}  // namespace koprana
