/*
 * Draws small pictures with painter calls from a fixed table instead of loading image files. A
 * request is matched against the table by name or number, then answered from Qt's shared pixmap
 * cache. On a miss, the picture is drawn once and stored there. An unknown name runs through the
 * table and comes back as a null pixmap, which callers can test to look elsewhere.
 */
#include "toolkit/qt/QtBitmaps.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <array>

namespace koprana {

namespace {

enum class Shape { Lamp, Field, ArrowUp, ArrowDown, AppIcon };

// Both texts are accepted as a key in the lookup. The number is kept as text, so an entry such as
// "POS++" fits too.
struct BitmapEntry {
    const char* name;
    const char* number;
    Shape shape;
    QRgb color;
};

// Lamps of a card slot (17 x 17), CAM state fields (20 x 13), the arrow buttons and the
// application's icon (32 x 32).
constexpr std::array<BitmapEntry, 10> kBitmaps{{
    {"lamp_green", "270", Shape::Lamp, qRgb(0, 200, 0)},
    {"lamp_grey", "271", Shape::Lamp, qRgb(190, 190, 190)},
    {"lamp_dark", "272", Shape::Lamp, qRgb(60, 60, 60)},
    {"lamp_red", "273", Shape::Lamp, qRgb(230, 0, 0)},
    {"cam_red", "267", Shape::Field, qRgb(230, 0, 0)},
    {"cam_green", "268", Shape::Field, qRgb(0, 200, 0)},
    {"cam_grey", "269", Shape::Field, qRgb(215, 215, 215)},
    {"pos_up", "POS++", Shape::ArrowUp, qRgb(0, 0, 0)},
    {"pos_down", "POS--", Shape::ArrowDown, qRgb(0, 0, 0)},
    {"app_icon", "1", Shape::AppIcon, qRgb(20, 80, 160)},
}};

// Renders one entry at its fixed size. The coordinates in the switch are absolute pixels for the
// size chosen here, so a changed size needs its shape redrawn as well.
QPixmap Draw(const BitmapEntry& e) {
    QSize size = e.shape == Shape::Lamp      ? QSize(17, 17)
                 : e.shape == Shape::Field   ? QSize(20, 13)
                 : e.shape == Shape::AppIcon ? QSize(32, 32)
                                             : QSize(16, 15);
    QPixmap pm(size);
    // A field gets an opaque grey ground, which shows around its rounded corners; the other shapes
    // let the widget behind them show through.
    pm.fill(e.shape == Shape::Field ? QColor(192, 192, 192) : QColor(Qt::transparent));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = QColor::fromRgb(e.color);
    switch (e.shape) {
        case Shape::Lamp: {
            // A round lamp with a darker rim and a highlight.
            QRadialGradient g(QPointF(6.5, 6.0), 9.0);
            g.setColorAt(0.0, c.lighter(160));
            g.setColorAt(1.0, c);
            p.setPen(QPen(c.darker(180), 1.0));
            p.setBrush(g);
            // Half-pixel edges make a pen of width 1 cover whole pixels: the circle runs from 1.5
            // to 15.5, its rim from 1 to 16, which leaves one clear pixel on each side of the 17.
            p.drawEllipse(QRectF(1.5, 1.5, 14.0, 14.0));
            break;
        }
        case Shape::Field:
            p.setPen(QPen(c.darker(170), 1.0));
            p.setBrush(c);
            p.drawRoundedRect(QRectF(1.5, 1.5, 17.0, 10.0), 4.0, 4.0);
            break;
        case Shape::ArrowUp:
        case Shape::ArrowDown: {
            QPainterPath path;
            bool up = e.shape == Shape::ArrowUp;
            // Both arrows share one outline and differ only in these heights. Up has its tip at 2,
            // the head's base at 8 and the shaft's end at 13; down mirrors that with 13, 7 and 2.
            double tip = up ? 2.0 : 13.0, base = up ? 8.0 : 7.0, end = up ? 13.0 : 2.0;
            path.moveTo(8.0, tip);
            path.lineTo(14.0, base);
            path.lineTo(10.5, base);
            path.lineTo(10.5, end);
            path.lineTo(5.5, end);
            path.lineTo(5.5, base);
            path.lineTo(2.0, base);
            path.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawPath(path);
            break;
        }
        case Shape::AppIcon: {
            // A base unit with its plug-in cards and a dish above it.
            p.setPen(QPen(c.darker(150), 1.0));
            p.setBrush(c);
            p.drawRoundedRect(QRectF(2.5, 14.5, 27.0, 15.0), 2.0, 2.0);
            p.setBrush(QColor(230, 235, 245));
            // The four cards start at x 5.5, 11.5, 17.5 and 23.5; the last ends at 26.5, inside
            // the body's right edge at 29.5.
            for (int k = 0; k < 4; ++k) p.drawRect(QRectF(5.5 + 6.0 * k, 17.5, 3.0, 9.0));
            p.setBrush(QColor(200, 200, 200));
            // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock.
            // From 200 over 140 degrees the arc passes the bottom at 270, giving a bowl open
            // upwards.
            p.drawChord(QRectF(7.5, 0.5, 17.0, 17.0), 200 * 16, 140 * 16);
            p.drawLine(QPointF(16.0, 11.0), QPointF(16.0, 14.5));
            break;
        }
    }
    return pm;
}

}  // namespace

QPixmap ProgramBitmap(const QString& name) {
    for (const BitmapEntry& e : kBitmaps) {
        if (name != QLatin1String(e.name) && name != QLatin1String(e.number)) continue;
        // The key uses the name even when the number was asked for, so both share one pixmap. The
        // prefix keeps it apart from entries cached under a bare bitmap name.
        QString key = QStringLiteral("koprana-bitmap:") + e.name;
        QPixmap pm;
        if (!QPixmapCache::find(key, &pm)) {
            pm = Draw(e);
            QPixmapCache::insert(key, pm);
        }
        return pm;
    }
    return {};
}

}  // namespace koprana
