#include "media/mci/engine/pad_links.h"

#include "media/mci/engine/embedded_subtitles.h"
#include "media/mci/engine/frame_handover.h"
#include "media/mci/engine/output_stage.h"
#include "media/mci/engine/picture_shape.h"
#include "media/mci/engine/subtitle_replay.h"
#include "media/mci/engine/subtitle_stage.h"
#include "media/mci/error_table.h"

#include <QDebug>

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

#include <algorithm>

namespace discavo::mci {

namespace {

constexpr int kAudioQueueSeconds = 3;
constexpr int kVideoQueueMs = 200;

// Asked for "auto", videoflip copies every frame even while it turns nothing. It passes them
// through untouched until a stream's orientation tag asks for a turn; the probe sees the tag
// before the element does, so the turn itself is never passed over.
GstPadProbeReturn turnOnOrientationTag(GstPad *, GstPadProbeInfo *info, gpointer element)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_TAG)
        return GST_PAD_PROBE_OK;
    GstTagList *tags = nullptr;
    gst_event_parse_tag(event, &tags);
    gchar *orientation = nullptr;
    if (tags && gst_tag_list_get_string(tags, GST_TAG_IMAGE_ORIENTATION, &orientation)) {
        if (g_strcmp0(orientation, "rotate-0") != 0)
            gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(element), FALSE);
        g_free(orientation);
    }
    return GST_PAD_PROBE_OK;
}

gst::ElementPtr makeUprightStage()
{
    gst::ElementPtr upright = gst::makeElement("videoflip");
    gst_util_set_object_arg(G_OBJECT(upright.get()), "video-direction", "auto");
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(upright.get()), TRUE);
    const gst::PadPtr sink(gst_element_get_static_pad(upright.get(), "sink"));
    gst_pad_add_probe(sink.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &turnOnOrientationTag, upright.get(), nullptr);
    return upright;
}

gst::ElementPtr makeQueue(guint64 maxTime)
{
    gst::ElementPtr queue = gst::makeElement("queue");
    g_object_set(queue.get(), "max-size-time", maxTime, "max-size-buffers", 0u, "max-size-bytes", 0u, nullptr);
    return queue;
}

} // namespace

std::optional<MciError> PadLinks::error()
{
    std::lock_guard lock(lock_);
    return error_;
}

gst::ElementPtr PadLinks::audioOutput()
{
    std::lock_guard lock(lock_);
    return gst::share(audioOutput_.get());
}

FrameRate PadLinks::frameRate()
{
    std::lock_guard lock(lock_);
    return frameRate_;
}

void PadLinks::detach()
{
    std::unique_ptr<SubtitleLoader> loader;
    {
        std::lock_guard lock(lock_);
        pipeline_ = nullptr;
        audioOutput_.reset();
        audioEntry_.reset();
        videoEntry_.reset();
        loader = std::move(subtitleLoader_);
        exposed_.clear();
        tracks_.clear();
    }
    loader.reset(); // waits for its thread, with no lock held
}

void PadLinks::linkOutput(GstElement *output)
{
    std::lock_guard lock(lock_);
    audioOutput_ = gst::share(output);
    audio_ = true;
}

void PadLinks::linkPadsOf(GstElement *decodebin)
{
    user_ = localeLanguage(environment_.userLocale);
    const gst::CapsPtr caps = decodedCaps();
    g_object_set(decodebin, "caps", caps.get(), nullptr);
    g_signal_connect(decodebin, "autoplug-continue", G_CALLBACK(&PadLinks::onAutoplugContinue), this);
    g_signal_connect(decodebin, "pad-added", G_CALLBACK(&PadLinks::onPadAdded), this);
    g_signal_connect(decodebin, "no-more-pads", G_CALLBACK(&PadLinks::onNoMorePads), this);
}

gboolean PadLinks::onAutoplugContinue(GstElement *, GstPad *pad, GstCaps *, gpointer data)
{
    auto *links = static_cast<PadLinks *>(data);
    std::lock_guard lock(links->lock_);
    links->tracks_.remember(pad);
    return TRUE; // decodebin itself decides where its pads end
}

void PadLinks::onPadAdded(GstElement *, GstPad *pad, gpointer data) { static_cast<PadLinks *>(data)->keepPad(pad); }

void PadLinks::onNoMorePads(GstElement *, gpointer data) { static_cast<PadLinks *>(data)->linkChosen(); }

void PadLinks::keepPad(GstPad *pad)
{
    std::lock_guard lock(lock_);
    exposed_.push_back(gst::share(pad));
}

