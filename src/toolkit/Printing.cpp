/*
 * Runs a print job in front of a PrintTarget: StartDoc, then StartPage and EndPage around the
 * drawing of each page, then EndDoc or AbortDoc. Outside a document, the page calls and EndDoc
 * return -1. PrintDialog supplies the opened printer, and the Lometric functions scale page units
 * to device pixels.
 */
#include "toolkit/Printing.h"

#include <cmath>

#include "toolkit/UiHost.h"
#include "toolkit/WinTypes.h"

namespace koprana {

PrinterDC::~PrinterDC() {
    if (inDoc_) AbortDoc();
}

int PrinterDC::StartDoc(const std::string& name) {
    if (!target_ || inDoc_) return -1;
    int r = target_->BeginDocument(name);
    if (r <= 0) return r == 0 ? -1 : r;
    inDoc_ = true;
    failed_ = false;
    pages_ = 0;
    return r;
}

int PrinterDC::StartPage() {
    if (!inDoc_) return -1;
    page_.Clear();
    inPage_ = true;
    return 1;
}

int PrinterDC::EndPage() {
    if (!inDoc_ || !inPage_) return -1;
    inPage_ = false;
    int r = failed_ ? -1 : target_->PrintPage(page_);
    page_.Clear();
    if (r > 0)
        ++pages_;
    else
        failed_ = true;
    return r;
}

int PrinterDC::EndDoc() {
    if (!inDoc_) return -1;
    // A page left open is finished before inDoc_ drops, since EndPage refuses outside a document.
    if (inPage_) EndPage();
    inDoc_ = false;
    int r = failed_ ? -1 : target_->EndDocument();
    if (r > 0) return r;
    target_->Abort();
    return r == 0 ? -1 : r;
}

void PrinterDC::AbortDoc() {
    if (!inDoc_) return;
    inDoc_ = inPage_ = false;
    target_->Abort();
}

int PrintDialog::DoModal(Window* owner) {
    return Host().ChoosePrinter(owner, settings_) ? IDOK : IDCANCEL;
}

std::unique_ptr<PrinterDC> PrintDialog::CreatePrinterDC() {
    auto target = Host().OpenPrinter(settings_);
    if (!target) return nullptr;
    return std::make_unique<PrinterDC>(std::move(target));
}

// An inch is 254 units: a length of 2970 at 300 dpi gives 3507.87, rounded to 3508 pixels.
int LometricLengthToDevice(int length, int dpi) {
    return static_cast<int>(std::lround(length * dpi / 254.0));
}

DevicePoint LometricToDevice(int x, int y, int dpi) {
    return {LometricLengthToDevice(x, dpi), LometricLengthToDevice(-y, dpi)};
}

PrintDialog& ProgramPrintDialog() {
    static PrintDialog dialog;
    return dialog;
}

}  // namespace koprana
