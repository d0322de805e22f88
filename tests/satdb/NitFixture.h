#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "busctl/BcProjectCommands.h"
#include "comm/CommFixture.h"
#include "project/TempDir.h"
#include "sim/BcDevice.h"
#include "toolkit/Window.h"
#include "ui/FrameMessages.h"

namespace koprana {

using Bytes = std::vector<uint8_t>;

// The main frame as the NIT dialog sees it: saves and transmissions counted, with chosen
// outcomes, and the modified messages counted.
class NitFrameDouble : public BcFramePort, public Window {
public:
    NitFrameDouble() {
        Create();
        OnMessage(WM_PROJECT_MODIFIED, [this](uintptr_t, intptr_t) { ++modifiedPosts; });
        SetMainFrameWindow(this);
    }
    ~NitFrameDouble() override { SetMainFrameWindow(nullptr); }

    Window* Owner() override { return this; }
    int SaveProject() override {
        ++saves;
        if (cancelSave) return 0;
        ProjectUntitled = 0;
        return 1;
    }
    int StartNewProject() override { return 0; }
    int OpenProject(const std::string&) override { return 0; }
    int ExportProject() override {
        ++exports;
        return exportResult;
    }
    int ImportProject() override { return 1; }
    int Login() override { return 1; }
    bool LinkOpen() override { return false; }
    void RequestLinkClose() override { ++linkCloseRequests; }

    bool cancelSave = false;
    int exportResult = 0;
    int saves = 0, exports = 0, linkCloseRequests = 0, modifiedPosts = 0;
};

// A project with a bus controller of the third generation on the simulated bus, one base
// unit at address 5 and a project file name beside which the LCN table lies.
class NitTest : public CommTest {
protected:
    NitTest() {
        AddUnit(0, 5);
        Settings().SetI32(ProjectSettings::kBusController, 1);
        Project().busController.Generation() = 2;
        bc = &headEnd.AddBusController();
        bc->typeWord = 0x1003;
        bc->version = {0x01, 0x06};
        ProjectPath = dir.File("Site.m24");
        ProjectUntitled = 0;
        ProjectModified = 0;
    }
    ~NitTest() override {
        ProjectPath.clear();
        ProjectUntitled = 0;
    }

    // A receiving card (type 120) whose channel A is a transponder of the network.
    void Transponder(int unit, int slot, const std::string& name, uint16_t frequency,
                     uint16_t tsId = 0x0401, uint8_t modulation = 3, uint16_t symbolRate = 0x6900) {
        CardRecord& c = Card(unit, slot);
        c.Type() = 120;
        c.SetName(0, name);
        c.SetOutputFrequency(0, frequency);
        c.SetOutputSymbolRate(0, symbolRate);
        c.SetModulation(0, modulation);
        c.SetTransportStreamId(0, tsId);
        c.SetOriginalNetworkId(0, 0x0001);
    }
    // The planned LCN table beside the project: `count` entries from LCN 1, types 1 and 2 in
    // turn.
    void WriteLcnFile(int count, int mode = 1) {
        std::string text =
            "[LCN-Mode]\r\n" + std::to_string(mode) + "\r\n[ID-Format]\r\nhex\r\n[LCN-Tab]\r\n";
        for (int i = 0; i < count; ++i) {
            char row[64];
            std::snprintf(row, sizeof row, "%04d;%x;1;%x;%d;P%d\r\n", i + 1, 0x400 + i, 0x6000 + i,
                          i % 2 + 1, i);
            text += row;
        }
        dir.Write("Site.lcn", text);
    }
    // Command and payload of every telegram to the bus controller, in order.
    std::vector<Bytes> Sent() const {
        std::vector<Bytes> out;
        for (const auto& t : headEnd.Received()) {
            if (t[3] != 0xF2) continue;
            // A telegram with data has a header check before it.
            Bytes b{t[4]};
            if (t.size() > 7) b.insert(b.end(), t.begin() + 6, t.end() - 1);
            out.push_back(b);
        }
        return out;
    }
    Bytes Commands() const {
        Bytes out;
        for (const Bytes& t : Sent()) out.push_back(t[0]);
        return out;
    }

    TempDir dir;
    sim::BusControllerDevice* bc = nullptr;
    NitFrameDouble frame;
};

}  // namespace koprana
