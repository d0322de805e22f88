/*
 * Records drawing calls as DrawOp entries in ops_ instead of painting them. Each call appends one
 * entry, so the order of the calls is the order in which a reader of the list meets the steps, and
 * later ones are meant to lie on top.
 */
#include "toolkit/Canvas.h"

#include <utility>

namespace koprana {

void Canvas::Line(int x1, int y1, int x2, int y2, COLORREF color, int width) {
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    op.x1 = x1, op.y1 = y1, op.x2 = x2, op.y2 = y2;
    op.color = color;
    op.penWidth = width;
    ops_.push_back(std::move(op));
}

void Canvas::Rectangle(int left, int top, int right, int bottom, COLORREF pen, int width) {
    DrawOp op;
    op.kind = DrawOp::Kind::Rectangle;
    op.x1 = left, op.y1 = top, op.x2 = right, op.y2 = bottom;
    op.color = pen;
    op.penWidth = width;
    ops_.push_back(std::move(op));
}

void Canvas::FilledRectangle(int left, int top, int right, int bottom, COLORREF pen,
                             COLORREF fill) {
    Rectangle(left, top, right, bottom, pen);
    // Rectangle has just appended its step, so back() is that outline; nothing may be recorded
    // between the two.
    ops_.back().filled = true;
    ops_.back().fill = fill;
}

void Canvas::FillRect(int left, int top, int right, int bottom, COLORREF color) {
    DrawOp op;
    op.kind = DrawOp::Kind::FillRect;
    op.x1 = left, op.y1 = top, op.x2 = right, op.y2 = bottom;
    op.fill = color;
    op.filled = true;
    ops_.push_back(std::move(op));
}

void Canvas::TextOut(int x, int y, const std::string& text, COLORREF color, const Font& font,
                     unsigned align) {
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.x1 = x, op.y1 = y;
    op.text = text;
    op.color = color;
    op.font = font;
    op.align = align;
    ops_.push_back(std::move(op));
}

void Canvas::DrawBitmap(const std::string& name, int x, int y, int width, int height) {
    DrawOp op;
    op.kind = DrawOp::Kind::Bitmap;
    // The size is stored as a far corner: x 10 with width 32 gives x2 = 42.
    op.x1 = x, op.y1 = y, op.x2 = x + width, op.y2 = y + height;
    op.text = name;
    ops_.push_back(std::move(op));
}

std::vector<std::string> Canvas::Texts() const {
    std::vector<std::string> texts;
    // Bitmap steps also use the text field, for their resource name, so the kind decides.
    for (const DrawOp& op : ops_)
        if (op.kind == DrawOp::Kind::Text) texts.push_back(op.text);
    return texts;
}

}  // namespace koprana
