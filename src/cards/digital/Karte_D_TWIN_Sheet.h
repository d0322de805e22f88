#pragma once

#include "cards/common/CardEditor.h"
#include "cards/digital/Karte_D_Twin_Page.h"

namespace koprana {

struct TwinType;

// The twin transmodulators: two transport streams (satellite, DVB-T, DVB-C or ASI in),
// filtered, remapped and put out as two QAM channels; type 98 has one channel, 113 no
// options. Filters, remaps, CAT processing and the network settings travel with extended
// card commands; Program card can ask the card for the identities it receives.
class Karte_D_TWIN_Sheet : public CardEditor {
public:
    Karte_D_TWIN_Sheet();
    ~Karte_D_TWIN_Sheet() override;

    bool HasChannelB() const;
    bool HasOptions() const;
    Karte_D_Twin_Page& ChannelPage(int ch) { return ch == 0 ? pageA_ : pageB_; }
    Karte_D_Twin_Page_opt& OptionsPage(int ch) { return ch == 0 ? optA_ : optB_; }
    void OpenLevel() { OpenLevelDialog(); }

    // Record to pages.
    void ShowChannelPage(int ch);
    void ShowOptionsPage(int ch);
    void ShowStatusTexts(int ch);
    void ApplyInputChannel(int ch);
    void ToggleIdFormat();

    // The network-information step of Program card (1 go on, 0 stop), and its message.
    int ReadNetworkInformation();

protected:
    void AddPages(PropertySheet& sheet) override;
    void RenameTabs(PropertySheet& sheet) override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    void BeforeRun(Command command) override;
    int ReadExtras() override;
    int CheckVersionLimits(const CardRecord& installed) override;
    int ProgramTransfers() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;
    bool OnInitDialog() override;

private:
    const TwinType& Group() const;
    void TakeTypedNames();
    int StoreChannel(int ch);
    void StoreOptions();
    void FollowChannelA();
    // Page B's fields that follow channel A: output channel and frequency, grid, RF filter.
    void ShowFollowersOnPageB();
    void FixedDistance();
    void OnSignalQuality();

    Karte_D_Twin_Page pageA_, pageB_;
    Karte_D_Twin_Page_opt optA_, optB_;
};

}  // namespace koprana
