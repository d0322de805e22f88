/*
 * Replays recorded drawing operations onto a Qt painter. A window first draws into a fresh canvas,
 * whose operations are then painted in their recorded order, so later ones cover earlier ones.
 * Text and bitmaps go through helpers that turn an operation's corners and alignment into what Qt
 * expects. Bitmap names are resolved through the built-in drawings, then the pixmap cache, then
 * the resources.
 */
#include "toolkit/qt/QtCanvasPainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <algorithm>

#include "toolkit/Canvas.h"
#include "toolkit/Window.h"
#include "toolkit/qt/QtBitmaps.h"
#include "toolkit/qt/QtSupport.h"

namespace koprana {

namespace {

// A height of zero or less falls back to 14 pixels. The weight is held to 100 to 900, so 0 becomes
// the thinnest weight and not the normal one.
QFont ToQFont(const Font& f) {
    QFont font(ToQ(f.face));
    font.setPixelSize(f.height > 0 ? f.height : 14);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

// Bitmaps are the program's own drawings, else looked up among its Qt resources by name.
QPixmap FindBitmap(const QString& name) {
    QPixmap pm = ProgramBitmap(name);
    if (!pm.isNull()) return pm;
    if (QPixmapCache::find(name, &pm)) return pm;
    // The name is tried as given, then with ".png" added. Only a successful load is cached, so a
    // missing bitmap is searched for again at each paint.
    for (const QString& path :
         {QStringLiteral(":/bitmaps/") + name, QStringLiteral(":/bitmaps/") + name + ".png"}) {
        if (pm.load(path)) {
            QPixmapCache::insert(name, pm);
            return pm;
        }
    }
    return {};
}

// The operation's point is an anchor that the alignment moves. Qt draws from the left end of the
// baseline, so text anchored at its top needs the ascent added: y1 20 with an ascent of 11 gives
// baseline 31.
void PaintText(QPainter& p, const DrawOp& op) {
    QFont font = ToQFont(op.font);
    p.setFont(font);
    p.setPen(ToQColor(op.color));
    QFontMetrics fm(font);
    QString text = ToQ(op.text);
    int x = op.x1;
    int width = fm.horizontalAdvance(text);
    if (op.align & TextAlign::kCenter)
        x -= width / 2;
    else if (op.align & TextAlign::kRight)
        x -= width;
    int baseline = op.y1 + fm.ascent();
    if (op.align & TextAlign::kBaseline)
        baseline = op.y1;
    else if (op.align & TextAlign::kBottom)
        baseline = op.y1 - fm.descent();
    p.drawText(QPoint(x, baseline), text);
}

void PaintBitmapOp(QPainter& p, const DrawOp& op) {
    // Equal corners give a size of zero, which makes the bitmap appear at its own size.
    PaintBitmap(p, QRect(op.x1, op.y1, op.x2 - op.x1, op.y2 - op.y1), ToQ(op.text), ToQ(op.text));
}

}  // namespace

void PaintBitmap(QPainter& p, QRect target, const QString& name, const QString& placeholder) {
    QPixmap pm = FindBitmap(name);
    if (!pm.isNull()) {
        // A width or height of zero or less drops the whole target size but keeps its top left
        // corner; otherwise the bitmap is scaled to the target.
        if (target.width() <= 0 || target.height() <= 0) target.setSize(pm.size());
        p.drawPixmap(target, pm);
        return;
    }
    if (target.width() <= 0 || target.height() <= 0) target.setSize(QSize(32, 32));
    p.save();
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.setBrush(QColor(235, 235, 235));
    p.drawRect(target.adjusted(0, 0, -1, -1));
    p.setPen(Qt::darkGray);
    QFont font = p.font();
    // A third of the height, held between 8 and 12 pixels: a height of 32 gives 10, 60 gives 12
    // and 15 gives 8.
    font.setPixelSize(std::max(8, std::min(12, target.height() / 3)));
    p.setFont(font);
    p.drawText(target, Qt::AlignCenter | Qt::TextWrapAnywhere, placeholder);
    p.restore();
}

// The canvas lasts for this call only, so each paint records anew. The painter is opened after
// OnPaint has returned, and not at all when nothing was recorded.
void PaintWindow(QWidget& widget, Window& window) {
    Canvas canvas;
    window.OnPaint(canvas);
    if (canvas.Empty()) return;
    QPainter painter(&widget);
    PaintCanvas(painter, canvas);
}

void PaintCanvas(QPainter& p, const Canvas& canvas) {
    for (const DrawOp& op : canvas.Ops()) {
        // Saving and restoring around each operation keeps its pen, brush and font from reaching
        // the next one.
        p.save();
        switch (op.kind) {
            case DrawOp::Kind::Line:
                p.setPen(QPen(ToQColor(op.color), std::max(1, op.penWidth)));
                p.drawLine(op.x1, op.y1, op.x2, op.y2);
                break;
            case DrawOp::Kind::Rectangle: {
                // Corners as the window system gives them: right and bottom are exclusive.
                QRect r(QPoint(op.x1, op.y1), QPoint(op.x2 - 1, op.y2 - 1));
                p.setPen(QPen(ToQColor(op.color), std::max(1, op.penWidth)));
                if (op.filled)
                    p.setBrush(ToQColor(op.fill));
                else
                    p.setBrush(Qt::NoBrush);
                // A one-pixel outline reaches one pixel past the given size, hence the adjustment:
                // corners 0 and 10 draw lines at 0 and 9. Normalizing accepts corners given in
                // reverse order.
                p.drawRect(r.normalized().adjusted(0, 0, -1, -1));
                break;
            }
            case DrawOp::Kind::FillRect:
                // A fill has no outline, so nothing more is taken off: corners 0 and 10 fill
                // pixels 0 to 9.
                p.fillRect(QRect(QPoint(op.x1, op.y1), QPoint(op.x2 - 1, op.y2 - 1)).normalized(),
                           ToQColor(op.fill));
                break;
            case DrawOp::Kind::Text: PaintText(p, op); break;
            case DrawOp::Kind::Bitmap: PaintBitmapOp(p, op); break;
        }
        p.restore();
    }
}

}  // namespace koprana
