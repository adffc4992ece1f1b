/*
 * Builds the media files that the tests play, so that no binary samples have to be stored. Small
 * files are put together byte by byte from RIFF, MIDI and CD-XA pieces, PCM and ADPCM sound is
 * written by libsndfile, and compressed audio and video come from GStreamer pipelines; some
 * results are then patched into odd or damaged variants. library() runs all of this once into a
 * temporary folder, publishes it by a rename, and hands out the paths. Helpers that cannot produce
 * their file mostly throw std::runtime_error.
 */
#include "media_fixtures.h"

#include <gst/gst.h>
#include <sndfile.h>

#include <QFile>
#include <QStringEncoder>

#include <cmath>
#include <stdexcept>

namespace discavo::media::test {

namespace {

// RIFF numbers are little-endian: 16000, or 0x3E80, is written as 80 3E 00 00 whatever the byte
// order of the machine.
void put32(QByteArray &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}
void put16(QByteArray &out, uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}
// Most significant byte first, as MIDI and MP4 need: the MIDI header length 6 becomes 00 00 00 06.
void putBe32(QByteArray &out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.append(char((v >> (8 * i)) & 0xFF));
}
// The id must have four characters, which is why the format chunk is called "fmt " with a blank.
// The size field leaves out the padding byte, so a body of 11025 bytes is recorded as 11025 but
// takes up 11026.
QByteArray chunk(const char *id, const QByteArray &body)
{
    QByteArray out(id, 4);
    put32(out, uint32_t(body.size()));
    out.append(body);
    if (body.size() & 1)
        out.append('\0');
    return out;
}

} // namespace

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write throws as well, so a full disk cannot leave a truncated fixture that looks
    // finished.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture");
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read fixture");
    return f.readAll();
}

QByteArray cueSheet(const QString &title, const QString &performer, const QString &file,
                    const std::vector<std::pair<QString, const char *>> &tracks, const char *encoding, bool mark)
{
    // The three values are filled in by one arg call, so a "%2" inside a title is left as text and
    // not taken for a placeholder.
    QString text = QStringLiteral("REM GENRE Pop\r\nPERFORMER \"%1\"\r\nTITLE \"%2\"\r\nFILE \"%3\" WAVE\r\n")
                       .arg(performer, title, file);
    int number = 0;
    for (const auto &[name, start] : tracks) {
        // The number is padded to two digits, 1 to "01", and uses up %1; the second call then
        // fills %2 to %4 in one go.
        text += QStringLiteral("  TRACK %1 AUDIO\r\n    TITLE \"%2\"\r\n    PERFORMER \"%3\"\r\n    INDEX 01 %4\r\n")
                    .arg(++number, 2, 10, QLatin1Char('0'))
                    .arg(name, performer, QString::fromLatin1(start));
    }
    // The mark is written only on request, so a reader without one has to work out the encoding
    // from the bytes.
    QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Writes a 440 Hz sine at half amplitude, the same in each channel. libsndfile converts the floats
// to whatever the format says, and the format also picks the container, so this writes the FLAC
// image too. A frame is one sample per channel: 66150 stereo frames are 132300 floats.
void writeSndfileWav(const QString &path, int format, int rate, int channels, int64_t frames)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    // There is no handle to ask after a failed open; a null handle makes sf_strerror report that
    // last failure.
    if (!file)
        throw std::runtime_error(sf_strerror(nullptr));
    std::vector<float> samples(size_t(frames * channels));
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] = float(0.5 * std::sin(2 * M_PI * 440.0 * double(i) / rate));
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
}

// The frame count as libsndfile sees it, or -1 if it cannot open the file, which lets a caller
// tell the formats it does not decode.
int64_t sndfileFrames(const QString &path)
{
    SF_INFO info{};
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return -1;
    sf_close(file);
    return info.frames;
}

