#pragma once

// The streaming-thread side of a pipeline device: links decodebin's pads as they appear,
// feeds PCM into appsrc, and hands decoded frames over to the video window on the GUI
// thread. Its callbacks run on GStreamer's streaming threads and take `mutex`; the GUI
// thread reads the results under the same lock, and never waits while holding it.

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/engine/frame_rate.h"
#include "media/mci/engine/pipeline_source.h"

#include <QImage>
#include <QSize>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace discavo::mci {

class VideoWindow;

struct PipelineStreams {
    std::mutex mutex;
    GstElement *pipeline = nullptr; // owned by the device; null once it is gone
    DeviceEnvironment environment;

    // PCM source side.
    std::unique_ptr<PcmSource> pcm;
    int64_t pcmFrame = 0;
    std::atomic<int64_t> pcmStopFrame{-1};

    // Decoded side.
    std::atomic<bool> audioLinked{false};
    std::atomic<bool> audioSilent{false}; // linked to an output that nothing answered
    std::atomic<bool> videoLinked{false};
    FrameRate frameRate;
    QSize naturalSize;
    VideoWindow *window = nullptr; // outlives every streaming thread
    QImage latestFrame;            // the newest decoded frame not yet taken by the window
    QSize latestShape;             // its size on screen: frame size times pixel aspect ratio
    std::function<SubtitleCues()> subtitles; // loads the cues drawn into the frames
    bool framePosted = false;      // a hand-over to the window is queued
    std::optional<MciError> linkError;
    gst::ElementPtr audioOutput; // the output stage once linked: its place is the one heard

    // What the GUI thread needs after preroll, read under the lock.
    struct Outcome {
        bool audio = false;
        bool video = false;
        bool audioSilent = false;
        FrameRate frameRate;
        QSize naturalSize;
        std::optional<MciError> linkError;
    };
    Outcome outcome();

    // GUI thread, before the pipeline starts.
    void linkPadsOf(GstElement *decodebin);
    void feed(GstElement *appsrc);

private:
    static void onPadAdded(GstElement *, GstPad *pad, gpointer data);
    void linkPad(GstPad *pad);
    void linkAudio(GstPad *pad);
    void linkVideo(GstPad *pad, GstCaps *caps);
    void linkNothing(GstPad *pad);
    // Adds elements to the pipeline, links them in a row from `pad` and starts them.
    bool addChain(GstPad *pad, const std::vector<gst::ElementPtr> &chain);

    static void onNeedData(GstAppSrc *src, guint length, gpointer data);
    static gboolean onSeekData(GstAppSrc *src, guint64 offset, gpointer data);
    static GstFlowReturn onNewSample(GstAppSink *sink, gpointer data);
    static GstFlowReturn onNewPreroll(GstAppSink *sink, gpointer data);
    void handOver(gst::SamplePtr sample);
};

} // namespace discavo::mci
