#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/Canvas.h"

namespace koprana {

class Window;

// What the person chose in the printer dialog.
struct PrintSettings {
    std::string printer;  // empty: the system's default printer
    int copies = 1;
    bool collate = false;
    std::string outputFile;  // non-empty: print to this PDF file instead
    // The printer's properties as the dialog left them (the system's own codes); negative
    // until the dialog chose one: A4 and the printer's defaults.
    int pageSize = -1;
    int duplex = -1;
    int colorMode = -1;
    int paperSource = -1;
};

// Where finished pages go: the real printer (or a PDF file) in the desktop program, a
// recorder in tests. Results follow the classic printing calls: above 0 is success.
class PrintTarget {
public:
    virtual ~PrintTarget() = default;
    virtual int BeginDocument(const std::string& name) = 0;
    virtual int PrintPage(const Canvas& page) = 0;
    virtual int EndDocument() = 0;
    virtual void Abort() = 0;
};

// A print job in the page model every report uses: 0.1 mm units, the origin at the top left
// of the printable area, x to the right and y upwards (so the page lies at y <= 0).
// A job that lost a page is not completed: the pages after it are not sent, and EndDoc aborts
// the job and fails, so a caller that looks only at EndDoc still hears of it.
class PrinterDC {
public:
    explicit PrinterDC(std::unique_ptr<PrintTarget> target) : target_(std::move(target)) {}
    ~PrinterDC();

    int StartDoc(const std::string& name);
    int StartPage();
    int EndPage();
    int EndDoc();
    void AbortDoc();

    // The page being drawn (drawing outside a page is recorded nowhere).
    Canvas& Page() { return page_; }
    bool InDocument() const { return inDoc_; }
    bool InPage() const { return inPage_; }
    int PagesPrinted() const { return pages_; }

private:
    std::unique_ptr<PrintTarget> target_;
    Canvas page_;
    bool inDoc_ = false;
    bool inPage_ = false;
    bool failed_ = false;  // a page of this document did not print
    int pages_ = 0;
};

// The one printer dialog of the program: the printer, copies and collation chosen once stay
// chosen for the whole run.
class PrintDialog {
public:
    // IDOK when a printer was chosen, IDCANCEL otherwise.
    int DoModal(Window* owner);
    PrintSettings& Settings() { return settings_; }
    int GetCopies() const { return settings_.copies; }
    bool PrintCollate() const { return settings_.collate; }
    // A device context for the chosen printer; nullptr when it cannot be opened.
    std::unique_ptr<PrinterDC> CreatePrinterDC();

private:
    PrintSettings settings_;
};

// The program's one printer dialog; every printout shows it.
PrintDialog& ProgramPrintDialog();

// Converts a page point in 0.1 mm (y upwards) to device pixels (y downwards) at `dpi`.
struct DevicePoint {
    int x = 0, y = 0;
};
DevicePoint LometricToDevice(int x, int y, int dpi);
int LometricLengthToDevice(int length, int dpi);

}  // namespace koprana