namespace {

gst::CapsPtr capsOf(GstPad *pad)
{
    gst::CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    return caps;
}

} // namespace

void PadLinks::linkChosen()
{
    std::lock_guard lock(lock_);
    std::vector<gst::PadPtr> pads = std::move(exposed_);
    exposed_.clear();
    std::vector<TrackInfo> tracks;
    for (const gst::PadPtr &pad : pads) {
        const gst::CapsPtr caps = capsOf(pad.get());
        tracks.push_back(tracks_.describe(pad.get(), trackKindOf(caps.get())));
    }
    tracks_.clear();
    const TrackChoice choice = chooseTracks(tracks, user_);
    // The first picture is the one shown.
    const auto firstVideo = std::find_if(tracks.begin(), tracks.end(),
                                         [](const TrackInfo &track) { return track.kind == TrackKind::Video; });
    const size_t video = size_t(firstVideo - tracks.begin()); // tracks.size() when there is none
    GstPad *subtitle = choice.subtitle ? pads[*choice.subtitle].get() : nullptr;
    for (size_t i = 0; i < pads.size(); ++i)
        if (!subtitle || i != *choice.subtitle) // linked with the picture, or not at all
            linkPad(pads[i].get(), tracks[i].kind, choice.audio == i || i == video, subtitle);
    if (subtitle && !GST_PAD_IS_LINKED(subtitle))
        linkPad(subtitle, TrackKind::Other, false, nullptr); // no picture to draw it on
}

void PadLinks::linkPad(GstPad *pad, TrackKind kind, bool chosen, GstPad *subtitle)
{
    if (!pipeline_)
        return;
    try {
        if (chosen && kind == TrackKind::Audio && !audio_)
            linkAudio(pad);
        else if (chosen && kind == TrackKind::Audio)
            joinBranch(pad, audioEntry_.get());
        else if (chosen && kind == TrackKind::Video && !video_)
            linkVideo(pad, capsOf(pad).get(), subtitle);
        else if (chosen && kind == TrackKind::Video)
            joinBranch(pad, videoEntry_.get());
        else
            linkNothing(pad);
    } catch (const MciError &error) {
        error_ = error;
    }
}

// A later group of pads is the next stream of a chained file (an Ogg recording of a radio
// stream), exposed once the one before has played to its end and its pads are gone: it plays on
// through the branch the first stream made. A pad that comes while the branch still has its
// track (a stream a demuxer finds late) is left unheard, as before.
void PadLinks::joinBranch(GstPad *pad, GstPad *entry)
{
    if (!entry || GST_PAD_IS_LINKED(entry) || gst_pad_link(pad, entry) != GST_PAD_LINK_OK)
        linkNothing(pad);
}

bool PadLinks::addChain(GstPad *pad, const std::vector<gst::ElementPtr> &chain)
{
    for (const gst::ElementPtr &element : chain)
        gst_bin_add(GST_BIN(pipeline_), element.get()); // the bin takes its own reference
    bool linked = true;
    for (size_t i = 1; i < chain.size(); ++i)
        linked = gst_element_link(chain[i - 1].get(), chain[i].get()) && linked;
    gst::PadPtr sink(gst_element_get_static_pad(chain.front().get(), "sink"));
    linked = gst_pad_link(pad, sink.get()) == GST_PAD_LINK_OK && linked;
    for (auto element = chain.rbegin(); element != chain.rend(); ++element)
        gst_element_sync_state_with_parent(element->get()); // downstream first
    return linked;
}

void PadLinks::linkAudio(GstPad *pad)
{
    // Room for a few seconds of decoded audio lets the parser read on during preroll, so
    // formats whose length is estimated from their bit rate (MP3 without a header
    // frame) know it right after open.
    gst::ElementPtr queue = makeQueue(guint64(kAudioQueueSeconds * GST_SECOND));
    AudioOutputStage output = makeAudioOutputStage(environment_);
    audioOutput_ = gst::share(output.bin.get());
    audioSilent_ = output.silent;
    std::vector<gst::ElementPtr> chain;
    chain.push_back(std::move(queue));
    chain.push_back(std::move(output.bin));
    if (!addChain(pad, chain))
        throw MciError{kErrInvalidFile, {}};
    audioEntry_.reset(gst_element_get_static_pad(chain.front().get(), "sink"));
    audio_ = true;
}

