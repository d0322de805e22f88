#include "comm/BusTelegram.h"
#include "comm/DeviceRequest.h"
#include "comm/LineReceiver.h"
#include "comm/Transports.h"

namespace koprana {

SerialLine* ModemPortHandle = nullptr;
char ModemPortName[6] = "COM1";

int ModemTransfer(uint8_t* answer, const uint8_t* t) {
    // Without the modem's port nothing can go out; an empty answer must not pass as done.
    if (!ModemPortHandle) return result::kModemNoAnswer;
    // A late answer to an earlier telegram may still wait on the line; it is not this one's.
    DiscardQueued(*ModemPortHandle);
    if (!ModemPortHandle->Write(t, telegram::FrameSize(t))) return result::kModemNoAnswer;
    LineReceiveSpec spec;
    spec.waitMs = AnswerWaitMs(t);
    spec.extraCollectMs = 2000;
    spec.cutLen = false;
    return ReceiveLineAnswer(*ModemPortHandle, t, answer, spec);
}

}  // namespace koprana
