#pragma once

// The tags as a file holds them, before undeclared text is decoded: each field either text
// in the encoding it declared, or the bytes of a field that declared none.

#include "media/tags/track_tags.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace discavo::media::tags {

struct RawField {
    QString text;      // declared text (UTF-8, UTF-16)
    QByteArray legacy; // undeclared bytes
    bool isLegacy = false;

    static RawField declared(const QString &text) { return {text, {}, false}; }
    static RawField undeclared(const QByteArray &bytes) { return {{}, bytes, true}; }
    bool isEmpty() const { return isLegacy ? legacy.isEmpty() : text.isEmpty(); }
};

struct RawTags {
    RawField title;
    QList<RawField> artists;
    RawField album;
    RawField albumArtist;
    int trackNumber = 0;
    QByteArray cover;
    QList<DiscTrack> discTracks; // from a cue sheet, whose text is decoded as a whole

    // Fills the fields still empty from a tag of lower rank (ID3v1 behind ID3v2).
    void fillFrom(const RawTags &lower);
};

// Decodes the undeclared fields, all in the one encoding decided over all of them together.
TrackTags decodeTags(const RawTags &raw, const QByteArray &localeName);

} // namespace discavo::media::tags