void PadLinks::linkVideo(GstPad *pad, GstCaps *caps, GstPad *subtitle)
{
    GstVideoInfo info;
    QSize naturalSize;
    if (gst_video_info_from_caps(&info, caps)) {
        frameRate_ = FrameRate{GST_VIDEO_INFO_FPS_N(&info), std::max(1, GST_VIDEO_INFO_FPS_D(&info))};
        naturalSize = shapeOf(info);
        frames_.setNaturalSize(naturalSize);
    }
    // Frames are converted at their natural size. On X11 they are then scaled once to the
    // picture's size and drawn by the X sink (SurfaceSink); elsewhere they stay at their
    // natural size, in the raster engine's own format, and the window scales them while
    // painting, so no screen-sized frame is made or kept there. A few frames of queue keep
    // decoding apart from showing; a second of them (the queue's default) would only hold
    // up to 10 MB of pictures nobody needs yet.
    std::vector<gst::ElementPtr> chain;
    chain.push_back(makeQueue(guint64(kVideoQueueMs * GST_MSECOND)));
    chain.push_back(gst::makeElement("videoconvert"));
    // Turns the picture upright where the file says it was filmed turned (a phone's
    // rotation tag); without such a tag it passes frames through untouched.
    chain.push_back(makeUprightStage());
    const gst::ElementPtr embedded = addEmbeddedSubtitles(subtitle, naturalSize, chain);
    std::shared_ptr<SubtitleCueSlot> cues = addSubtitleOverlay(naturalSize, chain);
    for (gst::ElementPtr &element : frames_.makeTail())
        chain.push_back(std::move(element));
    if (!addChain(pad, chain))
        throw MciError{kErrInvalidFile, {}};
    videoEntry_.reset(gst_element_get_static_pad(chain.front().get(), "sink"));
    video_ = true;
    if (embedded) {
        const gst::PadPtr sink(gst_element_get_static_pad(embedded.get(), "subtitle_sink"));
        const gst::PadPtr picture(gst_element_get_static_pad(embedded.get(), "video_sink"));
        if (gst_pad_link(subtitle, sink.get()) == GST_PAD_LINK_OK) {
            keepTextTagsFromTheOverlay(subtitle);
            replayCuesAfterSeeks(subtitle, picture.get());
        } else
            qWarning("discavo: the film's subtitle track cannot be drawn");
    }
    if (cues)
        subtitleLoader_ = std::make_unique<SubtitleLoader>(std::move(subtitles_), std::move(cues));
}

gst::ElementPtr PadLinks::addEmbeddedSubtitles(GstPad *subtitle, QSize naturalSize, std::vector<gst::ElementPtr> &chain)
{
    if (!subtitle)
        return nullptr;
    gst::ElementPtr overlay = makeEmbeddedSubtitleOverlay(capsOf(subtitle).get(), naturalSize);
    if (!overlay) {
        qWarning("discavo: the film's subtitle track left out: GStreamer's subtitleoverlay is missing");
        return nullptr;
    }
    if (subtitles_) // a file beside the film, once read, is drawn instead
        subtitles_ = silencingOnLoad(std::move(subtitles_), overlay.get());
    chain.push_back(gst::share(overlay.get()));
    // subtitleoverlay converts the picture only while a renderer is plugged; while it passes
    // the picture through (before the track's caps come, or after its renderer failed) the
    // picture keeps the format agreed before, which the overlay and sink after it may refuse:
    // the film then failed to open, "not negotiated". A converter after it takes any format.
    chain.push_back(gst::makeElement("videoconvert"));
    return overlay;
}

// The overlay draws the cues once they are read, beside the picture, which never waits for them.
std::shared_ptr<SubtitleCueSlot> PadLinks::addSubtitleOverlay(QSize naturalSize, std::vector<gst::ElementPtr> &chain)
{
    if (!subtitles_)
        return nullptr;
    auto slot = std::make_shared<SubtitleCueSlot>();
    gst::ElementPtr made = makeSubtitleOverlay(naturalSize, slot);
    if (!made) {
        qWarning("discavo: subtitles left out: GStreamer's textoverlay is missing");
        return nullptr;
    }
    chain.push_back(std::move(made));
    return slot;
}

void PadLinks::linkNothing(GstPad *pad)
{
    gst::ElementPtr sink = gst::makeElement("fakesink");
    g_object_set(sink.get(), "async", FALSE, "sync", FALSE, nullptr);
    std::vector<gst::ElementPtr> chain;
    chain.push_back(std::move(sink));
    addChain(pad, chain);
}

} // namespace discavo::mci
