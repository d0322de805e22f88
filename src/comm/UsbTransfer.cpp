#include <algorithm>
#include <cstring>

#include "comm/BusTelegram.h"
#include "comm/DeviceRequest.h"
#include "comm/Transports.h"
#include "platform/Clock.h"
#include "project/Globals.h"

namespace koprana {

namespace {

UsbHid* usbInterface = nullptr;

// Reports that follow the first one for a frame of this LEN.
size_t FollowingReports(uint8_t len) {
    return len > 29 ? (len - 30) / kUsbReportLength + 1 : 0;
}

}  // namespace

UsbHid* UsbInterface() {
    return usbInterface;
}

void SetUsbInterface(UsbHid* device) {
    usbInterface = device;
}

int UsbTransfer(const uint8_t* t, uint8_t* answer) {
    using telegram::kBufferSize;
    UsbHid* usb = usbInterface;
    if (!usb) return result::kNoAnswer;
    uint8_t report[kUsbReportLength];
    while (usb->ReadReport(report)) {
    }

    // The reports are cut from the 200-byte telegram buffer; the last may reach past it.
    size_t reports = 1 + FollowingReports(t[telegram::kLen]);
    for (size_t i = 0; i < reports; ++i) {
        size_t at = i * kUsbReportLength;
        std::memset(report, 0, sizeof report);
        if (at < kBufferSize)
            std::memcpy(report, t + at, std::min(kUsbReportLength, kBufferSize - at));
        if (!usb->WriteReport(report)) {
            // The handle is dead: the box was pulled out, perhaps plugged in again between
            // two looks of the frame's tick, which then never saw it go. Taken as gone, the
            // next look opens it afresh; until then requests say the box is missing.
            UsbDevicePresent = 0;
            return result::kNoAnswer;
        }
    }

    Clock& clock = TheClock();
    uint32_t wait = AnswerWaitMs(t);
    if (ProbeMode && t[8] == 0xC3) wait = t[telegram::kCommand] & 1 ? 5000 : 3000;
    uint32_t start = clock.TickCount();
    auto nextReport = [&]() {
        while (!usb->ReadReport(report)) {
            if (clock.TickCount() - start >= wait) return false;
            clock.Sleep(1);
        }
        return true;
    };

    if (!nextReport() || report[0] == 0) return result::kNoAnswer;
    std::memcpy(answer, report, kUsbReportLength);
    size_t more = FollowingReports(answer[telegram::kLen]);
    for (size_t i = 1; i <= more; ++i) {
        if (!nextReport()) return result::kNoAnswer;
        size_t at = i * kUsbReportLength;
        if (at < kBufferSize)
            std::memcpy(answer + at, report, std::min(kUsbReportLength, kBufferSize - at));
    }
    return result::kOk;
}

}  // namespace koprana
