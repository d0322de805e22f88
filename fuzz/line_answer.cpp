// Answers as they come off the bus line: the receiver hunts for the start bytes, takes LEN
// and the bytes behind it. The line hands out the input in pieces; waits are instant.
#include <algorithm>
#include <cstring>

#include "FuzzSupport.h"
#include "comm/LineReceiver.h"

using namespace koprana;

namespace {

class FuzzLine final : public SerialLine {
public:
    FuzzLine(const uint8_t* data, size_t size, size_t piece)
        : data_(data), size_(size), piece_(piece) {}
    bool SetBaudRate(int) override { return true; }
    bool Write(const uint8_t*, size_t) override { return true; }
    int Queued() override { return static_cast<int>(std::min(piece_, size_ - pos_)); }
    size_t Read(uint8_t* buffer, size_t max) override {
        const size_t n = std::min({max, piece_, size_ - pos_});
        std::memcpy(buffer, data_ + pos_, n);
        pos_ += n;
        return n;
    }

private:
    const uint8_t* data_;
    size_t size_, piece_, pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    if (size < 1) return 0;
    FuzzLine line(data + 1, size - 1, 1 + (data[0] & 0x3F));
    const uint8_t telegram[8] = {0x55, 0xAA, 5, 1, 0, 0, 0, 0};
    uint8_t answer[200] = {};
    LineReceiveSpec spec;
    spec.cutLen = (data[0] & 0x40) == 0;
    spec.extraCollectMs = (data[0] & 0x80) ? 500 : 0;
    ReceiveLineAnswer(line, telegram, answer, spec);
    return 0;
}
