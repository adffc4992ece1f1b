#include "controls/icon_resources.h"

#include <QString>

namespace discavo::controls {

QIcon loadIconResource(QStringView name)
{
    return QIcon(QStringLiteral(":/icons/%1.png").arg(name.toString().toUpper()));
}

QIcon imageListGlyph(int index)
{
    return QIcon(QStringLiteral(":/glyphs/glyph%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

} // namespace discavo::controls
