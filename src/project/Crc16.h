#pragma once

// The CRC-16 that protects the configuration-table blocks (polynomial 0x8005, register
// starting at 0, no final XOR). The CRCs of the blocks of one transfer form one chain, so
// both routines keep their register between calls.

#include <cstddef>
#include <cstdint>

namespace koprana {

// The CRC over `length` bytes; with `reset` the register starts at 0, else it continues
// from the previous call.
uint16_t Crc16Update(const uint8_t* data, size_t length, int reset);

// The same CRC on a register of its own with a checkpoint, for checking a chain of received
// blocks: `isNew` starts register and checkpoint at 0; `nextBlock` set takes the checkpoint
// from the register before the bytes (a new block), clear goes back to the checkpoint (the
// previous block once more).
uint16_t Crc16Continue(const uint8_t* data, size_t length, int isNew, int nextBlock);

}  // namespace koprana
