/*
 * Converts the media layer's player into a value of MPRIS properties and compares two such values.
 * readPlayerState takes the reading, metadataMap describes the chosen file from its name alone,
 * and changedProperties returns the entries that differ, calling metadataMap for the new state.
 * Inside this namespace a bare PlayerState is the value defined here; the media layer's class of
 * the same name has to be written with its media:: prefix.
 */
#include "desktop/player_state.h"

#include "media/file_names/byte_names.h"
#include "media/player_state.h"

#include <QDBusObjectPath>
#include <QFileInfo>

namespace discavo::desktop {

using media::TMPModes;

PlayerState readPlayerState(const media::PlayerState &player)
{
    PlayerState state;
    const TMPModes mode = player.mode();
    if (mode == TMPModes::mpPlaying)
        state.playbackStatus = QStringLiteral("Playing");
    else if (mode == TMPModes::mpPaused)
        state.playbackStatus = QStringLiteral("Paused");
    state.file = player.fileName();
    // With no device open the length stays -1, which metadataMap takes as unknown, and the
    // position stays 0.
    if (player.isOpen()) {
        state.lengthUs = qint64(player.lengthMs()) * 1000;
        state.positionUs = qint64(player.positionMs()) * 1000;
    }
    const media::PlayerState::Commands commands = player.commands();
    // While paused, playing means resuming, so CanPlay follows the resume command instead of the
    // play command.
    state.canPlay = mode == TMPModes::mpPaused ? commands.resume : commands.play;
    state.canPause = commands.pause;
    state.canGoNext = commands.next;
    state.canGoPrevious = commands.back;
    state.canSeek = state.canGoNext && state.canGoPrevious;
    return state;
}

QString fileUrl(const QString &path)
{
    // Encoding works on the name's bytes rather than its text; slashes are left alone so the
    // folders stay separate.
    return QStringLiteral("file://") + QString::fromLatin1(media::fileNameToBytes(path).toPercentEncoding("/"));
}

QVariantMap metadataMap(const PlayerState &state, const QString &trackId)
{
    if (state.file.isEmpty())
        return {};
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId)));
    map.insert(QStringLiteral("xesam:title"), QFileInfo(state.file).fileName());
    map.insert(QStringLiteral("xesam:url"), fileUrl(state.file));
    // A length of 0 is still reported; the key is left out for the negative value that marks a
    // closed device.
    if (state.lengthUs >= 0)
        map.insert(QStringLiteral("mpris:length"), state.lengthUs);
    return map;
}

QVariantMap changedProperties(const PlayerState &before, const PlayerState &after, const QString &beforeTrack,
                              const QString &afterTrack)
{
    QVariantMap changed;
    if (before.playbackStatus != after.playbackStatus)
        changed.insert(QStringLiteral("PlaybackStatus"), after.playbackStatus);
    if (before.file != after.file || before.lengthUs != after.lengthUs || beforeTrack != afterTrack)
        changed.insert(QStringLiteral("Metadata"), metadataMap(after, afterTrack));
    // Pairing each bus name with a pointer to its member lets one loop compare the flags; a new
    // flag needs a row here to be announced.
    const std::pair<const char *, bool PlayerState::*> flags[] = {
        {"CanPlay", &PlayerState::canPlay},         {"CanPause", &PlayerState::canPause},
        {"CanSeek", &PlayerState::canSeek},         {"CanGoNext", &PlayerState::canGoNext},
        {"CanGoPrevious", &PlayerState::canGoPrevious}};
    for (const auto &[name, flag] : flags) {
        if (before.*flag != after.*flag)
            changed.insert(QString::fromLatin1(name), after.*flag);
    }
    return changed;
}

} // namespace discavo::desktop
