#pragma once

#include "desktop/mpris_snapshot.h"

#include <QString>

namespace discavo::desktop {

// Reads a file's tags and finds its cover: the embedded one written into `coverCache`, else a
// cover picture beside the file. Reads the file and may write one picture: call it off the
// GUI thread.
TrackDescription describeTrack(const QString &file, const QByteArray &localeName, const QString &coverCache);

// The player's cover cache: discavo/ under the user's cache folder ($XDG_CACHE_HOME).
QString coverCacheFolder();

} // namespace discavo::desktop
