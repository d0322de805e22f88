#include "comm/ConfigTableTransfer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "comm/DeviceRequest.h"
#include "project/ConfigTableCodec.h"
#include "project/Crc16.h"
#include "project/ProjectTables.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr uint8_t kTableBlockRequest = 0x04;
constexpr size_t kBlockData = 128;
constexpr uint8_t kFirstRead = 0x81, kFirstWrite = 0x83, kNextWrite = 0x03;
constexpr uint8_t kAckGood = 0x0C, kAckRepeat = 0x04;
constexpr int kRepeats = 5;
// DeviceRequest fills at most 150 bytes of an answer: n, control, data, CRC.
constexpr size_t kAnswerRoom = 150;

void ShowFault(Window* window, const char* text) {
    MessageBox(window, text, "Communication Error!", MB_OK | MB_ICONEXCLAMATION);
}

// One block out, its answer back in `block` ([n, control, data..., CRC high, CRC low]).
// Returns false after a failed request.
bool SendBlock(int unit, Window* window, int slot, uint8_t control, const uint8_t* data,
               size_t length, bool resetCrc, uint8_t* block) {
    uint8_t out[256] = {};
    out[0] = static_cast<uint8_t>(length + 3);
    out[1] = control;
    std::memcpy(out + 2, data, length);
    const uint16_t crc = Crc16Update(out, length + 2, resetCrc ? 1 : 0);
    out[length + 2] = static_cast<uint8_t>(crc >> 8);
    out[length + 3] = static_cast<uint8_t>(crc);
    std::memcpy(block, out, sizeof out);
    return DeviceRequest(unit, block, window, kTableBlockRequest, slot,
                         Settings().UnitBusAddress(unit)) == 0;
}

uint16_t BlockCrc(const uint8_t* block) {
    return static_cast<uint16_t>((block[block[0] - 1] << 8) | block[block[0]]);
}

// Whether an answer is long enough to hold its control byte and its CRC.
bool WholeAnswer(const uint8_t* block) {
    return block[0] >= 3 && block[0] < kAnswerRoom;
}

// The answer's CRC checked against the running check of the received chain; an answer too
// short to carry one is a bad block.
// The check still steps the chain (over no bytes) so that a repeat goes back to the right
// block.
bool GoodAnswer(const uint8_t* block, int isNew, int nextBlock) {
    const bool whole = WholeAnswer(block);
    const uint16_t crc = Crc16Continue(block, whole ? block[0] - 1u : 0u, isNew, nextBlock);
    return whole && crc == BlockCrc(block);
}

int WriteTable(int unit, Window* window, int slot, const XmlTableBuffer& table, uint8_t* block) {
    const size_t total = static_cast<size_t>(table.length);
    size_t sent = std::min(kBlockData, total);
    if (!SendBlock(unit, window, slot, kFirstWrite, table.data, sent, true, block)) return 1;
    if (WholeAnswer(block)) Crc16Continue(block, block[0] - 1u, 1, 1);
    // The answers to the further blocks are not looked at.
    while (sent < total) {
        const size_t k = std::min(kBlockData, total - sent);
        if (!SendBlock(unit, window, slot, kNextWrite, table.data + sent, k, false, block))
            return 1;
        sent += k;
    }
    return 0;
}

// Reads the table asked for by the request in `table` into `table`.
int ReadTable(int unit, Window* window, int slot, XmlTableBuffer& table, uint8_t* block) {
    const size_t request = std::min(kBlockData, static_cast<size_t>(table.length));
    if (!SendBlock(unit, window, slot, kFirstRead, table.data, request, true, block)) return 1;
    // The first block is checked like every other: a bad one is asked for again.
    bool good = GoodAnswer(block, 1, 1);
    size_t received = 0, total = 0;
    int failures = 0;
    for (bool first = true;; first = false) {
        const size_t k = good ? block[0] - 3u : 0;
        if (good && first && k < kConfigTableHeader) good = false;
        if (good) {
            if (received == 0) {
                total = ((static_cast<size_t>(block[3]) << 16) | (block[4] << 8) | block[5]) +
                        kConfigTableHeader;
                if (total > kConfigTableCapacity) {
                    ShowFault(window, "The configuration table of the card is too large!");
                    return 1;
                }
            }
            const size_t copy = std::min(k, total - std::min(total, received));
            std::memcpy(table.data + received, block + 2, copy);
            received += k;
            failures = 0;
        } else if (++failures > kRepeats) {
            // The card kept answering with blocks that do not check: what came in so far
            // cannot be trusted, and the callers take a failure as already reported.
            ShowInvalidAnswer(window);
            return 1;
        }
        if (received >= total && received > 0) break;
        uint8_t ack[2] = {};
        if (WholeAnswer(block)) {
            ack[0] = block[block[0] - 1];
            ack[1] = block[block[0]];
        }
        const bool lastGood = good;
        if (!SendBlock(unit, window, slot, lastGood ? kAckGood : kAckRepeat, ack, 2, false, block))
            return 1;
        good = GoodAnswer(block, 0, lastGood ? 1 : 0) && block[0] > 3 &&
               (received > 0 || block[0] - 3u >= kConfigTableHeader);
    }
    table.length = static_cast<int32_t>(total);
    return 0;
}

}  // namespace

void ShowInvalidAnswer(Window* window) {
    ShowFault(window, "The received configuration table is invalid?");
}

XmlTableBuffer& TableBufferOf(Window* window) {
    static std::map<Window*, std::unique_ptr<XmlTableBuffer>> buffers;
    std::unique_ptr<XmlTableBuffer>& buffer = buffers[window];
    if (!buffer) buffer = std::make_unique<XmlTableBuffer>();
    return *buffer;
}

int TransferConfigTable(int unit, Window* window, int slot, int mode, int kind, int tableId,
                        int index, int subIndex, std::span<uint8_t> outRecord, int flag) {
    XmlTableBuffer& table = TableBufferOf(window);
    if (mode == 0 || mode == 2 || mode == 4) {
        table.data[0] = static_cast<uint8_t>(kind);
        table.data[1] = table.data[2] = table.data[3] = 0;
        table.length = kConfigTableHeader;
    }
    if (tableId != 0) {
        const int length =
            ConfigTableCodec(mode, table, unit, slot, 1, tableId, index, subIndex, {}, 0);
        if (length == kConfigTableRefused) {
            MessageBox(window, "The configuration table does not fit into its buffer!", "Error!",
                       MB_OK | MB_ICONEXCLAMATION);
            return 1;
        }
    }
    if (mode == 1 || mode == 2) return 0;

    uint8_t block[256];
    if (mode != 0) return WriteTable(unit, window, slot, table, block);
    if (ReadTable(unit, window, slot, table, block) != 0) return 1;
    if (ConfigTableCodec(0, table, unit, slot, 0, tableId, index, subIndex, outRecord, flag) ==
        kConfigTableRefused) {
        ShowFault(window, "The configuration table of the card is invalid!");
        return 1;
    }
    return 0;
}

}  // namespace koprana
