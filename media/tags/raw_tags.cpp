/*
 * Merges tags from sources of different rank and turns the result into final text. A reader starts
 * with its highest-ranked RawTags and calls fillFrom() for the lower ones in order. decodeTags()
 * comes last, because it settles one encoding over the undeclared bytes of the fields that
 * survived the merge.
 */
#include "media/tags/raw_tags.h"

#include "media/mci/formats/legacy_text.h"

namespace discavo::media::tags {

namespace {

void fill(RawField &field, const RawField &lower)
{
    // The field is replaced whole, isLegacy included, so bytes and declared text never mix.
    if (field.isEmpty())
        field = lower;
}

} // namespace

void RawTags::fillFrom(const RawTags &lower)
{
    fill(title, lower.title);
    fill(album, lower.album);
    fill(albumArtist, lower.albumArtist);
    // The list is taken whole or not at all: one artist here hides three in the lower tag.
    if (artists.isEmpty())
        artists = lower.artists;
    if (trackNumber <= 0)
        trackNumber = lower.trackNumber;
    if (cover.isEmpty())
        cover = lower.cover;
    if (discTracks.isEmpty())
        discTracks = lower.discTracks;
}

TrackTags decodeTags(const RawTags &raw, const QByteArray &localeName)
{
    QList<const RawField *> fields{&raw.title, &raw.album, &raw.albumArtist};
    for (const RawField &artist : raw.artists)
        fields.append(&artist);
    QList<QByteArray> legacy;
    for (const RawField *field : fields) {
        if (field->isLegacy)
            legacy.append(field->legacy);
    }
    const mci::LegacyEncoding encoding = mci::decideLegacyEncoding(legacy, localeName);
    const auto text = [encoding](const RawField &field) {
        return field.isLegacy ? mci::decodeLegacy(field.legacy, encoding) : field.text.trimmed();
    };
    TrackTags tags;
    tags.title = text(raw.title);
    tags.album = text(raw.album);
    tags.albumArtist = text(raw.albumArtist);
    for (const RawField &artist : raw.artists) {
        const QString name = text(artist);
        if (!name.isEmpty())
            tags.artists.append(name);
    }
    // A track text of "-3" parses as a negative number; it ends as 0, unknown.
    tags.trackNumber = std::max(raw.trackNumber, 0);
    tags.cover = raw.cover;
    tags.discTracks = raw.discTracks;
    return tags;
}

} // namespace discavo::media::tags
