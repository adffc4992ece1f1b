#pragma once

// The hand-over of decoded frames to the video window on the GUI thread: the frames end
// either on the window's X surface (SurfaceSink) or in an appsink whose streaming thread
// hands the newest of them to the window. Streaming threads write under the hand-over's
// lock; the GUI thread takes what they left under it and never waits while holding it.

#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/surface_sink.h"

#include <QImage>
#include <QSize>

#include <gst/app/gstappsink.h>

#include <memory>
#include <mutex>
#include <vector>

namespace discavo::mci {

class VideoWindow;

class FrameHandover {
public:
    // GUI thread, before the pipeline starts: frames go to `window`, which outlives every
    // streaming thread.
    void attachWindow(VideoWindow *window) { window_ = window; }
    // GUI thread, before the pipeline starts: frames are drawn on the window's X surface
    // instead of handed over, where it has one.
    void drawOnSurfaceOf(VideoWindow &window) { surface_ = SurfaceSink::attachTo(window); }

    // Streaming thread: the elements that end the video chain.
    std::vector<gst::ElementPtr> makeTail();
    // The size of the last frame that reached the sink, or of the stream's caps before.
    void setNaturalSize(QSize size);
    QSize naturalSize();
    // The device goes: nothing reaches its window any more.
    void detach();

private:
    gst::ElementPtr makeFrameSink();
    // Streaming thread: the shape of the frames drawn on the surface.
    void takeShape(QSize shape);
    static GstFlowReturn onNewSample(GstAppSink *sink, gpointer data);
    static GstFlowReturn onNewPreroll(GstAppSink *sink, gpointer data);
    void handOver(gst::SamplePtr sample);
    void showLatest(VideoWindow *window);

    std::mutex lock_;
    VideoWindow *window_ = nullptr; // outlives every streaming thread
    QImage latest_;                 // the newest decoded frame not yet taken by the window
    QSize latestShape_;             // its size on screen: frame size times pixel aspect ratio
    QSize naturalSize_;             // of the last frame that reached the sink
    bool posted_ = false;           // a hand-over to the window is queued
    // Set before the pipeline starts (null where there is no surface).
    std::unique_ptr<SurfaceSink> surface_;
};

} // namespace discavo::mci
