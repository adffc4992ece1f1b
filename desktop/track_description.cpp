/*
 * Gathers a file's tags and the path of its cover picture into one description.
 */
#include "desktop/track_description.h"

#include "media/tags/cover_art.h"

#include <QStandardPaths>

namespace discavo::desktop {

TrackDescription describeTrack(const QString &file, const QByteArray &localeName, const QString &coverCache)
{
    TrackDescription description;
    description.tags = media::tags::readTrackTags(file, localeName);
    if (!description.tags.cover.isEmpty())
        description.artPath = media::tags::cachedCover(description.tags.cover, coverCache);
    // Tested on the path, not the tags, so it covers both a file without an embedded picture and
    // one whose picture yielded no cache path.
    if (description.artPath.isEmpty())
        description.artPath = media::tags::coverBeside(file);
    description.tags.cover.clear(); // written out; the picture's bytes need not stay in memory
    return description;
}

QString coverCacheFolder()
{
    // GenericCacheLocation carries no application name, so the player's own folder is appended
    // here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/discavo");
}

} // namespace discavo::desktop
