#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommFixture.h"
#include "comm/BcFileTransfer.h"
#include "comm/BcLink.h"
#include "comm/BcLogin.h"
#include "resources/BcLoginTemplate.h"
#include "sim/BusControllerSim.h"
#include "sim/PtyHeadEnd.h"

namespace koprana {

// A project that reaches its head-end through the fourth-generation bus controller over
// TCP, and the simulated bus controller on a loopback port in front of the simulated
// head-end. The bus controller does its work whenever the program waits.
class BcTest : public CommTest {
protected:
    BcTest() : serving_(clock, [this] { bc.Poll(); }), servingGuard_(serving_) {
        EXPECT_TRUE(bc.Listen(0));
        BcTcpPort = bc.Port();
        ProjectSettings& ps = Settings();
        ps.SetI32(ProjectSettings::kBusController, 1);
        ps.SetI32(ProjectSettings::kTcpControl, 1);
        ps.SetText(ProjectSettings::kBcIpAddress, 16, "127.0.0.1");
        ps.SetText(ProjectSettings::kBcUserName, 16, "admin");
        ps.SetText(ProjectSettings::kBcPassword, 16, "tq7");
        Project().busController.Generation() = 3;
        ResetLink();
    }
    ~BcTest() override {
        ResetLink();
        BcTcpPort = bc::kDefaultPort;
        SetTcpLinkFactory(nullptr);
        std::filesystem::remove_all(BcImportDir());
    }

    static void ResetLink() {
        BcSocket().Close();
        BcSocket().closed = 0;
        BC_Login& dialog = BcLoginDialog();
        dialog.ipAddress.clear();
        dialog.userName.clear();
        dialog.password.clear();
        TimeSharedRfMessage.clear();
        ReplacementText.clear();
        BcStoredProjectId = 0;
        ReplacementMode = 0;
    }

    // The login dialog comes up prefilled from the project and is confirmed.
    void ConfirmLoginDialog() {
        host.ExpectDialog(IDD_BC_LOGIN, [](Dialog& d) { d.Press(IDOK); });
    }
    int Login() {
        ConfirmLoginDialog();
        return BcEnsureLogin();
    }

    static void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::vector<uint8_t> Pattern(size_t size) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
        return bytes;
    }

    sim::BusControllerSim bc{headEnd};

private:
    sim::ServingClock serving_;
    ScopedClock servingGuard_;
};

}  // namespace koprana
