#pragma once

// The full project the benchmarks save, load and archive: 20 units whose 160 cards all
// keep their configuration tables, CAM information or XML documents in the file.

#include <cstdint>
#include <string>
#include <vector>

#include "comm/ConfigTableTransfer.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"

namespace koprana {

inline void FillProject() {
    // Saving builds the table cards' sections through the program's own table sequences.
    InstallCardTableBuilder();
    ResetProjectData();
    ProjectSettings& s = Settings();
    s.SetUnitCount(kUnitCount);
    s.SetText(ProjectSettings::kName1, 31, "Head-end benchmark");
    const int types[] = {110, 111, 149, 150, 151, 152, 153, 154, 155, 156, 192, 193, 194, 195, 196,
                         198, 199, 200, 201, 202, 203, 204, 205, 206, 248, 249, 250, 251, 252};
    std::vector<uint16_t> pids;
    std::vector<RemapPair> remaps;
    for (uint16_t k = 0; k < 40; ++k) {
        pids.push_back(static_cast<uint16_t>(0x100 + k));
        remaps.push_back({static_cast<uint16_t>(0x200 + k), static_cast<uint16_t>(0x300 + k)});
    }
    int next = 0;
    for (int unit = 0; unit < kUnitCount; ++unit) {
        s.UnitBusAddress(unit) = static_cast<uint8_t>(unit + 1);
        Unit(unit).SetName("Unit " + std::to_string(unit + 1));
        for (int slot = 0; slot < kSlotCount; ++slot) {
            CardRecord& card = Card(unit, slot);
            card.Type() = static_cast<uint8_t>(types[next++ % std::size(types)]);
            card.SetName(0, "Program " + std::to_string(unit * 8 + slot));
            card.SetOutputFrequency(0, 0x4740);
            card.SetOutputSymbolRate(0, 0x6900);
            CardDataArea& area = CardData(unit, slot);
            for (int k = 0; k < 4; ++k) area.SetInputName(k, "Astra 19.2");
            for (size_t i = CardDataArea::kCamInfo;
                 i < CardDataArea::kCamInfo + CardDataArea::kCamInfoSize; ++i)
                area.U8(i) = static_cast<uint8_t>(i);
            area.SetText(CardDataArea::DecoderRecordOffset(0) + 50, 21, "Das Erste");
            // Routing lists on every output and input.
            for (int o = 0; o < 4; ++o) {
                for (int i = 0; i < 4; ++i) {
                    StorePidList(area, o, i, pids);
                    StorePidRemapList(area, o, i, remaps);
                    StoreServiceRemapList(area, o, i, remaps);
                }
            }
        }
    }
}

}  // namespace koprana
