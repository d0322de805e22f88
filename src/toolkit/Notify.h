#pragma once

namespace koprana {

// Notifications a control (or a command source) raises to its window's handlers.
enum class Notify {
    Clicked,     // button, check box, radio button; menu, toolbar and accelerator commands
    SelChange,   // combo box, list box: the user changed the selection
    DropDown,    // combo box: the list is about to open
    CloseUp,     // combo box: the list closed
    EditChange,  // edit, editable combo box: the text changed (also when set by program)
    SetFocus,
    KillFocus,
    DblClick,
};

}  // namespace koprana
