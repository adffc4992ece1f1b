/*
 * Builds media files with known tags in two ways. The byte helpers at the top assemble ID3, RIFF
 * and MIDI structures by hand, so text bytes reach the file exactly as the caller gave them;
 * id3v2Tag() and id3v1Tag() only return bytes, which a caller can pass to writeMp3() to be placed
 * around a sample. writeTaggedFile() instead puts an untagged or sample file on disk first and
 * then has TagLib open, tag and save it. Failures to find an encoding or a kind are thrown as
 * std::runtime_error.
 */
#include "tagged_files.h"

#include "../media/media_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QtEndian>

#include <sndfile.h>
#include <taglib/apetag.h>
#include <taglib/asffile.h>
#include <taglib/fileref.h>
#include <taglib/mpegfile.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>

#include <stdexcept>

namespace discavo::testing {

namespace {

// Writes the highest byte first. A syncsafe number carries 7 bits per byte, so 200 in four bytes
// becomes 00 00 01 48, against 00 00 00 C8 in the plain form.
QByteArray be(quint32 value, int bytes, bool syncsafe)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(syncsafe ? (value >> (7 * i)) & 0x7F : (value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray le32(quint32 value)
{
    QByteArray out(4, '\0');
    qToLittleEndian(value, out.data());
    return out;
}

QByteArray chunk(const QByteArray &id, const QByteArray &data)
{
    // The size field counts the data without the pad byte that keeps the next chunk on an even
    // offset. Five bytes of data give size 5 and a chunk of 4 + 4 + 5 + 1 = 14 bytes.
    QByteArray out = id + le32(quint32(data.size())) + data;
    if (data.size() % 2)
        out.append('\0');
    return out;
}

// Longer input is cut to the field's width, which may split a multibyte character; shorter input
// is filled with zeros.
QByteArray padded(const QByteArray &bytes, int size)
{
    QByteArray out = bytes.left(size);
    out.append(QByteArray(size - out.size(), '\0'));
    return out;
}

TagLib::String utf8(const QString &text) { return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8); }

void tag(TagLib::Tag *tag, const QString &title, const QString &artist, const QString &album)
{
    tag->setTitle(utf8(title));
    tag->setArtist(utf8(artist));
    tag->setAlbum(utf8(album));
    tag->setTrack(7);
}

// The caller hands the result to addPicture(), where TagLib takes ownership, so nothing here
// deletes it.
TagLib::FLAC::Picture *flacPicture(const QByteArray &png)
{
    auto *picture = new TagLib::FLAC::Picture;
    picture->setType(TagLib::FLAC::Picture::FrontCover);
    picture->setMimeType("image/png");
    picture->setData(TagLib::ByteVector(png.constData(), unsigned(png.size())));
    const QImage image = QImage::fromData(png);
    picture->setWidth(image.width());
    picture->setHeight(image.height());
    picture->setColorDepth(32);
    return picture;
}

} // namespace

QByteArray legacyBytes(const QString &text, const char *encoding)
{
    QStringEncoder encoder(encoding);
    if (!encoder.isValid())
        throw std::runtime_error("no such encoding");
    return encoder.encode(text);
}

QByteArray id3v2Tag(int version, const std::vector<Id3Frame> &frames)
{
    QByteArray body;
    for (const Id3Frame &frame : frames) {
        // An APIC body already starts with its own encoding byte; text frames get theirs here.
        const QByteArray data = frame.id == "APIC" ? frame.data : char(frame.encoding) + frame.data;
        // Version 2.2 has three-byte sizes and no frame flags. Later versions use four bytes plus
        // two flag bytes, and only 2.4 makes the frame size syncsafe.
        if (version == 2)
            body += frame.id + be(quint32(data.size()), 3, false) + data;
        else
            body += frame.id + be(quint32(data.size()), 4, version == 4) + QByteArray(2, '\0') + data;
    }
    // The tag's size is syncsafe in each version and leaves out this ten-byte header.
    return QByteArray("ID3") + char(version) + '\0' + '\0' + be(quint32(body.size()), 4, true) + body;
}

Id3Frame utf16Frame(const char *id, const QString &text)
{
    QByteArray data("\xFF\xFE", 2);
    // Goes by UTF-16 code unit, low byte first to match the FF FE mark: U+4E2D becomes 2D 4E.
    // Surrogate pairs pass through as two units.
    for (const QChar c : text) {
        data.append(char(c.unicode() & 0xFF));
        data.append(char(c.unicode() >> 8));
    }
    return {id, 1, data};
}

// The length 13 is given because the literal starts with a zero byte and would otherwise count as
// empty. It covers the encoding byte, the terminated MIME type, picture type 3 (front cover) and
// an empty description.
Id3Frame coverFrame(const QByteArray &png) { return {"APIC", 0, QByteArray("\0image/png\0\x03\0", 13) + png}; }

QByteArray id3v1Tag(const QByteArray &title, const QByteArray &artist, const QByteArray &album, int track)
{
    // The fields add up to the fixed 128 bytes: 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1. The zero
    // before the track number marks ID3v1.1, and genre 255 means none.
    return "TAG" + padded(title, 30) + padded(artist, 30) + padded(album, 30) + QByteArray("1988") + padded({}, 28)
           + '\0' + char(track) + char(255);
}

void appendRiffInfo(const QString &path, const QByteArray &title, const QByteArray &artist, const QByteArray &album)
{
    QByteArray bytes = media::test::readBytes(path);
    const QByteArray info = "INFO" + chunk("INAM", title + '\0') + chunk("IART", artist + '\0')
                            + chunk("IPRD", album + '\0') + chunk("ITRK", "3\0");
    bytes += chunk("LIST", info);
    // The RIFF size at offset 4 counts everything after the first eight bytes, so it is rewritten
    // once the new chunk is in; with the old value a reader could stop before the LIST.
    bytes.replace(4, 4, le32(quint32(bytes.size() - 8)));
    media::test::writeBytes(path, bytes);
}

void writeWavWithInfo(const QString &path, const QByteArray &title, const QByteArray &artist, const QByteArray &album)
{
    media::test::writeSndfileWav(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 8000);
    appendRiffInfo(path, title, artist, album);
}

void writeNamedMidi(const QString &path, const QByteArray &name)
{
    // A sequence name event at delta 0: FF 03, the length, then the bytes. The length takes a
    // single byte here, so the name must stay within 127 bytes.
    std::vector<uint8_t> events{0x00, 0xFF, 0x03, uint8_t(name.size())};
    for (const char c : name)
        events.push_back(uint8_t(c));
    // Note 60 on, then off after the delta 83 60, which is 3 * 128 + 96 = 480 ticks.
    for (const uint8_t b : {0x00, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80, 0x3C, 0x40})
        events.push_back(b);
    media::test::writeBytes(path, media::test::midiFile(0, 480, {media::test::midiTrack(events)}));
}

void writeMp3(const QString &path, const QByteArray &before, const QByteArray &after)
{
    media::test::writeBytes(path, before + media::test::readBytes(media::test::library().mp3) + after);
}

void writeTaggedFile(const QString &path, const QString &kind, const QString &title, const QString &artist,
                     const QString &album, const QByteArray &cover)
{
    const QByteArray name = QFile::encodeName(path);
    if (kind == u"ogg") {
        // Tags go into a copy, so the shared sample stays as it was for other tests.
        media::test::writeBytes(path, media::test::readBytes(media::test::library().ogg));
        TagLib::Ogg::Vorbis::File file(name.constData());
        tag(file.tag(), title, artist, album);
        if (!cover.isEmpty())
            file.tag()->addPicture(flacPicture(cover));
        file.save();
    } else if (kind == u"opus") {
        media::test::encodeWithPipeline(
            path,
            "audiotestsrc name=a samplesperbuffer=4800 ! audio/x-raw,rate=48000,channels=1 ! "
            "audioconvert ! opusenc ! oggmux ! filesink name=out",
            1);
        TagLib::Ogg::Opus::File file(name.constData());
        tag(file.tag(), title, artist, album);
        file.save();
    } else if (kind == u"flac") {
        media::test::encodeWithPipeline(
            path,
            "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! "
            "audioconvert ! flacenc ! filesink name=out",
            1);
        TagLib::FLAC::File file(name.constData());
        // Passing true creates the comment block when the encoder wrote none; otherwise the
        // pointer could be null. The cover goes into the file as a picture block of its own, while
        // the ogg kind keeps it within the comment.
        tag(file.xiphComment(true), title, artist, album);
        if (!cover.isEmpty())
            file.addPicture(flacPicture(cover));
        file.save();
    } else if (kind == u"m4a") {
        media::test::encodeWithPipeline(
            path,
            "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! "
            "audioconvert ! voaacenc ! mp4mux ! filesink name=out",
            1);
        TagLib::MP4::File file(name.constData());
        tag(file.tag(), title, artist, album);
        if (!cover.isEmpty())
            file.tag()->setItem("covr", TagLib::MP4::CoverArtList().append(TagLib::MP4::CoverArt(
                                            TagLib::MP4::CoverArt::PNG,
                                            TagLib::ByteVector(cover.constData(), unsigned(cover.size())))));
        file.save();
    } else if (kind == u"wma") {
        // Stereo: libav's WMA encoder crashes on mono.
        media::test::encodeWithPipeline(
            path,
            "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! "
            "audioconvert ! avenc_wmav2 ! asfmux ! filesink name=out",
            1);
        TagLib::ASF::File file(name.constData());
        tag(file.tag(), title, artist, album);
        file.save();
    } else if (kind == u"mp3-ape") {
        writeMp3(path, {}, {});
        TagLib::MPEG::File file(name.constData());
        tag(file.APETag(true), title, artist, album);
        // Writes the APE tag alone, and StripNone leaves any other tags in the file untouched.
        file.save(TagLib::MPEG::File::APE, TagLib::File::StripNone);
    } else {
        throw std::runtime_error("unknown tagged kind");
    }
}

QByteArray pngPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name to take a format from, so PNG is named outright.
    image.save(&buffer, "PNG");
    return png;
}

} // namespace discavo::testing
