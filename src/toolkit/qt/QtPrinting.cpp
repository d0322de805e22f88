#include "toolkit/qt/QtPrinting.h"

#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <filesystem>

#include "toolkit/Canvas.h"
#include "toolkit/Printing.h"
#include "toolkit/qt/QtCanvasPainter.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

void ApplySettings(QPrinter& printer, const PrintSettings& s) {
    if (!s.printer.empty()) printer.setPrinterName(ToQ(s.printer));
    printer.setCopyCount(std::max(1, s.copies));
    printer.setCollateCopies(s.collate);
}

// Pages go to the printer one by one. A PDF file is written under a temporary name and
// renamed into place when the document ends, so a failed or aborted job leaves no half file.
class QtPrintTarget final : public PrintTarget {
public:
    explicit QtPrintTarget(const PrintSettings& s) : printer_(QPrinter::HighResolution) {
        ApplySettings(printer_, s);
        if (!s.outputFile.empty()) {
            file_ = s.outputFile;
            printer_.setOutputFormat(QPrinter::PdfFormat);
            printer_.setOutputFileName(ToQ(file_ + ".part"));
        }
        printer_.setPageSize(QPageSize(QPageSize::A4));
    }
    ~QtPrintTarget() override {
        if (painter_.isActive()) QtPrintTarget::Abort();
    }
    bool Usable() const { return !file_.empty() || printer_.isValid(); }

    int BeginDocument(const std::string& name) override {
        if (painter_.isActive()) return -1;
        printer_.setDocName(ToQ(name));
        pages_ = 0;
        return painter_.begin(&printer_) ? 1 : -1;
    }
    int PrintPage(const Canvas& page) override {
        if (!painter_.isActive()) return -1;
        if (pages_ > 0 && !printer_.newPage()) return -1;
        PaintCanvas(painter_, PageToDevice(page, printer_.resolution()));
        ++pages_;
        return 1;
    }
    int EndDocument() override {
        if (!painter_.isActive()) return -1;
        if (!painter_.end()) return -1;
        if (file_.empty()) return 1;
        std::error_code ec;
        std::filesystem::rename(file_ + ".part", file_, ec);
        return ec ? -1 : 1;
    }
    void Abort() override {
        if (file_.empty()) printer_.abort();
        if (painter_.isActive()) painter_.end();
        if (!file_.empty()) QFile::remove(ToQ(file_ + ".part"));
    }

private:
    QPrinter printer_;
    QPainter painter_;
    std::string file_;
    int pages_ = 0;
};

}  // namespace

Canvas PageToDevice(const Canvas& page, int dpi) {
    Canvas out;
    for (DrawOp op : page.Ops()) {
        DevicePoint a = LometricToDevice(op.x1, op.y1, dpi);
        DevicePoint b = LometricToDevice(op.x2, op.y2, dpi);
        int pen = std::max(1, LometricLengthToDevice(op.penWidth, dpi));
        Font font = op.font;
        font.height = std::max(1, LometricLengthToDevice(std::abs(font.height), dpi));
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
    LoopPump pump;
    if (dialog.exec() != QDialog::Accepted) return false;
    settings.printer = FromQ(printer.printerName());
    settings.copies = std::max(1, printer.copyCount());
    settings.collate = printer.collateCopies();
    settings.outputFile =
        printer.outputFormat() == QPrinter::PdfFormat ? FromQ(printer.outputFileName()) : "";
    return true;
}

std::unique_ptr<PrintTarget> OpenQtPrinter(const PrintSettings& settings) {
    auto target = std::make_unique<QtPrintTarget>(settings);
    if (!target->Usable()) return nullptr;
    return target;
}

}  // namespace koprana
