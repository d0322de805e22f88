#include "toolkit/qt/QtKeys.h"

#include <array>
#include <utility>

#include "toolkit/FrameWindow.h"
#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

constexpr std::array<std::pair<int, int>, 17> kNamedKeys{{
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},
}};

}  // namespace

bool IsDialogKey(int vk) {
    return vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE;
}

int VirtualKeyOf(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;  // letters and digits share their codes
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
    if (qtKey == Qt::Key_Enter) return VK_RETURN;
    if (qtKey == Qt::Key_Delete) return VK_DELETE;
    for (auto [q, vk] : kNamedKeys)
        if (q == qtKey) return vk;
    return 0;
}

int QtKeyOf(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
    if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + (vk - VK_F1);
    if (vk == VK_DELETE) return Qt::Key_Delete;
    for (auto [q, v] : kNamedKeys)
        if (v == vk) return q;
    return 0;
}

QKeySequence AcceleratorSequence(int vk, unsigned modifiers) {
    int key = QtKeyOf(vk);
    if (key == 0) return {};
    Qt::KeyboardModifiers mods;
    if (modifiers & KeyMod::kCtrl) mods |= Qt::ControlModifier;
    if (modifiers & KeyMod::kAlt) mods |= Qt::AltModifier;
    if (modifiers & KeyMod::kShift) mods |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

unsigned KeyModifiersOf(Qt::KeyboardModifiers modifiers) {
    unsigned bits = 0;
    if (modifiers & Qt::ControlModifier) bits |= KeyMod::kCtrl;
    if (modifiers & Qt::AltModifier) bits |= KeyMod::kAlt;
    if (modifiers & Qt::ShiftModifier) bits |= KeyMod::kShift;
    return bits;
}

}  // namespace koprana
