/*
 * Remembers a label's colours and font flags so that Apply can replay them on a static control
 * attached later, while the setters also pass changes to one already attached.
 */
#include "ui/Label.h"

#include "toolkit/Window.h"

namespace koprana {

bool CLabel::SubclassDlgItem(int id, Window& parent) {
    // A control of another type gives null, which also drops an earlier attachment.
    control_ = dynamic_cast<StaticText*>(parent.GetDlgItem(id));
    if (control_) Apply();
    return control_ != nullptr;
}

void CLabel::Apply() {
    if (!control_) return;
    control_->SetTextColor(textColor_);
    control_->SetBackColor(backColor_);
    control_->SetBold(bold_);
    control_->SetUnderline(underline_);
}

CLabel& CLabel::SetTextColor(COLORREF color) {
    textColor_ = color;
    if (control_) control_->SetTextColor(color);
    return *this;
}

CLabel& CLabel::SetBkColor(COLORREF color) {
    backColor_ = color;
    if (control_) control_->SetBackColor(color);
    return *this;
}

// Unlike the colours and font, text set before attaching is not remembered.
CLabel& CLabel::SetText(const std::string& text) {
    if (control_) control_->SetWindowText(text);
    return *this;
}

CLabel& CLabel::SetFontBold(bool on) {
    bold_ = on;
    if (control_) control_->SetBold(on);
    return *this;
}

CLabel& CLabel::SetFontUnderline(bool on) {
    underline_ = on;
    if (control_) control_->SetUnderline(on);
    return *this;
}

}  // namespace koprana