// Builds a legal but awkward WAV: a fact chunk ahead of the format, and a LIST chunk after the
// data. With an odd number of frames the LIST is found only by a reader that skips the padding
// byte.
void writeOddChunkWav(const QString &path, int rate, int frames)
{
    QByteArray fmt;
    put16(fmt, 1); // PCM
    put16(fmt, 1); // mono
    put32(fmt, uint32_t(rate));
    put32(fmt, uint32_t(rate)); // bytes per second
    put16(fmt, 1);              // block align
    put16(fmt, 8);              // bits
    QByteArray fact;
    put32(fact, uint32_t(frames));
    QByteArray data;
    // Eight-bit WAV samples are unsigned with silence at 128, so an amplitude of 100 stays between
    // 28 and 228.
    for (int i = 0; i < frames; ++i)
        data.append(char(128 + int(100 * std::sin(2 * M_PI * 440.0 * i / rate))));
    QByteArray body("WAVE");
    // The LIST body is 18 bytes: INFO, ISFT and a size of 4 bytes each, "test" with its NUL making
    // 5, and a padding byte that the size of 5 does not count.
    body += chunk("fact", fact) + chunk("fmt ", fmt) + chunk("data", data)
            + chunk("LIST", QByteArray("INFOISFT\x05\0\0\0test\0\0", 18));
    QByteArray riff("RIFF");
    // The RIFF size counts from the form type "WAVE" onwards, not the eight bytes of its own
    // header.
    put32(riff, uint32_t(body.size()));
    writeBytes(path, riff + body);
}

// Wraps raw events, each of which must start with its delta time, and closes the track so that
// callers need not.
QByteArray midiTrack(const std::vector<uint8_t> &events)
{
    QByteArray body(reinterpret_cast<const char *>(events.data()), qsizetype(events.size()));
    // Delta 0 and the end-of-track event FF 2F 00. The length is needed because the literal starts
    // with a NUL.
    body.append("\x00\xFF\x2F\x00", 4);
    QByteArray out("MTrk");
    putBe32(out, uint32_t(body.size()));
    return out + body;
}

// The header's 6 bytes are format, track count and ticks per quarter note, two bytes each: 480 is
// written as 01 E0. The ticks must stay below 0x8000, since the top bit would turn the field into
// an SMPTE time division.
QByteArray midiFile(int format, int ppq, const std::vector<QByteArray> &tracks)
{
    QByteArray out("MThd");
    putBe32(out, 6);
    out.append(char(0)).append(char(format));
    out.append(char(tracks.size() >> 8)).append(char(tracks.size() & 0xFF));
    out.append(char(ppq >> 8)).append(char(ppq & 0xFF));
    for (const QByteArray &t : tracks)
        out += t;
    return out;
}

// Puts the MIDI file whole into a RIFF data chunk, behind a LIST chunk. A reader has to walk the
// chunks to find the song and cannot rely on a fixed offset.
QByteArray rmidWrap(const QByteArray &smf)
{
    QByteArray body("RMID");
    body += chunk("LIST", QByteArray("INFOICOP\x03\0\0\0me\0\0", 16)) + chunk("data", smf);
    QByteArray riff("RIFF");
    put32(riff, uint32_t(body.size()));
    return riff + body;
}

// Each note lasts 0x60 = 96 ticks, one quarter, and ends by a note-on with velocity 0, which lets
// the status byte 0x90 be left out from then on. The song lasts 4 x 600 = 2400 ms.
QByteArray midiType0Song()
{
    // ppq 96; tempo 600000 us/qn; four quarter notes with running status; a SysEx (GM on).
    return midiFile(0, 96, {midiTrack({0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0,                         // tempo 600000
                                       0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00, 0xC0, 0x00, // piano
                                       0x00, 0x90, 60,   100,  0x60, 60,   0, // running status
                                       0x00, 62,   100,  0x60, 62,   0,    0x00, 64,   100,  0x60, 64,
                                       0,    0x00, 65,   100,  0x60, 65,   0})});
}

