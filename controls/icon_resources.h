#pragma once

#include <QIcon>
#include <QStringView>

namespace discavo::controls {

// Loads one of the program's icon resources by name; names ignore case ("cd1" finds CD1).
QIcon loadIconResource(QStringView name);

// The image list's glyph at the given index (16 x 16, with transparency).
QIcon imageListGlyph(int index);

} // namespace discavo::controls
