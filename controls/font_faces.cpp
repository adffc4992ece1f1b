#include "controls/font_faces.h"

#include <QStringList>

namespace discavo::controls {

void installFontSubstitutions()
{
    // Debian ships GB faces under other names; "隶书" has no free counterpart, a Kai face is closest.
    QFont::insertSubstitutions(QStringLiteral("宋体"), QStringList{QStringLiteral("AR PL SungtiL GB")});
    QFont::insertSubstitutions(QStringLiteral("隶书"), QStringList{QStringLiteral("AR PL KaitiM GB")});
}

QFont pixelFont(const QString &family, int pixelHeight, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}

} // namespace discavo::controls
