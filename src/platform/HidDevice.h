#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct hid_device_;

namespace koprana {

// A USB device that talks in fixed-length HID reports; the tests put a stand-in here.
class UsbHid {
public:
    virtual ~UsbHid() = default;
    virtual size_t OutputReportLength() const = 0;
    virtual size_t InputReportLength() const = 0;
    // Sends one output report of OutputReportLength() bytes.
    virtual bool WriteReport(const uint8_t* report) = 0;
    // Takes one waiting input report (InputReportLength() bytes) without blocking; false
    // when none is waiting or the device is gone.
    virtual bool ReadReport(uint8_t* report) = 0;
};

// A HID device reached through hidapi (hidraw). Its reports carry no report number.
class HidDevice final : public UsbHid {
public:
    ~HidDevice() override;
    HidDevice(const HidDevice&) = delete;
    HidDevice& operator=(const HidDevice&) = delete;

    // The first device with these ids, or nothing when none is connected.
    static std::unique_ptr<HidDevice> Open(uint16_t vendorId, uint16_t productId,
                                           size_t reportLength);
    // Starts the HID library; false when it can't be used.
    static bool InitLibrary();
    // Whether a device with these ids is connected now.
    static bool Present(uint16_t vendorId, uint16_t productId);

    size_t OutputReportLength() const override { return reportLength_; }
    size_t InputReportLength() const override { return reportLength_; }
    bool WriteReport(const uint8_t* report) override;
    bool ReadReport(uint8_t* report) override;

private:
    HidDevice(hid_device_* handle, size_t reportLength)
        : handle_(handle), reportLength_(reportLength) {}
    hid_device_* handle_;
    size_t reportLength_;
};

}  // namespace koprana
