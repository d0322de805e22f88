// The channel requests of the digital-to-PAL twin editor and the status texts of a channel.
#include <cstdio>
#include <string>

#include "cards/analog/Karte_DVB_PAL_Twin_Sheet.h"
#include "comm/CardSubCommand.h"
#include "comm/DelayMs.h"
#include "comm/UnitServices.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"

namespace koprana {

using namespace paltwin;

// Codes 8 to 15 on channel 0 are caught here, with 8 shown as 08; the rest goes through
// PalStatusTexts. The caller passes in the message and advice now displayed, because they may be
// left unchanged.
void DecodeChannelStatus(uint8_t status, int channel, std::string& code, std::string& message,
                         std::string& advice) {
    // Channel A's receiver also reports a CI expansion that does not suit the card; on
    // channel B the bit means nothing and the texts stay.
    if (channel == 0 && status <= 15 && (status & 0x08)) {
        char text[8];
        std::snprintf(text, sizeof text, "%.2X", status);
        code = text;
        message = "The CI-Extension is incompatible!";
        advice = "Please change the CI-Extension!";
        return;
    }
    PalStatusTexts(status, true, false, true, code, message, advice);
}

int Karte_DVB_PAL_Twin_Sheet::Extended(int item, uint8_t argument) {
    return ExtendedCardCommand(CurrentCard, CurrentUnit, this, item, argument);
}

int Karte_DVB_PAL_Twin_Sheet::ReadProgramName(int channel, uint8_t* name, int n, bool retry) {
    PalReceiver rx = Receiver(channel);
    rx.nameWaitMs = 100;
    rx.unknownWaitMs = 250;
    return rx.ReadProgramName(n, name, true, retry ? 10 : 0);
}

int Karte_DVB_PAL_Twin_Sheet::ReadServiceFlags(int channel, uint8_t& flags) {
    return Receiver(channel).ReadServiceFlags(flags);
}

int Karte_DVB_PAL_Twin_Sheet::ReadStreamInfo(int channel) {
    CardRecord& r = Record();
    const PalTwinFields& f = PalTwinChannel(channel);
    if (Extended(kItemChannelBlockRead, static_cast<uint8_t>(channel)) != 1) return 0;
    StreamTexts(r.Bytes() + f.streamInfo, r.Bytes() + f.audioText, r.Bytes() + f.subtitleText);
    std::string second;
    if (subcmd::AnswerLength() == 22) {
        // The PID comes low byte first: 0x34 and 0x01 give 0x0134, so the text starts with PID 308
        // and the language follows. An answer of another length leaves second empty, which clears
        // the old text.
        const unsigned pid = subcmd::Data(19) | subcmd::Data(20) << 8;
        if (pid != 0) second = "PID " + std::to_string(pid) + " - ";
        second += FieldText(r.Bytes() + f.secondLanguage, 3);
    }
    PutField(r.Bytes() + f.secondAudioText, kTextWidth, second);
    return 1;
}

// Send reports success as 0, while this method and WriteTvNorm report it as 1. For ASI output no
// request is sent and the result is still 1.
int Karte_DVB_PAL_Twin_Sheet::ReadTvNorm(int channel) {
    if (Kind().output == PalTwinOutput::Asi) return 1;
    if (Receiver(channel).Send(0x20) != 0) return 0;
    Record().U8(PalTwinChannel(channel).tvNorm) = subcmd::Data(0);
    return 1;
}

int Karte_DVB_PAL_Twin_Sheet::WriteTvNorm(int channel) {
    if (Kind().output == PalTwinOutput::Asi) return 1;
    return Receiver(channel).Send(0x21, Record().U8(PalTwinChannel(channel).tvNorm)) == 0 ? 1 : 0;
}

// Polls the status up to ten times with nine pauses of 300 ms, about 2.7 s plus the reads, until
// bit 0x04 of the channel clears. With flag 0 one successful read is enough. A result of 1 also
// follows when the bit is still set at the end; only a failed read gives 0.
int Karte_DVB_PAL_Twin_Sheet::WaitWhileServiceMissing(int flag, int channel) {
    constexpr int kAttempts = 10;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (ReadCardStatus(CurrentUnit, this, CurrentCard, false) != 0) return 0;
        if (flag == 0) return 1;
        if (!(Project().cardStatus[CurrentUnit].StatusByte(CurrentCard, channel) & 0x04)) return 1;
        if (attempt + 1 < kAttempts) DelayMs(300);
    }
    return 1;
}

}  // namespace koprana
