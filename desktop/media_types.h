#pragma once

#include <QStringList>

namespace discavo::desktop {

// The media types the player opens, as its desktop entry offers them to file managers.
inline QStringList playableMimeTypes()
{
    return {QStringLiteral("audio/x-wav"),       QStringLiteral("audio/wav"),    QStringLiteral("audio/vnd.wave"),
            QStringLiteral("audio/midi"),        QStringLiteral("audio/x-midi"), QStringLiteral("audio/mpeg"),
            QStringLiteral("video/x-msvideo"),   QStringLiteral("video/avi"),    QStringLiteral("video/mpeg"),
            QStringLiteral("audio/x-vorbis+ogg")};
}

} // namespace discavo::desktop
