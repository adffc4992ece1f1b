#include "media_fixtures.h"
#include "media_test_support.h"

#include "media/media_control.h"
#include "media/mci/formats/mpeg_audio_frames.h"

#include <QTemporaryDir>

#include <cstdlib>

#include <functional>
#include <utility>
#include <vector>

#include <gst/gst.h>
#include <gtest/gtest.h>

namespace discavo::media {
namespace {

// Runs a fixed pipeline description to its end, with files given to its elements by name
// (as properties, never pasted into the description); false on an error.
bool runPipeline(const char *description, const std::vector<std::pair<const char *, QString>> &files,
                 const std::function<void(GstElement *)> &prepare = {})
{
    gst_init(nullptr, nullptr);
    GstElement *pipeline = gst_parse_launch(description, nullptr);
    if (!pipeline)
        return false;
    for (const auto &[name, path] : files)
        test::setLocation(pipeline, name, path);
    if (prepare)
        prepare(pipeline);
    return test::runToEnd(pipeline);
}

// 1 s of silence, 2 s of noise, 2 s of silence: a VBR encoder's bit rate jumps from 32 to
// over 200 kbit/s and back, so a length estimated from the first frames is far off. The
// encoder writes no Xing header.
void writeVbrMp3(const QString &path)
{
    ASSERT_TRUE(runPipeline(
        "concat name=c ! audioconvert ! lamemp3enc target=quality quality=2 ! filesink name=out "
        "audiotestsrc wave=silence num-buffers=10 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! c. "
        "audiotestsrc wave=white-noise num-buffers=20 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! c. "
        "audiotestsrc wave=silence num-buffers=20 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! c.",
        {{"out", path}}));
}

void addXingHeader(const QString &from, const QString &to)
{
    ASSERT_TRUE(
        runPipeline("filesrc name=in ! mpegaudioparse ! xingmux ! filesink name=out", {{"in", from}, {"out", to}}));
}

// An ID3v2.4 tag with a footer (a cover picture's worth of bytes, some looking like frame
// headers) in front, an ID3v1 tag at the end.
QByteArray withTags(const QByteArray &mp3)
{
    const int body = 40000;
    QByteArray content = QByteArray("\xFF\xFB\x10\x00", 4).repeated(body / 4);
    const char syncsafe[4] = {char((body >> 21) & 0x7F), char((body >> 14) & 0x7F), char((body >> 7) & 0x7F),
                              char(body & 0x7F)};
    const QByteArray size(syncsafe, 4);
    const QByteArray head = QByteArray("ID3\x04\x00\x10", 6) + size + content + QByteArray("3DI\x04\x00\x10", 6) + size;
    return head + mp3 + "TAG" + QByteArray(125, ' ');
}

// The true length: every sample GStreamer's decoder puts out, in milliseconds.
int64_t decodedMs(const QString &path)
{
    int64_t bytes = 0;
    const bool ok = runPipeline(
        "filesrc name=in ! decodebin ! audioconvert ! audio/x-raw,format=S16LE,channels=1,rate=44100 ! "
        "fakesink name=sink signal-handoffs=true sync=false",
        {{"in", path}}, [&](GstElement *pipeline) {
            GstElement *sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
            g_signal_connect(sink, "handoff",
                             G_CALLBACK(+[](GstElement *, GstBuffer *buffer, GstPad *, gpointer total) {
                                 *static_cast<int64_t *>(total) += int64_t(gst_buffer_get_size(buffer));
                             }),
                             &bytes);
            gst_object_unref(sink);
        });
    return ok ? bytes / 2 * 1000 / 44100 : -1;
}

// 3 s of silence, then noise to `seconds`: the first frames are 32 kbit/s, the rest over
// 200, so a length or a place worked out from the start's bit rate is far off. No Xing header.
void writeSilentStartMp3(const QString &path, int seconds)
{
    const QByteArray description =
        "concat name=c ! audioconvert ! lamemp3enc target=quality quality=2 ! filesink name=out "
        "audiotestsrc wave=silence num-buffers=30 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! c. "
        "audiotestsrc wave=white-noise num-buffers="
        + QByteArray::number((seconds - 3) * 10) + " samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! c.";
    ASSERT_TRUE(runPipeline(description.constData(), {{"out", path}}));
}

// Used to be an estimate from the first frames' bit rate (seconds off, and changing while
// the file played) or one frame too long (a Xing header counting itself), and then an
// estimate until a count after open replaced it. A header's frame count gives it at open;
// without a header a song's frames are counted within the open: exact from the start.
TEST(VbrMp3Length, IsTheLengthOfEveryDecodedSampleFromTheStart)
{
    QTemporaryDir folder;
    const QString withXing = folder.filePath(QStringLiteral("xing.mp3"));
    const QString plain = folder.filePath(QStringLiteral("plain.mp3"));
    const QString tagged = folder.filePath(QStringLiteral("tagged.mp3"));
    writeVbrMp3(plain);
    addXingHeader(plain, withXing);
    test::writeBytes(tagged, withTags(test::readBytes(plain)));
    for (const QString &file : {withXing, plain, tagged}) {
        SCOPED_TRACE(file.toStdString());
        const int64_t expected = decodedMs(file);
        ASSERT_GT(expected, 4900);
        MediaControl control(test::testEnvironment());
        control.setFileName(file);
        control.open();
        // At once. libmpg123 leaves out the 529 samples (12 ms) by which every MPEG audio
        // decoder lags, which GStreamer's decoder puts out as silence in front.
        EXPECT_NEAR(control.length(), expected, 13);
        EXPECT_EQ(control.state().lengthMs(), control.length());
        // The end lies where the length says: playing the last half second ends the file.
        control.setPosition(control.length() - 500);
        control.play();
        EXPECT_TRUE(test::waitUntil([&] { return control.mode() == TMPModes::mpStopped; }));
        EXPECT_EQ(control.position(), control.length());
    }
}

// Jumps of 10 s forward and back in a VBR file without a header used to land by the bit
// rate of the frames read so far: 2 s short. They land where they were asked for now, and
// the place read right after the jump is the one asked for, as it plays on from there.
TEST(VbrMp3Seeks, TenSecondJumpsLandWhereAsked)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("silent-start.mp3"));
    writeSilentStartMp3(file, 30);
    const int64_t expected = decodedMs(file);
    ASSERT_NEAR(expected, 30000, 100);
    MediaControl control(test::testEnvironment());
    control.setFileName(file);
    control.open();
    control.setTimeFormat(TMPTimeFormats::tfMilliseconds);
    EXPECT_NEAR(control.length(), expected, 13) << "the estimate from the silent start stood";
    control.play();
    ASSERT_TRUE(test::waitUntil([&] { return control.position() >= 1000; }));
    for (const int jump : {10000, 10000, -10000, -10000}) {
        const int32_t target = control.position() + jump;
        control.setPosition(target);
        control.play();
        EXPECT_NEAR(control.position(), target, 150) << "jump " << jump;
        EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
    }
}

