/*
 * Expands a compact list of type-code ranges into the card type table and finds rows in it. Row 0,
 * "unknown", doubles as the answer to a lookup that finds nothing. Types 67 and 75 have two rows
 * each, told apart by a sub-code; the row count, the sub-code list and the lookup each name these
 * two types, so they have to be changed together.
 */
#include <cstdio>
#include <cstring>

#include "project/ProjectTables.h"

namespace koprana {

namespace {

struct Family {
    const char* name;
    int first, last;  // type codes first..last
};

// The card families and their type codes, in code order within each family. A row's
// display name is the family name and the type code (and the sub-code where a type has
// two variants).
constexpr Family kFamilies[] = {
    {"Base Card", 1, 1},        {"Sat Analog", 64, 69},     {"Channel Conv", 74, 74},
    {"AV Modulator", 75, 75},   {"Channel Conv", 76, 77},   {"Analog Twin", 80, 80},
    {"Radio Twin", 81, 82},     {"Analog Twin", 83, 83},    {"Radio Twin", 84, 84},
    {"Analog Twin", 85, 88},    {"DVB-PAL Twin", 91, 92},   {"QAM Single", 96, 97},
    {"QAM Twin", 98, 98},       {"QPSK-PAL", 102, 102},     {"QAM Single", 103, 103},
    {"QPSK-PAL", 104, 104},     {"DVBT-PAL", 105, 108},     {"Terr Twin", 109, 109},
    {"AV Encoder", 110, 111},   {"QAM Twin", 112, 116},     {"Filter Twin", 117, 118},
    {"QAM Twin", 120, 124},     {"FM Program", 128, 128},   {"DVB-PAL Twin", 129, 129},
    {"FM Program", 130, 132},   {"QAM Twin", 144, 148},     {"Quad Trans", 150, 156},
    {"Terr Twin", 160, 161},    {"FM Quad", 162, 162},      {"Quad Trans", 192, 192},
    {"Quad Remux", 193, 194},   {"Quad Trans", 195, 195},   {"Svc Filter", 196, 196},
    {"Quad Decoder", 198, 206}, {"QAM Twin", 208, 208},     {"DVB-PAL Twin", 209, 219},
    {"FM Program", 220, 221},   {"DVB-PAL Twin", 222, 231}, {"QAM Twin", 242, 242},
    {"Filter Twin", 244, 244},  {"QAM Twin", 245, 246},     {"Filter Twin", 247, 247},
    {"TS Router", 248, 248},    {"Svc Filter", 249, 252},
};

// Counts at compile time the rows that LoadBuiltInCardTypes writes. The range 64 to 69, for
// example, gives seven rows, because 67 counts twice.
constexpr int CountRows() {
    int rows = 1;  // "unknown"
    for (const Family& f : kFamilies)
        for (int type = f.first; type <= f.last; ++type) rows += (type == 67 || type == 75) ? 2 : 1;
    return rows;
}
// The loader writes its rows without a bounds check, so a changed range must fail here rather than
// overrun the table or leave rows unfilled.
static_assert(CountRows() == CardTypeTable::kRows);

// Sub-code variants of a type, or none.
const char* SubCodes(int type) {
    // Two sub-codes of one character each, '6' and '8', not the number 68. They become the rows
    // "Sat Analog 67/6" and "Sat Analog 67/8".
    if (type == 67) return "68";
    if (type == 75) return "28";
    return "";
}

void SetRow(CardTypeRow& row, const char* name, int type, char subCode) {
    row.Clear();
    row.SetText(CardTypeRow::kName, CardTypeRow::kNameWidth, name);
    row.Type() = static_cast<uint8_t>(type);
    // Holds the character itself, so '6' is stored as its character code; 0 means the type has no
    // variants.
    row.SubCode() = static_cast<uint8_t>(subCode);
}

}  // namespace

void LoadBuiltInCardTypes(CardTypeTable& table) {
    int row = 0;
    SetRow(table.rows[row], "unknown", 0, 0);
    table.rows[row++].Offered() = 1;
    char name[CardTypeRow::kNameWidth];
    for (const Family& f : kFamilies) {
        for (int type = f.first; type <= f.last; ++type) {
            const char* subs = SubCodes(type);
            if (*subs == 0) {
                std::snprintf(name, sizeof name, "%s %d", f.name, type);
                SetRow(table.rows[row++], name, type, 0);
            }
            // Runs once per sub-code character and not at all for a type without variants, whose
            // row is already written above.
            for (; *subs != 0; ++subs) {
                std::snprintf(name, sizeof name, "%s %d/%c", f.name, type, *subs);
                SetRow(table.rows[row++], name, type, *subs);
            }
        }
    }
}

// In the built-in table, type 67 with sub-code '8' gives row 6, while type 67 with sub-code 0
// gives row 0. For types without variants the sub-code is ignored and the first row of that type
// is taken.
int CardTypeIndex(int type, int subCode) {
    const CardTypeTable& table = Project().cardTypes;
    const bool variants = type == 67 || type == 75;
    if (variants && (subCode < '0' || subCode > '9')) return 0;
    for (int row = 0; row < CardTypeTable::kRows; ++row) {
        const CardTypeRow& r = table.rows[row];
        if (r.Type() != type) continue;
        if (variants && r.SubCode() != subCode) continue;
        return row;
    }
    return 0;
}

}  // namespace koprana
