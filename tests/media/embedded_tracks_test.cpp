// A film's own tracks, made by ffmpeg (the one tool here that writes a track's default and
// forced flags and every subtitle format): the audio track its maker flagged is the one heard,
// and the subtitle track chosen is drawn where and when its cue says, also on the frame a seek
// lands on, unless a subtitle file beside the film takes its place. A chained Ogg file's
// streams are heard one after the other.

#include "media/mci/device.h"
#include "media/mci/devices/device_factory.h"
#include "media/mci/engine/gst_support.h"
#include "ffmpeg_films.h"
#include "media_fixtures.h"
#include "media_test_support.h"

#include <QImage>
#include <QTemporaryDir>

#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/base/gstbasesink.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <mutex>
#include <vector>

namespace discavo::media::test {
namespace {

using namespace std::chrono_literals;

// --- What is heard: a sink of the test's own, registered as an element, keeps the samples of
// the first channel of whatever the output stage plays.

std::mutex g_heardLock;
std::vector<float> g_heard;
int g_channels = 1;
int g_rate = 0;

gboolean tapSetCaps(GstBaseSink *, GstCaps *caps)
{
    GstAudioInfo info;
    if (!gst_audio_info_from_caps(&info, caps))
        return FALSE;
    const std::lock_guard lock(g_heardLock);
    g_channels = GST_AUDIO_INFO_CHANNELS(&info);
    g_rate = GST_AUDIO_INFO_RATE(&info);
    return TRUE;
}

GstFlowReturn tapRender(GstBaseSink *, GstBuffer *buffer)
{
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_FLOW_ERROR;
    const auto *samples = reinterpret_cast<const float *>(map.data);
    const std::lock_guard lock(g_heardLock);
    for (size_t i = 0; i + size_t(g_channels) <= map.size / sizeof(float); i += size_t(g_channels))
        g_heard.push_back(samples[i]);
    gst_buffer_unmap(buffer, &map);
    return GST_FLOW_OK;
}

void tapClassInit(gpointer klass, gpointer)
{
    static GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
        "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
        GST_STATIC_CAPS("audio/x-raw, format=(string)" GST_AUDIO_NE(F32) ", layout=(string)interleaved"));
    gst_element_class_add_static_pad_template(GST_ELEMENT_CLASS(klass), &sinkTemplate);
    gst_element_class_set_static_metadata(GST_ELEMENT_CLASS(klass), "Test tap", "Sink/Audio", "Keeps what is heard",
                                          "Discavo tests");
    GST_BASE_SINK_CLASS(klass)->set_caps = &tapSetCaps;
    GST_BASE_SINK_CLASS(klass)->render = &tapRender;
}

const char *tapSink()
{
    static const bool registered = [] {
        mci::gst::ensureInitialised();
        const GType type = g_type_register_static_simple(GST_TYPE_BASE_SINK, "DiscavoTestTap", sizeof(GstBaseSinkClass),
                                                         &tapClassInit, sizeof(GstBaseSink), nullptr, GTypeFlags(0));
        return gst_element_register(nullptr, "discavotesttap", GST_RANK_NONE, type);
    }();
    EXPECT_TRUE(registered);
    return "discavotesttap";
}

// The frequency of a pure tone from how often it crosses zero.
double toneFrequency(const std::vector<float> &samples, int rate)
{
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    return samples.empty() ? 0 : crossings / 2.0 / (double(samples.size()) / rate);
}

// --- The films.

class EmbeddedTracks : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!haveFfmpeg())
            GTEST_SKIP() << "ffmpeg is missing (scripts/install-deps.sh installs it)";
    }

    QString film(const QString &name, const std::vector<int> &tones, const QStringList &audioOptions,
                 const std::vector<QByteArray> &subtitles, const QString &extension, const QStringList &subOptions)
    {
        QString path = dir.path() + QLatin1Char('/') + name;
        writeFfmpegFilm(path, tones, subtitles, extension, audioOptions + subOptions);
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(EmbeddedTracks, TheAudioTrackItsMakerFlaggedIsHeard)
{
    struct Case {
        const char *what;
        const char *name;
        QStringList options;
        double expected;
    };
    const QStringList languages{QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
                                QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=chi")};
    const Case cases[] = {
        {"Matroska, the second flagged default", "second.mkv",
         languages + QStringList{"-disposition:a:0", "0", "-disposition:a:1", "default"}, 660},
        {"Matroska, none flagged: the first", "none.mkv",
         languages + QStringList{"-disposition:a:0", "0", "-disposition:a:1", "0"}, 440},
        {"MP4, the second the enabled one", "second.mp4",
         languages + QStringList{"-disposition:a:0", "0", "-disposition:a:1", "default"}, 660},
    };
    auto environment = std::make_shared<mci::DeviceEnvironment>(*testEnvironment());
    environment->audioSinkFactory = tapSink();
    for (const Case &c : cases) {
        const QString path = film(QString::fromUtf8(c.name), {440, 660}, c.options, {}, {}, {});
        {
            const std::lock_guard lock(g_heardLock);
            g_heard.clear();
        }
        auto device = mci::openDevice(path, environment);
        device->play(500ms, 2000ms);
        ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; })) << c.what;
        const std::lock_guard lock(g_heardLock);
        ASSERT_GT(g_rate, 0) << c.what;
        ASSERT_GT(g_heard.size(), size_t(g_rate)) << c.what; // a second at least
        EXPECT_NEAR(toneFrequency(g_heard, g_rate), c.expected, c.expected * 0.03) << c.what;
    }
}

