/*
 * Reads a file's tags with a reader chosen by the name's suffix: MIDI, AVI and cue sheets have
 * their own, and the rest goes to TagLib, which picks the file type. The readers return RawTags
 * that mark a field as declared text or undeclared bytes. Where a file carries several tags, the
 * higher-ranked one is read first and fillFrom() adds what it left empty. Decoding comes last, in
 * readTrackTags(), so that one encoding is decided over all undeclared fields together.
 */
#include "media/tags/track_tags.h"

#include "media/file_names/byte_names.h"
#include "media/mci/formats/cue_sheet.h"
#include "media/mci/formats/legacy_text.h"
#include "media/mci/formats/midi_file.h"
#include "media/tags/raw_tags.h"
#include "media/tags/riff_info.h"

#include <QFileInfo>

#include <taglib/attachedpictureframe.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/fileref.h>

#include <fstream>
#include <optional>

namespace discavo::media::tags {

namespace {

QString text(const TagLib::String &s) { return QString::fromUtf8(s.toCString(true)); }

// TagLib reads undeclared text as Latin-1, one character per byte, so the bytes come back whole.
QByteArray latin1Bytes(const TagLib::String &s)
{
    // With false the string comes out as Latin-1, not UTF-8: character 0xC4 gives the one byte
    // 0xC4 again, not two.
    const std::string bytes = s.to8Bit(false);
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// The size is passed because picture data contains zero bytes, where a C string would end.
QByteArray bytes(const TagLib::ByteVector &v) { return QByteArray(v.data(), qsizetype(v.size())); }

// "3/12" gives 3; an empty text or "A1" gives 0, which fillFrom() takes as still unknown.
int leadingNumber(const QString &s) { return s.section(QLatin1Char('/'), 0, 0).trimmed().toInt(); }

// Text frames: Latin-1 ones are undeclared bytes; UTF-8 and UTF-16 ones are text.
QList<RawField> id3v2Values(const TagLib::ID3v2::Tag &tag, const char *id)
{
    const TagLib::ID3v2::FrameList &frames = tag.frameListMap()[id];
    if (frames.isEmpty())
        return {};
    // Only the first frame with this id is read. Its field list can hold several values, which is
    // how one TPE1 frame yields several artists. The cast gives null for a frame that TagLib did
    // not read as text.
    const auto *frame = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frames.front());
    if (!frame)
        return {};
    QList<RawField> values;
    for (const TagLib::String &value : frame->fieldList()) {
        values.append(frame->textEncoding() == TagLib::String::Latin1 ? RawField::undeclared(latin1Bytes(value))
                                                                      : RawField::declared(text(value)));
    }
    return values;
}

// An empty list becomes a default field, which counts as empty, so a lower tag can still fill it.
RawField first(const QList<RawField> &values) { return values.isEmpty() ? RawField() : values.front(); }

QByteArray id3v2Cover(const TagLib::ID3v2::Tag &tag)
{
    const TagLib::ID3v2::FrameList &frames = tag.frameListMap()["APIC"];
    // Holds the first picture with data, in case no front cover turns up. With a back cover stored
    // before the front cover, the front cover still wins.
    QByteArray any;
    for (const TagLib::ID3v2::Frame *frame : frames) {
        const auto *picture = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame);
        if (!picture)
            continue;
        if (picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover)
            return bytes(picture->picture());
        if (any.isEmpty())
            any = bytes(picture->picture());
    }
    return any;
}

RawTags fromId3v2(const TagLib::ID3v2::Tag *tag)
{
    RawTags raw;
    if (!tag)
        return raw;
    raw.title = first(id3v2Values(*tag, "TIT2"));
    raw.artists = id3v2Values(*tag, "TPE1");
    raw.album = first(id3v2Values(*tag, "TALB"));
    raw.albumArtist = first(id3v2Values(*tag, "TPE2"));
    const RawField track = first(id3v2Values(*tag, "TRCK"));
    // Digits and the slash are the same bytes in Latin-1 and ASCII, so the number can be read
    // before the encoding is decided.
    raw.trackNumber = leadingNumber(track.isLegacy ? QString::fromLatin1(track.legacy) : track.text);
    raw.cover = id3v2Cover(*tag);
    return raw;
}

RawTags fromId3v1(const TagLib::ID3v1::Tag *tag)
{
    RawTags raw;
    if (!tag)
        return raw;
    raw.title = RawField::undeclared(latin1Bytes(tag->title()));
    // An artist without bytes would still make the list non-empty, and fillFrom() would then take
    // the artists as known.
    if (!tag->artist().isEmpty())
        raw.artists = {RawField::undeclared(latin1Bytes(tag->artist()))};
    raw.album = RawField::undeclared(latin1Bytes(tag->album()));
    raw.trackNumber = int(tag->track());
    return raw;
}

QByteArray flacCover(const TagLib::List<TagLib::FLAC::Picture *> &pictures)
{
    QByteArray any;
    for (const TagLib::FLAC::Picture *picture : pictures) {
        if (picture->type() == TagLib::FLAC::Picture::FrontCover)
            return bytes(picture->data());
        if (any.isEmpty())
            any = bytes(picture->data());
    }
    return any;
}

// The file's concrete type decides where its pictures are; a type not tested here gives no cover.
// FLAC keeps them on the file itself, the two Ogg types in their comment tag, so a missing tag has
// to be checked there first.
QByteArray embeddedCover(TagLib::File *file)
{
    if (auto *flac = dynamic_cast<TagLib::FLAC::File *>(file))
        return flacCover(flac->pictureList());
    if (auto *vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File *>(file))
        return vorbis->tag() ? flacCover(vorbis->tag()->pictureList()) : QByteArray();
    if (auto *opus = dynamic_cast<TagLib::Ogg::Opus::File *>(file))
        return opus->tag() ? flacCover(opus->tag()->pictureList()) : QByteArray();
    if (auto *mp4 = dynamic_cast<TagLib::MP4::File *>(file)) {
        if (!mp4->tag() || !mp4->tag()->contains("covr"))
            return {};
        const TagLib::MP4::CoverArtList covers = mp4->tag()->item("covr").toCoverArtList();
        // MP4 cover entries carry no front or back type, so the first one is taken.
        return covers.isEmpty() ? QByteArray() : bytes(covers.front().data());
    }
    if (auto *asf = dynamic_cast<TagLib::ASF::File *>(file)) {
        if (!asf->tag())
            return {};
        const TagLib::ASF::AttributeList pictures = asf->tag()->attribute("WM/Picture");
        // The first picture is used whatever its type, unlike in flacCover(), which looks for a
        // front cover.
        return pictures.isEmpty() ? QByteArray() : bytes(pictures.front().toPicture().picture());
    }
    return {};
}

// The disc a sheet's text describes: its title and performer as album (and title) and album
// artist, and its tracks.
RawTags fromCueText(const QString &text)
{
    RawTags raw;
    // Text that does not parse as a sheet gives no value, and the tags stay empty.
    const std::optional<mci::CueSheet> sheet = mci::parseCueSheet(text);
    if (!sheet)
        return raw;
    raw.title = RawField::declared(sheet->title);
    raw.album = RawField::declared(sheet->title);
    raw.albumArtist = RawField::declared(sheet->performer);
    if (!sheet->performer.isEmpty())
        raw.artists = {RawField::declared(sheet->performer)};
    for (const mci::CueTrack &track : sheet->tracks) {
        // A track without a performer takes the disc's, so its artist is empty only when the sheet
        // names neither.
        raw.discTracks.append({qint64(track.start.count()), track.number, track.title,
                               track.performer.isEmpty() ? sheet->performer : track.performer});
    }
    return raw;
}

RawTags fromCueSheet(const QByteArray &name, const QByteArray &localeName)
{
    std::ifstream file(name.constData(), std::ios::binary);
    // The buffer starts with undefined bytes. A file shorter than the limit makes read() fail, but
    // gcount() still tells how much arrived, and truncate() drops the rest. A file that cannot be
    // opened leaves it empty.
    QByteArray content(mci::kCueSheetLimit, Qt::Uninitialized);
    file.read(content.data(), mci::kCueSheetLimit);
    content.truncate(qsizetype(file.gcount()));
    return fromCueText(mci::decodeCueSheet(content, localeName));
}

// Every other format TagLib knows declares its text (Vorbis comments, MP4, ASF, APE: UTF-8
// or UTF-16), so its unified properties serve.
RawTags fromProperties(TagLib::File *file)
{
    RawTags raw;
    const TagLib::PropertyMap properties = file->properties();
    // Gives the first value of a property as declared text, or an empty field when the key is
    // missing or has no values.
    const auto value = [&properties](const char *key) {
        const auto at = properties.find(key);
        return at == properties.end() || at->second.isEmpty() ? RawField()
                                                              : RawField::declared(text(at->second.front()));
    };
    raw.title = value("TITLE");
    raw.album = value("ALBUM");
    raw.albumArtist = value("ALBUMARTIST");
    raw.trackNumber = leadingNumber(value("TRACKNUMBER").text);
    const auto artists = properties.find("ARTIST");
    if (artists != properties.end()) {
        for (const TagLib::String &artist : artists->second)
            raw.artists.append(RawField::declared(text(artist)));
    }
    raw.cover = embeddedCover(file);
    // A disc ripped to one FLAC (or Ogg) file often carries its cue sheet as a comment.
    const auto sheet = properties.find("CUESHEET");
    if (sheet != properties.end() && !sheet->second.isEmpty()) {
        RawTags disc = fromCueText(text(sheet->second.front()));
        // fromCueText() uses the disc's title as track title too. Without this line a file with no
        // TITLE would be named after its album; album, artists and disc tracks may still come from
        // the sheet.
        disc.title = {};
        raw.fillFrom(disc);
    }
    return raw;
}

RawTags fromTagLib(const QByteArray &name)
{
    // Passing false skips the audio properties, which the tags do not need.
    TagLib::FileRef ref(name.constData(), false);
    if (ref.isNull())
        return {};
    // The file belongs to `ref` and goes with it on return, so the RawTags must hold copies;
    // text() and bytes() make them.
    TagLib::File *file = ref.file();
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(file)) {
        RawTags raw = fromId3v2(mpeg->ID3v2Tag());
        if (mpeg->hasAPETag())
            raw.fillFrom(fromProperties(file));
        // ID3v1 comes last because its fields are cut at 30 bytes and must not displace a full
        // title.
        raw.fillFrom(fromId3v1(mpeg->ID3v1Tag()));
        return raw;
    }
    if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(file)) {
        RawTags raw = fromId3v2(wav->ID3v2Tag());
        // INFO is read again by name, since riffInfoTags() keeps its bytes undecoded; it ranks
        // behind ID3v2.
        raw.fillFrom(riffInfoTags(name));
        return raw;
    }
    return fromProperties(file);
}