QByteArray midiType1TempoSong()
{
    // Holds nothing but a track name. A reader that looks for tempo only in the first track finds
    // none.
    const QByteArray conductor = midiTrack({0x00, 0xFF, 0x03, 0x01, 'c'});
    std::vector<uint8_t> notes{0x00, 0xC1, 40};
    for (int i = 0; i < 8; ++i) {
        const uint8_t key = uint8_t(60 + i);
        // The delta 83 60 is 3 x 128 + 96 = 480 ticks. Eight such notes make 3840 ticks: four
        // quarters at 500 ms and four at 250 ms, 3000 ms in all, against 4000 ms if the tempo
        // change were missed.
        notes.insert(notes.end(), {0x00, 0x91, key, 90, 0x83, 0x60, 0x81, key, 0}); // 480 ticks
    }
    // Tempo changes in a third track: 120 bpm at 0, 240 bpm at tick 1920 (after 4 quarters).
    const QByteArray tempo = midiTrack(
        {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x8F, 0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90});
    return midiFile(1, 480, {conductor, midiTrack(notes), tempo});
}

void writeEncoded(const QString &path, const QString &kind, int seconds)
{
    // The element names are a contract with encodeWithPipeline: "v" and "a" are the sources whose
    // length it sets, "out" is the sink that gets the path. Audio buffers hold a tenth of a
    // second, 4410 samples at 44100 Hz or 1600 at 16000. The "mjpeg-avi" source has no name and
    // fixes its own 10 frames, so the seconds do not affect it.
    const char *description = nullptr;
    if (kind == u"avi")
        description = "videotestsrc name=v ! video/x-raw,width=160,height=120,framerate=25/1 ! jpegenc ! "
                      "avimux name=mux ! filesink name=out audiotestsrc name=a samplesperbuffer=4410 ! "
                      "audio/x-raw,rate=44100,channels=1,format=S16LE ! mux.";
    else if (kind == u"mpg")
        description = "videotestsrc name=v ! video/x-raw,width=352,height=240,framerate=25/1 ! videoconvert ! "
                      "mpeg2enc format=0 ! mpegvideoparse ! mpegpsmux name=mux ! filesink name=out "
                      "audiotestsrc name=a samplesperbuffer=4410 ! audioconvert ! audioresample ! "
                      "avenc_mp2 ! mpegaudioparse ! mux.";
    else if (kind == u"mp3")
        description = "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! "
                      "audioconvert ! lamemp3enc ! xingmux ! filesink name=out";
    else if (kind == u"mp3-no-header")
        description = "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! "
                      "audioconvert ! lamemp3enc target=bitrate cbr=true bitrate=64 ! filesink name=out";
    else if (kind == u"g722")
        description = "audiotestsrc name=a samplesperbuffer=1600 ! audio/x-raw,rate=16000,channels=1 ! "
                      "audioconvert ! avenc_g722 ! filesink name=out";
    else if (kind == u"mjpeg-avi")
        description = "videotestsrc num-buffers=10 ! video/x-raw,width=64,height=48,framerate=10/1 ! jpegenc ! "
                      "avimux ! filesink name=out";
    // Pictures of one shape each, all white so the picture stands out from the black around it.
    else if (kind == u"shape-4x3")
        description = "videotestsrc name=v pattern=white ! video/x-raw,width=320,height=240,framerate=25/1 ! "
                      "jpegenc ! avimux ! filesink name=out";
    else if (kind == u"shape-16x9")
        description = "videotestsrc name=v pattern=white ! video/x-raw,width=320,height=180,framerate=25/1 ! "
                      "jpegenc ! avimux ! filesink name=out";
    else if (kind == u"shape-vcd") // MPEG-1 as on a PAL Video CD: 352x288 with a 4:3 picture
        description = "videotestsrc name=v pattern=white ! video/x-raw,width=352,height=288,framerate=25/1 ! "
                      "videoconvert ! mpeg2enc format=1 aspect=2 ! mpegvideoparse ! mpegpsmux ! filesink name=out";
    else if (kind == u"shape-anamorphic") // 320x240 stored, 16:9 shown
        description = "videotestsrc name=v pattern=white ! "
                      "video/x-raw,width=320,height=240,framerate=25/1,pixel-aspect-ratio=4/3 ! "
                      "avenc_mpeg4 ! avimux ! filesink name=out";
    else if (kind == u"shape-mp4")
        description = "videotestsrc name=v pattern=white ! video/x-raw,width=320,height=240,framerate=25/1 ! "
                      "avenc_mpeg4 ! mp4mux ! filesink name=out";
    // A blue film with a steady tone: its bottom lines are one colour until a cue is drawn.
    else if (kind == u"subtitle-film")
        description = "videotestsrc name=v pattern=blue ! video/x-raw,width=320,height=240,framerate=25/1 ! "
                      "jpegenc ! avimux name=mux ! filesink name=out audiotestsrc name=a samplesperbuffer=4410 ! "
                      "audio/x-raw,rate=44100,channels=1,format=S16LE ! mux.";
    else if (kind == u"ogg")
        description = "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! "
                      "audioconvert ! vorbisenc ! oggmux ! filesink name=out";
    else
        throw std::runtime_error("unknown fixture kind");
    encodeWithPipeline(path, description, seconds);
}

