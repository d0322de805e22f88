#pragma once

#include <string>
#include <vector>

#include "toolkit/WinTypes.h"

namespace koprana {

struct Font {
    std::string face = "Arial";
    int height = 14;   // pixels on screen, 0.1 mm on printed pages
    int weight = 400;  // 700 bold
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

// Text alignment relative to the reference point.
namespace TextAlign {
constexpr unsigned kLeft = 0;
constexpr unsigned kCenter = 1;
constexpr unsigned kRight = 2;
constexpr unsigned kTop = 0;
constexpr unsigned kBaseline = 4;
constexpr unsigned kBottom = 8;
}  // namespace TextAlign

// One recorded drawing step.
struct DrawOp {
    enum class Kind { Line, Rectangle, FillRect, Text, Bitmap };
    Kind kind = Kind::Line;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // line ends; rectangle corners; text/bitmap origin
    COLORREF color = 0;                  // pen or text colour
    COLORREF fill = 0;                   // rectangle fill
    bool filled = false;                 // Rectangle: filled as well as outlined
    int penWidth = 1;
    std::string text;  // text (UTF-8), or the bitmap's resource name
    Font font;
    unsigned align = 0;
};

// A drawing surface recorded as a display list: the Qt view paints it, printing hands its
// pages to the printer, tests read it.
class Canvas {
public:
    void Line(int x1, int y1, int x2, int y2, COLORREF color = 0, int width = 1);
    void Rectangle(int left, int top, int right, int bottom, COLORREF pen = 0, int width = 1);
    void FilledRectangle(int left, int top, int right, int bottom, COLORREF pen, COLORREF fill);
    void FillRect(int left, int top, int right, int bottom, COLORREF color);
    void TextOut(int x, int y, const std::string& text, COLORREF color = 0,
                 const Font& font = Font(), unsigned align = 0);
    void DrawBitmap(const std::string& name, int x, int y, int width, int height);

    // Makes room for `count` steps at once (a window that draws long lists).
    void Reserve(size_t count) { ops_.reserve(count); }
    const std::vector<DrawOp>& Ops() const { return ops_; }
    void Clear() { ops_.clear(); }
    bool Empty() const { return ops_.empty(); }
    // The texts drawn, in order (tests).
    std::vector<std::string> Texts() const;

private:
    std::vector<DrawOp> ops_;
};

}  // namespace koprana
