#include "media/mci/engine/subtitle_stage.h"

#include "media/mci/engine/styled_subtitles.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace discavo::mci {

namespace {

// Only a parser that hangs comes near it: the cues are read on a thread of their own, and a
// file of megabytes takes a fraction of a second.
constexpr GstClockTime kParseLimit = 20 * GST_SECOND;
// subparse moves its line buffer up for every line it takes, so a buffer of megabytes would
// cost it the square of its size: the text goes in whole lines of up to this much.
constexpr qsizetype kTextChunk = qsizetype(64) * 1024;
// A cue whose length its format does not give stays this long.
constexpr GstClockTime kDefaultCueLength = 5 * GST_SECOND;

GstPadProbeReturn collectCue(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!GST_BUFFER_PTS_IS_VALID(buffer))
        return GST_PAD_PROBE_OK;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_OK;
    SubtitleCue cue;
    cue.start = GST_BUFFER_PTS(buffer);
    cue.end = cue.start + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : kDefaultCueLength);
    cue.markup.assign(reinterpret_cast<const char *>(map.data), map.size);
    gst_buffer_unmap(buffer, &map);
    while (!cue.markup.empty() && (cue.markup.back() == '\n' || cue.markup.back() == '\0'))
        cue.markup.pop_back();
    if (!cue.markup.empty())
        static_cast<SubtitleCues *>(data)->push_back(std::move(cue));
    return GST_PAD_PROBE_OK;
}

// The text in chunks of whole lines as the parser asks for them, then the end of the stream.
// Lines, since the parser takes a chunk that ends inside a UTF-8 character as another
// encoding from then on.
struct TextFeed {
    QByteArray text;
    qsizetype sent = 0; // only the source's streaming thread touches it
};

void feedText(GstAppSrc *src, guint, gpointer data)
{
    auto *feed = static_cast<TextFeed *>(data);
    const qsizetype left = feed->text.size() - feed->sent;
    if (left <= 0) {
        gst_app_src_end_of_stream(src);
        return;
    }
    qsizetype size = std::min(left, kTextChunk);
    if (size < left) {
        const qsizetype newline = feed->text.lastIndexOf('\n', feed->sent + size - 1);
        if (newline >= feed->sent)
            size = newline + 1 - feed->sent;
    }
    gst_app_src_push_buffer(src, gst_buffer_new_memdup(feed->text.constData() + feed->sent, gsize(size)));
    feed->sent += size;
}

void deleteTextFeed(gpointer data) { delete static_cast<TextFeed *>(data); }

// The overlay's side: before each frame, the text due at its stream time.
struct OverlayCues {
    GstElement *overlay; // not owned: the probe lives on the overlay's own pad
    std::shared_ptr<const SubtitleCueSlot> cues;
    std::string shown;
    // Made on one streaming thread, read on another: GLib's locks that hand the probe over
    // are invisible to a thread checker, so the hand-over also goes through this one.
    std::mutex lock;
};

void deleteOverlayCues(gpointer data) { delete static_cast<OverlayCues *>(data); }

