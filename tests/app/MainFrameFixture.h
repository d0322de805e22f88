#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/MainFrame.h"
#include "app/UsbPresence.h"
#include "busctl/BusControllerSeam.h"
#include "comm/BcLink.h"
#include "comm/CardParameters.h"
#include "comm/DeviceRequest.h"
#include "comm/Trace.h"
#include "comm/Transports.h"
#include "platform/Shell.h"
#include "project/Globals.h"
#include "project/ProjectFixture.h"
#include "project/TempDir.h"
#include "resources/CommandIds.h"
#include "support/UiTest.h"
#include "units/BaseUnitWindow.h"

namespace koprana {

// Gives `frame` a real base-unit window and shows the first unit in it (the missing-names
// notice of its satellite lists held back).
inline BaseUnitWindow& ShowFirstUnitInRealWindow(CMainFrame& frame, ScriptedHost& host) {
    MissingNamesNoticeSuppressed = 1;
    auto window = std::make_unique<BaseUnitWindow>(&frame);
    BaseUnitWindow& unitWindow = *window;
    frame.SetWindows(std::move(window), nullptr, nullptr, nullptr);
    EXPECT_TRUE(frame.UserCommand(kDisplayUnitCommands[0]));
    host.Pump();
    EXPECT_TRUE(unitWindow.Exists());
    return unitWindow;
}

// The USB interface box, plugged in or not. A handle opened before the box was last pulled
// out stays dead, also once the box is back.
class FakeUsb : public UsbProbe {
public:
    class Box : public UsbHid {
    public:
        Box(const FakeUsb& usb) : usb_(usb), plugging_(usb.plugging) {}
        size_t OutputReportLength() const override { return 32; }
        size_t InputReportLength() const override { return 32; }
        bool WriteReport(const uint8_t*) override { return Alive(); }
        bool ReadReport(uint8_t*) override { return false; }
        bool Alive() const { return usb_.plugged && usb_.plugging == plugging_; }

    private:
        const FakeUsb& usb_;
        int plugging_;
    };
    bool InitLibrary() override { return libraryWorks; }
    bool Present() override { return plugged; }
    std::unique_ptr<UsbHid> Open() override {
        return plugged ? std::make_unique<Box>(*this) : nullptr;
    }
    // Out and in again between two looks of the program.
    void Replug() { ++plugging; }
    bool libraryWorks = true;
    bool plugged = false;
    int plugging = 0;
};

// The bus-controller link and services, as far as the frame sees them.
class FakeBusController : public BusControllerServices {
public:
    bool LinkOpen() const override { return open; }
    void CloseLink() override {
        open = false;
        ++closes;
    }
    std::string LoginIpAddress() const override { return ip; }
    void PrefillLogin(const std::string& i, const std::string& u, const std::string& p) override {
        ip = i;
        user = u;
        password = p;
    }
    int ExportProjectToBc(ProgressBar*) override {
        ++exports;
        return exportResult;
    }
    int ImportProjectFromBc() override {
        ++imports;
        return importResult;
    }

    bool open = false;
    int closes = 0, exports = 0, imports = 0, exportResult = 0, importResult = 1;
    std::string ip, user, password;
};

// A main frame started in a fresh data folder, with the USB box and the bus controller
// replaced.
class MainFrameTest : public UiTest {
protected:
    void SetUp() override {
        StartNewProject();
        SetUsbProbe(&usb);
        SetBusController(&bc);
        SetShellRunner([this](const std::string& verb, const std::string& path) {
            started.push_back(verb + " " + path);
            return shellWorks;
        });
        SentTraceLines.clear();
        ReplyTraceLines.clear();
        DeviceDataWritten = 0;
        ProjectModified = 0;
        ProjectUntitled = 0;
        LastRequestTick = 0;
    }
    void TearDown() override {
        frame.reset();
        SetUsbProbe(nullptr);
        SetBusController(nullptr);
        SetShellRunner({});
        TraceMode = 0;
    }

    std::string DataDir() const { return dir.Path() + "/data"; }
    std::string ProgramFolder() const { return dir.Path() + "/program"; }

    CMainFrame& Start(std::vector<std::string> args = {}) {
        std::filesystem::create_directories(DataDir());
        std::filesystem::create_directories(ProgramFolder());
        frame = std::make_unique<CMainFrame>(
            StartupEnvironment{DataDir(), ProgramFolder(), std::move(args)});
        frame->Create();
        return *frame;
    }
    std::string Pane(int pane) const { return frame->GetStatusBar().PaneText(pane); }

    TempDir dir;
    FakeUsb usb;
    FakeBusController bc;
    bool shellWorks = true;
    std::vector<std::string> started;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace koprana
