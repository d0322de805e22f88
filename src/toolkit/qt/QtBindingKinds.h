#pragma once

#include <memory>

namespace koprana {

class Control;
class ControlBinding;

// Bindings of the kinds that live in files of their own (see MakeBinding).
std::unique_ptr<ControlBinding> NewTreeBinding(Control& c);
std::unique_ptr<ControlBinding> NewGridBinding(Control& c);
std::unique_ptr<ControlBinding> NewReportListBinding(Control& c);
std::unique_ptr<ControlBinding> NewTabBinding(Control& c);
std::unique_ptr<ControlBinding> NewSpinBinding(Control& c);
std::unique_ptr<ControlBinding> NewSliderBinding(Control& c);
std::unique_ptr<ControlBinding> NewPictureBinding(Control& c);
std::unique_ptr<ControlBinding> NewOwnerDrawBinding(Control& c);

}  // namespace koprana
