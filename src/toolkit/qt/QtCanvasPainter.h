#pragma once

class QPainter;

namespace koprana {

class Canvas;

// Paints a recorded canvas: lines, rectangles, fills, text and bitmaps. A bitmap that
// cannot be found is drawn as a framed placeholder carrying its name.
void PaintCanvas(QPainter& painter, const Canvas& canvas);

}  // namespace koprana
