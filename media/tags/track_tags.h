#pragma once

// What a media file says about itself: title, artists, album, track number and an embedded
// front cover, read by TagLib (MIDI's sequence name by our MIDI reader), with undeclared text
// decoded as the device layer's legacy_text.h decides; and the disc's tracks of a cue sheet
// (the sheet itself, or one a FLAC file carries). Reads the file: call it off the GUI thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace discavo::media::tags {

// One track of a disc image, as its cue sheet gives it.
struct DiscTrack {
    qint64 startMs = 0; // where it starts in the image
    int number = 0;
    QString title;
    QString artist; // the track's performer, else the disc's

    bool operator==(const DiscTrack &) const = default;
};

struct TrackTags {
    QString title; // empty when the file names none
    QStringList artists;
    QString album;
    QString albumArtist;
    int trackNumber = 0;         // 0 when unknown
    QByteArray cover;            // the embedded front cover (else the first picture), as stored
    QList<DiscTrack> discTracks; // a disc image's tracks in order; empty for other files

    bool operator==(const TrackTags &) const = default;
};

// The tags of the file at `path` (a name kept as text of any bytes, see byte_names.h). A file
// that is missing, damaged or of a kind without tags gives empty tags, never an error.
// `localeName` is the session's (see sessionLocaleName()).
// A cue sheet gives the disc's title as album and title, its performer as album artist, and its
// tracks.
TrackTags readTrackTags(const QString &path, const QByteArray &localeName);

// The session's locale name as the C library would choose it (LC_ALL, LC_CTYPE, LANG).
QByteArray sessionLocaleName();

} // namespace discavo::media::tags
