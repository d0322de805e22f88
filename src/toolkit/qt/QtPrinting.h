#pragma once

#include <memory>

class QWidget;

namespace koprana {

class Canvas;
class PrintTarget;
struct PrintSettings;

// The system's printer dialog, starting from and filling in `settings`; false when cancelled.
bool ShowPrinterDialog(QWidget* owner, PrintSettings& settings);
// The chosen printer, or the PDF file the settings name; nullptr when it cannot be used.
std::unique_ptr<PrintTarget> OpenQtPrinter(const PrintSettings& settings);
// A page of the page model (0.1 mm, y upwards) in device pixels (y downwards) at `dpi`:
// positions, pen widths and font heights.
Canvas PageToDevice(const Canvas& page, int dpi);

}  // namespace koprana
