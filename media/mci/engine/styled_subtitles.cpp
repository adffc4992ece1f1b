#include "media/mci/engine/styled_subtitles.h"

#include "media/mci/device.h"
#include "media/mci/engine/ass_library.h"
#include "media/mci/engine/subtitle_blend.h"

#include <QSize>

#include <algorithm>
#include <cstdarg>
#include <string_view>
#include <utility>

namespace discavo::mci {

namespace {

constexpr QSize kWarmUpSize(640, 360);

// libass's own messages stay out of standard error: a script it reads in part is drawn in
// part, and the loader says in one line what cannot be drawn at all.
void ignoreMessage(int, const char *, va_list, void *) {}

// Whether an event is drawn otherwise as its time passes (karaoke, a move, a fade, a
// transform, a scrolling effect); any other looks the same from its start to its end. Tags
// are looked for anywhere in the text: a false match only costs a few renders.
bool animates(const ASS_Event &event)
{
    if (event.Effect && *event.Effect)
        return true;
    const std::string_view text = event.Text ? event.Text : "";
    for (const std::string_view tag : {"\\k", "\\K", "\\mov", "\\fad", "\\t"})
        if (text.find(tag) != std::string_view::npos)
            return true;
    return false;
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
    GST_PAD_PROBE_INFO_DATA(info) = script->drawInto(GST_PAD_PROBE_INFO_BUFFER(info), state->info, time);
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
    for (int i = 0; i < script->track_->n_events; ++i)
        script->animated_.push_back(animates(script->track_->events[i]));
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
    if (track_)
        ass_.free_track(track_);
    if (renderer_)
        ass_.renderer_done(renderer_);
    if (library_)
        ass_.library_done(library_);
}

void StyledScript::fitTo(const GstVideoInfo &format)
{
    const int width = GST_VIDEO_INFO_WIDTH(&format);
    const int height = GST_VIDEO_INFO_HEIGHT(&format);
    // Frames of non-square pixels are widened or narrowed on screen: the letters are drawn
    // narrowed or widened by as much, to look right then. libass's pixel aspect says how much
    // wider than tall it makes a frame's pixel, the inverse of the frames' own ratio here.
    const double pixelAspect = GST_VIDEO_INFO_PAR_N(&format) > 0 && GST_VIDEO_INFO_PAR_D(&format) > 0
                                   ? double(GST_VIDEO_INFO_PAR_D(&format)) / GST_VIDEO_INFO_PAR_N(&format)
                                   : 1.0;
    if (width == width_ && height == height_ && pixelAspect == pixelAspect_)
        return;
    ass_.set_frame_size(renderer_, width, height);
    ass_.set_storage_size(renderer_, width, height);
    ass_.set_pixel_aspect(renderer_, pixelAspect);
    width_ = width;
    height_ = height;
    pixelAspect_ = pixelAspect;
    drawnFits_ = false;
}

const ASS_Image *StyledScript::drawnAt(long long ms)
{
    // libass lays every due event out again on each frame, a fifth of a millisecond for a
    // line: while the same events are due and none of them moves, its last drawing stands.
    std::vector<int> due;
    for (int i = 0; i < track_->n_events; ++i) {
        const ASS_Event &event = track_->events[i];
        if (event.Start <= ms && ms < event.Start + event.Duration)
            due.push_back(i);
    }
    const bool stands = drawnFits_ && due == drawnEvents_
                        && std::none_of(due.begin(), due.end(), [this](int i) { return animated_[size_t(i)]; });
    if (!stands) {
        int changed = 0;
        drawn_ = ass_.render_frame(renderer_, track_, ms, &changed);
        drawnEvents_ = std::move(due);
        drawnFits_ = true;
    }
    return drawn_;
}

GstBuffer *StyledScript::drawInto(GstBuffer *buffer, const GstVideoInfo &format, GstClockTime time)
{
    const std::lock_guard guard(lock_);
    fitTo(format);
    // No frame is copied or written to while nothing is due.
    const ASS_Image *images = drawnAt(static_cast<long long>(time / GST_MSECOND));
    if (!images)
        return buffer;
    buffer = gst_buffer_make_writable(buffer);
    GstVideoFrame frame;
    if (gst_video_frame_map(&frame, &format, buffer, GST_MAP_READWRITE)) {
        blendImages(images, frame);
        gst_video_frame_unmap(&frame);
    }
    return buffer;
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
