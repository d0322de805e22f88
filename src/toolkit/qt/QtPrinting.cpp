#include "toolkit/qt/QtPrinting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "platform/AtomicFile.h"
#include "toolkit/Canvas.h"
#include "toolkit/Printing.h"
#include "toolkit/qt/QtCanvasPainter.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

// The paper and the properties chosen under the printer's properties hold for every job
// until the dialog changes them; the reports are laid out for A4 upright, which is where a
// printer starts before the dialog was shown.
void ApplyProperties(QPrinter& printer, const PrintSettings& s) {
    printer.setPageSize(s.pageSize >= 0 ? QPageSize(static_cast<QPageSize::PageSizeId>(s.pageSize))
                                        : QPageSize(QPageSize::A4));
    if (s.duplex >= 0) printer.setDuplex(static_cast<QPrinter::DuplexMode>(s.duplex));
    if (s.colorMode >= 0) printer.setColorMode(static_cast<QPrinter::ColorMode>(s.colorMode));
    if (s.paperSource >= 0)
        printer.setPaperSource(static_cast<QPrinter::PaperSource>(s.paperSource));
}

// The dialog starts from the person's last choice of printer, copies, collation and
// properties.
void ApplySettings(QPrinter& printer, const PrintSettings& s) {
    if (!s.printer.empty()) printer.setPrinterName(ToQ(s.printer));
    printer.setCopyCount(std::max(1, s.copies));
    printer.setCollateCopies(s.collate);
    ApplyProperties(printer, s);
}

// A print job prints what it is given once: the reports repeat their pages themselves for
// the copies chosen, so a copy count on the printer as well would multiply them.
void ApplyJobSettings(QPrinter& printer, const PrintSettings& s) {
    if (!s.printer.empty()) printer.setPrinterName(ToQ(s.printer));
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
}

// Qt's PDF engine does not look at what its device says about a write, so a full disk would
// leave a cut-off file that it calls finished. The PDF file is written through this device,
// which keeps every refused write: such a file is never put in place.
class PdfFileDevice final : public QIODevice {
public:
    // Starts the temporary file beside `target`.
    bool Open(const std::string& target) {
        return file_.Open(target) && open(QIODevice::WriteOnly);
    }
    bool Failed() const { return failed_; }
    // Puts the file in place when every byte reached the disk; false (the target unchanged,
    // the temporary file removed by the destructor) otherwise.
    bool Commit() {
        close();
        return !failed_ && file_.Commit();
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (failed_ ||
            !file_.Write(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(size))) {
            failed_ = true;
            return -1;
        }
        return size;
    }

private:
    AtomicFile file_;
    bool failed_ = false;
};

// Pages go to the printer one by one. A PDF file is written under a temporary name and
// put in place durably when the document ends, so a failed or aborted job leaves no half file.
// A document without a page prints nothing, as a classic print job does: Qt would turn it
// into one blank sheet or a blank PDF over the chosen file. The reports tell the person
// themselves when they have nothing to print, so such a document ends as a success.
class QtPrintTarget final : public PrintTarget {
public:
    explicit QtPrintTarget(const PrintSettings& s) : printer_(QPrinter::HighResolution) {
        ApplyJobSettings(printer_, s);
        // A PDF file gets the page layout and resolution the printer has for PDF output.
        if (!s.outputFile.empty()) {
            file_ = s.outputFile;
            printer_.setOutputFormat(QPrinter::PdfFormat);
        }
        ApplyProperties(printer_, s);
    }
    ~QtPrintTarget() override {
        if (open_) QtPrintTarget::Abort();
    }
    bool Usable() const { return !file_.empty() || printer_.isValid(); }
    const QPrinter& Printer() const { return printer_; }

    int BeginDocument(const std::string& name) override {
        if (open_) return -1;
        pages_ = 0;
        if (file_.empty()) {
            // A printer job cannot be taken back once painting began (ending it prints
            // whatever it holds), so it begins with the first page. Without any printer Qt
            // falls back to PDF output with no file, which no page could be printed on.
            if (printer_.outputFormat() != QPrinter::NativeFormat) return -1;
            printer_.setDocName(ToQ(name));
            open_ = true;
            return 1;
        }
        pdfFile_ = std::make_unique<PdfFileDevice>();
        if (!pdfFile_->Open(file_)) {
            pdfFile_.reset();
            return -1;
        }
        pdf_ = std::make_unique<QPdfWriter>(pdfFile_.get());
        pdf_->setPageLayout(printer_.pageLayout());
        pdf_->setResolution(printer_.resolution());
        pdf_->setPdfVersion(printer_.pdfVersion());
        pdf_->setCreator(printer_.creator());
        pdf_->setTitle(ToQ(name));
        if (painter_.begin(pdf_.get()) && !pdfFile_->Failed()) {
            open_ = true;
            return 1;
        }
        EndPainting();
        return -1;
    }
    int PrintPage(const Canvas& page) override {
        if (!open_) return -1;
        if (!pdf_ && !painter_.isActive() && !painter_.begin(&printer_)) return -1;
        QPagedPaintDevice& device = pdf_ ? static_cast<QPagedPaintDevice&>(*pdf_) : printer_;
        if (pages_ > 0 && !device.newPage()) return -1;
        PaintCanvas(painter_, PageToDevice(page, printer_.resolution()));
        ++pages_;
        // The previous page went to the file with newPage().
        return pdfFile_ && pdfFile_->Failed() ? -1 : 1;
    }
    int EndDocument() override {
        if (!open_) return -1;
        open_ = false;
        if (pages_ == 0) {
            // The printer never started; the PDF file's temporary file goes, the target stays.
            EndPainting();
            return 1;
        }
        const bool ended = painter_.end();
        if (!pdfFile_) return ended ? 1 : -1;
        pdf_.reset();
        const bool committed = ended && pdfFile_->Commit();
        pdfFile_.reset();
        return committed ? 1 : -1;
    }
    void Abort() override {
        open_ = false;
        if (file_.empty() && painter_.isActive()) printer_.abort();
        EndPainting();
    }

private:
    // Ends the painter and drops an unfinished PDF file: the writer first, as it writes to
    // the device.
    void EndPainting() {
        if (painter_.isActive()) painter_.end();
        pdf_.reset();
        pdfFile_.reset();
    }

