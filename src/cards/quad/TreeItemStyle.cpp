/*
 * Applies font, then colour, then bold to one tree item, purely from the flags passed in.
 */
#include "cards/quad/TreeItemStyle.h"

#include "ui/TreeCtrlColor.h"

namespace koprana {

void SetTreeItemStyle(CTreeCtrlColor& tree, HTREEITEM item, bool selected, bool underline,
                      bool muted, bool mixed, bool forceBold) {
    Font font;  // the page's own font
    font.underline = underline;
    tree.SetItemFont(item, font);
    COLORREF color = kItemBlack;
    // Muted outranks mixed: a selected muted item takes kItemPassed and is bold only through
    // forceBold.
    if (selected)
        color = !muted && mixed ? kItemMixed : kItemPassed;
    else if (muted)
        color = kItemMuted;
    tree.SetItemColor(item, color);
    tree.SetItemBold(item, (selected && !muted) || forceBold);
}

}  // namespace koprana
