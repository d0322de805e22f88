#pragma once

// The editor of the four-channel transmodulators (Dive SF, card types 149-156, 192, 195):
// the input page (satellite, or cable/terrestrial for 154-156), the RF output page and the
// SI/PSI configuration on the shared card editor frame. The pages edit the card's records
// in place; the editor moves them to and from the card and puts each input's and output's
// live status onto the pages.

#include "cards/common/CardEditor.h"
#include "cards/quad/Karte_Quad_SF_Config.h"
#include "cards/quad/Karte_Quad_SF_Input.h"
#include "cards/quad/Karte_Quad_SF_M_Input.h"
#include "cards/quad/Karte_Quad_SF_Online.h"
#include "cards/quad/Karte_Quad_SF_Output.h"

namespace koprana {

class Karte_Quad_SF_Sheet : public CardEditor {
public:
    // The settling after Program card and a restart: the online routing page's next stream
    // read waits this much longer.
    static constexpr int kOnlineExtraWaitMs = 15000;

    Karte_Quad_SF_Sheet();

    Karte_Quad_SF_Input& SatInputPage() { return satInput_; }
    Karte_Quad_SF_M_Input& TunerInputPage() { return tunerInput_; }
    Karte_Quad_SF_Output& OutputPage() { return output_; }
    Karte_Quad_SF_Config_Sheet& ConfigPage() { return config_; }
    Karte_Quad_SF_Online& OnlinePage() { return online_; }

    // The card type's name into the type label; the input page shown again.
    void ShowCardType();
    // Takes every page into the records; false when a page refused (its message shown).
    bool ValidatePages();
    void ShowInputStatus();
    void ShowOutputStatus();
    void RefreshActivePage();

protected:
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    void BeforeRun(Command) override;
    int ReadExtras() override;
    int SatelliteChannels() const override { return 4; }
    int AfterTypeCheck(Command command) override;
    int ProgramTransfers() override;
    int ReadBack() override;
    int DoReset() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;
    bool LogbookShown() const override;
    void AddPages(PropertySheet& sheet) override;

private:
    int Type() const;
    // Types 154-156: the cable/terrestrial input page.
    bool TunerInputs() const;
    // Types 192 and 195: the online routing page.
    bool OnlineRouting() const;
    PropertyPage& InputPage();

    Karte_Quad_SF_Input satInput_;
    Karte_Quad_SF_M_Input tunerInput_;
    Karte_Quad_SF_Output output_;
    Karte_Quad_SF_Config_Sheet config_;
    Karte_Quad_SF_Online online_;
};

}  // namespace koprana
