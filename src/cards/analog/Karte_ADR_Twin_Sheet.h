#pragma once

#include "cards/common/CardEditor.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

// One channel of a radio twin card.
class Karte_ADR_Twin_Page : public PropertyPage {
public:
    explicit Karte_ADR_Twin_Page(int channel);
    bool OnInitDialog() override;

    int m_Channel;      // 0 channel A, 1 channel B
    int m_Refresh = 0;  // the enabling of the fields is to be worked out again

private:
    void OnEditRdsData();
};

// The radio twin cards with two FM outputs: satellite radio with analog or ADR sound
// sub-carriers and RDS data per channel (81), audio inputs (82) and FM to FM (84).
class Karte_ADR_Twin_Sheet : public CardEditor {
public:
    Karte_ADR_Twin_Sheet();

    Karte_ADR_Twin_Page& Page(int channel) { return channel == 0 ? pageA_ : pageB_; }

protected:
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    void OnTypeKept(Command command) override;
    int ReadExtras() override;
    int ProgramTransfers() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;
    void AddPages(PropertySheet& sheet) override;
    void RenameTabs(PropertySheet& sheet) override;

private:
    int Type() const;
    void FillPage(int channel);
    int CollectChannel(int channel);
    void ApplyEnabling(Karte_ADR_Twin_Page& page);
    void ShowChannelStatus();

    Karte_ADR_Twin_Page pageA_{0}, pageB_{1};
    bool typeKept_ = false;  // the running read's take-over was declined
};

}  // namespace koprana
