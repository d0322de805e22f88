/*
 * Prints the filter lists of the card at CurrentUnit and CurrentCard on a single page.
 * PrintMtpFilters gets the printer from the shared dialog, opens the document and calls
 * DrawMtpFilters between StartPage and EndPage for every copy. DrawMtpFilters reads the card
 * record directly and lays the lists out from a table of sections, with y running negative down
 * the page.
 */
#include "cards/digital/Twin4MtpPrint.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "comm/CardParameterFields.h"
#include "project/Globals.h"
#include "project/ProjectTables.h"
#include "project/Windows1252.h"
#include "reports/PageModel.h"
#include "toolkit/Canvas.h"
#include "toolkit/Printing.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr int kLeft = 250, kEntryHeight = 50, kServiceRowsRoom = 6;

// A format with one placeholder leaves `b` unused, which snprintf permits.
std::string Hex(const char* format, uint16_t a, uint16_t b = 0) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

void DrawMtpFilters(Canvas& page, const LocalTime& date) {
    const Font title{"Arial", 60, 900}, heading{"Arial", 40, 900}, entry{"Arial", 40, 400};
    const CardRecord& r = Card(CurrentUnit, CurrentCard);
    page.TextOut(1000, -100, "Service-/PID-Filter", 0, title, TextAlign::kCenter);
    char line[64];
    std::snprintf(line, sizeof line, "%d. Unit / %d. Card / Channel", CurrentUnit + 1,
                  CurrentCard + 1);
    page.TextOut(1000, -200, line, 0, heading, TextAlign::kCenter);
    page.TextOut(1000, -275,
                 Cp1252ToUtf8(r.NameText(0)) + " / Channel: " + Cp1252ToUtf8(r.Label(0)), 0,
                 heading, TextAlign::kCenter);
    page.TextOut(
        kLeft, -400,
        std::string("SI-Processing: ") + ((r.U8(card_field::kSiFilterFlags) & 0x01) ? "off" : "on"),
        0, heading);

    // `y` is the heading's distance below the page origin before any shift. `pid` masks bit 15 off
    // the printed words, and `pairs` takes two list words for each entry.
    struct Section {
        const char* heading;
        const char* empty;
        int y;
        card_field::ListField field;
        int channel;
        bool pid, pairs;
    };
    const Section sections[] = {
        {"Service-Filter of channel A: ", "none", 500, card_field::kSidFilterList, 0, false, false},
        {"Drop-Filter of channel A: ", "none", 850, card_field::kPidFilterList, 0, true, false},
        {"Pass-Filter of channel B source: ", "none", 1200, card_field::kPidFilterList, 1, true,
         false},
        {"PID-Remapping of channel B: ", "no", 1550, card_field::kPidRemapList, 1, true, true},
        {"Pass-Filter CA_System_ID (CAT): ", "all", 1900, card_field::kCaSystemIdList, 0, false,
         false},
    };
    // Rows beyond the room of the service section push the later sections down.
    int shift = 0;
    for (const Section& s : sections) {
        const int count = card_field::ListCount(r, s.field, s.channel);
        const int y = s.y + shift;
        page.TextOut(kLeft, -y, std::string(s.heading) + (count == 0 ? s.empty : ""), 0, heading);
        // Both layouts fill the same 1600 units: ten cells of 160 or five of 320. Entry 12 of a
        // single-value list lands in column 2 of row 1, so its left edge is 250 + 320 = 570 and
        // its top y + 100.
        const int perRow = s.pairs ? 5 : 10, width = s.pairs ? 320 : 160;
        for (int i = 0; i < count; ++i) {
            const int left = kLeft + (i % perRow) * width;
            const int top = y + 50 + (i / perRow) * kEntryHeight;
            page.Rectangle(left, -top, left + width, -(top + kEntryHeight));
            std::string text;
            if (s.pairs)
                text = Hex("0x%.4X=>0x%.4X",
                           card_field::ListWord(r, s.field, s.channel, 2 * i) & 0x7FFF,
                           card_field::ListWord(r, s.field, s.channel, 2 * i + 1) & 0x7FFF);
            else {
                // For PID lists bit 15 is not part of the number: a stored 0x81FF prints as
                // 0x01FF. Service and CA system IDs use all 16 bits and print unmasked.
                const uint16_t v = card_field::ListWord(r, s.field, s.channel, i);
                text = Hex("0x%.4X", s.pid ? v & 0x7FFF : v);
            }
            page.TextOut(left + 20, -(top + 8), text, 0, entry);
        }
        // The service section is recognised by its y of 500 and has to stay first in the table,
        // since the shift acts only on sections drawn after it. Six rows of 50 fit between 550 and
        // the next heading at 850. With 75 entries there are 8 rows, so the rest moves down by
        // 100; up to 60 entries move nothing.
        if (s.y == 500) shift = std::max(0, (count + 9) / 10 - kServiceRowsRoom) * kEntryHeight;
    }

    const std::string site =
        Cp1252ToUtf8(Settings().Text(ProjectSettings::kCity, ProjectSettings::kSiteTextWidth));
    if (!site.empty()) page.TextOut(150, -2800, "Head End: " + site, 0, entry);
    page.TextOut(1880, -2800, PrintedOnText(date), 0, entry, TextAlign::kRight);
}

void PrintMtpFilters(Window* owner) {
    PrintDialog& dialog = ProgramPrintDialog();
    if (dialog.DoModal(owner) != IDOK) return;
    std::unique_ptr<PrinterDC> dc = dialog.CreatePrinterDC();
    // A job that did not start needs no AbortDoc; the unique_ptr releases the printer context on
    // return.
    if (!dc || dc->StartDoc("Druck") <= 0) return;
    // The print job makes one copy of what it is given: the page is printed once per copy,
    // collated or not (one page is the same either way).
    const int copies = std::max(1, dialog.GetCopies());
    // Taken once before the loop, so that all copies carry the same date.
    const LocalTime today = CurrentLocalTime();
    for (int copy = 0; copy < copies; ++copy) {
        // A page that fails to start or end cancels the whole document, and the remaining copies
        // are not tried.
        if (dc->StartPage() <= 0) {
            dc->AbortDoc();
            return;
        }
        DrawMtpFilters(dc->Page(), today);
        if (dc->EndPage() <= 0) {
            dc->AbortDoc();
            return;
        }
    }
    dc->EndDoc();
}

}  // namespace koprana
