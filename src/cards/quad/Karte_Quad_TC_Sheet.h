#pragma once

// The editor of the four-decoder transcoders (Dive TC, card types 198-206) on the shared
// card editor frame: the hardware page, the input page of the card's tuners, the output
// page and the program selection. The card's configuration travels as an XML document; each page
// shows its own status.

#include "cards/common/CardEditor.h"
#include "cards/quad/Karte_Quad_SF_Input.h"
#include "cards/quad/Karte_Quad_SF_M_Input.h"
#include "cards/quad/Karte_Quad_TC_Output.h"
#include "cards/quad/Karte_Quad_TC_ProgSelect.h"
#include "cards/routing/Karte_Router_Page.h"
#include "cards/routing/Karte_ServFilter_Hardware.h"

namespace koprana {

class Karte_Quad_TC_Sheet : public CardEditor {
public:
    Karte_Quad_TC_Sheet();

    Karte_Quad_TC_Hardware& HardwarePage() { return hardware_; }
    Karte_Quad_TC_Input& TunerPage() { return tuners_; }
    Karte_Quad_TC_Input_4& SatInputPage() { return satInputs_; }
    Karte_Quad_SF_M_Input& CableInputPage() { return cableInputs_; }
    Karte_Quad_TC_Output& OutputPage() { return output_; }
    Karte_Quad_TC_ProgSelect& ProgramPage() { return programs_; }

    void ShowCardType();
    bool ValidatePages();
    void RefreshActivePage();
    // The input page's and the output page's status displays.
    void ShowPageStatus();

protected:
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    int ReadExtras() override;
    int SatelliteChannels() const override { return 4; }
    int AfterTypeCheck(Command command) override;
    int ProgramTransfers() override;
    int AfterWrite() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;
    bool LogbookShown() const override { return false; }
    void OnRefreshStatus() override;
    int DoReset() override;
    void AddPages(PropertySheet& sheet) override;

private:
    int Type() const;
    PropertyPage& InputPage();
    // The input page's request to refresh its status after a signal-quality window.
    int& StatusRequest();

    Karte_Quad_TC_Hardware hardware_;
    Karte_Quad_TC_Input tuners_;
    Karte_Quad_TC_Input_4 satInputs_;
    Karte_Quad_SF_M_Input cableInputs_;
    Karte_Quad_TC_Output output_;
    Karte_Quad_TC_ProgSelect programs_;
};

}  // namespace koprana
