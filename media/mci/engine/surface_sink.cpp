#include "media/mci/engine/surface_sink.h"

#include "media/mci/engine/picture_shape.h"
#include "media/mci/engine/video_window.h"

#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

namespace discavo::mci {

namespace {

gst::CapsPtr sizeCaps(QSize pixels)
{
    if (pixels.isEmpty())
        return gst::CapsPtr(gst_caps_new_empty_simple("video/x-raw"));
    return gst::CapsPtr(gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, pixels.width(), "height", G_TYPE_INT,
                                            pixels.height(), "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr));
}

} // namespace

std::unique_ptr<SurfaceSink> SurfaceSink::attachTo(VideoWindow &window)
{
    // The sink opens a connection of its own to the display the environment names.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    gst::ensureInitialised();
    if (GstElementFactory *factory = gst_element_factory_find("ximagesink"))
        gst_object_unref(factory);
    else
        return nullptr;
    std::unique_ptr<SurfaceSink> sink(new SurfaceSink);
    SurfaceSink *self = sink.get();
    const WId handle = window.useSurface({[self] { self->expose(); }, [self](QSize pixels) { self->scaleTo(pixels); },
                                          [self] { return self->framesShown(); }});
    if (!handle)
        return nullptr;
    sink->xWindow_ = guintptr(handle);
    return sink;
}

std::vector<gst::ElementPtr> SurfaceSink::makeTail(ShapeListener onShape)
{
    onShape_ = std::move(onShape);
    gst::ElementPtr scale = gst::makeElement("videoscale");
    // As plain a scale as the window's own painting: each frame is made once at screen size.
    gst_util_set_object_arg(G_OBJECT(scale.get()), "method", "nearest-neighbour");
    gst::ElementPtr sizer = gst::makeElement("capsfilter");
    gst::ElementPtr sink = gst::makeElement("ximagesink");
    // Qt keeps the window's events; the window asks for a redraw when it is exposed.
    g_object_set(sink.get(), "handle-events", FALSE, nullptr);
    gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink.get()), xWindow_);
    const gst::PadPtr in(gst_element_get_static_pad(scale.get(), "sink"));
    gst_pad_add_probe(in.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &SurfaceSink::onCaps, this, nullptr);
    {
        std::lock_guard lock(lock_);
        g_object_set(sizer.get(), "caps", sizeCaps(pixels_).get(), nullptr);
        sizer_ = gst::share(sizer.get());
        sink_ = gst::share(sink.get());
    }
    std::vector<gst::ElementPtr> tail;
    tail.push_back(std::move(scale));
    tail.push_back(std::move(sizer));
    tail.push_back(std::move(sink));
    return tail;
}

// The frames' shape tells the window where the picture goes, and so the size to scale to.
GstPadProbeReturn SurfaceSink::onCaps(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps *caps = nullptr;
    gst_event_parse_caps(event, &caps);
    GstVideoInfo video;
    const QSize shape = gst_video_info_from_caps(&video, caps) ? shapeOf(video) : QSize();
    auto *self = static_cast<SurfaceSink *>(data);
    if (!shape.isEmpty() && self->onShape_)
        self->onShape_(shape);
    return GST_PAD_PROBE_OK;
}

gst::ElementPtr SurfaceSink::sink()
{
    std::lock_guard lock(lock_);
    return gst::share(sink_.get());
}

void SurfaceSink::expose()
{
    // Called without the lock held: the sink may wait for a frame being drawn.
    if (const gst::ElementPtr drawing = sink())
        gst_video_overlay_expose(GST_VIDEO_OVERLAY(drawing.get()));
}

void SurfaceSink::scaleTo(QSize pixels)
{
    gst::ElementPtr sizer;
    {
        std::lock_guard lock(lock_);
        pixels_ = pixels;
        sizer = gst::share(sizer_.get());
    }
    // The caps filter asks the scaler for the new size with the next frame.
    if (sizer)
        g_object_set(sizer.get(), "caps", sizeCaps(pixels).get(), nullptr);
}

quint64 SurfaceSink::framesShown()
{
    const gst::ElementPtr drawing = sink();
    if (!drawing)
        return 0;
    GstStructure *stats = nullptr;
    g_object_get(drawing.get(), "stats", &stats, nullptr);
    guint64 rendered = 0;
    if (stats) {
        gst_structure_get_uint64(stats, "rendered", &rendered);
        gst_structure_free(stats);
    }
    return rendered;
}

void SurfaceSink::detach()
{
    std::lock_guard lock(lock_);
    sizer_.reset();
    sink_.reset();
}

} // namespace discavo::mci
