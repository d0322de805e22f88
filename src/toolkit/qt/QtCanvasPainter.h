#pragma once

#include <QRect>
#include <QString>

class QPainter;
class QWidget;

namespace koprana {

class Canvas;
class Window;

// Paints a recorded canvas: lines, rectangles, fills, text and bitmaps. A bitmap that
// cannot be found is drawn as a framed placeholder carrying its name.
void PaintCanvas(QPainter& painter, const Canvas& canvas);
// Paints what a window draws through OnPaint onto `widget` (a paint event of it).
void PaintWindow(QWidget& widget, Window& window);
// Draws one bitmap of the program's set (or of its resources) into `target` (empty: its own
// size); one that cannot be found becomes a framed placeholder showing `placeholder`.
void PaintBitmap(QPainter& painter, QRect target, const QString& name, const QString& placeholder);

}  // namespace koprana
