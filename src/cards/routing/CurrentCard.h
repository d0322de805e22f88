#pragma once

// The records of the card the open transport-stream or routing page works on (CurrentUnit,
// CurrentCard).

#include "project/Globals.h"
#include "project/ProjectTables.h"

namespace koprana::routing {

inline CardDataArea& Data() {
    return CardData(CurrentUnit, CurrentCard);
}
inline CardRecord& Record() {
    return Card(CurrentUnit, CurrentCard);
}
inline int Type() {
    return Record().Type();
}

}  // namespace koprana::routing