// Two Ogg Vorbis streams one after the other in one file, as recordings of a radio stream
// are: GStreamer shows the second one's track only when the first ends, and it is heard too.
TEST(ChainedOgg, TheSecondStreamIsHeardAfterTheFirst)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("440.ogg"));
    const QString second = dir.filePath(QStringLiteral("660.ogg"));
    encodeWithPipeline(first,
                       "audiotestsrc name=a freq=440 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! "
                       "audioconvert ! vorbisenc ! oggmux ! filesink name=out",
                       2);
    encodeWithPipeline(second,
                       "audiotestsrc name=a freq=660 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=1 ! "
                       "audioconvert ! vorbisenc ! oggmux ! filesink name=out",
                       2);
    const QString chained = dir.filePath(QStringLiteral("chained.ogg"));
    writeBytes(chained, readBytes(first) + readBytes(second));

    auto environment = std::make_shared<mci::DeviceEnvironment>(*testEnvironment());
    environment->audioSinkFactory = tapSink();
    {
        const std::lock_guard lock(g_heardLock);
        g_heard.clear();
    }
    auto device = mci::openDevice(chained, environment);
    EXPECT_NEAR(double(device->length().count()), 4000, 50);
    device->play();
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    EXPECT_EQ(device->position(), device->length()); // ended with the file
    const std::lock_guard lock(g_heardLock);
    ASSERT_EQ(g_rate, 44100);
    // Both streams whole, each tone away from the join.
    ASSERT_NEAR(double(g_heard.size()), 4.0 * g_rate, 0.05 * g_rate);
    const auto part = [&](double from, double to) {
        return std::vector<float>(g_heard.begin() + ptrdiff_t(from * g_rate), g_heard.begin() + ptrdiff_t(to * g_rate));
    };
    EXPECT_NEAR(toneFrequency(part(0.2, 1.8), g_rate), 440, 440 * 0.03);
    EXPECT_NEAR(toneFrequency(part(2.2, 3.8), g_rate), 660, 660 * 0.03);
}

// A 4 s blue Matroska film whose one subtitle track is VobSub (DVD subpictures): from 1 s to
// 3 s, a bar of 100 x 20 pixels at (110, 200) in the pattern colour of the default palette.
// ffmpeg makes no subpicture from text, so the one packet is written here by the format's rules.
QByteArray subpictureBar()
{
    QByteArray packet(4, '\0'); // its size and where its first control sequence starts, below
    for (int line = 0; line < 10; ++line)
        packet.append("\x00\x01", 2); // a run to the end of the line, in pattern colour (1)
    const int first = int(packet.size());
    const int second = first + 24;
    const char show[] = {
        0,
        0,
        char(second >> 8),
        char(second & 0xFF), // at once; the next sequence
        0x03,
        0x00,
        0x10, // colours: pattern is palette entry 1
        0x04,
        0x00,
        char(0xF0), // contrast: pattern opaque, background clear
        0x05,
        0x06,
        char(0xE0),
        char(0xD1),
        0x0C,
        char(0x80),
        char(0xDB), // x 110..209, y 200..219
        0x06,
        0,
        4,
        0,
        4, // both fields' lines start at byte 4 (the same lines twice)
        0x01,
        char(0xFF), // show; end
    };
    packet.append(show, sizeof show);
    const char hide[] = {0, char(176), char(second >> 8), char(second & 0xFF), 0x02, char(0xFF)}; // 2 s later
    packet.append(hide, sizeof hide);
    packet[0] = char(packet.size() >> 8);
    packet[1] = char(packet.size() & 0xFF);
    packet[2] = char(first >> 8);
    packet[3] = char(first & 0xFF);
    return packet;
}

