#include "cards/common/CardEditorRegistry.h"

#include <array>

namespace koprana {

namespace {

std::array<std::shared_ptr<const CardEditorEntry>, 256>& Table() {
    static std::array<std::shared_ptr<const CardEditorEntry>, 256> table;
    return table;
}

}  // namespace

void RegisterCardEditor(std::initializer_list<std::pair<int, int>> types, CardEditorEntry entry) {
    auto shared = std::make_shared<const CardEditorEntry>(std::move(entry));
    for (const auto& [first, last] : types)
        for (int type = first; type <= last; ++type)
            if (type >= 0 && type < 256) Table()[static_cast<size_t>(type)] = shared;
}

const CardEditorEntry* FindCardEditor(int type) {
    if (type < 0 || type >= 256) return nullptr;
    const CardEditorEntry* entry = Table()[static_cast<size_t>(type)].get();
    return entry && entry->make ? entry : nullptr;
}

}  // namespace koprana
