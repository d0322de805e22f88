#pragma once

#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/DeviceRequest.h"
#include "comm/Trace.h"
#include "comm/Transports.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "sim/HeadEnd.h"
#include "sim/PtyHeadEnd.h"
#include "sim/SimLine.h"
#include "support/UiTest.h"

namespace koprana {

// A new project, the device globals at their start values and the simulated head-end on the
// interface's COM port (answers are there the moment a telegram is written).
class CommTest : public UiTest {
protected:
    CommTest() {
        LoadBuiltInCardTypes(Project().cardTypes);
        ResetProjectData();
        std::strcpy(InterfaceName, "COM1");
        BusBaudRate = 19200;
        TraceMode = SingleStepMode = ProbeMode = QuietDeviceStatus = ModemOnline = 0;
        UsbDevicePresent = 0;
        InterfaceChecked = ShortReplyWaitOnce = 0;
        DeviceDataWritten = 0;
        SentTraceLines.clear();
        ReplyTraceLines.clear();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("koprana_comm_" + std::to_string(::getpid()));
        // Every test starts from an empty program folder: files one test leaves there (a
        // database, an imported set, a trace) must not reach the next test of the process.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        ProgramDir = dir_.string();
        SetSerialLineOpener([this](const std::string& name) -> std::unique_ptr<SerialLine> {
            ++opens;
            openedNames.push_back(name);
            if (refuseOpen) return nullptr;
            return std::make_unique<sim::SimSerialLine>(headEnd, 0);
        });
    }
    ~CommTest() override {
        if (pty_) {
            CloseSerialPort();
            ::unsetenv("KOPRANA_COM7");
            servingGuard_.reset();
        }
        SetSerialLineOpener(nullptr);
        SetUsbInterface(nullptr);
        ModemPortHandle = nullptr;
        ProgramDir.clear();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // A base unit in the project and on the bus.
    sim::BaseUnit& AddUnit(int unit, uint8_t address, uint8_t unitType = 2) {
        Settings().SetUnitCount(std::max(Settings().UnitCount(), unit + 1));
        Settings().UnitBusAddress(unit) = address;
        Unit(unit).UnitType() = unitType;
        return headEnd.AddBaseUnit(address, unitType);
    }
    // A card of `type` in the project's slot and plugged into the simulated unit.
    sim::Card& PlaceCard(int unit, int slot, uint8_t type, uint8_t firmware = 0x30) {
        Card(unit, slot).Type() = type;
        Project().unitInfo[unit].cards[slot].SoftwareVersion() = firmware;
        sim::Card& card = headEnd.UnitAt(Settings().UnitBusAddress(unit))->Insert(slot, type);
        card.firmware = firmware;
        return card;
    }
    int Request(int unit, uint8_t request, int slot = 0, uint8_t* data = nullptr) {
        uint8_t scratch[160] = {};
        return DeviceRequest(unit, data ? data : scratch, nullptr, request, slot,
                             Settings().UnitBusAddress(unit));
    }
    const std::vector<uint8_t>& LastSent() const { return headEnd.Received().back(); }
    // Milliseconds between consecutive telegrams on the bus.
    std::vector<uint32_t> Gaps() const {
        std::vector<uint32_t> gaps;
        const auto& ticks = headEnd.ReceivedTicks();
        for (size_t i = 1; i < ticks.size(); ++i) gaps.push_back(ticks[i] - ticks[i - 1]);
        return gaps;
    }
    std::filesystem::path TracePath() const { return dir_ / "debug.txt"; }
    // Moves the interface onto a real pseudo-terminal with the head-end on its far side for
    // the rest of the test (false when the system has none).
    bool UsePseudoTerminal() {
        pty_ = std::make_unique<sim::PtyHeadEnd>(headEnd);
        if (!pty_->Open()) return false;
        ::setenv("KOPRANA_COM7", pty_->SlavePath().c_str(), 1);
        std::strcpy(InterfaceName, "COM7");
        SetSerialLineOpener(nullptr);
        serving_ = std::make_unique<sim::ServingClock>(clock, [this] { pty_->Serve(2); });
        servingGuard_ = std::make_unique<ScopedClock>(*serving_);
        return true;
    }

    sim::HeadEnd headEnd;
    int opens = 0;
    std::vector<std::string> openedNames;
    bool refuseOpen = false;

private:
    std::filesystem::path dir_;
    std::unique_ptr<sim::PtyHeadEnd> pty_;
    std::unique_ptr<sim::ServingClock> serving_;
    std::unique_ptr<ScopedClock> servingGuard_;
};

}  // namespace koprana