// Runs a gst-launch style description that must contain a sink called "out". Video sources named
// "v" must run at 25 frames per second for the length to come out right.
void encodeWithPipeline(const QString &path, const char *description, int seconds)
{
    // Further calls do nothing, so each encoding can make sure of it without keeping a flag.
    gst_init(nullptr, nullptr);
    GError *error = nullptr;
    GstElement *pipeline = gst_parse_launch(description, &error); // fixed strings only
    if (!pipeline)
        throw std::runtime_error(error ? error->message : "parse failed");
    // 25 video frames and 10 audio buffers per second.
    for (const auto &[name, perSecond] : {std::pair{"v", 25}, std::pair{"a", 10}}) {
        // A pipeline with only sound or only pictures lacks one of the names; the lookup then
        // gives null and is skipped. A source that is found comes with a reference that has to be
        // given back.
        if (GstElement *source = gst_bin_get_by_name(GST_BIN(pipeline), name)) {
            // Two seconds give 50 pictures and 20 sound buffers. Without a limit the test sources
            // never end, and runToEnd would wait until its timeout.
            g_object_set(source, "num-buffers", perSecond * seconds, nullptr);
            gst_object_unref(source);
        }
    }
    // Set as a property and not written into the description, where blanks or quotes in a path
    // would be parsed as pipeline syntax.
    setLocation(pipeline, "out", path);
    // The pipeline is released inside this call whether it succeeds or not, so it must not be used
    // afterwards.
    if (!runToEnd(pipeline))
        throw std::runtime_error("encoding failed: " + QFile::encodeName(path).toStdString());
}

// The element has to exist, as nothing here handles a failed lookup. The path is passed in the
// file system's encoding.
void setLocation(GstElement *pipeline, const char *element, const QString &path)
{
    GstElement *named = gst_bin_get_by_name(GST_BIN(pipeline), element);
    g_object_set(named, "location", QFile::encodeName(path).constData(), nullptr);
    gst_object_unref(named);
}

