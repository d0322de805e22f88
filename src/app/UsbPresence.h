#pragma once

#include <memory>

#include "platform/HidDevice.h"

namespace koprana {

// The USB programming interface as the main frame finds it: the HID library, and the box
// (vendor 0x03EB, product 0x2013), looked for at start and on every timer tick in place of
// device-change notices. Tests put their own probe in.
class UsbProbe {
public:
    virtual ~UsbProbe() = default;
    virtual bool InitLibrary();
    virtual bool Present();
    virtual std::unique_ptr<UsbHid> Open();
};

UsbProbe& CurrentUsbProbe();
// Null restores the real probe.
void SetUsbProbe(UsbProbe* probe);

}  // namespace koprana
