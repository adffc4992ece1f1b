#include "media/media_warm_up.h"
#include "media/media_control.h"
#include "media_fixtures.h"
#include "media_test_support.h"

#include <QTemporaryDir>

#include <gst/gst.h>
#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

bool pluginLoaded(const char *name)
{
    GstPlugin *plugin = gst_registry_find_plugin(gst_registry_get(), name);
    const bool loaded = plugin && gst_plugin_is_loaded(plugin);
    if (plugin)
        gst_object_unref(plugin);
    return loaded;
}

// An open that comes while the warm-up runs (a file on the command line) shares GStreamer's
// start with it and plays; once the warm-up has ended, an MP3's and a film's plugins are
// loaded although only a WAV was opened.
TEST(MediaWarmUp, LoadsTheCommonPluginsWhileAnOpenBesideItPlays)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("short.wav"));
    writeOddChunkWav(wav, 8000, 2000);
    {
        const MediaWarmUp warmUp;
        MediaControl control(testEnvironment());
        control.setFileName(wav);
        control.open();
        control.play();
        ASSERT_TRUE(waitUntil([&] { return !isRunning(control); })) << "the WAV did not play to its end";
        control.close();
    } // waits for the warm-up
    for (const char *plugin : {"mpg123", "avi", "jpeg", "typefindfunctions"})
        EXPECT_TRUE(pluginLoaded(plugin)) << plugin;
}

} // namespace
} // namespace discavo::media::test
