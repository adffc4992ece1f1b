#pragma once

// What a media file says about itself: title, artists, album, track number and an embedded
// front cover, read by TagLib (MIDI's sequence name by our MIDI reader), with undeclared text
// decoded as legacy_text.h decides. Reads the file: call it off the GUI thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace discavo::media::tags {

struct TrackTags {
    QString title; // empty when the file names none
    QStringList artists;
    QString album;
    QString albumArtist;
    int trackNumber = 0; // 0 when unknown
    QByteArray cover;    // the embedded front cover (else the first picture), as stored

    bool operator==(const TrackTags &) const = default;
};

// The tags of the file at `path` (a name kept as text of any bytes, see byte_names.h). A file
// that is missing, damaged or of a kind without tags gives empty tags, never an error.
// `localeName` is the session's (see sessionLocaleName()).
TrackTags readTrackTags(const QString &path, const QByteArray &localeName);

} // namespace discavo::media::tags
