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
    const QByteArray font = "Sans Bold " + QByteArray::number(pixels) + "px";
    g_object_set(overlay.get(), "font-desc", font.constData(), nullptr);
    if (isStyledText(caps) && !canDrawStyled())
        qWarning("discavo: ASS subtitles drawn as plain text: GStreamer's assrender is missing");
    return overlay;
}

std::function<FilmSubtitles()> silencingOnLoad(std::function<FilmSubtitles()> load, GstElement *overlay)
{
    // Shared, so the load stays copyable as its callers keep it.
    std::shared_ptr<GstElement> kept(GST_ELEMENT(gst_object_ref(overlay)), &gst_object_unref);
    return [load = std::move(load), overlay = std::move(kept)]() {
        FilmSubtitles subtitles = load();
        if (!subtitles.cues.empty() || subtitles.styled)
            g_object_set(overlay.get(), "silent", TRUE, nullptr);
        return subtitles;
    };
}

} // namespace discavo::mci
