/*
 * Builds the overlay that draws a film's own subtitle track into its frames, and controls what
 * reaches it. decodedCaps names the formats at which decoding stops; the overlay is then made for
 * the chosen track, a probe on that track's pad holds back the tags of plain text, and a wrapped
 * file load silences the overlay when the file gives something to draw.
 */
#include "media/mci/engine/embedded_subtitles.h"

#include <QByteArray>
#include <QDebug>

#include <algorithm>
#include <memory>

namespace discavo::mci {

namespace {

bool isStyledText(const GstCaps *caps)
{
    const GstStructure *s = gst_caps_get_structure(caps, 0);
    return gst_structure_has_name(s, "application/x-ass") || gst_structure_has_name(s, "application/x-ssa");
}

// subtitleoverlay plugs only renderers of at least marginal rank.
bool canDrawStyled()
{
    GstElementFactory *factory = gst_element_factory_find("assrender");
    if (!factory)
        return false;
    const bool usable = gst_plugin_feature_get_rank(GST_PLUGIN_FEATURE(factory)) >= GST_RANK_MARGINAL;
    gst_object_unref(factory);
    return usable;
}

bool isPlainText(GstPad *pad)
{
    // No caps are set until a caps event has passed the pad; a tag that comes earlier counts as
    // not plain and goes through.
    const gst::CapsPtr caps(gst_pad_get_current_caps(pad));
    return caps && gst_structure_has_name(gst_caps_get_structure(caps.get(), 0), "text/x-raw");
}

GstPadProbeReturn dropTextTags(GstPad *pad, GstPadProbeInfo *info, gpointer)
{
    const bool tag = GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_TAG;
    return tag && isPlainText(pad) ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

} // namespace

gst::CapsPtr decodedCaps()
{
    return gst::CapsPtr(
        gst_caps_from_string("video/x-raw(ANY); audio/x-raw(ANY); text/x-raw(ANY); subpicture/x-dvd; "
                             "subpicture/x-dvb; subpicture/x-pgs; application/x-ass; application/x-ssa"));
}

gst::ElementPtr makeEmbeddedSubtitleOverlay(const GstCaps *caps, QSize frame)
{
    gst::ElementPtr overlay = gst::adopt(gst_element_factory_make("subtitleoverlay", nullptr));
    if (!overlay)
        return overlay;
    // Plain text looks as a file's beside the film: 7.5 % of the frame's shorter side.
    const int pixels = std::max(10, std::min(frame.width(), frame.height()) * 3 / 40);
    // A 640x480 frame gives 480 * 3 / 40 = 36; below 134 pixels on the shorter side the floor of
    // 10 holds. The px suffix makes Pango take the size as pixels, not points.
    const QByteArray font = "Sans Bold " + QByteArray::number(pixels) + "px";
    g_object_set(overlay.get(), "font-desc", font.constData(), nullptr);
    if (isStyledText(caps) && !canDrawStyled())
        qWarning("discavo: ASS subtitles drawn as plain text: GStreamer's assrender is missing");
    return overlay;
}

void keepTextTagsFromTheOverlay(GstPad *subtitle)
{
    gst_pad_add_probe(subtitle, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &dropTextTags, nullptr, nullptr);
}

std::function<FilmSubtitles()> silencingOnLoad(std::function<FilmSubtitles()> load, GstElement *overlay)
{
    // Shared, so the load stays copyable as its callers keep it.
    std::shared_ptr<GstElement> kept(GST_ELEMENT(gst_object_ref(overlay)), &gst_object_unref);
    // The closure holds its own reference, so a load that ends after the pipeline has gone still
    // finds a live element.
    return [load = std::move(load), overlay = std::move(kept)]() {
        FilmSubtitles subtitles = load();
        // A load that gives neither cues nor a styled script, or that throws, leaves the film's
        // own track showing.
        if (!subtitles.cues.empty() || subtitles.styled)
            g_object_set(overlay.get(), "silent", TRUE, nullptr);
        return subtitles;
    };
}

} // namespace discavo::mci
