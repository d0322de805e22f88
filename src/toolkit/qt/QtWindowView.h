#pragma once

#include "toolkit/WindowView.h"

class QWidget;

namespace koprana {

// The Qt realisation of one window of the model.
class QtWindowView : public WindowView {
public:
    virtual QWidget* Widget() = 0;
    // The model's window goes away: stop mirroring it, close the widget and let Qt delete it
    // once the event being handled (which may be this window's own) is done.
    virtual void Release() = 0;
};

}  // namespace koprana
