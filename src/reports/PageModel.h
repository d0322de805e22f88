#pragma once

// The page every printed report draws on: 0.1 mm units, y upwards from the top left corner
// of the printable area (A4 portrait), Arial fonts whose heights are cell heights, cells
// drawn as four lines, and the list page with its title, head row, body rows and footer.

#include <string>
#include <string_view>

#include "platform/LocalTime.h"
#include "toolkit/Canvas.h"

namespace koprana {

class PrinterDC;
class Window;

// The six fonts of the reports.
namespace ReportFont {
inline const Font kTitle{"Arial", 60, 900};
inline const Font kHeading{"Arial", 40, 900};
inline const Font kText{"Arial", 40, 400};
inline const Font kUnitHeading{"Arial", 60, 900, false, true};
inline const Font kSmall{"Arial", 31, 400};
inline const Font kTiny{"Arial", 28, 400};
}  // namespace ReportFont

// Alignments: the reference point is the top of the text.
namespace ReportAlign {
constexpr unsigned kLeft = TextAlign::kLeft | TextAlign::kTop;
constexpr unsigned kCenter = TextAlign::kCenter | TextAlign::kTop;
constexpr unsigned kRight = TextAlign::kRight | TextAlign::kTop;
}  // namespace ReportAlign

// List pages: the head row and the 45 body rows of 50 under it.
inline constexpr int kHeadTop = -350, kHeadBottom = -400, kHeadTextY = -358;
inline constexpr int kRowHeight = 50, kRowsPerColumn = 45, kFooterY = -2700;
inline constexpr int kCellTextDrop = 8;
// The top of body row `row` (0-based).
constexpr int RowTop(int row) {
    return kHeadBottom - kRowHeight * row;
}

// A cell as one closed path of four lines: top, right, bottom and left edge.
void DrawCell(Canvas& page, int left, int top, int right, int bottom);

// A record text (Windows-1252 bytes) at a reference point; the canvas takes UTF-8.
void PrintRecordText(Canvas& page, int x, int y, std::string_view bytes, const Font& font,
                     unsigned align);
// A text of the program's own (already UTF-8).
void PrintText(Canvas& page, int x, int y, const std::string& text, const Font& font,
               unsigned align);

// Title and subtitle of a list page, centred at x 1000.
void DrawListTitle(Canvas& page, const std::string& title, const std::string& subtitle,
                   const Font& subtitleFont);
// One cell of the head row with its label centred at `labelX`.
void DrawHeadCell(Canvas& page, int left, int right, int labelX, const std::string& label);

// The footer of a list page: "Seite %d von %d" centred at `pageNumberX` when the report
// counts its pages (pageNumberX not 0) and has more than one; "Head End: " with the City when
// there is one; the report's date.
void DrawListFooter(Canvas& page, int pageNumberX, int page1Based, int pages,
                    const LocalTime& date);

// Pages a paged report prints: entries per page, the last page possibly partly filled.
constexpr int PageCount(int entries, int perPage) {
    return entries <= 0 ? 0 : (entries + perPage - 1) / perPage;
}

// "Printed on yyyy.mm.dd".
std::string PrintedOnText(const LocalTime& date);

// The message of a report with nothing to print (caption "Information", exclamation icon).
void ShowNothingToPrint(Window* owner, const std::string& text);

}  // namespace koprana