// Takes over the caller's reference to the pipeline. True means the end of the stream was reached,
// which is when the muxers have finished their headers and indexes.
bool runToEnd(GstElement *pipeline)
{
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    // Other messages are dropped. If neither end nor error comes within 120 seconds the result is
    // null, which counts as a failure.
    GstMessage *message = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                                     GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // A pipeline must be brought back to the NULL state before its last reference goes; this also
    // closes the output file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

// Encodes to a raw file beside the target, reads it back and wraps it in a WAV header by hand. The
// intermediate file is removed before the WAV is written.
void writeG722Wav(const QString &path)
{
    writeEncoded(path + QStringLiteral(".raw"), QStringLiteral("g722"));
    const QByteArray g722 = readBytes(path + QStringLiteral(".raw"));
    QFile::remove(path + QStringLiteral(".raw"));
    QByteArray fmt;
    put16(fmt, 0x028F); // G.722 ADPCM: libsndfile has no decoder for it
    put16(fmt, 1);
    put32(fmt, 16000);
    // Bytes per second: 16000 samples of 4 bits each are 8000 bytes. The final 0 in this header
    // says that no extra format bytes follow.
    put32(fmt, 8000);
    put16(fmt, 1);
    put16(fmt, 4);
    put16(fmt, 0);
    QByteArray body("WAVE");
    body += chunk("fmt ", fmt) + chunk("data", g722);
    QByteArray riff("RIFF");
    put32(riff, uint32_t(body.size()));
    writeBytes(path, riff + body);
}

void writeRotatedMp4(const QString &path)
{
    writeEncoded(path, QStringLiteral("shape-mp4"), 1);
    QByteArray bytes = readBytes(path);
    // The track header's matrix {0, 1, -1, 0}: shown turned a quarter clockwise, as a phone
    // held upright writes it (GStreamer reads it as the tag "rotate-90").
    const qsizetype tkhd = bytes.indexOf("tkhd");
    // Version 1 headers store 64-bit times, which would shift the matrix, so only version 0 is
    // patched. A missing box is caught first, before the byte is looked at.
    if (tkhd < 0 || bytes.at(tkhd + 4) != 0)
        throw std::runtime_error("no version 0 track header");
    QByteArray matrix;
    // Nine numbers, 36 bytes: 0x10000 is 1.0 and 0xFFFF0000 is -1.0 in 16.16 fixed point, while
    // the last one is 2.30, where 0x40000000 is 1.0.
    for (const uint32_t v : {0u, 0x10000u, 0u, 0xFFFF0000u, 0u, 0u, 0u, 0u, 0x40000000u})
        putBe32(matrix, v);
    // Steps over the box type (4), version and flags (4), times, track id, a reserved field and
    // duration (20), reserved (8), then layer, group, volume and reserved (8). The old matrix is
    // overwritten with the same number of bytes, so offsets elsewhere in the file still hold.
    bytes.replace(tkhd + 4 + 4 + 20 + 8 + 8, matrix.size(), matrix);
    writeBytes(path, bytes);
}

void writeUnknownCodecAvi(const QString &path)
{
    writeEncoded(path, QStringLiteral("mjpeg-avi"));
    QByteArray bytes = readBytes(path);
    // Replaces all occurrences, so no header still names the real codec. Both codes have four
    // characters, which keeps the chunk sizes and index offsets right.
    bytes.replace("MJPG", "QQQQ"); // a codec nobody has
    writeBytes(path, bytes);
}

// Cuts the stream into raw CD sectors of 12 + 4 + 8 + 2324 + 4 = 2352 bytes inside a RIFF file. A
// reader must strip 24 bytes before and 4 after each payload to get the stream back.
void writeCdxa(const QString &path, const QByteArray &programStream)
{
    constexpr int kPayload = 2324; // Mode 2 Form 2 user data
    QByteArray data;
    for (qsizetype at = 0; at < programStream.size(); at += kPayload) {
        QByteArray sector;
        sector.append('\0').append(QByteArray(10, '\xFF')).append('\0');  // sync
        sector.append(QByteArray("\x00\x02\x00\x02", 4));                 // address, mode 2
        sector.append(QByteArray("\x01\x01\x62\x00\x01\x01\x62\x00", 8)); // subheader, twice
        QByteArray payload = programStream.mid(at, kPayload);
        // Fills up the last sector with zeros. A stream of 5000 bytes takes three sectors, the
        // last with 352 bytes of data and 1972 of padding.
        payload.append(QByteArray(kPayload - payload.size(), '\0'));
        sector.append(payload).append(QByteArray(4, '\0')); // EDC
        data.append(sector);
    }
    QByteArray body("CDXA");
    body += chunk("fmt ", QByteArray(16, '\0')) + chunk("data", data);
    QByteArray riff("RIFF");
    put32(riff, uint32_t(body.size()));
    writeBytes(path, riff + body);
}

} // namespace discavo::media::test

