#pragma once

// How the online routing trees show an item: passed items bold and green (dark green when
// only part of a service passes), the rest grey or black, tables the card builds itself
// muted, new items underlined.

#include "toolkit/TreeCtrl.h"

namespace koprana {

class CTreeCtrlColor;

inline constexpr COLORREF kItemPassed = 0x50B000, kItemMixed = 0x2F4F2F, kItemMuted = 0x909090,
                          kItemBlack = 0x000000;

void SetTreeItemStyle(CTreeCtrlColor& tree, HTREEITEM item, bool selected, bool underline,
                      bool muted, bool mixed, bool forceBold = false);

}  // namespace koprana
