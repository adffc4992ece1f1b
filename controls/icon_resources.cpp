#include "controls/icon_resources.h"

#include <QHash>
#include <QImageReader>
#include <QString>

namespace discavo::controls {

QPixmap loadPicture(QStringView path)
{
    QImageReader reader(path.toString(), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon loadIconResource(QStringView name)
{
    // The monitor shows a frame on every tick: decode each picture once, not 3 times a second.
    static QHash<QString, QIcon> decoded;
    const QString key = name.toString().toUpper();
    auto found = decoded.constFind(key);
    if (found == decoded.constEnd())
        found = decoded.insert(key, QIcon(loadPicture(QStringLiteral(":/icons/%1.png").arg(key))));
    return *found;
}

QIcon imageListGlyph(int index)
{
    // A command's menu item and its button show the same glyph: decode it once.
    static QHash<int, QIcon> decoded;
    auto found = decoded.constFind(index);
    if (found == decoded.constEnd())
        found = decoded.insert(
            index, QIcon(loadPicture(QStringLiteral(":/glyphs/glyph%1.png").arg(index, 2, 10, QLatin1Char('0')))));
    return *found;
}

} // namespace discavo::controls
