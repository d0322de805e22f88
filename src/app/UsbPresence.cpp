/*
 * Passes each probe call to HidDevice with the fixed ids, through one replaceable pointer that
 * starts at the real probe.
 */
#include "app/UsbPresence.h"

#include "comm/Transports.h"

namespace koprana {

namespace {

UsbProbe realProbe;
UsbProbe* current = &realProbe;

}  // namespace

bool UsbProbe::InitLibrary() {
    return HidDevice::InitLibrary();
}

bool UsbProbe::Present() {
    return HidDevice::Present(kUsbVendorId, kUsbProductId);
}

std::unique_ptr<UsbHid> UsbProbe::Open() {
    return HidDevice::Open(kUsbVendorId, kUsbProductId, kUsbReportLength);
}

UsbProbe& CurrentUsbProbe() {
    return *current;
}

void SetUsbProbe(UsbProbe* probe) {
    // The pointer is kept but not owned, so a probe put in must outlive its use here.
    current = probe ? probe : &realProbe;
}

}  // namespace koprana
