#include "comm/LineReceiver.h"

#include <algorithm>
#include <cstring>

#include "comm/BusTelegram.h"
#include "comm/DeviceRequest.h"
#include "platform/Clock.h"
#include "toolkit/UiHost.h"

namespace koprana {

using namespace telegram;

int ReceiveLineAnswer(SerialLine& line, const uint8_t* telegram, uint8_t* answer,
                      const LineReceiveSpec& spec) {
    Clock& clock = TheClock();
    const uint32_t written = clock.TickCount();
    uint32_t start = written;
    auto expired = [&](uint32_t wait) { return clock.TickCount() - start >= wait; };
    auto readByte = [&](uint8_t& b) { return line.Queued() > 0 && line.Read(&b, 1) == 1; };

    // Start bytes: anything before 0xAA is noise; 0xAA 0xAA keeps the second as the start.
    // The hunt ends when the wait has passed since the write, whatever keeps arriving, and
    // the first 0xAA gives the second start byte the wait once more: a line that keeps
    // sending noise or 0xAA ends the wait all the same.
    enum { kHunt, kAfterAA } phase = kHunt;
    for (;;) {
        if (phase == kHunt && spec.quitKeyAborts && IsKeyDown('Q')) return result::kNoAnswer;
        uint8_t b = 0;
        if (!readByte(b)) {
            if (expired(spec.waitMs)) return result::kNoAnswer;
            clock.Sleep(1);
            continue;
        }
        if (phase == kHunt) {
            if (expired(spec.waitMs)) return result::kNoAnswer;  // counted from the write
            if (b != kAnswerStart0) continue;
            answer[0] = b;
            phase = kAfterAA;
            start = clock.TickCount();
        } else if (b == kAnswerStart1) {
            answer[1] = b;
            break;
        } else if (b == kAnswerStart0) {
            if (expired(spec.waitMs)) return result::kNoAnswer;
        } else {
            answer[0] = answer[1] = 0;
            phase = kHunt;
            start = written;
        }
    }

    start = clock.TickCount();
    uint8_t len = 0;
    while (!readByte(len)) {
        if (expired(spec.waitMs)) return result::kNoAnswer;
        clock.Sleep(1);
    }
    if (spec.cutLen && len > kMaxLineAnswerLen) len = kMaxLineAnswerLen;
    answer[kLen] = len;

    // The answer body: take what has arrived, up to what is still missing.
    start = clock.TickCount();
    size_t got = 0;
    while (got < len) {
        int queued = line.Queued();
        size_t n = 0;
        if (queued > 0) {
            uint8_t chunk[256];
            n = line.Read(chunk, std::min<size_t>(len - got, static_cast<size_t>(queued)));
            for (size_t i = 0; i < n && 3 + got + i < kBufferSize; ++i)
                answer[3 + got + i] = chunk[i];
            got += n;
        }
        if (n > 0) continue;
        if (expired(spec.waitMs + spec.extraCollectMs)) return result::kFragmentary;
        clock.Sleep(1);
    }

    size_t size = static_cast<size_t>(len) + 3;
    if (size <= kBufferSize && size == FrameSize(telegram) &&
        std::memcmp(answer, telegram, size) == 0)
        return result::kSwitchedOff;
    if (answer[0] != kAnswerStart0 || answer[1] != kAnswerStart1) return result::kInvalidAnswer;
    return result::kOk;
}

void DiscardQueued(SerialLine& line) {
    uint8_t stale[64];
    while (line.Queued() > 0 && line.Read(stale, sizeof stale) > 0) {
    }
}

}  // namespace koprana
