#pragma once

#include <QStringList>

namespace discavo::desktop {

// The media types the player opens, as its desktop entry offers them to file managers.
inline QStringList playableMimeTypes()
{
    return {
        QStringLiteral("audio/x-wav"),        QStringLiteral("audio/wav"),         QStringLiteral("audio/vnd.wave"),
        QStringLiteral("audio/midi"),         QStringLiteral("audio/x-midi"),      QStringLiteral("audio/mpeg"),
        QStringLiteral("video/x-msvideo"),    QStringLiteral("video/avi"),         QStringLiteral("video/mpeg"),
        QStringLiteral("audio/x-vorbis+ogg"), QStringLiteral("application/x-cue"), QStringLiteral("video/x-matroska"),
        QStringLiteral("video/mp4"),          QStringLiteral("video/webm"),        QStringLiteral("audio/x-ape"),
        QStringLiteral("audio/flac"),         QStringLiteral("audio/x-wavpack")};
}

} // namespace discavo::desktop
