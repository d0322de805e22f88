/*
 * Draws the parts that the printed lists share: ruled cells, titles, head cells and the footer.
 * Text takes one of two ways, chosen by its encoding: PrintRecordText for Windows-1252 bytes from
 * the project, PrintText for text that needs no conversion.
 */
#include "reports/PageModel.h"

#include <cstdio>

#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

void DrawCell(Canvas& page, int left, int top, int right, int bottom) {
    page.Line(left, top, right, top);
    page.Line(right, top, right, bottom);
    page.Line(right, bottom, left, bottom);
    page.Line(left, bottom, left, top);
}

// Converting twice would spoil letters beyond ASCII, so text that has already been through
// Cp1252ToUtf8 belongs in PrintText.
void PrintRecordText(Canvas& page, int x, int y, std::string_view bytes, const Font& font,
                     unsigned align) {
    page.TextOut(x, y, Cp1252ToUtf8(bytes), 0, font, align);
}

void PrintText(Canvas& page, int x, int y, const std::string& text, const Font& font,
               unsigned align) {
    page.TextOut(x, y, text, 0, font, align);
}

void DrawListTitle(Canvas& page, const std::string& title, const std::string& subtitle,
                   const Font& subtitleFont) {
    PrintText(page, 1000, -100, title, ReportFont::kTitle, ReportAlign::kCenter);
    PrintText(page, 1000, -200, subtitle, subtitleFont, ReportAlign::kCenter);
}

// Top, bottom and text height are fixed, so the head cells of a table line up; labelX is the
// centre of the label, not its left edge.
void DrawHeadCell(Canvas& page, int left, int right, int labelX, const std::string& label) {
    DrawCell(page, left, kHeadTop, right, kHeadBottom);
    PrintText(page, labelX, kHeadTextY, label, ReportFont::kHeading, ReportAlign::kCenter);
}

std::string PrintedOnText(const LocalTime& date) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "Printed on %04d.%02d.%02d", date.year, date.month, date.day);
    return buf;
}

void DrawListFooter(Canvas& page, int pageNumberX, int page1Based, int pages,
                    const LocalTime& date) {
    // A pageNumberX of 0 suppresses the page number, and so does a list of a single page.
    if (pageNumberX != 0 && pages > 1) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "Seite %d von %d", page1Based, pages);
        PrintText(page, pageNumberX, kFooterY, buf, ReportFont::kText, ReportAlign::kCenter);
    }
    const std::string city =
        Settings().Text(ProjectSettings::kCity, ProjectSettings::kSiteTextWidth);
    // Only the city is converted before it joins the prefix; without a city the whole entry is
    // left out.
    if (!city.empty())
        PrintText(page, 200, kFooterY, "Head End: " + Cp1252ToUtf8(city), ReportFont::kText,
                  ReportAlign::kLeft);
    PrintText(page, 1880, kFooterY, PrintedOnText(date), ReportFont::kText, ReportAlign::kRight);
}

void ShowNothingToPrint(Window* owner, const std::string& text) {
    MessageBox(owner, text, "Information", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace koprana
