#pragma once

#include <QPixmap>
#include <QString>

namespace koprana {

// The program's own small bitmaps, drawn in code: status lamps, CAM state fields and the
// arrows of the move buttons. Each has a readable name and the number it has among the
// program's resources. A null pixmap for a name that is not in the set.
QPixmap ProgramBitmap(const QString& name);

}  // namespace koprana
