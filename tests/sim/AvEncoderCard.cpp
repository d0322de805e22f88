/*
 * Plugs an encoder card into a simulated unit so that it answers as if it had been loaded with the
 * given card record and data area. Configuration bytes are copied from the record, while the
 * settings tables come from the project's own EncodeSettingsItem. The status can be changed later
 * through SetEncoderStatus.
 */
#include "sim/AvEncoderCard.h"

#include <memory>
#include <vector>

#include "project/ByteStream.h"
#include "project/ConfigTableItems.h"
#include "project/ProjectTables.h"

namespace koprana::sim {

namespace {

// A table of `kind` holding the items the writer wrote.
std::vector<uint8_t> Table(uint8_t kind, const uint8_t* items, size_t size) {
    // The size follows the kind as three bytes, high byte first: 300 becomes 0x00, 0x01, 0x2C.
    std::vector<uint8_t> table{kind, static_cast<uint8_t>(size >> 16),
                               static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
    table.insert(table.end(), items, items + size);
    return table;
}

}  // namespace

Card& PlaceEncoderCard(BaseUnit& unit, int slot, const CardRecord& record, const CardDataArea& area,
                       int projectUnit, int projectSlot) {
    Card& card = unit.Insert(slot, record.Type());
    card.hardware = 0x01;
    card.firmware = 0x07;
    // Request 0 answers record bytes 26-39 and, in bytes 4-9 of its answer, 40-45.
    for (size_t i = 0; i < 14; ++i) card.config[i] = record.U8(26 + i);
    // Has to follow the loop above, which first fills these six places with record bytes 30-35.
    for (size_t i = 0; i < 6; ++i) card.config[4 + i] = record.U8(40 + i);
    card.config[10] = record.U8(36), card.config[11] = record.U8(37),
    card.config[12] = record.U8(38);
    card.config[13] = 0;

    // Copies: the encoder may prepare fields of what it encodes.
    auto cr = std::make_unique<CardRecord>(record);
    auto cda = std::make_unique<CardDataArea>(area);
    auto ps = std::make_unique<ProjectSettings>();
    auto status = std::make_unique<CardStatusArea>();
    ps->Clear();
    status->Clear();
    CodecCard codec{projectUnit, projectSlot, record.Type(), *cr, *cda, *ps, *status, {}, 0};
    std::vector<uint8_t> buffer(64000);
    // Type 110 keeps its tuning in item 69, the other types in 77.
    const int tuning = record.Type() == 110 ? 69 : 77;
    for (int id : {tuning, 70, 76, 80}) {
        ByteWriter w(buffer.data(), buffer.size());
        EncodeSettingsItem(codec, w, id, 1, 1);
        // An item that writes nothing or does not fit the buffer gets no table.
        if (w.Ok() && w.Position() > 0)
            card.configTables.tables[static_cast<uint8_t>(id)] =
                Table(3, buffer.data(), w.Position());
    }
    SetEncoderStatus(card, {0, 0, 0, 0}, 0, {0, 0, 0, 0});
    return card;
}

void SetEncoderStatus(Card& card, std::array<uint8_t, 4> status, uint8_t errorFlags,
                      std::array<uint8_t, 4> errorBytes) {
    card.status = status;
    // 16 is the length of what follows: 4 status bytes, 8 from the flags on and 4 error bytes.
    std::vector<uint8_t> item{2, 16};
    item.insert(item.end(), status.begin(), status.end());
    item.insert(item.end(), {errorFlags, 0, 0, 0, 0, 0, 0, 0});
    item.insert(item.end(), errorBytes.begin(), errorBytes.end());
    card.configTables.tables[2] = Table(2, item.data(), item.size());
}

}  // namespace koprana::sim
