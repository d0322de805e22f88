#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cards/analog/Karte_DVB_PAL_Twin_ASI.h"
#include "cards/analog/Karte_DVB_PAL_Twin_Page.h"
#include "cards/analog/PalTwinTypes.h"
#include "cards/common/CardEditor.h"
#include "cards/digital/PalReceiver.h"

namespace koprana {

// The status texts of one channel of a twin receiver card: the code ("%.2X"); above 15 the
// device error; 0 "OK"; else the first of bit 3 (channel A only: the CI expansion), bit 1,
// bit 2 and bit 0. A status no rule names leaves message and advice as they were.
void DecodeChannelStatus(uint8_t status, int channel, std::string& code, std::string& message,
                         std::string& advice);

// The digital-to-PAL twin receiver cards (91, 92, 129, 209-219, 222-231): two receivers,
// channel A and channel B, each decoding one service onto an analog TV channel, an FM
// channel, or routing both transport streams to six ASI outputs. Pages "Channel A",
// "Channel B" and, for the ASI outputs, the routing page. Beyond the frame: the channel
// requests of both receivers, the CI expansion, the sound-standard, option and RDS blocks,
// the channel search and the pages' change flags carried out by the timer.
class Karte_DVB_PAL_Twin_Sheet : public CardEditor {
public:
    Karte_DVB_PAL_Twin_Sheet();

    const PalTwinType& Kind() const { return *kind_; }
    int Type() const { return kind_->type; }
    Karte_DVB_PAL_Twin_Page& Page(int channel) { return channel ? pageB_ : pageA_; }
    Karte_DVB_PAL_Twin_ASI& AsiPage() { return asi_; }
    // The channel of the active page: page A channel A, any other page channel B.
    int ActiveChannel() const;

    // Sheet operations the pages use.
    void ShowChannelPage(int channel) { Page(channel).Fill(); }
    void ShowAsiPage() { asi_.Fill(); }
    // Takes every page into the record: 0 when the pages cannot be switched (nothing
    // stored), else 1.
    int StorePages();
    void ShowChannelStatus(int channel);
    void RefreshActiveStatus();

    // Channel requests (1 done, 0 a request failed after its message).
    int ReadProgramName(int channel, uint8_t* name, int n, bool retry);
    int ReadServiceFlags(int channel, uint8_t& flags);
    // The current service's stream information into the record and its texts.
    int ReadStreamInfo(int channel);
    int ReadTvNorm(int channel);
    int WriteTvNorm(int channel);
    // Up to 10 status reads: with `flag` 0 one read; otherwise until the channel's service
    // is present, 300 ms apart. 0 when a read failed.
    int WaitWhileServiceMissing(int flag, int channel);

    // The channel search and the choices of program, audio and subtitle streams.
    void SearchChannel(int channel);
    void ChooseProgram(int channel);
    void ChooseAudio(int channel);
    void ChooseSubtitle(int channel);

    void OnSignalQuality();

    bool OnInitDialog() override;

    bool CiFitted() const { return ciFitted_; }
    bool SearchHintPending() const { return searchHint_; }
    int ProgramCount() const { return programCount_; }
    const std::vector<FoundProgram>& FoundPrograms() const { return found_; }

protected:
    void PrepareFields() override;
    void ShowRecord() override;
    int CollectRecord() override { return StorePages(); }
    void ShowStatus() override;
    int ReadExtras() override;
    int ProgramTransfers() override;
    int ReadBack() override;
    void OnFinalStep(Command command, bool ok) override;
    bool TickWork() override;
    void AddPages(PropertySheet& sheet) override;
    void RenameTabs(PropertySheet& sheet) override;

private:
    PalReceiver Receiver(int channel) { return PalReceiver(this, channel); }
    int Extended(int item, uint8_t argument = 0);
    void SearchEnd();
    // The channel-B follow rules: RF filter and the output frequency by the channel spacing.
    void FollowChannelA();

    const PalTwinType* kind_;
    Karte_DVB_PAL_Twin_Page pageA_, pageB_;
    Karte_DVB_PAL_Twin_ASI asi_;
    bool searchHint_ = true;
    bool ciFitted_ = false;
    int programCount_ = 0;
    std::vector<FoundProgram> found_;
};

}  // namespace koprana
