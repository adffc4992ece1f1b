/*
 * Gathers what GStreamer pads say of a track into a TrackInfo. Pads seen during autoplugging are
 * remembered under their stream id; describing a decoded pad starts from its own flags and tags,
 * then fills the gaps from the remembered pads with the same id. Pads must therefore be remembered
 * before the description is asked for, and they stay referenced until cleared.
 */
#include "media/mci/engine/track_descriptions.h"

#include <cstring>
#include <utility>

namespace discavo::mci {

namespace {

std::string streamIdOf(GstPad *pad)
{
    gchar *id = gst_pad_get_stream_id(pad);
    std::string out = id ? id : "";
    g_free(id);
    return out;
}

GstStreamFlags streamFlagsOf(GstPad *pad)
{
    GstStreamFlags flags = GST_STREAM_FLAG_NONE;
    if (GstEvent *start = gst_pad_get_sticky_event(pad, GST_EVENT_STREAM_START, 0)) {
        gst_event_parse_stream_flags(start, &flags);
        gst_event_unref(start);
    }
    return flags;
}

// Fills what is still empty of the language and the title from the pad's tags.
void readTags(GstPad *pad, TrackInfo &track)
{
    GstEvent *event = nullptr;
    // A pad can hold several sticky tag events, so they are read by index until none is left; the
    // first value found for each field stays.
    for (guint i = 0; (event = gst_pad_get_sticky_event(pad, GST_EVENT_TAG, i)); ++i) {
        GstTagList *tags = nullptr;
        gst_event_parse_tag(event, &tags);
        gchar *text = nullptr;
        if (track.language.empty() && gst_tag_list_get_string(tags, GST_TAG_LANGUAGE_CODE, &text))
            track.language = text;
        // The string is the caller's to free. Resetting the pointer keeps the second g_free from
        // freeing it again when no title is read.
        g_free(std::exchange(text, nullptr));
        // A title among the global tags names the film, not the track.
        if (track.title.empty() && gst_tag_list_get_scope(tags) == GST_TAG_SCOPE_STREAM
            && gst_tag_list_get_string(tags, GST_TAG_TITLE, &text))
            track.title = text;
        g_free(text);
        gst_event_unref(event);
    }
}

} // namespace

TrackKind trackKindOf(const GstCaps *caps)
{
    // Empty and ANY caps have no first structure to take a name from.
    if (!caps || gst_caps_is_empty(caps) || gst_caps_is_any(caps))
        return TrackKind::Other;
    const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    if (g_str_has_prefix(name, "audio/x-raw"))
        return TrackKind::Audio;
    if (g_str_has_prefix(name, "video/x-raw"))
        return TrackKind::Video;
    if (g_str_has_prefix(name, "text/") || g_str_has_prefix(name, "subpicture/")
        || g_str_has_prefix(name, "application/x-ass") || g_str_has_prefix(name, "application/x-ssa"))
        return TrackKind::Subtitle;
    return TrackKind::Other;
}

void TrackDescriptions::remember(GstPad *pad)
{
    // A ghost pad's parent is the bin around it, so the target is needed to reach the element
    // whose factory is checked below.
    gst::PadPtr target = GST_IS_GHOST_PAD(pad) ? gst::PadPtr(gst_ghost_pad_get_target(GST_GHOST_PAD(pad)))
                                               : gst::share(pad);
    if (!target)
        return;
    const std::string id = streamIdOf(target.get());
    if (id.empty())
        return;
    bool mp4 = false;
    if (GstElement *parent = gst_pad_get_parent_element(target.get())) {
        GstElementFactory *factory = gst_element_get_factory(parent);
        mp4 = factory && std::strcmp(GST_OBJECT_NAME(factory), "qtdemux") == 0;
        gst_object_unref(parent);
    }
    // One stream id may gather several pads, such as a demuxer's and a parser's, hence the
    // multimap.
    pads_.emplace(id, Remembered{std::move(target), mp4});
}

TrackInfo TrackDescriptions::describe(GstPad *decoded, TrackKind kind) const
{
    TrackInfo track;
    track.kind = kind;
    const GstStreamFlags flags = streamFlagsOf(decoded);
    track.isDefault = flags & GST_STREAM_FLAG_SELECT;
    readTags(decoded, track);
    const auto [from, to] = pads_.equal_range(streamIdOf(decoded));
    for (auto it = from; it != to; ++it) {
        readTags(it->second.pad.get(), track);
        // For a qtdemux stream, the absence of the UNSELECT flag is enough to count as default,
        // even without SELECT.
        if (it->second.enabledMeansDefault && !(flags & GST_STREAM_FLAG_UNSELECT))
            track.isDefault = true;
    }
    return track;
}

} // namespace discavo::mci
