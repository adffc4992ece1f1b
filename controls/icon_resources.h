#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStringView>

namespace discavo::controls {

// One of the program's own PNG pictures (a ":/..." resource path). The format is named so
// that Qt does not load every image-format plugin to guess it.
QPixmap loadPicture(QStringView path);

// Loads one of the program's icon resources by name; names ignore case ("cd1" finds CD1).
QIcon loadIconResource(QStringView name);

// The image list's glyph at the given index (16 x 16, with transparency).
QIcon imageListGlyph(int index);

} // namespace discavo::controls
