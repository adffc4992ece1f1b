/*
 * Times how long a bare playbin takes from creation to PLAYING, building and tearing down a new
 * pipeline for every run so that no run starts with a warm one.
 */
#include "playbin_opens.h"

#include <QFile>

#include <gst/gst.h>

#include <chrono>
#include <cstdio>

namespace {

double openToPlayingMs(const QString &path)
{
    const auto start = std::chrono::steady_clock::now();
    gst_init(nullptr, nullptr);
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    GstElement *video = gst_element_factory_make("fakesink", nullptr);
    g_object_set(video, "sync", TRUE, nullptr);
    g_object_set(playbin, "uri", uri, "video-sink", video, nullptr);
    g_free(uri);
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    GstState state = GST_STATE_NULL;
    // The state change is asynchronous, so this waits for its end, at most 10 s; if PLAYING is not
    // reached, the run yields -1.
    gst_element_get_state(playbin, &state, nullptr, 10 * GST_SECOND);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    // GStreamer requires NULL before the last reference goes.
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return state == GST_STATE_PLAYING ? took.count() : -1.0;
}

} // namespace

void timePlaybinOpens(const QString &path, int count)
{
    for (int i = 0; i < count; ++i)
        std::printf("playbin_ms %.3f\n", openToPlayingMs(path));
    std::fflush(stdout);
}
