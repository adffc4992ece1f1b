// Where GStreamer's assrender is missing, a film's ASS track is drawn as plain text and one line
// on standard error says so. The renderer is kept out of this process as a missing one is: by
// its rank, which subtitleoverlay requires, set before GStreamer starts.

#include "ffmpeg_films.h"
#include "media/mci/devices/device_factory.h"
#include "media_test_support.h"

#include <QTemporaryDir>

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <mutex>

namespace discavo::media::test {
namespace {

using namespace std::chrono_literals;

std::mutex g_lock;
QStringList g_said;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    const std::lock_guard lock(g_lock);
    g_said.append(message);
}

TEST(PlainAss, WithoutAssrenderTheTrackIsDrawnAsPlainTextAndOneLineSaysSo)
{
    if (!haveFfmpeg())
        GTEST_SKIP() << "ffmpeg is missing (scripts/install-deps.sh installs it)";
    ASSERT_FALSE(gst_is_initialized()) << "the renderer must be ranked out before GStreamer starts";
    qputenv("GST_PLUGIN_FEATURE_RANK", "assrender:NONE");
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/film.mkv");
    writeFfmpegFilm(
        path, {440}, {yellowScript(2)}, QStringLiteral("ass"),
        {QStringLiteral("-c:s"), QStringLiteral("ass"), QStringLiteral("-disposition:s:0"), QStringLiteral("default")});
    const QtMessageHandler previous = qInstallMessageHandler(&collect);
    auto device = mci::openDevice(path, testEnvironment());
    device->play(0ms, 3800ms);
    ASSERT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; }));
    const QImage during = frameAt(*device, 2000);
    device.reset();
    qInstallMessageHandler(previous);
    const QRect bottom(0, 140, 320, 100);
    EXPECT_GT(whitePixels(during, bottom), 30) << "no plain text drawn";
    EXPECT_EQ(yellowPixels(during, QRect(0, 0, 320, 240)), 0) << "drawn styled all the same";
    const std::lock_guard lock(g_lock);
    EXPECT_EQ(g_said.filter(QStringLiteral("drawn as plain text")).size(), 1) << g_said.join(u'\n').toStdString();
}

} // namespace
} // namespace discavo::media::test