void writeVobSubFilm(const QString &path)
{
    mci::gst::ensureInitialised();
    GstElement *pipeline = gst_parse_launch( // fixed text only
        "videotestsrc pattern=blue num-buffers=100 ! video/x-raw,width=320,height=240,framerate=25/1 ! jpegenc ! mux. "
        "appsrc name=spu format=time caps=subpicture/x-dvd ! mux.subtitle_%u matroskamux name=mux ! filesink name=out",
        nullptr);
    ASSERT_TRUE(pipeline);
    setLocation(pipeline, "out", path);
    GstElement *spu = gst_bin_get_by_name(GST_BIN(pipeline), "spu");
    const QByteArray packet = subpictureBar();
    GstBuffer *buffer = gst_buffer_new_memdup(packet.constData(), gsize(packet.size()));
    GST_BUFFER_PTS(buffer) = GST_SECOND;
    GST_BUFFER_DURATION(buffer) = 2 * GST_SECOND;
    gst_app_src_push_buffer(GST_APP_SRC(spu), buffer);
    gst_app_src_end_of_stream(GST_APP_SRC(spu));
    gst_object_unref(spu);
    ASSERT_TRUE(runToEnd(pipeline));
}

// --- What is drawn.

const QRect kTop(0, 0, 320, 100);
const QRect kBottom(0, 140, 320, 100);

// One film a case, each a test of its own: every case plays its film through and seeks in it
// three times, so the table runs side by side.
struct SubtitleCase {
    const char *what;
    const char *name, *lang;
    std::vector<QByteArray> subtitles;
    QString extension;
    QStringList options;
    // Yellow at the bottom or at the top, white at the bottom, or nothing drawn.
    enum { YellowBottom, YellowTop, WhiteBottom, Nothing } expected;
};

void PrintTo(const SubtitleCase &c, std::ostream *out) { *out << c.what; }

std::vector<SubtitleCase> subtitleCases()
{
    const QStringList ass{QStringLiteral("-c:s"), QStringLiteral("ass")};
    return {
        {"ASS flagged default, yellow at the bottom",
         "bottom.mkv",
         "en_US.UTF-8",
         {yellowScript(2)},
         "ass",
         ass + QStringList{"-disposition:s:0", "default"},
         SubtitleCase::YellowBottom},
        {"ASS flagged default, yellow at the top",
         "top.mkv",
         "en_US.UTF-8",
         {yellowScript(8)},
         "ass",
         ass + QStringList{"-disposition:s:0", "default"},
         SubtitleCase::YellowTop},
        {"a forced track before the default one",
         "forced.mkv",
         "en_US.UTF-8",
         {yellowScript(2), yellowScript(8)},
         "ass",
         ass + QStringList{"-disposition:s:0", "default", "-disposition:s:1", "0", "-metadata:s:s:1", "title=Forced"},
         SubtitleCase::YellowTop},
        {"SubRip flagged default",
         "subrip.mkv",
         "en_US.UTF-8",
         {subRipCue()},
         "srt",
         QStringList{"-c:s", "srt", "-disposition:s:0", "default"},
         SubtitleCase::WhiteBottom},
        {"MP4 timed text flagged default",
         "timed.mp4",
         "en_US.UTF-8",
         {subRipCue()},
         "srt",
         QStringList{"-c:s", "mov_text", "-disposition:s:0", "default"},
         SubtitleCase::WhiteBottom},
        {"English film, Chinese track, zh_CN session",
         "zh.mkv",
         "zh_CN.UTF-8",
         {yellowScript(2)},
         "ass",
         ass + QStringList{"-disposition:s:0", "0", "-metadata:s:s:0", "language=chi"},
         SubtitleCase::YellowBottom},
        {"English film, Chinese track, en_US session",
         "en.mkv",
         "en_US.UTF-8",
         {yellowScript(2)},
         "ass",
         ass + QStringList{"-disposition:s:0", "0", "-metadata:s:s:0", "language=chi"},
         SubtitleCase::Nothing},
    };
}

