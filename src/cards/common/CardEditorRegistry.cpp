/*
 * Maps card types 0 to 255 to their editors through one table of shared entries. Registration
 * points every type of the given ranges at the same entry, and lookup hands out a shared pointer
 * to it. The list of class names is fixed data that never consults the table, so it also answers
 * for a type with nothing registered.
 */
#include "cards/common/CardEditorRegistry.h"

#include <array>

namespace koprana {

namespace {

// Built on the first call, so registration doesn't depend on the order in which static objects are
// set up.
std::array<std::shared_ptr<const CardEditorEntry>, 256>& Table() {
    static std::array<std::shared_ptr<const CardEditorEntry>, 256> table;
    return table;
}

}  // namespace

void RegisterCardEditor(std::initializer_list<std::pair<int, int>> types, CardEditorEntry entry) {
    auto shared = std::make_shared<const CardEditorEntry>(std::move(entry));
    // Both ends of a range count: {64, 69} fills six places. Types outside 0 to 255 are skipped,
    // and a later registration replaces an earlier one.
    for (const auto& [first, last] : types)
        for (int type = first; type <= last; ++type)
            if (type >= 0 && type < 256) Table()[static_cast<size_t>(type)] = shared;
}

const char* CardEditorClassName(int type) {
    struct Row {
        const char* name;
        std::initializer_list<std::pair<int, int>> types;
    };
    static const Row rows[] = {
        {"Karte_A_Dlg", {{0, 0}, {64, 69}, {74, 77}}},
        {"Karte_A_TWIN_Sheet", {{80, 80}, {83, 83}, {85, 88}}},
        {"Karte_ADR_Twin_Sheet", {{81, 82}, {84, 84}}},
        {"Karte_DVB_PAL_Twin_Sheet", {{91, 92}, {129, 129}, {209, 219}, {222, 231}}},
        {"Karte_D_Dlg", {{96, 97}, {103, 103}}},
        {"Karte_D_TWIN_Sheet",
         {{98, 98}, {112, 116}, {120, 124}, {144, 148}, {208, 208}, {242, 242}, {245, 246}}},
        {"Karte_QPSK_PAL", {{102, 102}, {104, 104}}},
        {"Karte_DVBT_PAL", {{105, 108}}},
        {"Karte_Terr_Twin_Sheet", {{109, 109}, {160, 161}}},
        {"Karte_AV_QAM_Dlg", {{110, 111}}},
        {"Karte_D_Twin4_Sheet", {{117, 118}, {244, 244}, {247, 247}}},
        {"Karte_Velio_Sheet", {{128, 128}, {130, 132}, {220, 221}}},
        {"Karte_Quad_SF_Sheet", {{149, 156}, {192, 192}, {195, 195}}},
        {"Karte_Quad_FMC_Sheet", {{162, 162}}},
        {"Karte_Quad_R_Sheet", {{193, 194}}},
        {"Karte_ServFilter_Sheet", {{196, 196}, {249, 252}}},
        {"Karte_Quad_TC_Sheet", {{198, 206}}},
        {"Karte_Router_Sheet", {{248, 248}}},
    };
    // The first matching range wins; 193 passes by {192, 192} and {195, 195} and is found in {193,
    // 194}.
    for (const Row& row : rows)
        for (const auto& [first, last] : row.types)
            if (type >= first && type <= last) return row.name;
    return nullptr;
}

std::shared_ptr<const CardEditorEntry> FindCardEditor(int type) {
    if (type < 0 || type >= 256) return nullptr;
    const std::shared_ptr<const CardEditorEntry>& entry = Table()[static_cast<size_t>(type)];
    return entry && entry->make ? entry : nullptr;
}

}  // namespace koprana
