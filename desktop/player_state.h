#pragma once

#include <QString>
#include <QVariantMap>

namespace discavo::media {
class PlayerState;
}

namespace discavo::desktop {

// The player as the media controls see it, read from the media layer's player state: the
// device's mode, the chosen file and the commands the form offers. Times in microseconds, as
// MPRIS counts them.
struct PlayerState {
    QString playbackStatus = QStringLiteral("Stopped"); // "Playing", "Paused" or "Stopped"
    QString file;              // the chosen file, empty before any choice
    qint64 lengthUs = -1;      // -1 while no device is open
    qint64 positionUs = 0;
    bool canPlay = false;      // "播放文件", or "继续播放" while paused
    bool canPause = false;     // "暂停播放"
    bool canSeek = false;      // the 10-second jumps
    bool canGoNext = false;    // "后移10秒"
    bool canGoPrevious = false; // "前移10秒"

    bool operator==(const PlayerState &) const = default;
};

PlayerState readPlayerState(const media::PlayerState &player);

// The Metadata map: track id, title (the file-name part), URL and, while open, the length.
// Empty before any file was chosen.
QVariantMap metadataMap(const PlayerState &state, const QString &trackId);

// The file:// URL of a name kept as bytes (see media::fileNameFromBytes): every byte outside the
// unreserved set is percent-encoded, so a name that is not UTF-8 stays exact.
QString fileUrl(const QString &path);

// The Player properties that differ between two states, by their D-Bus names (Position is
// left out: it changes all the time and MPRIS announces jumps with Seeked instead).
QVariantMap changedProperties(const PlayerState &before, const PlayerState &after, const QString &beforeTrack,
                              const QString &afterTrack);

} // namespace discavo::desktop
