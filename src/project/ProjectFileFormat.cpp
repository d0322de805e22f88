/*
 * Maps card type numbers to the extra sections a card has, builds the bracketed text that marks a
 * section and bounds the unit count. The header form wraps the search key itself, so the two stay
 * alike.
 */
#include "project/ProjectFileFormat.h"

#include <algorithm>
#include <string>

#include "project/ProjectFile.h"
#include "project/ProjectTables.h"
#include "project/ValueSets.h"

namespace koprana {

// A type with CAM information must be accepted here too: the reader looks for that section only on
// such cards.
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

// The closing bracket keeps "-R" from matching "-R_Tab": unit 1, card 3 gives "[1. Einheit / 3.
// Karte-R]".
std::string CardSectionKey(int unit, int card, const char* suffix) {
    // Built often while a project is saved and loaded: no format parsing. A key never gets
    // longer than 63 characters.
    std::string key = "[" + std::to_string(unit) + ". Einheit / " + std::to_string(card) +
                      ". Karte" + suffix + "]";
    if (key.size() > 63) key.resize(63);
    return key;
}

std::string CardSectionHeader(int unit, int card, const char* suffix, bool leadingLineEnd) {
    return (leadingLineEnd ? "\r\n" : "") + CardSectionKey(unit, card, suffix) + "\r\n";
}

int ProjectUnitCount() {
    return std::clamp(Settings().UnitCount(), 0, kUnitCount);
}

}  // namespace koprana