GstPadProbeReturn showDueCue(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto *state = static_cast<OverlayCues *>(data);
    const std::lock_guard guard(state->lock);
    const GstClockTime time = frameStreamTime(pad, GST_PAD_PROBE_INFO_BUFFER(info));
    std::string due = GST_CLOCK_TIME_IS_VALID(time) ? state->cues->markupAt(time) : std::string();
    if (due != state->shown) {
        // The overlay lays the text out again only when it changes.
        g_object_set(state->overlay, "text", due.c_str(), nullptr);
        state->shown = std::move(due);
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

SubtitleCues parseSubtitles(const QByteArray &utf8, std::string *problem)
{
    SubtitleCues cues;
    try {
        gst::ensureInitialised();
        gst::ElementPtr pipeline = gst::adopt(gst_pipeline_new("subtitle-parse"));
        gst::ElementPtr src = gst::makeElement("appsrc");
        gst::ElementPtr parse = gst::makeElement("subparse");
        gst::ElementPtr sink = gst::makeElement("fakesink");
        const gst::CapsPtr caps(gst_caps_new_empty_simple("application/x-subtitle"));
        g_object_set(src.get(), "caps", caps.get(), "format", GST_FORMAT_BYTES, nullptr);
        g_object_set(sink.get(), "sync", FALSE, nullptr);
        gst_bin_add_many(GST_BIN(pipeline.get()), src.get(), parse.get(), sink.get(), nullptr);
        if (!gst_element_link_many(src.get(), parse.get(), sink.get(), nullptr)) {
            *problem = "subparse cannot be linked";
            return {};
        }
        const gst::PadPtr out(gst_element_get_static_pad(parse.get(), "src"));
        gst_pad_add_probe(out.get(), GST_PAD_PROBE_TYPE_BUFFER, &collectCue, &cues, nullptr);
        GstAppSrcCallbacks callbacks{};
        callbacks.need_data = &feedText;
        gst_app_src_set_callbacks(GST_APP_SRC(src.get()), &callbacks, new TextFeed{utf8}, &deleteTextFeed);
        const gst::BusPtr bus(gst_element_get_bus(pipeline.get()));
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        const gst::MessagePtr message(
            gst_bus_timed_pop_filtered(bus.get(), kParseLimit, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        gst_element_set_state(pipeline.get(), GST_STATE_NULL); // joins the streaming thread
        if (!message) {
            *problem = "the parser did not finish";
            return {};
        }
        if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR) {
            *problem = "not a subtitle format subparse reads";
            return {};
        }
    } catch (const MciError &error) {
        *problem = "missing plugin " + error.detail;
        return {};
    }
    if (cues.empty())
        *problem = "no cues";
    std::stable_sort(cues.begin(), cues.end(),
                     [](const SubtitleCue &a, const SubtitleCue &b) { return a.start < b.start; });
    return cues;
}

std::string cueMarkupAt(const SubtitleCues &cues, GstClockTime time)
{
    std::string markup;
    // Sorted by start: nothing after the first cue that starts later is due.
    for (const SubtitleCue &cue : cues) {
        if (cue.start > time)
            break;
        if (time < cue.end)
            markup += (markup.empty() ? "" : "\n") + cue.markup;
    }
    return markup;
}

GstClockTime frameStreamTime(GstPad *pad, GstBuffer *buffer)
{
    if (!GST_BUFFER_PTS_IS_VALID(buffer))
        return GST_CLOCK_TIME_NONE;
    GstEvent *segmentEvent = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (!segmentEvent)
        return GST_CLOCK_TIME_NONE;
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(segmentEvent, &segment);
    const GstClockTime time = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    gst_event_unref(segmentEvent);
    return time;
}

void SubtitleCueSlot::fill(FilmSubtitles subtitles)
{
    const std::lock_guard guard(lock_);
    subtitles_ = std::move(subtitles);
}

std::string SubtitleCueSlot::markupAt(GstClockTime time) const
{
    const std::lock_guard guard(lock_);
    return cueMarkupAt(subtitles_.cues, time);
}

std::shared_ptr<StyledScript> SubtitleCueSlot::styled() const
{
    const std::lock_guard guard(lock_);
    return subtitles_.styled;
}

gst::ElementPtr makeSubtitleOverlay(QSize frame, std::shared_ptr<const SubtitleCueSlot> cues)
{
    gst::ElementPtr overlay = gst::adopt(gst_element_factory_make("textoverlay", nullptr));
    if (!overlay)
        return overlay;
    // About as large as other players draw them: 7.5 % of the frame's shorter side.
    const int pixels = std::max(10, std::min(frame.width(), frame.height()) * 3 / 40);
    const QByteArray font = "Sans Bold " + QByteArray::number(pixels) + "px";
    g_object_set(overlay.get(), "font-desc", font.constData(), "draw-outline", TRUE, "draw-shadow", FALSE,
                 "shaded-background", FALSE, "ypad", std::max(4, pixels / 2), "text", "", nullptr);
    gst_util_set_object_arg(G_OBJECT(overlay.get()), "valignment", "bottom");
    gst_util_set_object_arg(G_OBJECT(overlay.get()), "halignment", "center");
    // Non-square pixels are widened or narrowed on screen: the text is drawn to look right then.
    gst_util_set_object_arg(G_OBJECT(overlay.get()), "scale-mode", "par");
    const gst::PadPtr out(gst_element_get_static_pad(overlay.get(), "src"));
    drawStyledSubtitles(out.get(), cues);
    const gst::PadPtr pad(gst_element_get_static_pad(overlay.get(), "video_sink"));
    auto *state = new OverlayCues{overlay.get(), std::move(cues), {}, {}};
    state->lock.lock(); // what was written above is seen by the first frame's probe
    state->lock.unlock();
    gst_pad_add_probe(pad.get(), GST_PAD_PROBE_TYPE_BUFFER, &showDueCue, state, &deleteOverlayCues);
    return overlay;
}

} // namespace discavo::mci
