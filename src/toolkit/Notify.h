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
    KeyDown,     // tree, report list, owner-drawn area: a key was pressed (LastKey)
    KeyUp,       // grid: a key was released (LastKey)
    Expanded,    // tree: an item was expanded or collapsed by the user
    MouseDown,   // grid: a mouse button went down over a cell
    MouseMove,   // grid: the mouse moved over it (MouseRow/MouseCol tell where)
    MouseWheel,  // grid, owner-drawn area: the wheel turned (LastWheelDelta)
    Scroll,      // slider moved, scroll bar used (LastScrollCode)
    DeltaPos,    // spin: the user pressed up or down (LastDelta)
};

}  // namespace koprana
