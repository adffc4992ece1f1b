#include "media/mci/engine/styled_subtitles.h"

#include "media/mci/device.h"
#include "media/mci/engine/ass_library.h"

#include <QSize>

#include <cstdarg>
#include <cstring>
#include <utility>

namespace discavo::mci {

namespace {

constexpr QSize kWarmUpSize(640, 360);

// libass's own messages stay out of standard error: a script it reads in part is drawn in
// part, and the loader says in one line what cannot be drawn at all.
void ignoreMessage(int, const char *, va_list, void *) {}

// One of libass's images, a coverage mask of one colour, as an overlay rectangle GStreamer
// blends into any raw format: straight (not premultiplied) ARGB in native byte order.
GstVideoOverlayRectangle *rectangleOf(const ASS_Image &image)
{
    const guint32 rgb = image.color >> 8;
    const guint32 opacity = 255 - (image.color & 0xFF); // libass gives transparency
    GstBuffer *pixels = gst_buffer_new_and_alloc(gsize(image.w) * gsize(image.h) * 4);
    gst_buffer_add_video_meta(pixels, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_OVERLAY_COMPOSITION_FORMAT_RGB,
                              guint(image.w), guint(image.h));
    GstMapInfo map;
    gst_buffer_map(pixels, &map, GST_MAP_WRITE);
    auto *out = reinterpret_cast<guint32 *>(map.data);
    for (int y = 0; y < image.h; ++y) {
        const unsigned char *coverage = image.bitmap + ptrdiff_t(y) * image.stride;
        for (int x = 0; x < image.w; ++x)
            *out++ = ((coverage[x] * opacity / 255) << 24) | rgb;
    }
    gst_buffer_unmap(pixels, &map);
    GstVideoOverlayRectangle *rectangle = gst_video_overlay_rectangle_new_raw(
        pixels, image.dst_x, image.dst_y, guint(image.w), guint(image.h), GST_VIDEO_OVERLAY_FORMAT_FLAG_NONE);
    gst_buffer_unref(pixels);
    return rectangle;
}

// In libass's order, the shadows, outlines and letters of everything due.
GstVideoOverlayComposition *compositionOf(const ASS_Image *images)
{
    GstVideoOverlayComposition *composition = nullptr;
    for (const ASS_Image *image = images; image; image = image->next) {
        if (image->w <= 0 || image->h <= 0)
            continue;
        GstVideoOverlayRectangle *rectangle = rectangleOf(*image);
        if (composition)
            gst_video_overlay_composition_add_rectangle(composition, rectangle);
        else
            composition = gst_video_overlay_composition_new(rectangle);
        gst_video_overlay_rectangle_unref(rectangle);
    }
    return composition;
}

// The frames' side: their format from their caps, and the script's drawing blended into
// each of them at its stream time.
struct StyledFrames {
    std::shared_ptr<const SubtitleCueSlot> slot;
    GstVideoInfo info{};
    bool known = false; // `info` holds the frames' format
    std::mutex lock;    // the probe is set up on one streaming thread and runs on another
};

void deleteStyledFrames(gpointer data) { delete static_cast<StyledFrames *>(data); }

void blendInto(GstPadProbeInfo *info, const GstVideoInfo &format, GstVideoOverlayComposition *composition)
{
    GstBuffer *buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &format, buffer, GST_MAP_READWRITE))
        return;
    gst_video_overlay_composition_blend(composition, &frame);
    gst_video_frame_unmap(&frame);
}

