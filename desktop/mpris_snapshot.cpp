/*
 * Turns the player's live state into a plain value and two such values into the MPRIS properties
 * that differ. readMprisSnapshot fills the playback fields but leaves the description and the disc
 * track at their defaults; metadataMap and nextDiscTrackStartUs work from those two, and
 * discTrackAt computes the index the second one holds. changedProperties builds on metadataMap, so
 * a property map sent as a change has the same form as one read directly. Nothing is kept between
 * calls.
 */
#include "desktop/mpris_snapshot.h"

#include "media/file_names/byte_names.h"
#include "media/player_state.h"

#include <QDBusObjectPath>
#include <QFileInfo>

namespace discavo::desktop {

using media::TMPModes;

MprisSnapshot readMprisSnapshot(const media::PlayerState &player, const mainwindow::OfferedCommands &commands)
{
    // The defaults stand for a stopped player, so a mode other than playing or paused needs no
    // branch of its own.
    MprisSnapshot state;
    const TMPModes mode = player.mode();
    if (mode == TMPModes::mpPlaying)
        state.playbackStatus = QStringLiteral("Playing");
    else if (mode == TMPModes::mpPaused)
        state.playbackStatus = QStringLiteral("Paused");
    state.file = player.fileName();
    if (player.isOpen()) {
        // Widened to 64 bits before multiplying: one hour is 3,600,000 ms, and its 3,600,000,000
        // microseconds no longer fit a signed 32-bit number.
        state.lengthUs = qint64(player.lengthMs()) * 1000;
        state.positionUs = qint64(player.positionMs()) * 1000;
    }
    // MPRIS has a single CanPlay, while the form has separate commands for starting and resuming,
    // so the mode picks which one counts.
    state.canPlay = mode == TMPModes::mpPaused ? commands.resume : commands.play;
    state.canPause = commands.pause;
    state.canGoNext = commands.next;
    state.canGoPrevious = commands.back;
    // One flag covers seeking both ways, so both jumps must be offered.
    state.canSeek = state.canGoNext && state.canGoPrevious;
    return state;
}

QString fileUrl(const QString &path)
{
    return QStringLiteral("file://") + QString::fromLatin1(media::fileNameToBytes(path).toPercentEncoding("/"));
}

int discTrackAt(const QList<media::tags::DiscTrack> &tracks, qint64 positionUs)
{
    // The loop stops at the first track that starts later, so the list must be in order of start.
    // With starts at 0 and 180,000 ms, a position of 180,000,000 microseconds already gives index
    // 1.
    int under = -1;
    for (int i = 0; i < tracks.size() && tracks[i].startMs * 1000 <= positionUs; ++i)
        under = i;
    return under;
}

qint64 nextDiscTrackStartUs(const MprisSnapshot &state)
{
    const QList<media::tags::DiscTrack> &tracks = state.description.tags.discTracks;
    // Before the first track the index is -1, so the next one is track 0; with an empty list 0 < 0
    // fails and the result is -1.
    const int next = state.discTrack + 1;
    return next < tracks.size() ? tracks[next].startMs * 1000 : -1;
}

QVariantMap metadataMap(const MprisSnapshot &state, const QString &trackId)
{
    if (state.file.isEmpty())
        return {};
    media::tags::TrackTags tags = state.description.tags;
    // An index outside the list leaves the disc's own tags in place. Inside it, a track without an
    // artist clears the artists, so the disc's are not shown as the track's.
    if (state.discTrack >= 0 && state.discTrack < tags.discTracks.size()) {
        const media::tags::DiscTrack &track = tags.discTracks[state.discTrack];
        tags.title = track.title;
        tags.artists = track.artist.isEmpty() ? QStringList() : QStringList{track.artist};
        tags.trackNumber = track.number;
    }
    QVariantMap map;
    // MPRIS types the track id as an object path, so a plain string would reach the bus with the
    // wrong signature.
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId)));
    map.insert(QStringLiteral("xesam:title"), tags.title.isEmpty() ? QFileInfo(state.file).fileName() : tags.title);
    map.insert(QStringLiteral("xesam:url"), fileUrl(state.file));
    if (state.lengthUs >= 0)
        map.insert(QStringLiteral("mpris:length"), state.lengthUs);
    if (!tags.artists.isEmpty())
        map.insert(QStringLiteral("xesam:artist"), tags.artists);
    if (!tags.album.isEmpty())
        map.insert(QStringLiteral("xesam:album"), tags.album);
    if (!tags.albumArtist.isEmpty())
        map.insert(QStringLiteral("xesam:albumArtist"), QStringList{tags.albumArtist});
    if (tags.trackNumber > 0)
        map.insert(QStringLiteral("xesam:trackNumber"), tags.trackNumber);
    if (!state.description.artPath.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), fileUrl(state.description.artPath));
    return map;
}

QVariantMap changedProperties(const MprisSnapshot &before, const MprisSnapshot &after, const QString &beforeTrack,
                              const QString &afterTrack)
{
    QVariantMap changed;
    if (before.playbackStatus != after.playbackStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), after.playbackStatus);
    // Metadata is one property and goes out whole even if a single field differs. The track ids
    // are compared too, so a new id is announced even when the file and its description are the
    // same.
    if (before.file != after.file || before.lengthUs != after.lengthUs || before.description != after.description
        || before.discTrack != after.discTrack || beforeTrack != afterTrack)
        changed.insert(QStringLiteral("Metadata"), metadataMap(after, afterTrack));
    const std::pair<const char *, bool MprisSnapshot::*> flags[] = {{"CanPlay", &MprisSnapshot::canPlay},
                                                                    {"CanPause", &MprisSnapshot::canPause},
                                                                    {"CanSeek", &MprisSnapshot::canSeek},
                                                                    {"CanGoNext", &MprisSnapshot::canGoNext},
                                                                    {"CanGoPrevious", &MprisSnapshot::canGoPrevious}};
    for (const auto &[name, flag] : flags) {
        if (before.*flag != after.*flag)
            changed.insert(QString::fromLatin1(name), after.*flag);
    }
    return changed;
}

} // namespace discavo::desktop