// Used to fail at open with "no length": GStreamer knows the length of an MP3 without a
// header frame only as an estimate from its bit rate, which comes a moment after preroll.
// Its frames are counted now, so the length is there at once.
TEST(Mp3WithoutHeaderFrame, OpensWithItsLength)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("plain.mp3"));
    test::writeEncoded(file, QStringLiteral("mp3-no-header"), 3);
    MediaControl control;
    control.setFileName(file);
    control.open();
    EXPECT_NEAR(control.length(), 3000, 150);
    control.play();
    EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
}

// The frames of a file without a header are counted on a thread of the device: closing it
// (or opening another) while they are counted stops the count, and nothing comes after.
TEST(Mp3WithoutHeaderFrame, ClosesAtOnceWhileItsFramesAreCounted)
{
    QTemporaryDir folder;
    const QString piece = folder.filePath(QStringLiteral("piece.mp3"));
    test::writeEncoded(piece, QStringLiteral("mp3-no-header"), 3);
    const QString file = folder.filePath(QStringLiteral("long.mp3"));
    test::writeBytes(file, test::readBytes(piece).repeated(400)); // 20 minutes
    int changes = 0; // outlives the control, which tells its listeners as it is destroyed
    MediaControl control(test::testEnvironment());
    QObject::connect(&control.state(), &PlayerState::fileChanged, [&] { ++changes; });
    for (int i = 0; i < 3; ++i) {
        control.setFileName(file);
        control.open();
        control.close();
    }
    changes = 0;
    test::waitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_EQ(changes, 0); // no length arrives for a closed device
    control.open();
    const QByteArray bytes = test::readBytes(file);
    const auto counted = mci::mpegAudioLength([&](int64_t offset, int64_t count) { return bytes.mid(offset, count); },
                                              bytes.size());
    ASSERT_TRUE(counted);
    const auto exactMs = int32_t(std::chrono::duration_cast<std::chrono::milliseconds>(*counted).count());
    ASSERT_GT(exactMs, 1190000);
    // Less the 529 samples every decoder lags by, which libmpg123 leaves out.
    EXPECT_TRUE(test::waitUntil([&] { return std::abs(control.length() - exactMs) <= 13; })) << control.length();
    EXPECT_EQ(control.state().lengthMs(), control.length());
}

// Two MP3 decoders tie on rank; libav's, which would load libavcodec and every codec library
// it links, must not be the one picked.
TEST(Mp3Decoding, PlaysWithoutLoadingLibav)
{
    if (test::libraryMapped("libavcodec"))
        GTEST_SKIP() << "an earlier test in this process loaded libav";
    QTemporaryDir folder; // not the shared fixtures: making them encodes with libav
    const QString file = folder.filePath(QStringLiteral("clip.mp3"));
    test::writeEncoded(file, QStringLiteral("mp3"));
    ASSERT_FALSE(test::libraryMapped("libavcodec"));
    MediaControl control(test::testEnvironment());
    control.setFileName(file);
    control.open();
    control.play();
    EXPECT_TRUE(test::waitUntil([&] { return control.position() > 200; }, std::chrono::seconds(10)));
    EXPECT_FALSE(test::libraryMapped("libavcodec"));
}

} // namespace
} // namespace discavo::media