// A MIDI file is small; a bigger one is not read whole for its name.
constexpr std::streamsize kMidiLimit = 16 << 20;

RawTags fromMidi(const QByteArray &name)
{
    RawTags raw = riffInfoTags(name); // an RMID file's own INFO comes first
    std::ifstream file(name.constData(), std::ios::binary);
    QByteArray content(kMidiLimit, Qt::Uninitialized);
    file.read(content.data(), kMidiLimit);
    // Bytes past gcount() were never written and must not reach the parser.
    content.truncate(qsizetype(file.gcount()));
    if (content.isEmpty())
        return raw;
    // `raw` changes only after parsing has succeeded, so an exception leaves the INFO fields as
    // they were.
    try {
        const mci::midi::Song song = mci::midi::parse(mci::midi::unwrapRmid(content));
        RawTags sequence;
        sequence.title = RawField::undeclared(song.sequenceName);
        raw.fillFrom(sequence);
    } catch (...) {
        // A damaged MIDI file has no name to give; the device reports the damage.
    }
    return raw;
}

} // namespace

TrackTags readTrackTags(const QString &path, const QByteArray &localeName)
{
    const QByteArray name = fileNameToBytes(path);
    // Lower case lets "Song.MID" match. The suffix alone picks the reader here; the content is not
    // looked at.
    const QString suffix = QFileInfo(path).suffix().toLower();
    RawTags raw;
    if (suffix == u"mid" || suffix == u"midi" || suffix == u"rmi" || suffix == u"kar")
        raw = fromMidi(name);
    else if (suffix == u"avi")
        raw = riffInfoTags(name);
    else if (suffix == u"cue")
        raw = fromCueSheet(name, localeName);
    else
        raw = fromTagLib(name);
    // A reader that found nothing hands over empty fields, and these decode to empty tags like any
    // others.
    return decodeTags(raw, localeName);
}

QByteArray sessionLocaleName() { return mci::sessionLocaleName(); }

} // namespace discavo::media::tags
