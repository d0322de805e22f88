/*
 * Builds the dialogs for choosing card types, favoured and archived, and the one for the extended
 * functions. Two constant tables tie a card type to its check box id. The template builders run
 * each table through AddBoxes, which sorts the boxes into groups with GroupOf and names them with
 * BoxLabel. The same tables are handed out as spans, so callers can match boxes to types without
 * repeating the ids. A new type needs a table entry and, unless it is digital, a case in GroupOf.
 */
#include "resources/CardTypeTemplates.h"

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The order here is the order of the boxes within a group. Ids are unique within this table but
// not across both: 1452, 1466 and 1477 also occur in kArchive for other types, so look an id up in
// the table of the dialog it came from.
constexpr CardTypeBox kFavoured[] = {
    {1, 0, 1391},   {77, 0, 1440},  {82, 0, 1409},  {83, 0, 1410},  {84, 0, 1408},  {86, 0, 1426},
    {88, 0, 1432},  {91, 0, 1480},  {92, 0, 1481},  {103, 0, 1423}, {109, 0, 1464}, {110, 0, 1466},
    {111, 0, 1504}, {113, 0, 1418}, {120, 0, 1438}, {122, 0, 1454}, {123, 0, 1442}, {128, 0, 1462},
    {129, 0, 1463}, {130, 0, 1450}, {131, 0, 1498}, {132, 0, 1500}, {144, 0, 1469}, {145, 0, 1476},
    {147, 0, 1478}, {148, 0, 1479}, {149, 0, 1494}, {150, 0, 1495}, {151, 0, 1497}, {152, 0, 1452},
    {153, 0, 1477}, {154, 0, 1506}, {155, 0, 1505}, {156, 0, 1507}, {160, 0, 1471}, {161, 0, 1465},
    {162, 0, 1496}, {192, 0, 1486}, {193, 0, 1487}, {194, 0, 1489}, {195, 0, 1488}, {196, 0, 1493},
    {198, 0, 1491}, {199, 0, 1492}, {200, 0, 1502}, {201, 0, 1501}, {202, 0, 1503}, {203, 0, 1508},
    {204, 0, 1510}, {205, 0, 1511}, {206, 0, 1509}, {209, 0, 1435}, {210, 0, 1437}, {211, 0, 1436},
    {212, 0, 1460}, {213, 0, 1441}, {214, 0, 1445}, {215, 0, 1467}, {216, 0, 1455}, {217, 0, 1448},
    {218, 0, 1444}, {220, 0, 1456}, {221, 0, 1457}, {222, 0, 1458}, {223, 0, 1459}, {224, 0, 1468},
    {225, 0, 1470}, {226, 0, 1472}, {227, 0, 1473}, {228, 0, 1482}, {229, 0, 1485}, {230, 0, 1490},
    {231, 0, 1499}, {242, 0, 1451}, {245, 0, 1446}, {246, 0, 1449}, {248, 0, 1461}, {249, 0, 1474},
    {250, 0, 1475}, {251, 0, 1483}, {252, 0, 1484},
};

// A type can occur more than once if its sub-code differs: 67 has the boxes 1395 for '6' and 1402
// for '8'. Type and sub-code together are therefore the key, and a search by type alone would stop
// at the first of them.
constexpr CardTypeBox kArchive[] = {
    {66, 0, 1394},  {67, '6', 1395}, {67, '8', 1402}, {68, 0, 1403},  {69, 0, 1404},
    {74, 0, 1413},  {75, '2', 1411}, {75, '8', 1412}, {76, 0, 1414},  {80, 0, 1405},
    {81, 0, 1407},  {85, 0, 1406},   {87, 0, 1431},   {96, 0, 1421},  {97, 0, 1420},
    {98, 0, 1447},  {102, 0, 1427},  {104, 0, 1419},  {105, 0, 1428}, {106, 0, 1430},
    {107, 0, 1429}, {108, 0, 1434},  {112, 0, 1415},  {114, 0, 1422}, {115, 0, 1416},
    {116, 0, 1417}, {117, 0, 1424},  {118, 0, 1425},  {121, 0, 1439}, {124, 0, 1466},
    {146, 0, 1477}, {208, 0, 1433},  {219, 0, 1443},  {244, 0, 1452}, {247, 0, 1453},
};

// Group boxes (ids outside the check boxes' range).
enum : int {
    kAnalog = 1921,
    kDigital,
    kAsiOutput,
    kAsiInput,
    kGeneral,
    kQam,
    // This is the id of the static note below the boxes, not of a group box.
    kNote,
};

constexpr int kBoxesPerRow = 4;

// The group a card type is shown in: analog TV and radio inputs, ASI outputs (routers,
// remultiplexers, service filters), ASI inputs (the cards fed by those), the rest digital.
int GroupOf(int type) {
    // A type without a case falls through to digital, so a new analog or ASI card shows up in the
    // wrong group until it is listed here. Types 64 and 65 have a case although neither table
    // contains them.
    switch (type) {
        case 1:
        case 64:
        case 65:
        case 66:
        case 67:
        case 68:
        case 69:
        case 74:
        case 75:
        case 76:
        case 77:
        case 80:
        case 81:
        case 82:
        case 83:
        case 84:
        case 85:
        case 86:
        case 87:
        case 88:
        case 110:
        case 111:
        case 128:
        case 130:
        case 131:
        case 132:
        case 162:
        case 220:
        case 221: return kAnalog;
        case 193:
        case 194:
        case 196:
        case 248:
        case 249:
        case 250:
        case 251:
        case 252: return kAsiOutput;
        case 195:
        case 203:
        case 204:
        case 205:
        case 206: return kAsiInput;
        default: return kDigital;
    }
}

