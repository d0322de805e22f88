#pragma once

#include <array>

#include "cards/common/CardEditor.h"
#include "toolkit/PropertySheet.h"
#include "ui/Label.h"

namespace koprana {

// The input page of the four-channel FM converter: per input the program name, the input
// frequency, the attenuation and the input's status. Filled when shown, stored when left.
class Karte_Quad_FMC_Input : public PropertyPage {
public:
    Karte_Quad_FMC_Input();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Fill();
    // False after the message of a frequency outside the FM band (the page stays).
    bool Store();

    std::array<CLabel, 4> m_Status;
    // Set while the editor opens: the pages are visited once without storing.
    bool m_Opening = false;
};

// The output page: per output the frequency, audio mode, audio hub, the switch, RDS and the
// output's status; the RDS-Data, clock-time source and Level buttons.
class Karte_Quad_FMC_Output : public PropertyPage {
public:
    Karte_Quad_FMC_Output();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Fill();
    bool Store();

    std::array<CLabel, 4> m_Status;
    bool m_Opening = false;
};

// The four-channel FM converter card (type 162): four FM inputs converted to four FM output
// programs with their RDS data. The program data travel with the FM sub-commands.
class Karte_Quad_FMC_Sheet : public CardEditor {
public:
    Karte_Quad_FMC_Sheet();

    Karte_Quad_FMC_Input& InputPage() { return input_; }
    Karte_Quad_FMC_Output& OutputPage() { return output_; }

    bool OnInitDialog() override;

protected:
    void AddPages(PropertySheet& sheet) override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    int ReadExtras() override;
    int CheckVersionLimits(const CardRecord& installed) override;
    int ProgramTransfers() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;

private:
    Karte_Quad_FMC_Input input_;
    Karte_Quad_FMC_Output output_;
};

}  // namespace koprana
