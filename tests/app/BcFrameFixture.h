#pragma once

#include <filesystem>
#include <memory>

#include "app/MainFrame.h"
#include "app/MainFrameFixture.h"
#include "comm/BcFixture.h"

namespace koprana {

// The main frame in front of the simulated bus controller, with the real link.
class BcFrameTest : public BcTest {
protected:
    BcFrameTest() {
        SetUsbProbe(&usb);
        std::filesystem::create_directories(ProgramDir);
        frame = std::make_unique<CMainFrame>(StartupEnvironment{ProgramDir, ProgramDir, {}});
        frame->Create();
        // The frame starts with an empty project: give it the bus controller again.
        Settings().SetI32(ProjectSettings::kBusController, 1);
        Settings().SetI32(ProjectSettings::kTcpControl, 1);
        Settings().SetText(ProjectSettings::kBcIpAddress, 16, "127.0.0.1");
        Settings().SetText(ProjectSettings::kBcUserName, 16, "admin");
        Settings().SetText(ProjectSettings::kBcPassword, 16, "tq7");
        Project().busController.Generation() = 3;
        frame->UpdateCommandUI();
    }
    ~BcFrameTest() override {
        frame.reset();
        SetUsbProbe(nullptr);
    }
    FakeUsb usb;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace koprana