class EmbeddedSubtitleTrack : public EmbeddedTracks, public ::testing::WithParamInterface<SubtitleCase> {};

TEST_P(EmbeddedSubtitleTrack, TheChosenSubtitleTrackIsDrawnWhereAndWhenItsCueSays)
{
    const SubtitleCase &c = GetParam();
    const QStringList eng{QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng")};
    const QString path = film(QString::fromUtf8(c.name), {440}, eng + QStringList{"-disposition:a:0", "default"},
                              c.subtitles, c.extension, c.options);
    auto environment = std::make_shared<mci::DeviceEnvironment>(*testEnvironment());
    environment->userLocale = c.lang;
    auto device = mci::openDevice(path, environment);
    ASSERT_TRUE(device->hasVideo());
    // Played through once: a seek then lands inside a cue that began before the key frame
    // the demuxer starts again from.
    device->play(0ms, 3800ms);
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    const QImage before = frameAt(*device, 500);
    const QImage during = frameAt(*device, 2000); // the seek lands inside the cue
    const QImage after = frameAt(*device, 3500);
    ASSERT_EQ(during.size(), QSize(320, 240));
    const int bottom = c.expected == SubtitleCase::WhiteBottom ? whitePixels(during, kBottom)
                                                               : yellowPixels(during, kBottom);
    EXPECT_EQ(bottom > 100, c.expected == SubtitleCase::YellowBottom || c.expected == SubtitleCase::WhiteBottom)
        << bottom << " pixels at the bottom";
    EXPECT_EQ(yellowPixels(during, kTop) > 100, c.expected == SubtitleCase::YellowTop);
    for (const QImage &clean : {before, after}) // nothing outside the cue's time
        EXPECT_EQ(yellowPixels(clean, QRect(0, 0, 320, 240)) + whitePixels(clean, QRect(0, 0, 320, 240)), 0);
}

INSTANTIATE_TEST_SUITE_P(Films, EmbeddedSubtitleTrack, ::testing::ValuesIn(subtitleCases()),
                         [](const ::testing::TestParamInfo<SubtitleCase> &info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST_F(EmbeddedTracks, ASubtitleFileBesideTheFilmWinsOverItsOwnTrack)
{
    const QString path = film(
        QStringLiteral("film.mkv"), {440}, {}, {yellowScript(2)}, QStringLiteral("ass"),
        {QStringLiteral("-c:s"), QStringLiteral("ass"), QStringLiteral("-disposition:s:0"), QStringLiteral("default")});
    writeBytes(dir.path() + QStringLiteral("/film.srt"), subRipCue());
    auto device = mci::openDevice(path, testEnvironment());
    ASSERT_TRUE(device->hasVideo());
    device->play(0ms, 3800ms);
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    // The file is read beside the open: once it is, its white cue is drawn and the track's
    // yellow one no more. Each try is a frame of its own.
    QImage during;
    int tries = 0;
    waitUntil([&] {
        during = frameAt(*device, 2000 + (tries++ % 2) * 100);
        return whitePixels(during, kBottom) > 100;
    });
    EXPECT_GT(whitePixels(during, kBottom), 100) << "the file's cue was never drawn";
    EXPECT_EQ(yellowPixels(during, QRect(0, 0, 320, 240)), 0) << "the film's own track was drawn as well";
}

TEST_F(EmbeddedTracks, AVobSubTrackIsDrawnWhileItsPictureIsDue)
{
    const QString path = dir.path() + QStringLiteral("/vobsub.mkv");
    writeVobSubFilm(path);
    auto device = mci::openDevice(path, testEnvironment());
    ASSERT_TRUE(device->hasVideo());
    device->play(0ms, 3800ms);
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    const QRect bar(110, 200, 100, 20);
    const QImage during = frameAt(*device, 2000);
    ASSERT_EQ(during.size(), QSize(320, 240));
    EXPECT_GT(whitePixels(during, bar), 1800) << "the bar is not drawn where its packet puts it";
    EXPECT_EQ(whitePixels(during, QRect(0, 0, 320, 190)), 0) << "drawn elsewhere";
    for (const int ms : {500, 3500})
        EXPECT_EQ(whitePixels(frameAt(*device, ms), bar), 0) << "drawn at " << ms << " ms, outside its time";
}

} // namespace
} // namespace discavo::media::test