    QPrinter printer_;
    std::string file_;
    std::unique_ptr<PdfFileDevice> pdfFile_;  // removes its temporary file unless committed
    std::unique_ptr<QPdfWriter> pdf_;
    QPainter painter_;
    bool open_ = false;  // between BeginDocument and EndDocument or Abort
    int pages_ = 0;
};

}  // namespace

int PrintedFontPixelSize(const Font& font, int cellHeight) {
    // Metrics grow with the pixel size, so one measurement at a large size gives the ratio.
    constexpr int kProbe = 1000;
    QFont probe(ToQ(font.face));
    probe.setPixelSize(kProbe);
    probe.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    const QFontMetricsF metrics(probe);
    const double extent = metrics.ascent() + metrics.descent();
    if (extent <= 0) return cellHeight;
    return std::max(1, static_cast<int>(std::lround(cellHeight * kProbe / extent)));
}

Canvas PageToDevice(const Canvas& page, int dpi) {
    Canvas out;
    for (DrawOp op : page.Ops()) {
        DevicePoint a = LometricToDevice(op.x1, op.y1, dpi);
        DevicePoint b = LometricToDevice(op.x2, op.y2, dpi);
        int pen = std::max(1, LometricLengthToDevice(op.penWidth, dpi));
        Font font = op.font;
        font.height = PrintedFontPixelSize(
            font, std::max(1, LometricLengthToDevice(std::abs(font.height), dpi)));
        switch (op.kind) {
            case DrawOp::Kind::Line: out.Line(a.x, a.y, b.x, b.y, op.color, pen); break;
            case DrawOp::Kind::Rectangle:
                // y upwards: the top edge has the larger y, which maps to the smaller device y.
                if (op.filled)
                    out.FillRect(a.x, std::min(a.y, b.y), b.x, std::max(a.y, b.y), op.fill);
                out.Rectangle(a.x, std::min(a.y, b.y), b.x, std::max(a.y, b.y), op.color, pen);
                break;
            case DrawOp::Kind::FillRect:
                out.FillRect(a.x, std::min(a.y, b.y), b.x, std::max(a.y, b.y), op.fill);
                break;
            case DrawOp::Kind::Text:
                out.TextOut(a.x, a.y, op.text, op.color, font, op.align);
                break;
            case DrawOp::Kind::Bitmap:
                out.DrawBitmap(op.text, a.x, std::min(a.y, b.y), std::abs(b.x - a.x),
                               std::abs(b.y - a.y));
                break;
        }
    }
    return out;
}

bool ShowPrinterDialog(QWidget* owner, PrintSettings& settings) {
    QPrinter printer(QPrinter::HighResolution);
    ApplySettings(printer, settings);
    if (!settings.outputFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ToQ(settings.outputFile));
    }
    QPrintDialog dialog(&printer, owner);
    // Printer, its properties, copies, collation and a PDF file; the reports decide their
    // own pages, so no page range, selection or current page.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    LoopPump pump;
    if (dialog.exec() != QDialog::Accepted) return false;
    settings.printer = FromQ(printer.printerName());
    settings.copies = std::max(1, printer.copyCount());
    settings.collate = printer.collateCopies();
    settings.outputFile =
        printer.outputFormat() == QPrinter::PdfFormat ? FromQ(printer.outputFileName()) : "";
    settings.pageSize = printer.pageLayout().pageSize().id();
    settings.duplex = printer.duplex();
    settings.colorMode = printer.colorMode();
    settings.paperSource = printer.paperSource();
    return true;
}

bool GetQtJobSettings(const PrintTarget& target, QtJobSettings& out) {
    const auto* qt = dynamic_cast<const QtPrintTarget*>(&target);
    if (!qt) return false;
    const QPrinter& printer = qt->Printer();
    out = {printer.copyCount(),  printer.collateCopies(),
           printer.resolution(), printer.pageLayout().pageSize().id(),
           printer.duplex(),     printer.colorMode(),
           printer.paperSource()};
    return true;
}

std::unique_ptr<PrintTarget> OpenQtPrinter(const PrintSettings& settings) {
    auto target = std::make_unique<QtPrintTarget>(settings);
    if (!target->Usable()) return nullptr;
    return target;
}

}  // namespace koprana
