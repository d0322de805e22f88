#include "toolkit/qt/QtX11Keys.h"

#include <QGuiApplication>

// Xlib after Qt: its macros (KeyPress, None, Bool) would clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>

#include "toolkit/WinTypes.h"

namespace koprana {

namespace {

// The X11 keys of a virtual key code: letters, digits (their key symbols are their lower-case
// ASCII codes), and both sides of the modifiers. NoSymbol: none.
std::array<KeySym, 2> KeySymsOf(int vk) {
    if (vk >= 'A' && vk <= 'Z') return {static_cast<KeySym>(vk - 'A' + 'a'), NoSymbol};
    if (vk >= '0' && vk <= '9') return {static_cast<KeySym>(vk), NoSymbol};
    switch (vk) {
        case VK_SHIFT: return {XK_Shift_L, XK_Shift_R};
        case VK_CONTROL: return {XK_Control_L, XK_Control_R};
        case VK_MENU: return {XK_Alt_L, XK_Alt_R};
        case VK_ESCAPE: return {XK_Escape, NoSymbol};
        case VK_SPACE: return {XK_space, NoSymbol};
        case VK_RETURN: return {XK_Return, NoSymbol};
        default: return {NoSymbol, NoSymbol};
    }
}

}  // namespace

std::optional<bool> X11KeyDown(int vk) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    std::array<KeySym, 2> syms = KeySymsOf(vk);
    if (!display || syms[0] == NoSymbol) return std::nullopt;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (KeySym sym : syms) {
        if (sym == NoSymbol) continue;
        unsigned code = XKeysymToKeycode(display, sym);
        if (code != 0 && code < 256 &&
            ((static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1))
            return true;
    }
    return false;
}

}  // namespace koprana
