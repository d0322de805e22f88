#include "project/ProjectFileFormat.h"

#include <algorithm>
#include <cstdio>

#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"

namespace koprana {

bool HasCardDataSections(int type) {
    return type == 110 || type == 111 || InRange(type, 149, 156) || InRange(type, 192, 196) ||
           InRange(type, 198, 206) || InRange(type, 248, 252);
}

bool HasCamInfoSection(int type) {
    return type == 196 || InRange(type, 249, 252);
}

bool HasXmlSection(int type) {
    return InRange(type, 198, 206);
}

std::string CardSectionKey(int unit, int card, const char* suffix) {
    char key[64];
    std::snprintf(key, sizeof key, "[%d. Einheit / %d. Karte%s]", unit, card, suffix);
    return key;
}

std::string CardSectionHeader(int unit, int card, const char* suffix, bool leadingLineEnd) {
    return (leadingLineEnd ? "\r\n" : "") + CardSectionKey(unit, card, suffix) + "\r\n";
}

int ProjectUnitCount() {
    return std::clamp(Settings().UnitCount(), 0, kUnitCount);
}

}  // namespace koprana

namespace koprana {

int SlotsOfferedByUnitType(int unitType) {
    switch (unitType) {
        case 3: return 1;
        case 4: return 2;
        case 0: return 5;
        default: return kSlotCount;
    }
}

}  // namespace koprana
