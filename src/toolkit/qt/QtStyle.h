#pragma once

namespace koprana {

// Installs the program's style in the running application (once): the platform's own,
// except that the icons of a tool bar's extension button, shown only when the buttons do not
// fit, are read when first drawn. Building a window with a tool bar otherwise reads them, and
// with them every image-format plugin, before the first window can show.
void UseProgramStyle();

}  // namespace koprana
