#pragma once

#include "cards/common/CardEditor.h"
#include "cards/digital/Karte_D_Twin4_Page_Opt.h"
#include "cards/digital/Karte_D_Twin4_Page_Tree.h"
#include "toolkit/PropertySheet.h"

namespace koprana {

class Karte_D_Twin4_Sheet;

// One channel of the filtering twin transmodulator. Channel A is the payload channel with
// the card's RF output; channel B only feeds packets into it and has no output of its own.
// The sheet fills and collects the page; the page raises the flag its timer takes.
class Karte_D_Twin4_Page : public PropertyPage {
public:
    Karte_D_Twin4_Page(Karte_D_Twin4_Sheet& sheet, int channel);

    int Channel() const { return channel_; }
    // Set by every new RF filter choice.
    int rfFilterChanged = 0;

protected:
    bool OnInitDialog() override;

private:
    Karte_D_Twin4_Sheet& sheet_;
    int channel_;
};

// The twin satellite-to-QAM transmodulators with a filter function: type 117 with a short
// drop list of channel A and pass list of channel B, types 118, 244 and 247 with the
// service and PID filter function (lists, remapping, CA system IDs, CAT processing).
class Karte_D_Twin4_Sheet : public CardEditor {
public:
    Karte_D_Twin4_Sheet();
    ~Karte_D_Twin4_Sheet() override;

    // Type 117 has the drop/pass page, the others the filter-function page.
    bool HasFilterFunction() const;
    Karte_D_Twin4_Page& ChannelPage(int ch) { return ch == 0 ? pageA_ : pageB_; }
    Karte_D_Twin4_Page_Opt& OptionsPage() { return opt_; }
    Karte_D_Twin4_Page_Tree& FilterPage() { return tree_; }
    void OpenLevel() { OpenLevelDialog(); }

    void ShowChannelPage(int ch);
    void ShowChannelStatus(int ch);
    // Whether a channel page was shown since the filter page last opened the stream view.
    int channelPageShown = 0;

protected:
    void AddPages(PropertySheet& sheet) override;
    void RenameTabs(PropertySheet& sheet) override;
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override;
    void ShowStatus() override;
    int ReadExtras() override;
    void BeforeRun(Command) override;
    int CheckVersionLimits(const CardRecord& installed) override;
    int ProgramTransfers() override;
    int AfterWrite() override;
    int ReadBack() override;
    bool AskPassword() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;
    int BeforeClose() override;
    void OnClosing() override;

private:
    int StoreChannel(int ch);
    int ReadNetworkInformation(int& entries);
    void OnSignalQuality();
    // Switches the card's online mode on and remembers that this editor did.
    int GoOnline();

    Karte_D_Twin4_Page pageA_, pageB_;
    Karte_D_Twin4_Page_Opt opt_;
    Karte_D_Twin4_Page_Tree tree_;
    bool wentOnline_ = false;
    // Whether the card was online when the editor opened: the stream view switches it online
    // on its own, and closing leaves the card as the editor found it.
    bool onlineAtOpen_ = false;
    bool ThisCardOnline() const;
    bool LeaveOnlineOnClose() const;
};

}  // namespace koprana
