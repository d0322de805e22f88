#pragma once

#include <memory>

class QWidget;

namespace koprana {

class Canvas;
class PrintTarget;
struct Font;
struct PrintSettings;

// The system's printer dialog, starting from and filling in `settings`; false when cancelled.
bool ShowPrinterDialog(QWidget* owner, PrintSettings& settings);
// The chosen printer, or the PDF file the settings name; nullptr when it cannot be used.
std::unique_ptr<PrintTarget> OpenQtPrinter(const PrintSettings& settings);
// What the Qt printer behind a target of OpenQtPrinter was given (false for any other target).
struct QtJobSettings {
    int copies = 0;
    bool collate = false;
    int resolution = 0;  // dots per inch
    int pageSize = 0;    // the printer's properties, as in PrintSettings
    int duplex = 0;
    int colorMode = 0;
    int paperSource = 0;
};
bool GetQtJobSettings(const PrintTarget& target, QtJobSettings& out);
// A page of the page model (0.1 mm, y upwards) in device pixels (y downwards) at `dpi`:
// positions, pen widths and font heights.
Canvas PageToDevice(const Canvas& page, int dpi);
// Printed font heights are cell heights: the pixel size whose ascent + descent fill
// `cellHeight` device pixels.
int PrintedFontPixelSize(const Font& font, int cellHeight);

}  // namespace koprana