#include "media/file_names/byte_names.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace discavo::media::test {

namespace {

// The file names inside `dir`.
Library names(const QString &dir)
{
    // Only computes paths and touches no file, so it serves both for the folder being built and
    // for the finished one.
    Library l;
    l.dir = dir;
    auto at = [&](const char *name) { return dir + QLatin1Char('/') + QString::fromUtf8(name); };
    l.wavPcm16 = at("pcm16.wav");
    l.wavPcm8 = at("pcm8.WAV");
    l.wavIma = at("ima.wav");
    l.wavMs = at("msadpcm.wav");
    l.wavFloat = at("float.wav");
    l.wavUlaw = at("ulaw.wav");
    l.wavAlaw = at("alaw.wav");
    l.wavExtensible24 = at("ext24.wav");
    l.wavPcm24 = at("pcm24.wav");
    l.wavPcm32 = at("pcm32.wav");
    l.wavGsm = at("gsm610.wav");
    l.wavOddChunk = at("odd.wav");
    l.midType0 = at("type0.mid");
    l.midType1 = at("type1.MID");
    l.rmi = at("song.rmi");
    l.avi = at("clip.avi");
    l.mpg = at("clip.mpg");
    l.dat = at("AVSEQ01.DAT");
    l.mp3 = at("tone.mp3");
    l.ogg = at("tone.ogg");
    l.cue = at("disc.cue");
    l.mp3NamedWav = at("really-mp3.wav");
    l.junkAvi = at("junk.avi");
    l.emptyWav = at("empty.wav");
    l.cutMid = at("cut.mid");
    l.fifoWav = at("fifo.wav");
    l.g722Wav = at("g722.wav");
    l.unknownCodecAvi = at("unknown-codec.avi");
    l.oddNames[0] = at("it's a \"quoted\" name !.wav");
    l.oddNames[1] = at("中文 文件名.mid");
    // The bytes FF FE are not UTF-8, so this name cannot come from the helper above and is made
    // from raw bytes.
    l.oddNames[2] = media::fileNameFromBytes(QFile::encodeName(dir) + "/bad\xff\xfe name.wav");
    return l;
}

// The order matters: the .DAT is cut from the finished MPEG file, the misnamed WAV is a copy of
// the MP3, and the odd names copy the 8-bit WAV.
void make(const Library &l)
{
    writeSndfileWav(l.wavPcm16, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100 + 22050); // 1.5 s
    writeSndfileWav(l.wavPcm8, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, 11025 + 1234);
    writeSndfileWav(l.wavIma, SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 22050, 1, 22050 + 777);
    writeSndfileWav(l.wavMs, SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 22050, 2, 22050 + 333);
    writeSndfileWav(l.wavFloat, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 48000);
    writeSndfileWav(l.wavUlaw, SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 8000 + 4);
    writeSndfileWav(l.wavAlaw, SF_FORMAT_WAV | SF_FORMAT_ALAW, 8000, 1, 8000 + 4);
    writeSndfileWav(l.wavExtensible24, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 44100, 2, 44100);
    writeSndfileWav(l.wavPcm24, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, 48000 + 24000);
    writeSndfileWav(l.wavPcm32, SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32000, 1, 32000 + 8000);
    // GSM 6.10 cannot seek in libsndfile; 8 kHz mono in blocks of 320 samples: 50 blocks, 2 s.
    writeSndfileWav(l.wavGsm, SF_FORMAT_WAV | SF_FORMAT_GSM610, 8000, 1, 16000);
    writeOddChunkWav(l.wavOddChunk, 11025, 11025); // odd data size: 11025 bytes, 1000 ms
    writeBytes(l.midType0, midiType0Song());
    writeBytes(l.midType1, midiType1TempoSong());
    writeBytes(l.rmi, rmidWrap(midiType0Song()));
    writeEncoded(l.avi, QStringLiteral("avi"));
    writeEncoded(l.mpg, QStringLiteral("mpg"));
    writeCdxa(l.dat, readBytes(l.mpg));
    writeEncoded(l.mp3, QStringLiteral("mp3"));
    writeEncoded(l.ogg, QStringLiteral("ogg"));
    // The sheet still names the WAV the disc was ripped to; the image was since compressed.
    writeSndfileWav(l.dir + QStringLiteral("/cdimage.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 3 * 8000);
    // The index times are minutes, seconds and frames, so the three tracks start one second apart
    // in an image of 3 s.
    writeBytes(l.cue, cueSheet(QStringLiteral("淡淡幽情"), QStringLiteral("邓丽君"), QStringLiteral("CDImage.wav"),
                               {{QStringLiteral("独上西楼"), "00:00:00"},
                                {QStringLiteral("但愿人长久"), "00:01:00"},
                                {QStringLiteral("几多愁"), "00:02:00"}},
                               "GB18030"));
    writeBytes(l.mp3NamedWav, readBytes(l.mp3));
    writeBytes(l.junkAvi, QByteArray(4096, 'x'));
    writeBytes(l.emptyWav, QByteArray());
    // The file header takes 14 bytes and the track header 8, so only 8 bytes of events remain, far
    // fewer than the track length promises.
    writeBytes(l.cutMid, midiType0Song().left(30));
    writeG722Wav(l.g722Wav);
    writeUnknownCodecAvi(l.unknownCodecAvi);
    ::mkfifo(QFile::encodeName(l.fifoWav).constData(), 0600);
    writeBytes(l.oddNames[0], readBytes(l.wavPcm8));
    writeBytes(l.oddNames[1], midiType0Song());
    const QByteArray wav = readBytes(l.wavPcm8);
    // Opened by its raw bytes, because QFile would encode the name in its own way and could create
    // a different file.
    std::FILE *f = std::fopen(media::fileNameToBytes(l.oddNames[2]).constData(), "wb"); // not UTF-8
    std::fwrite(wav.constData(), 1, size_t(wav.size()), f);
    std::fclose(f);
}

} // namespace

// Made once for all test processes of this user (ctest runs each test in its own process):
// built in a private folder, then renamed into place, so parallel runs never see half a set.
const Library &library()
{
    // A local static is set up once per process, on first use, even with several threads; later
    // calls just return it.
    static const Library lib = [] {
        // The key and the user id are part of the folder name, so sets with different keys or
        // owners do not mix.
        const QString final =
            QDir::tempPath()
            + QStringLiteral("/discavo-media-fixtures-%1-%2").arg(QStringLiteral(DISCAVO_FIXTURES_KEY)).arg(::getuid());
        if (!QFileInfo::exists(final + QStringLiteral("/complete"))) {
            // Made next to the final folder, so both are on the same file system and a plain
            // rename can move it.
            QTemporaryDir work(final + QStringLiteral("-XXXXXX"));
            work.setAutoRemove(false);
            make(names(work.path()));
            // Written last, so the marker is there only when everything before it succeeded.
            writeBytes(work.path() + QStringLiteral("/complete"), "1");
            // Renaming onto a folder that already has files in it fails, which is how a process
            // learns that it came second. The name that is not UTF-8 is unlinked by its bytes
            // first, since removeRecursively works on QString names.
            if (::rename(QFile::encodeName(work.path()).constData(), QFile::encodeName(final).constData()) != 0) {
                ::unlink((QFile::encodeName(work.path()) + "/bad\xff\xfe name.wav").constData());
                QDir(work.path()).removeRecursively(); // another process won the race
            }
        }
        // The paths are worked out anew for the final folder, as those used while building point
        // to the one that was renamed or removed.
        return names(final);
    }();
    return lib;
}

} // namespace discavo::media::test