std::string BoxLabel(const CardTypeBox& b) {
    std::string label = "Type " + std::to_string(b.type);
    // The sub-code is a character code, hence the cast: {67, '6'} becomes "Type 67/6", whereas
    // std::to_string would print the character's number. Zero means no sub-code and gives plain
    // "Type 1".
    if (b.subCode != 0) label += "/" + std::string(1, static_cast<char>(b.subCode));
    return label;
}

// The boxes of each group in rows of four, in list order.
void AddBoxes(std::vector<ControlTemplate>& controls, std::span<const CardTypeBox> boxes,
              const std::vector<int>& groups, const std::vector<int>& hidden) {
    // The table is scanned once per group, which keeps the boxes of a group together whatever
    // their order in the table. A box whose group is not in the list passed in is dropped without
    // notice.
    for (int group : groups) {
        // Counts the visible boxes of this group only, so every group starts again at row 1000.
        // The first four favoured analog types, 1, 77, 82 and 83, get row 1000, and 84 with n = 4
        // gets 1001.
        int n = 0;
        for (const CardTypeBox& b : boxes) {
            if (GroupOf(b.type) != group) continue;
            const bool hide = std::find(hidden.begin(), hidden.end(), b.id) != hidden.end();
            controls.push_back({b.id,
                                ControlKind::CheckBox,
                                BoxLabel(b),
                                0,
                                hide ? Style::kHidden : 0u,
                                {group, 1000 + n / kBoxesPerRow}});
            // A hidden box takes no place, so it leaves no gap. Favoured type 149 meets n = 13 and
            // is put in row 1003, then 150 takes the same n; counting 149 would push 152 from row
            // 1003 into 1004.
            if (!hide) ++n;
        }
    }
}

const char* const kNoteText = "It is not possible to deactivate card types of the current project.";

DialogTemplate FavouredTemplate() {
    DialogTemplate t{IDD_FAVOURED_CARDS, "Used plug-in cards in the combobox card-type", {}, 2};
    t.controls = {
        {kAnalog, ControlKind::GroupBox, "Plug-in cards for analog input signals"},
        {kDigital, ControlKind::GroupBox, "Plug-in cards for digital input signals"},
        {kAsiOutput, ControlKind::GroupBox, "Plug-in cards with ASI-Output"},
        {kAsiInput, ControlKind::GroupBox, "Plug-in cards with ASI-Input"},
    };
    // 149 and 229 stay in the list but are never shown.
    AddBoxes(t.controls, FavouredCardBoxes(), {kAnalog, kDigital, kAsiOutput, kAsiInput},
             {1494, 1485});
    t.controls.push_back({kNote, ControlKind::Static, kNoteText});
    t.controls.push_back({IDC_FAVOURED_EXTENDED,
                          ControlKind::Button,
                          "&Extended functions",
                          0,
                          0,
                          {0, LayoutHint::kButtonRow}});
    t.controls.push_back({IDC_FAVOURED_ARCHIVE,
                          ControlKind::Button,
                          "&Card archive",
                          0,
                          0,
                          {0, LayoutHint::kButtonRow}});
    t.controls.push_back(
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}});
    return t;
}

DialogTemplate ArchiveTemplate() {
    DialogTemplate t{IDD_CARD_ARCHIVE, "Card archive", {}, 2};
    t.controls = {
        {kAnalog, ControlKind::GroupBox, "Plug-in cards for analog input signals"},
        {kDigital, ControlKind::GroupBox, "Plug-in cards for digital input signals"},
    };
    // Two groups are enough because GroupOf puts each type in kArchive under analog or digital. An
    // ASI type added to that table would need its group here as well, or its box would be missing.
    AddBoxes(t.controls, ArchiveCardBoxes(), {kAnalog, kDigital}, {});
    t.controls.push_back({kNote, ControlKind::Static, kNoteText});
    t.controls.push_back(
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}});
    return t;
}

}  // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const CardTypeBox> FavouredCardBoxes() {
    return kFavoured;
}

std::span<const CardTypeBox> ArchiveCardBoxes() {
    return kArchive;
}

// Both templates are built during static initialization. They read only constants of their own
// source file, but initializers in other source files must not rely on them being ready.
const DialogTemplate kFavouredCardsTemplate = FavouredTemplate();
const DialogTemplate kCardArchiveTemplate = ArchiveTemplate();

// The check box ids must stay consecutive, as the bit number is the id minus 1657: "Adaptive
// symbol rate", 1659, is bit 2.
const DialogTemplate kCardFunctionsTemplate{
    IDD_CARD_FUNCTIONS,
    "Extended functions",
    {
        {kQam, ControlKind::GroupBox, "QAM Plug-in cards"},
        {IDC_FUNCTION_OP_ID, ControlKind::CheckBox, "OP-ID Processing", 0, 0, {kQam}},
        {IDC_FUNCTION_OUTPUT_PARAMETERS,
         ControlKind::CheckBox,
         "Different output parameters",
         0,
         0,
         {kQam}},
        {IDC_FUNCTION_ADAPTIVE_SYMBOL_RATE,
         ControlKind::CheckBox,
         "Adaptive symbol rate",
         0,
         0,
         {kQam}},
        {kGeneral, ControlKind::GroupBox, "General"},
        {IDC_FUNCTION_OUTPUT_SEGMENTS, ControlKind::CheckBox, "Output segments", 0, 0, {kGeneral}},
        {IDOK, ControlKind::Button, "&Close", 0, Style::kDefault, {0, LayoutHint::kButtonRow}},
    }};

}  // namespace koprana
