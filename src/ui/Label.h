#pragma once

#include <optional>
#include <string>

#include "toolkit/Controls.h"
#include "toolkit/WinTypes.h"

namespace koprana {

class Window;

// A static text of a dialog with its own text colour, background colour and font weight
// and underline: status texts in red or green and the like. A dialog attaches it to one of
// its template's static controls. Clicking a label does nothing: no label opens what its
// text names.
class CLabel {
public:
    CLabel() = default;
    CLabel(const CLabel&) = delete;
    CLabel& operator=(const CLabel&) = delete;

    // Attaches the label to the static control `id` of `parent`; the colours and font set
    // before are applied to it. Returns false when there is no such static control.
    bool SubclassDlgItem(int id, Window& parent);
    bool IsAttached() const { return control_ != nullptr; }

    // Takes effect at once.
    CLabel& SetTextColor(COLORREF color);
    // Takes effect at the next repaint.
    CLabel& SetBkColor(COLORREF color);
    CLabel& SetText(const std::string& text);
    CLabel& SetFontBold(bool on);
    CLabel& SetFontUnderline(bool on);

    std::optional<COLORREF> TextColor() const { return textColor_; }
    std::optional<COLORREF> BkColor() const { return backColor_; }
    bool IsBold() const { return bold_; }
    bool IsUnderline() const { return underline_; }

private:
    void Apply();
    StaticText* control_ = nullptr;
    std::optional<COLORREF> textColor_;  // nullopt: the system's window-text colour
    std::optional<COLORREF> backColor_;  // nullopt: the system's button-face colour
    bool bold_ = false;
    bool underline_ = false;
};

}  // namespace koprana
