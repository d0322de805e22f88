#pragma once

#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/RoutingTables.h"

namespace koprana {

// Five routers in slots 4-8 of the first unit, each dropping 128 services on all four
// filters of its first output: 2560 services, more than one card's collected list holds.
inline void DropServicesOnFiveRouters() {
    for (int k = 3; k < 8; ++k) {
        Card(0, k).Type() = 248;
        for (int i = 0; i < 4; ++i) {
            ServiceFilterTable t = ServiceFilterOf(CardData(0, k), 0, i);
            t.Mode() = 1;
            t.Count() = 128;
        }
    }
}

}  // namespace koprana
