#pragma once

// The streaming-thread side of a pipeline device: links decodebin's pads as they appear,
// feeds PCM into appsrc, and hands decoded frames over to the video window on the GUI
// thread. Its callbacks run on GStreamer's streaming threads; the GUI thread reads their
// results under the same locks, and never waits while holding one.

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/engine/frame_rate.h"
#include "media/mci/engine/pipeline_source.h"
#include "media/mci/engine/subtitle_loader.h"
#include "media/mci/engine/surface_sink.h"

#include <QImage>
#include <QSize>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace discavo::mci {

class VideoWindow;

// Each concern has its own lock, so no thread waits on another's work: the GUI thread's
// position never waits while the appsrc thread renders MIDI.
struct PipelineStreams {
    // Set on the GUI thread before the pipeline starts, read only after that.
    DeviceEnvironment environment;
    // Loads the cues drawn into the frames: a folder's listing and a parse of up to seconds,
    // so it runs on a thread of its own, started when the picture is linked.
    std::function<SubtitleCues()> subtitles;

    // The PCM feed. The appsrc's streaming thread renders and seeks the source under `lock`;
    // the GUI thread never calls the source once the pipeline runs, and reads the copies.
    struct Pcm {
        std::mutex lock;
        std::unique_ptr<PcmSource> source;
        int64_t frame = 0;
        std::atomic<int64_t> stopFrame{-1};
        std::atomic<bool> opened{false};    // the device is open: a failed seek is a command's
        int sampleRate = 1;                 // copied before the pipeline starts
        std::chrono::milliseconds length{}; // copied before the pipeline starts
    } pcm;

    // What decodebin's pads were linked to.
    struct Links {
        std::mutex lock;
        GstElement *pipeline = nullptr; // owned by the device; null once it is gone
        gst::ElementPtr audioOutput;    // the output stage once linked: its place is the one heard
        FrameRate frameRate;
        std::optional<MciError> error;
        std::atomic<bool> audio{false};
        std::atomic<bool> audioSilent{false}; // linked to an output that nothing answered
        std::atomic<bool> video{false};
        std::unique_ptr<SubtitleLoader> subtitleLoader; // reads the cues the picture's overlay draws
    } links;

    // The hand-over of decoded frames to the video window on the GUI thread.
    struct Frames {
        std::mutex lock;
        VideoWindow *window = nullptr; // outlives every streaming thread
        QImage latest;                 // the newest decoded frame not yet taken by the window
        QSize latestShape;             // its size on screen: frame size times pixel aspect ratio
        QSize naturalSize;             // of the last frame that reached the sink
        bool posted = false;           // a hand-over to the window is queued
        // Set on the GUI thread before the pipeline starts: frames are drawn on the window's
        // X surface instead of handed over (null where there is none).
        std::unique_ptr<SurfaceSink> surface;
    } frames;

    // What the GUI thread needs after preroll.
    struct Outcome {
        bool audio = false;
        bool video = false;
        bool audioSilent = false;
        QSize naturalSize;
        std::optional<MciError> linkError;
    };
    Outcome outcome();
    // A reference to the output stage, so the GUI thread asks it without any lock held.
    gst::ElementPtr audioOutput();
    FrameRate frameRate();
    // The device goes: nothing reaches its pipeline or window any more.
    void detach();

    // GUI thread, before the pipeline starts.
    void linkPadsOf(GstElement *decodebin);
    void feed(GstElement *appsrc, std::unique_ptr<PcmSource> source);
    void linkOutput(GstElement *output);

private:
    static void onPadAdded(GstElement *, GstPad *pad, gpointer data);
    void linkPad(GstPad *pad);
    void linkAudio(GstPad *pad);
    void linkVideo(GstPad *pad, GstCaps *caps);
    void linkNothing(GstPad *pad);
    gst::ElementPtr makeFrameSink();
    // Streaming thread: the shape of the frames drawn on the surface.
    void takeShape(QSize shape);
    // Adds elements to the pipeline, links them in a row from `pad` and starts them.
    bool addChain(GstPad *pad, const std::vector<gst::ElementPtr> &chain);

    static void onNeedData(GstAppSrc *src, guint length, gpointer data);
    static gboolean onSeekData(GstAppSrc *src, guint64 offset, gpointer data);
    static GstFlowReturn onNewSample(GstAppSink *sink, gpointer data);
    static GstFlowReturn onNewPreroll(GstAppSink *sink, gpointer data);
    void handOver(gst::SamplePtr sample);
};

} // namespace discavo::mci
