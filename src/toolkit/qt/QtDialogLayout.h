#pragma once

#include <vector>

class QWidget;

namespace koprana {

class ControlBinding;
class Window;

// Lays out a window's controls generically: a field's label in front of it, the controls of
// a group box inside it, controls with one row number on one line, the buttons row (and OK
// and Cancel) at the bottom, top-level group boxes in the template's number of columns.
// Returns the content widget; `bindings` receives every control's binding.
QWidget* BuildWindowContent(Window& window, std::vector<ControlBinding*>& bindings);

}  // namespace koprana
