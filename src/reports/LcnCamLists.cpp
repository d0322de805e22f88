/*
 * Gathers two lists from the project and prints each as a ruled table, page by page. Each report
 * collects its entries into a vector first, so the page total is known before a page is started
 * and an empty list ends with a message instead of a blank sheet. The LCN names come from the
 * project's LCN file, the CAM services from fixed-size entries in the card data areas.
 */
#include "reports/LcnCamLists.h"

#include <algorithm>
#include <cstdio>

#include "project/CardDataArea.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "reports/PageModel.h"
#include "reports/ReportCards.h"
#include "satdb/LcnFile.h"
#include "toolkit/Printing.h"

namespace koprana {

namespace {

// The print reads every row of ten or more characters, the rest behind the IDs uncut.
constexpr LcnRowRules kLcnListRules{0, 0, 10, 0};
constexpr int kLcnPerPage = 2 * kRowsPerColumn;
constexpr int kCamPerPage = kRowsPerColumn;
constexpr int kCamEntriesPerCard = 32;
constexpr size_t kCamEntrySize = 44, kCamNameWidth = 33, kCamNameChars = 32;
// Ties the loop bounds in CollectCamServices to the stored block: 32 entries of 44 bytes are 1408
// bytes, so changing either number without the area's size stops the build.
static_assert(kCamEntriesPerCard * kCamEntrySize == CardDataArea::kCamInfoSize);

std::string Formatted(const char* format, int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

void DrawLcnEntry(Canvas& page, int x, int row, const LcnListEntry& e) {
    const int top = RowTop(row), bottom = RowTop(row + 1), y = top - kCellTextDrop;
    DrawCell(page, x, top, x + 200, bottom);
    PrintText(page, x + 100, y, Formatted("%d", e.lcn), ReportFont::kText, ReportAlign::kCenter);
    DrawCell(page, x + 200, top, x + 700, bottom);
    PrintRecordText(page, x + 215, y, e.name, ReportFont::kText, ReportAlign::kLeft);
}

// Neighbouring columns share an edge, and headX is the middle of its column, e.g. (650 + 1150) / 2
// = 900. DrawCamEntry places the values with its own x numbers, so moving a column means changing
// both.
struct CamColumn {
    int left, right, headX;
    const char* head;
};
constexpr CamColumn kCamColumns[] = {
    {250, 350, 300, "No."},      {350, 650, 500, "Unit / Card"}, {650, 1150, 900, "Program name"},
    {1150, 1350, 1250, "TS-ID"}, {1350, 1550, 1450, "ON-ID"},    {1550, 1750, 1650, "Serv.-ID"},
};

void DrawCamEntry(Canvas& page, int row, int number, const CamServiceEntry& e, const char* id) {
    const int top = RowTop(row), bottom = RowTop(row + 1), y = top - kCellTextDrop;
    for (const CamColumn& c : kCamColumns) DrawCell(page, c.left, top, c.right, bottom);
    PrintText(page, 340, y, Formatted("%d.", number), ReportFont::kText, ReportAlign::kRight);
    char unit[48];
    // Adding 10 before the hexadecimal format turns output 0 into A and output 2 into C.
    std::snprintf(unit, sizeof unit, "%d / Karte %d (%X)", e.busAddress, e.slot, e.output + 10);
    PrintText(page, 360, y, unit, ReportFont::kText, ReportAlign::kLeft);
    PrintRecordText(page, 660, y, e.name, ReportFont::kText, ReportAlign::kLeft);
    PrintText(page, 1250, y, Formatted(id, e.transportStreamId), ReportFont::kText,
              ReportAlign::kCenter);
    PrintText(page, 1450, y, Formatted(id, e.originalNetworkId), ReportFont::kText,
              ReportAlign::kCenter);
    PrintText(page, 1650, y, Formatted(id, e.serviceId), ReportFont::kText, ReportAlign::kCenter);
}

}  // namespace

std::vector<LcnListEntry> CollectLcnPrograms() {
    std::vector<LcnListEntry> list;
    if (ProjectUntitled || ProjectPath.empty()) return list;
    LcnFileContent content;
    if (!ReadLcnFile(PlannedLcnPath(), kLcnListRules, content)) return list;
    // A row without a name ends the list.
    for (const LcnFileRow& row : content.rows) {
        if (row.name.empty()) break;
        list.push_back({row.first, row.name.substr(0, kLcnNameChars)});
    }
    return list;
}

std::vector<CamServiceEntry> CollectCamServices() {
    std::vector<CamServiceEntry> list;
    for (int u = 0; u < kUnitCount; ++u) {
        const int slots = ListedSlots(Unit(u).UnitType());
        for (int s = 0; s < slots; ++s) {
            if (!IsOneOf(Card(u, s).Type(), {196, 249, 250, 251, 252})) continue;
            const uint8_t* area = CardData(u, s).Bytes() + CardDataArea::kCamInfo;
            for (int i = 0; i < kCamEntriesPerCard; ++i) {
                const uint8_t* e = area + kCamEntrySize * static_cast<size_t>(i);
                const uint16_t serviceId = GetU16(e + 8);
                // A service ID of 0 ends this card's entries; what follows it in the area is not
                // read, and the search goes on with the next slot.
                if (serviceId == 0) break;
                // The slot becomes 1-based for printing, and only the low four bits of the first
                // byte are the output. The name field takes bytes 10 to 42 of the 44-byte entry.
                list.push_back({Settings().UnitBusAddress(u), s + 1, e[0] & 0x0F, GetU16(e + 4),
                                GetU16(e + 6), serviceId,
                                FieldText(e, 10, kCamNameWidth, kCamNameChars)});
            }
        }
    }
    return list;
}

int PrintLcnList(PrinterDC& dc, Window* owner) {
    const LocalTime date = CurrentLocalTime();
    const std::vector<LcnListEntry> list = CollectLcnPrograms();
    if (list.empty()) {
        ShowNothingToPrint(owner, "No LCN-Informations were found!");
        return 0;
    }
    const int count = static_cast<int>(list.size());
    const int pages = PageCount(count, kLcnPerPage);
    for (int p = 0; p < pages; ++p) {
        // A page is closed only when another one follows, so the loop leaves the last page open
        // for the caller.
        if (p > 0) dc.EndPage();
        dc.StartPage();
        Canvas& page = dc.Page();
        DrawListTitle(page, "Program list settings (LCN / NIT)",
                      "(defined program table for receiver with LCN-Channel search",
                      ReportFont::kHeading);
        const int first = p * kLcnPerPage;
        const int onPage = std::min(kLcnPerPage, count - first);
        // Up to kRowsPerColumn entries fit in one column, centred under the title at x 1000 (650
        // to 1350); otherwise the columns start at 350 and 1180. The choice is made for each page,
        // so a short last page can look different from the ones before it.
        const bool twoColumns = onPage > kRowsPerColumn;
        const int left = twoColumns ? 350 : 650;
        for (int x : {left, twoColumns ? 1180 : 0}) {
            if (x == 0) continue;
            DrawHeadCell(page, x, x + 200, x + 100, "No.");
            DrawHeadCell(page, x + 200, x + 700, x + 450, "Program name");
        }
        DrawListFooter(page, 1120, p + 1, pages, date);
        // Entries run down the left column before the right one, so the right-hand neighbour of an
        // entry is kRowsPerColumn places further on in the list.
        for (int row = 0; row < kRowsPerColumn && row < onPage; ++row) {
            DrawLcnEntry(page, left, row, list[static_cast<size_t>(first + row)]);
            if (row + kRowsPerColumn < onPage)
                DrawLcnEntry(page, 1180, row,
                             list[static_cast<size_t>(first + row + kRowsPerColumn)]);
        }
    }
    return 1;
}

int PrintCamServiceList(PrinterDC& dc, Window* owner) {
    const LocalTime date = CurrentLocalTime();
    // Format for all three ID columns: 1010 prints as 03F2 in hexadecimal and as 1010 in decimal.
    const char* id = HexIdDisplay ? "%.4X" : "%d";
    const std::vector<CamServiceEntry> list = CollectCamServices();
    if (list.empty()) {
        ShowNothingToPrint(owner, "No services for CAM-Descrambling were found!");
        return 0;
    }
    const int count = static_cast<int>(list.size());
    const int pages = PageCount(count, kCamPerPage);
    for (int p = 0; p < pages; ++p) {
        if (p > 0) dc.EndPage();
        dc.StartPage();
        Canvas& page = dc.Page();
        DrawListTitle(page, "Service overview of CAM-Descrambling",
                      HexIdDisplay ? "(ID-Format: hexadecimal)" : "(ID-Format: decimal)",
                      ReportFont::kHeading);
        for (const CamColumn& c : kCamColumns) DrawHeadCell(page, c.left, c.right, c.headX, c.head);
        DrawListFooter(page, 1120, p + 1, pages, date);
        const int first = p * kCamPerPage;
        for (int row = 0; row < kCamPerPage && first + row < count; ++row)
            DrawCamEntry(page, row, first + row + 1, list[static_cast<size_t>(first + row)], id);
    }
    return 1;
}

}  // namespace koprana