GstPadProbeReturn drawDueStyles(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto *state = static_cast<StyledFrames *>(data);
    const std::lock_guard guard(state->lock);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
            GstCaps *caps = nullptr;
            gst_event_parse_caps(event, &caps);
            state->known = gst_video_info_from_caps(&state->info, caps);
        }
        return GST_PAD_PROBE_OK;
    }
    const std::shared_ptr<StyledScript> script = state->slot->styled();
    if (!script || !state->known)
        return GST_PAD_PROBE_OK;
    const GstClockTime time = frameStreamTime(pad, GST_PAD_PROBE_INFO_BUFFER(info));
    if (!GST_CLOCK_TIME_IS_VALID(time))
        return GST_PAD_PROBE_OK;
    GstVideoOverlayComposition *due = script->at(time, GST_VIDEO_INFO_WIDTH(&state->info),
                                                 GST_VIDEO_INFO_HEIGHT(&state->info));
    if (due) {
        blendInto(info, state->info, due);
        gst_video_overlay_composition_unref(due);
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

std::shared_ptr<StyledScript> StyledScript::read(const QByteArray &utf8, const std::string &libraryName,
                                                 std::string *problem)
{
    const AssLibrary *ass = nullptr;
    try {
        ass = &AssLibrary::get(libraryName);
    } catch (const MciError &error) {
        *problem = "libass cannot be loaded: " + error.detail;
        return nullptr;
    }
    std::shared_ptr<StyledScript> script(new StyledScript(*ass));
    script->library_ = ass->library_init();
    if (!script->library_) {
        *problem = "libass cannot start";
        return nullptr;
    }
    ass->set_message_cb(script->library_, &ignoreMessage, nullptr);
    ass->set_extract_fonts(script->library_, 1); // the fonts of the script's [Fonts] section
    QByteArray text = utf8;                      // libass reads from a buffer it may change
    script->track_ = ass->read_memory(script->library_, text.data(), size_t(text.size()), nullptr);
    if (!script->track_ || script->track_->n_events == 0) {
        *problem = "libass reads no event of the script";
        return nullptr;
    }
    script->renderer_ = ass->renderer_init(script->library_);
    if (!script->renderer_) {
        *problem = "libass cannot start its renderer";
        return nullptr;
    }
    // The system's fonts through fontconfig, its cache brought up to date here rather than
    // on the streaming thread at the first cue.
    ass->set_fonts(script->renderer_, nullptr, "sans-serif", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
    // The first cue's fonts are looked up and opened here too: the frame's size is set anew
    // with the first frame, and the fonts stay open for every size.
    ass->set_frame_size(script->renderer_, kWarmUpSize.width(), kWarmUpSize.height());
    ass->set_storage_size(script->renderer_, kWarmUpSize.width(), kWarmUpSize.height());
    int changed = 0;
    ass->render_frame(script->renderer_, script->track_, script->track_->events[0].Start, &changed);
    return script;
}

StyledScript::~StyledScript()
{
    if (shown_)
        gst_video_overlay_composition_unref(shown_);
    if (track_)
        ass_.free_track(track_);
    if (renderer_)
        ass_.renderer_done(renderer_);
    if (library_)
        ass_.library_done(library_);
}

GstVideoOverlayComposition *StyledScript::at(GstClockTime time, int width, int height)
{
    const std::lock_guard guard(lock_);
    if (width != width_ || height != height_) {
        ass_.set_frame_size(renderer_, width, height);
        ass_.set_storage_size(renderer_, width, height);
        width_ = width;
        height_ = height;
        if (shown_)
            gst_video_overlay_composition_unref(std::exchange(shown_, nullptr));
    }
    int changed = 0;
    const ASS_Image *images = ass_.render_frame(renderer_, track_, static_cast<long long>(time / GST_MSECOND),
                                                &changed);
    if (changed || !images || !shown_) {
        if (shown_)
            gst_video_overlay_composition_unref(std::exchange(shown_, nullptr));
        if (images)
            shown_ = compositionOf(images);
    }
    return shown_ ? gst_video_overlay_composition_ref(shown_) : nullptr;
}

void drawStyledSubtitles(GstPad *pad, std::shared_ptr<const SubtitleCueSlot> slot)
{
    auto *state = new StyledFrames{std::move(slot), {}, false, {}};
    state->lock.lock(); // what was written above is seen by the first frame's probe
    state->lock.unlock();
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      &drawDueStyles, state, &deleteStyledFrames);
}

} // namespace discavo::mci
