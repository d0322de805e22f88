// The program's CPU time per device request as a fraction of the time the request's
// telegram and answer spend on the wire at 19200 baud (10 bits per byte). The device
// answers at once from memory, so only the program's own work is measured.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CpuTime.h"
#include "comm/DeviceRequest.h"
#include "comm/Transports.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "toolkit/SilentHost.h"

namespace koprana {
namespace {

// A device that answers every telegram with the same frame, already waiting to be read.
class EchoingDevice final : public SerialLine {
public:
    explicit EchoingDevice(std::vector<uint8_t> answer) : answer_(std::move(answer)) {}
    bool SetBaudRate(int) override { return true; }
    bool Write(const uint8_t* data, size_t length) override {
        sent_ = length;
        benchmark::DoNotOptimize(data);
        at_ = 0;
        return true;
    }
    int Queued() override { return static_cast<int>(answer_.size() - at_); }
    size_t Read(uint8_t* buffer, size_t max) override {
        size_t n = std::min(max, answer_.size() - at_);
        std::memcpy(buffer, answer_.data() + at_, n);
        at_ += n;
        return n;
    }
    size_t sent_ = 0;

private:
    std::vector<uint8_t> answer_;
    size_t at_ = 0;
};

// The answer frame of a device: start bytes, LEN, address, command, status 0, data, checksum.
std::vector<uint8_t> Frame(uint8_t address, uint8_t command, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> f(data.size() + 7, 0);
    f[0] = 0xAA;
    f[1] = 0x55;
    f[2] = static_cast<uint8_t>(4 + data.size());
    f[3] = address;
    f[4] = command;
    unsigned sum = f[2] + address + command;
    for (size_t i = 0; i < data.size(); ++i) sum += f[6 + i] = data[i];
    f.back() = static_cast<uint8_t>(-sum);
    return f;
}

void RunRequest(benchmark::State& state, uint8_t request, std::vector<uint8_t> answer,
                std::vector<uint8_t> data) {
    SilentHost host([](unsigned) { return IDNO; });
    ScopedHost hostGuard(host);
    ResetProjectData();
    Settings().SetUnitCount(1);
    Settings().UnitBusAddress(0) = 3;
    Card(0, 0).Type() = 120;
    std::strcpy(InterfaceName, "COM1");
    TraceMode = SingleStepMode = ProbeMode = ModemOnline = 0;
    InterfaceChecked = 1;
    EchoingDevice* device = nullptr;
    SetSerialLineOpener([&](const std::string&) {
        auto line = std::make_unique<EchoingDevice>(answer);
        device = line.get();
        return line;
    });

    std::vector<uint8_t> buffer(900);
    double start = CpuSeconds();
    for (auto _ : state) {
        std::copy(data.begin(), data.end(), buffer.begin());
        int r = DeviceRequest(0, buffer.data(), nullptr, request, 0, 3);
        if (r != 0) state.SkipWithError("request failed");
        benchmark::DoNotOptimize(buffer.data());
    }
    double cpuPerRequest = (CpuSeconds() - start) / static_cast<double>(state.iterations());
    double wireSeconds =
        static_cast<double>((device ? device->sent_ : 0) + answer.size()) * 10.0 / 19200.0;
    state.counters["wire_ms"] = wireSeconds * 1e3;
    state.counters["cpu_per_wire"] = cpuPerRequest / wireSeconds;
    SetSerialLineOpener(nullptr);
}

void BM_ReadBusAddress(benchmark::State& state) {
    RunRequest(state, 0x10, Frame(3, 0x10, {3}), {});
}

void BM_WriteCardRecord(benchmark::State& state) {
    RunRequest(state, 0x03, Frame(3, 0x03, {}), {});
}

void BM_ReadCardRecord(benchmark::State& state) {
    std::vector<uint8_t> record(27, 0x21);
    record[0] = 120;
    record.insert(record.begin(), 1);
    RunRequest(state, 0x00, Frame(3, 0x00, record), {});
}

void BM_CardSubCommand(benchmark::State& state) {
    std::vector<uint8_t> reply{1, 100, 0x46};
    reply.resize(3 + 99, 0x42);
    std::vector<uint8_t> block{100, 0x46};
    block.resize(101, 0x17);
    RunRequest(state, 0xE7, Frame(3, 0xE7, reply), block);
}

BENCHMARK(BM_ReadBusAddress);
BENCHMARK(BM_WriteCardRecord);
BENCHMARK(BM_ReadCardRecord);
BENCHMARK(BM_CardSubCommand);

}  // namespace
}  // namespace koprana

BENCHMARK_MAIN();
