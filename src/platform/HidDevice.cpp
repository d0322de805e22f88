/*
 * Exchanges fixed-length reports with a USB device through hidapi, starting the library on first
 * use. Open yields an object that owns the device handle until its destruction, and reads return
 * at once instead of waiting.
 */
#include "platform/HidDevice.h"

#include <hidapi.h>

#include <cstring>
#include <vector>

namespace koprana {

namespace {

bool LibraryReady() {
    // The static keeps the first result, so a failed start is not tried again.
    static const bool ready = hid_init() == 0;
    return ready;
}

}  // namespace

bool HidDevice::InitLibrary() {
    return LibraryReady();
}

HidDevice::~HidDevice() {
    // Open creates an object only around a handle it got, so there is one to close here.
    hid_close(handle_);
}

std::unique_ptr<HidDevice> HidDevice::Open(uint16_t vendorId, uint16_t productId,
                                           size_t reportLength) {
    if (!LibraryReady() || reportLength == 0) return nullptr;
    hid_device* handle = hid_open(vendorId, productId, nullptr);
    if (!handle) return nullptr;
    hid_set_nonblocking(handle, 1);
    return std::unique_ptr<HidDevice>(new HidDevice(handle, reportLength));
}

bool HidDevice::Present(uint16_t vendorId, uint16_t productId) {
    if (!LibraryReady()) return false;
    // Looks through the connected devices without opening one. An empty result is a null list,
    // which hid_free_enumeration accepts.
    hid_device_info* list = hid_enumerate(vendorId, productId);
    bool found = list != nullptr;
    hid_free_enumeration(list);
    return found;
}

bool HidDevice::WriteReport(const uint8_t* report) {
    // hidapi expects the report number first; 0 for a device without numbered reports.
    std::vector<uint8_t> out(reportLength_ + 1, 0);
    std::memcpy(out.data() + 1, report, reportLength_);
    return hid_write(handle_, out.data(), out.size()) >= 0;
}

bool HidDevice::ReadReport(uint8_t* report) {
    std::vector<uint8_t> in(reportLength_, 0);
    int n = hid_read_timeout(handle_, in.data(), in.size(), 0);
    // Zero means nothing is waiting and a negative number is an error; both leave the caller's
    // buffer untouched. A shorter report is filled up with zeros from the cleared buffer.
    if (n <= 0) return false;
    std::memcpy(report, in.data(), reportLength_);
    return true;
}

}  // namespace koprana
