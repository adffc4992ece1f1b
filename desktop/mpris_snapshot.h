#pragma once

#include "mainwindow/offered_commands.h"
#include "media/tags/track_tags.h"

#include <QString>
#include <QVariantMap>

namespace discavo::media {
class PlayerState;
}

namespace discavo::desktop {

// What the file says about itself, once read (see track_description.h).
struct TrackDescription {
    media::tags::TrackTags tags;
    QString artPath; // the cover's picture file, empty when there is none

    bool operator==(const TrackDescription &) const = default;
};

// A snapshot of the player as the media controls show it, read from the media layer's player
// state (the device's mode, the chosen file) and the commands the form offers, with the file's
// description once it is known. Times in microseconds, as MPRIS counts them.
struct MprisSnapshot {
    QString playbackStatus = QStringLiteral("Stopped"); // "Playing", "Paused" or "Stopped"
    QString file;                                       // the chosen file, empty before any choice
    qint64 lengthUs = -1;                               // -1 while no device is open
    qint64 positionUs = 0;
    bool canPlay = false;         // "播放文件", or "继续播放" while paused
    bool canPause = false;        // "暂停播放"
    bool canSeek = false;         // the 10-second jumps
    bool canGoNext = false;       // "后移10秒"
    bool canGoPrevious = false;   // "前移10秒"
    TrackDescription description; // empty until read
    int discTrack = -1;           // the disc image's track under the position, -1 for none

    bool operator==(const MprisSnapshot &) const = default;
};

MprisSnapshot readMprisSnapshot(const media::PlayerState &player, const mainwindow::OfferedCommands &commands);

// The index of the disc track under `positionUs` (the last one started), -1 before the first
// or when the file is no disc image.
int discTrackAt(const QList<media::tags::DiscTrack> &tracks, qint64 positionUs);

// The place the next disc track starts, in microseconds, or -1 after the last one.
qint64 nextDiscTrackStartUs(const MprisSnapshot &state);

// The Metadata map: track id, title (the tag's, else the file-name part), URL, the tags the file
// has, the cover's URL and, while open, the length. Empty before any file was chosen. In a
// disc image the title, artist and number are the track's under the position; the album and
// the length stay the disc's.
QVariantMap metadataMap(const MprisSnapshot &state, const QString &trackId);

// The file:// URL of a name kept as bytes (see media::fileNameFromBytes): every byte outside the
// unreserved set is percent-encoded, so a name that is not UTF-8 stays exact.
QString fileUrl(const QString &path);

// The Player properties that differ between two states, by their D-Bus names (Position is
// left out: it changes all the time and MPRIS announces jumps with Seeked instead).
QVariantMap changedProperties(const MprisSnapshot &before, const MprisSnapshot &after, const QString &beforeTrack,
                              const QString &afterTrack);

} // namespace discavo::desktop
