#include "media/mci/engine/frame_handover.h"

#include "media/mci/engine/picture_shape.h"
#include "media/mci/engine/video_window.h"

#include <QMetaObject>

#include <gst/video/video.h>

namespace discavo::mci {

namespace {

// A decoded frame owned by a QImage: the mapping holds its own reference to the buffer, so
// the sample (which appsink reuses) is released at once.
struct MappedFrame {
    GstVideoFrame frame;
};

void releaseMappedFrame(void *info)
{
    auto *mapped = static_cast<MappedFrame *>(info);
    gst_video_frame_unmap(&mapped->frame);
    delete mapped;
}

QImage imageFromSample(const gst::SamplePtr &sample, QSize *shape)
{
    GstCaps *caps = gst_sample_get_caps(sample.get());
    GstBuffer *buffer = gst_sample_get_buffer(sample.get());
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return {};
    *shape = shapeOf(info);
    auto mapped = std::make_unique<MappedFrame>();
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ))
        return {};
    GstVideoFrame &frame = mapped->frame;
    return QImage(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), GST_VIDEO_FRAME_WIDTH(&frame),
                  GST_VIDEO_FRAME_HEIGHT(&frame), GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32,
                  releaseMappedFrame, mapped.release());
}

} // namespace

std::vector<gst::ElementPtr> FrameHandover::makeTail()
{
    if (surface_)
        return surface_->makeTail([this](QSize shape) { takeShape(shape); });
    std::vector<gst::ElementPtr> tail;
    tail.push_back(makeFrameSink());
    return tail;
}

void FrameHandover::setNaturalSize(QSize size)
{
    std::lock_guard lock(lock_);
    naturalSize_ = size;
}

QSize FrameHandover::naturalSize()
{
    std::lock_guard lock(lock_);
    return naturalSize_;
}

void FrameHandover::detach()
{
    if (surface_)
        surface_->detach();
    std::lock_guard lock(lock_);
    window_ = nullptr;
}

void FrameHandover::takeShape(QSize shape)
{
    std::lock_guard lock(lock_);
    // What reaches the sink is what is shown: turned upright and with its pixel aspect ratio.
    naturalSize_ = shape;
    if (VideoWindow *window = window_)
        QMetaObject::invokeMethod(
            window, [window, shape] { window->setShape(shape); }, Qt::QueuedConnection);
}

gst::ElementPtr FrameHandover::makeFrameSink()
{
    gst::ElementPtr sink = gst::makeElement("appsink");
    const gst::CapsPtr target(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr));
    g_object_set(sink.get(), "caps", target.get(), "sync", TRUE, "max-buffers", 2, "enable-last-sample", FALSE,
                 nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &FrameHandover::onNewSample;
    callbacks.new_preroll = &FrameHandover::onNewPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, this, nullptr);
    return sink;
}

GstFlowReturn FrameHandover::onNewSample(GstAppSink *sink, gpointer data)
{
    if (gst::SamplePtr sample{gst_app_sink_pull_sample(sink)})
        static_cast<FrameHandover *>(data)->handOver(std::move(sample));
    return GST_FLOW_OK;
}

GstFlowReturn FrameHandover::onNewPreroll(GstAppSink *sink, gpointer data)
{
    if (gst::SamplePtr sample{gst_app_sink_pull_preroll(sink)})
        static_cast<FrameHandover *>(data)->handOver(std::move(sample));
    return GST_FLOW_OK;
}

void FrameHandover::handOver(gst::SamplePtr sample)
{
    QSize shape;
    QImage image = imageFromSample(sample, &shape);
    sample.reset();
    if (image.isNull())
        return;
    std::lock_guard lock(lock_);
    // What reaches the sink is what is shown: turned upright and with its pixel aspect ratio.
    naturalSize_ = shape;
    if (!window_)
        return;
    // At most one hand-over is queued to the GUI thread; it shows the newest frame, so a
    // busy GUI thread skips frames instead of piling them up.
    latest_ = std::move(image);
    latestShape_ = shape;
    if (posted_)
        return;
    posted_ = true;
    QMetaObject::invokeMethod(
        window_, [this, window = window_] { showLatest(window); }, Qt::QueuedConnection);
}

// GUI thread: shows what the streaming thread left, with no lock held while it paints.
void FrameHandover::showLatest(VideoWindow *window)
{
    QImage frame;
    QSize shape;
    {
        std::lock_guard lock(lock_);
        frame = std::move(latest_);
        latest_ = QImage();
        shape = latestShape_;
        posted_ = false;
    }
    if (!frame.isNull())
        window->showFrame(frame, shape);
}

} // namespace discavo::mci
