#pragma once

#include <QKeySequence>

namespace koprana {

// The virtual key code of a Qt key, or 0 when the program has no use for the key.
int VirtualKeyOf(int qtKey);
// Keys that belong to the dialog (Tab, Enter, Escape) rather than to the control with focus.
bool IsDialogKey(int vk);
// The Qt key of a virtual key code, or 0.
int QtKeyOf(int vk);
// The key sequence of an accelerator (KeyMod bits), empty when the key has no Qt key.
QKeySequence AcceleratorSequence(int vk, unsigned modifiers);
// The KeyMod bits of Qt's keyboard modifiers (the keypad flag does not count).
unsigned KeyModifiersOf(Qt::KeyboardModifiers modifiers);

}  // namespace koprana
