#pragma once

// The records of the card the open editor page works on (CurrentUnit, CurrentCard).

#include "project/Globals.h"
#include "project/ProjectTables.h"

namespace koprana::currentcard {

inline CardDataArea& Data() {
    return CardData(CurrentUnit, CurrentCard);
}
inline CardRecord& Record() {
    return Card(CurrentUnit, CurrentCard);
}
inline int Type() {
    return Record().Type();
}

}  // namespace koprana::currentcard
