#pragma once

// Small media files made by the tests: WAV through libsndfile or by hand, MIDI and RMI bytes
// by hand, AVI / MPEG-1 / MP3 / Ogg through GStreamer encoders, a CDXA .DAT by a tiny writer.

#include <QByteArray>
#include <QString>

#include <gst/gst.h>

#include <cstdint>
#include <vector>

namespace discavo::media::test {

// A WAV of `frames` frames of a 440 Hz sine in libsndfile's `format` (SF_FORMAT_WAV | ...).
void writeSndfileWav(const QString &path, int format, int rate, int channels, int64_t frames);
// The frame count libsndfile reads back from a file.
int64_t sndfileFrames(const QString &path);
// An 8-bit mono WAV at `rate` with `frames` samples, an odd-sized data chunk followed by its
// pad byte and a LIST chunk, and a "fact" chunk before "fmt " (unusual chunk order).
void writeOddChunkWav(const QString &path, int rate, int frames);

// MIDI helpers: a track from raw event bytes (delta times included) with an end-of-track.
QByteArray midiTrack(const std::vector<uint8_t> &events);
QByteArray midiFile(int format, int ppq, const std::vector<QByteArray> &tracks);
// An RMID wrapper with a LIST chunk before "data".
QByteArray rmidWrap(const QByteArray &smf);
// The two test songs: type 0 of 4 quarter notes at 600000 us/qn (2400 ms), and type 1 whose
// tempo changes sit in a third track: 4 quarters at 120 bpm then 4 at 240 bpm (3000 ms).
QByteArray midiType0Song();
QByteArray midiType1TempoSong();

// Encodes with GStreamer; `kind` is "avi", "mpg", "mp3", "mp3-no-header" (CBR without a
// header frame, as most MP3 files are), "ogg", "g722" or "mjpeg-avi"; white pictures of one
// shape: "shape-4x3", "shape-16x9", "shape-vcd" (352x288, pixels 16:15), "shape-anamorphic"
// (320x240, pixels 4:3) and "shape-mp4" (320x240); "subtitle-film", blue with a tone.
void writeEncoded(const QString &path, const QString &kind, int seconds = 2);
// Runs a fixed encoding pipeline for `seconds` (25 frames of its "v" source and 10 buffers of
// its "a" source per second) into the file set on its "out" element.
void encodeWithPipeline(const QString &path, const char *description, int seconds);
// Sets the file of a pipeline's element by its name, as a property (never pasted into a
// description).
void setLocation(GstElement *pipeline, const char *element, const QString &path);
// Plays a pipeline to its end, then frees it; false on an error or after two minutes.
bool runToEnd(GstElement *pipeline);
// Wraps MPEG program stream bytes into a Video CD RIFF "CDXA" file of raw 2352-byte sectors.
// G.722 inside WAVE (2 s), and an AVI whose only stream has an unknown codec.
void writeG722Wav(const QString &path);
void writeUnknownCodecAvi(const QString &path);
// "shape-mp4" with the rotation a phone filmed it at: 90 degrees clockwise.
void writeRotatedMp4(const QString &path);
void writeCdxa(const QString &path, const QByteArray &programStream);

void writeBytes(const QString &path, const QByteArray &bytes);
// A cue sheet of `tracks` (title and start in "MM:SS:FF") for the image `file`, in `encoding`
// ("GB18030", "Big5", "UTF-8"), with a byte order mark when `mark` says so.
QByteArray cueSheet(const QString &title, const QString &performer, const QString &file,
                    const std::vector<std::pair<QString, const char *>> &tracks, const char *encoding,
                    bool mark = false);
QByteArray readBytes(const QString &path);

} // namespace discavo::media::test

namespace discavo::media::test {

// Every test file, made once per test program in a temporary folder.
struct Library {
    QString dir;
    QString wavPcm16, wavPcm8, wavIma, wavMs, wavOddChunk, wavFloat, wavUlaw, wavAlaw, wavExtensible24;
    QString wavPcm24, wavPcm32, wavGsm;
    QString midType0, midType1, rmi;
    QString avi, mpg, dat, mp3, ogg;
    QString cue; // a GBK sheet of three tracks naming "CDImage.wav", beside the 3 s "cdimage.flac"
    QString mp3NamedWav, junkAvi, emptyWav, cutMid, fifoWav;
    QString g722Wav;         // a WAVE codec libsndfile cannot decode, GStreamer can
    QString unknownCodecAvi; // video only, in a codec no plugin decodes
    QString oddNames[3];     // spaces/quotes/"!", Chinese, not valid UTF-8 (surrogate-escaped)
};
const Library &library();

} // namespace discavo::media::test
