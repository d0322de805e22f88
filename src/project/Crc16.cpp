/*
 * Runs a bitwise CRC in a 24-bit register whose upper 16 bits are the result, with one static
 * register per public routine, so each routine follows a single chain at a time.
 */
#include "project/Crc16.h"

namespace koprana {

namespace {

uint32_t Crc16Step(uint32_t reg, const uint8_t* data, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        // Eight shifts leave the low byte clear, so OR inserts the next byte whole. From a zero
        // register, 0x12 then 0x34 gives 0x1234.
        reg |= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool top = (reg & 0x800000) != 0;
            reg = (reg << 1) & 0xFFFFFF;
            if (top) reg ^= 0x800500;
        }
    }
    return reg;
}

uint16_t Crc16Value(uint32_t reg) {
    return static_cast<uint16_t>(reg >> 8);
}

uint32_t updateRegister = 0;
uint32_t continueRegister = 0;
uint32_t continueCheckpoint = 0;

}  // namespace

uint16_t Crc16Update(const uint8_t* data, size_t length, int reset) {
    if (reset) updateRegister = 0;
    updateRegister = Crc16Step(updateRegister, data, length);
    return Crc16Value(updateRegister);
}

uint16_t Crc16Continue(const uint8_t* data, size_t length, int isNew, int nextBlock) {
    if (isNew) continueRegister = continueCheckpoint = 0;
    // Going back to the checkpoint removes the previous copy's bytes from the chain before the
    // repeated block is added.
    if (nextBlock)
        continueCheckpoint = continueRegister;
    else
        continueRegister = continueCheckpoint;
    continueRegister = Crc16Step(continueRegister, data, length);
    return Crc16Value(continueRegister);
}

}  // namespace koprana
