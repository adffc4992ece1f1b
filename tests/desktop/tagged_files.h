#pragma once

// Small real media files with tags written by the test itself, byte for byte where a tag
// writer would "fix" them (GBK declared as Latin-1, GBK in ID3v1 and RIFF INFO, a MIDI
// sequence name in GBK), and with TagLib where the format declares its text.

#include <QByteArray>
#include <QSize>
#include <QString>

namespace discavo::testing {

// Text in a legacy encoding, as old tools wrote it ("GB18030", "windows-1252", "Big5").
QByteArray legacyBytes(const QString &text, const char *encoding);

// ID3v2 text frames. `version` is 2, 3 or 4; `encoding` 0 (Latin-1, or whatever bytes the
// writer put there), 1 (UTF-16 with BOM) or 3 (UTF-8, v2.4 only).
struct Id3Frame {
    QByteArray id; // "TIT2" (or "TT2" in v2.2)
    int encoding = 0;
    QByteArray data; // the text's bytes in that encoding, or the frame's whole body for APIC
};
QByteArray id3v2Tag(int version, const std::vector<Id3Frame> &frames);
// An ID3v2.3 text frame holding `text` as UTF-16 with BOM.
Id3Frame utf16Frame(const char *id, const QString &text);
// An ID3v2.3 front cover (APIC) of PNG bytes.
Id3Frame coverFrame(const QByteArray &png);
QByteArray id3v1Tag(const QByteArray &title, const QByteArray &artist, const QByteArray &album, int track);

// Appends a LIST INFO (INAM, IART, IPRD, ITRK) with these bytes to the RIFF file at `path`
// (WAV, AVI, RMID), as its last chunk.
void appendRiffInfo(const QString &path, const QByteArray &title, const QByteArray &artist, const QByteArray &album);
// A WAV whose RIFF holds a LIST INFO with these fields (INAM, IART, IPRD, ITRK); bytes as given.
void writeWavWithInfo(const QString &path, const QByteArray &title, const QByteArray &artist, const QByteArray &album);
// A MIDI file whose first track names the sequence with `name`'s bytes.
void writeNamedMidi(const QString &path, const QByteArray &name);
// An MP3 (a short tone) with `before` in front of it and `after` behind it.
void writeMp3(const QString &path, const QByteArray &before, const QByteArray &after);
// Formats whose tags declare UTF-8 text, written by TagLib: "ogg" (Vorbis), "opus", "flac",
// "m4a", "wma" (ASF), "mp3-ape" (an APEv2 tag behind an MP3). `cover` (PNG bytes) is embedded as the front cover when
// given.
void writeTaggedFile(const QString &path, const QString &kind, const QString &title, const QString &artist,
                     const QString &album, const QByteArray &cover = {});

// A PNG picture of the given size.
QByteArray pngPicture(QSize size);

} // namespace discavo::testing
