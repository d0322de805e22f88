/*
 * Looks up what a twin card type offers in a constant table, by a linear search on the type code.
 * The pointers handed out lead into that table, so they stay valid for the whole run and nobody
 * has to free them.
 */
#include "cards/digital/TwinTypes.h"

namespace koprana {

namespace {

using I = TwinInput;
// Short marks that let the rows read as a grid. The columns follow the field order of TwinType, so
// reordering its bools would change their meaning without a compile error. Type 121, for example,
// has the grid, the RF filter and the remap lists.
constexpr bool o = false, X = true;

// type, input, search mode, grid, fixed distance, RF filter, remap lists, restricted
constexpr TwinType kTypes[] = {
    {98, I::Satellite, X, o, o, o, o, o},  {112, I::Satellite, o, o, X, o, o, o},
    {113, I::Satellite, o, X, o, o, o, o}, {114, I::Satellite, o, o, o, o, o, o},
    {115, I::Satellite, o, o, X, o, o, o}, {116, I::Satellite, o, o, X, o, o, X},
    {120, I::Satellite, o, X, o, o, o, o}, {121, I::Satellite, o, X, o, X, X, o},
    {122, I::Asi, o, X, o, X, o, o},       {123, I::Satellite, o, X, o, o, X, o},
    {124, I::Satellite, o, X, o, o, o, X}, {144, I::DvbT, o, X, o, X, o, o},
    {145, I::DvbT, o, X, o, o, o, o},      {146, I::DvbC, o, X, o, o, o, o},
    {147, I::DvbC, o, X, o, o, o, o},      {148, I::DvbC, o, X, o, X, o, o},
    {208, I::DvbT, o, X, o, o, o, o},      {242, I::Satellite, X, X, o, X, o, o},
    {245, I::Satellite, X, X, o, o, o, o}, {246, I::Satellite, X, X, o, o, o, o},
};

}  // namespace

const TwinType* FindTwinType(int type) {
    for (const TwinType& t : kTypes)
        if (t.type == type) return &t;
    return nullptr;
}

const TwinType* TwinTypesBegin() {
    return kTypes;
}

const TwinType* TwinTypesEnd() {
    // One past the last row, computed from the array size so that it follows when rows are added.
    return kTypes + sizeof kTypes / sizeof kTypes[0];
}

}  // namespace koprana
