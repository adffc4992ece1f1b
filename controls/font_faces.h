#pragma once

#include <QFont>
#include <QString>

namespace discavo::controls {

// Maps the Chinese face names the windows ask for to installed faces, in this process only.
void installFontSubstitutions();

// A font of the given face, pixel height and weight.
QFont pixelFont(const QString &family, int pixelHeight, bool bold = false);

} // namespace discavo::controls
