#pragma once

// Frames drawn by GStreamer's X sink on the video window's own X window (VideoSurface),
// scaled beforehand to the picture's size: one pass from the decoded frame into the shared
// memory the X server reads, instead of a hand-over to the GUI thread that scales the frame
// again into Qt's backing store. Used where the program runs on X11; elsewhere frames are
// handed to the window (FrameHandover's appsink).

#include "media/mci/engine/gst_support.h"

#include <QSize>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace discavo::mci {

class VideoWindow;

class SurfaceSink {
public:
    // GUI thread, before the pipeline starts. Null where there is no surface to draw on.
    static std::unique_ptr<SurfaceSink> attachTo(VideoWindow &window);

    // Streaming thread: the scaler and the sink that end the video chain. `onShape` hears
    // the shape the frames are seen at (turned upright, with their pixel aspect ratio) as
    // they reach the scaler, on the streaming thread.
    using ShapeListener = std::function<void(QSize)>;
    std::vector<gst::ElementPtr> makeTail(ShapeListener onShape);

    // GUI thread.
    void expose();
    void scaleTo(QSize pixels);
    quint64 framesShown();
    // The device goes: nothing is drawn or asked any more.
    void detach();

private:
    SurfaceSink() = default;
    static GstPadProbeReturn onCaps(GstPad *pad, GstPadProbeInfo *info, gpointer data);
    gst::ElementPtr sink(); // a reference taken under the lock, so calls on it hold none

    std::mutex lock_;
    guintptr xWindow_ = 0;  // set before the pipeline starts
    ShapeListener onShape_; // set before the tail is linked
    QSize pixels_;          // the picture's size the frames are scaled to
    gst::ElementPtr sizer_; // the caps filter that asks the scaler for that size
    gst::ElementPtr sink_;
};

} // namespace discavo::mci
