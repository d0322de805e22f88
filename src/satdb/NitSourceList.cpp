#include "satdb/NitSourceList.h"

#include <utility>

#include "project/ProjectTables.h"
#include "project/ValueSets.h"

namespace koprana {

namespace {

constexpr size_t kTunerNameChars = 20;

bool DeliversNit(int type) {
    return type == 98 || InRange(type, 120, 123) || InRange(type, 144, 156) ||
           InRange(type, 192, 195) || type == 208 || type == 242 || InRange(type, 244, 250);
}

std::string TunerName(const uint8_t* field) {
    return GetText(field, kTunerNameChars);
}

}  // namespace

NitSourceList BuildNitSourceList() {
    NitSourceList list;
    const ProjectSettings& ps = Settings();
    for (int unit = 0; unit < kUnitCount; ++unit) {
        const uint8_t address = ps.UnitBusAddress(unit);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CardRecord& card = Card(unit, slot);
            const int type = card.Type();
            if (!DeliversNit(type)) continue;
            const auto number = static_cast<uint8_t>(slot + 1);
            auto add = [&](const uint8_t* field, uint8_t bits) {
                if (field[0] != 0)
                    list.push_back({TunerName(field), address, uint8_t(bits | number)});
            };
            add(card.Name(0), 0x00);
            if (type >= 112) add(card.Name(1), 0x80);
            if (IsOneOf(type, {149, 150, 151, 192, 195})) {
                const CardDataArea& data = CardData(unit, slot);
                if (data.U8(CardDataArea::InputFlagsOffset(2)) & 1)
                    add(data.bytes + CardDataArea::InputRecordOffset(2), 0x40);
                if (data.U8(CardDataArea::InputFlagsOffset(3)) & 1)
                    add(data.bytes + CardDataArea::InputRecordOffset(3), 0xC0);
            }
        }
    }
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[j].name < list[i].name) std::swap(list[i], list[j]);
    return list;
}

}  // namespace koprana
