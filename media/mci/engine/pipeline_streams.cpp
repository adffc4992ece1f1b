#include "media/mci/engine/pipeline_streams.h"

#include "media/mci/engine/output_stage.h"
#include "media/mci/engine/picture_shape.h"
#include "media/mci/engine/subtitle_stage.h"
#include "media/mci/engine/video_window.h"
#include "media/mci/error_table.h"

#include <QDebug>
#include <QMetaObject>

#include <gst/audio/audio.h>
#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

#include <algorithm>

namespace discavo::mci {

std::chrono::milliseconds PcmSource::length() const
{
    return std::chrono::milliseconds(lengthFrames() * 1000 / std::max(1, sampleRate()));
}

namespace {

// About 0.2 s at 44.1 kHz: every block wakes the streaming thread, and the sink's own
// buffer decides latency, so larger blocks only save work.
constexpr int64_t kPcmBlockFrames = 8192;
constexpr int kAudioQueueSeconds = 3;
constexpr int kVideoQueueMs = 200;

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

PipelineStreams::Outcome PipelineStreams::outcome()
{
    Outcome got{links.audio, links.video, links.audioSilent, {}, {}};
    {
        std::lock_guard lock(links.lock);
        got.linkError = links.error;
    }
    std::lock_guard lock(frames.lock);
    got.naturalSize = frames.naturalSize;
    return got;
}

gst::ElementPtr PipelineStreams::audioOutput()
{
    std::lock_guard lock(links.lock);
    return gst::share(links.audioOutput.get());
}

FrameRate PipelineStreams::frameRate()
{
    std::lock_guard lock(links.lock);
    return links.frameRate;
}

void PipelineStreams::detach()
{
    std::unique_ptr<SubtitleLoader> loader;
    {
        std::lock_guard lock(links.lock);
        links.pipeline = nullptr;
        links.audioOutput.reset();
        loader = std::move(links.subtitleLoader);
    }
    loader.reset(); // waits for its thread, with no lock held
    if (frames.surface)
        frames.surface->detach();
    std::lock_guard lock(frames.lock);
    frames.window = nullptr;
}

void PipelineStreams::linkOutput(GstElement *output)
{
    std::lock_guard lock(links.lock);
    links.audioOutput = gst::share(output);
    links.audio = true;
}

void PipelineStreams::linkPadsOf(GstElement *decodebin)
{
    g_signal_connect(decodebin, "pad-added", G_CALLBACK(&PipelineStreams::onPadAdded), this);
}

void PipelineStreams::onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    static_cast<PipelineStreams *>(data)->linkPad(pad);
}

void PipelineStreams::linkPad(GstPad *pad)
{
    gst::CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
    const bool video = g_str_has_prefix(name, "video/x-raw");
    std::lock_guard lock(links.lock);
    if (!links.pipeline)
        return;
    try {
        if (g_str_has_prefix(name, "audio/x-raw") && !links.audio)
            linkAudio(pad);
        else if (video && !links.video)
            linkVideo(pad, caps.get());
        else
            linkNothing(pad);
    } catch (const MciError &error) {
        links.error = error;
    }
}

bool PipelineStreams::addChain(GstPad *pad, const std::vector<gst::ElementPtr> &chain)
{
    for (const gst::ElementPtr &element : chain)
        gst_bin_add(GST_BIN(links.pipeline), element.get()); // the bin takes its own reference
    bool linked = true;
    for (size_t i = 1; i < chain.size(); ++i)
        linked = gst_element_link(chain[i - 1].get(), chain[i].get()) && linked;
    gst::PadPtr sink(gst_element_get_static_pad(chain.front().get(), "sink"));
    linked = gst_pad_link(pad, sink.get()) == GST_PAD_LINK_OK && linked;
    for (auto element = chain.rbegin(); element != chain.rend(); ++element)
        gst_element_sync_state_with_parent(element->get()); // downstream first
    return linked;
}

void PipelineStreams::linkAudio(GstPad *pad)
{
    // Room for a few seconds of decoded audio lets the parser read on during preroll, so
    // formats whose length is estimated from their bit rate (MP3 without a header
    // frame) know it right after open.
    gst::ElementPtr queue = makeQueue(guint64(kAudioQueueSeconds * GST_SECOND));
    AudioOutputStage output = makeAudioOutputStage(environment);
    links.audioOutput = gst::share(output.bin.get());
    links.audioSilent = output.silent;
    std::vector<gst::ElementPtr> chain;
    chain.push_back(std::move(queue));
    chain.push_back(std::move(output.bin));
    if (!addChain(pad, chain))
        throw MciError{kErrInvalidFile, {}};
    links.audio = true;
}

void PipelineStreams::linkVideo(GstPad *pad, GstCaps *caps)
{
    GstVideoInfo info;
    QSize naturalSize;
    if (gst_video_info_from_caps(&info, caps)) {
        links.frameRate = FrameRate{GST_VIDEO_INFO_FPS_N(&info), std::max(1, GST_VIDEO_INFO_FPS_D(&info))};
        naturalSize = shapeOf(info);
        std::lock_guard lock(frames.lock);
        frames.naturalSize = naturalSize;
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
    // The overlay draws the cues once they are read, beside the picture, which never waits
    // for them.
    std::shared_ptr<SubtitleCueSlot> cues;
    if (subtitles) {
        auto slot = std::make_shared<SubtitleCueSlot>();
        if (gst::ElementPtr made = makeSubtitleOverlay(naturalSize, slot)) {
            chain.push_back(std::move(made));
            cues = std::move(slot);
        } else {
            qWarning("discavo: subtitles left out: GStreamer's textoverlay is missing");
        }
    }
    if (frames.surface) {
        for (gst::ElementPtr &element : frames.surface->makeTail([this](QSize shape) { takeShape(shape); }))
            chain.push_back(std::move(element));
    } else {
        chain.push_back(makeFrameSink());
    }
    if (!addChain(pad, chain))
        throw MciError{kErrInvalidFile, {}};
    links.video = true;
    if (cues)
        links.subtitleLoader = std::make_unique<SubtitleLoader>(std::move(subtitles), std::move(cues));
}

void PipelineStreams::takeShape(QSize shape)
{
    std::lock_guard lock(frames.lock);
    // What reaches the sink is what is shown: turned upright and with its pixel aspect ratio.
    frames.naturalSize = shape;
    if (VideoWindow *window = frames.window)
        QMetaObject::invokeMethod(
            window, [window, shape] { window->setShape(shape); }, Qt::QueuedConnection);
}

gst::ElementPtr PipelineStreams::makeFrameSink()
{
    gst::ElementPtr sink = gst::makeElement("appsink");
    const gst::CapsPtr target(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr));
    g_object_set(sink.get(), "caps", target.get(), "sync", TRUE, "max-buffers", 2, "enable-last-sample", FALSE,
                 nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &PipelineStreams::onNewSample;
    callbacks.new_preroll = &PipelineStreams::onNewPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, this, nullptr);
    return sink;
}

void PipelineStreams::linkNothing(GstPad *pad)
{
    gst::ElementPtr sink = gst::makeElement("fakesink");
    g_object_set(sink.get(), "async", FALSE, "sync", FALSE, nullptr);
    std::vector<gst::ElementPtr> chain;
    chain.push_back(std::move(sink));
    addChain(pad, chain);
}

void PipelineStreams::feed(GstElement *appsrc, std::unique_ptr<PcmSource> source)
{
    pcm.source = std::move(source);
    pcm.sampleRate = std::max(1, pcm.source->sampleRate());
    pcm.length = pcm.source->length();
    const PcmSource *producer = pcm.source.get();
    GstAudioInfo info;
    gst_audio_info_init(&info);
    const GstAudioChannelPosition *positions = nullptr;
    std::vector<GstAudioChannelPosition> fallback;
    const int channels = producer->channels();
    if (channels > 2) {
        fallback.resize(size_t(channels));
        const guint64 mask = gst_audio_channel_get_fallback_mask(channels);
        if (!gst_audio_channel_positions_from_mask(channels, mask, fallback.data()))
            std::fill(fallback.begin(), fallback.end(), GST_AUDIO_CHANNEL_POSITION_NONE);
        positions = fallback.data();
    }
    gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_F32, producer->sampleRate(), channels, positions);
    const gst::CapsPtr caps(gst_audio_info_to_caps(&info));
    g_object_set(appsrc, "caps", caps.get(), "format", GST_FORMAT_TIME, "stream-type", GST_APP_STREAM_TYPE_SEEKABLE,
                 "is-live", FALSE, "max-bytes", guint64(kPcmBlockFrames * channels * sizeof(float) * 4), nullptr);
    gst_app_src_set_duration(GST_APP_SRC(appsrc), GstClockTime(std::chrono::nanoseconds(pcm.length).count()));
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &PipelineStreams::onNeedData;
    callbacks.seek_data = &PipelineStreams::onSeekData;
    gst_app_src_set_callbacks(GST_APP_SRC(appsrc), &callbacks, this, nullptr);
}

void PipelineStreams::onNeedData(GstAppSrc *src, guint, gpointer data)
{
    Pcm &pcm = static_cast<PipelineStreams *>(data)->pcm;
    std::lock_guard lock(pcm.lock);
    PcmSource &source = *pcm.source;
    const int channels = source.channels();
    const int rate = source.sampleRate();
    int64_t end = source.lengthFrames() >= 0 ? source.lengthFrames() : INT64_MAX;
    const int64_t stop = pcm.stopFrame.load();
    if (stop >= 0)
        end = std::min(end, stop);
    const int64_t wanted = std::min<int64_t>(kPcmBlockFrames, end - pcm.frame);
    if (wanted <= 0) {
        gst_app_src_end_of_stream(src);
        return;
    }
    gst::BufferPtr buffer(gst_buffer_new_allocate(nullptr, gsize(wanted * channels * sizeof(float)), nullptr));
    GstMapInfo map;
    gst_buffer_map(buffer.get(), &map, GST_MAP_WRITE);
    const int64_t got = source.read(reinterpret_cast<float *>(map.data), wanted);
    gst_buffer_unmap(buffer.get(), &map);
    if (got <= 0) {
        gst_app_src_end_of_stream(src);
        return;
    }
    if (got < wanted)
        gst_buffer_set_size(buffer.get(), gsize(got * channels * sizeof(float)));
    GST_BUFFER_PTS(buffer.get()) = gst_util_uint64_scale_int(uint64_t(pcm.frame), GST_SECOND, rate);
    GST_BUFFER_DURATION(buffer.get()) = gst_util_uint64_scale_int(uint64_t(pcm.frame + got), GST_SECOND, rate)
                                        - GST_BUFFER_PTS(buffer.get());
    pcm.frame += got;
    gst_app_src_push_buffer(src, buffer.release()); // takes the buffer
}

gboolean PipelineStreams::onSeekData(GstAppSrc *src, guint64 offset, gpointer data)
{
    Pcm &pcm = static_cast<PipelineStreams *>(data)->pcm;
    std::lock_guard lock(pcm.lock);
    const int64_t last = pcm.source->lengthFrames() >= 0 ? pcm.source->lengthFrames() : INT64_MAX;
    const int64_t frame = std::min<int64_t>(
        int64_t(gst_util_uint64_scale_round(offset, uint64_t(pcm.source->sampleRate()), GST_SECOND)), last);
    // Already there (the first seek of a fresh source): nothing to ask of the source.
    if (frame == pcm.frame)
        return TRUE;
    if (!pcm.source->seekFrame(frame)) {
        // A seek that fails once the device is open fails the command and the flow goes on
        // from where it was. Before, it only logs and leaves the open waiting for data that
        // never comes: said as an error, the open fails at once.
        if (!pcm.opened)
            GST_ELEMENT_ERROR(src, RESOURCE, READ, ("the source cannot reach %" G_GINT64_FORMAT, frame), (nullptr));
        return FALSE;
    }
    pcm.frame = frame;
    return TRUE;
}

GstFlowReturn PipelineStreams::onNewSample(GstAppSink *sink, gpointer data)
{
    if (gst::SamplePtr sample{gst_app_sink_pull_sample(sink)})
        static_cast<PipelineStreams *>(data)->handOver(std::move(sample));
    return GST_FLOW_OK;
}

GstFlowReturn PipelineStreams::onNewPreroll(GstAppSink *sink, gpointer data)
{
    if (gst::SamplePtr sample{gst_app_sink_pull_preroll(sink)})
        static_cast<PipelineStreams *>(data)->handOver(std::move(sample));
    return GST_FLOW_OK;
}

void PipelineStreams::handOver(gst::SamplePtr sample)
{
    QSize shape;
    QImage image = imageFromSample(sample, &shape);
    sample.reset();
    if (image.isNull())
        return;
    std::lock_guard lock(frames.lock);
    // What reaches the sink is what is shown: turned upright and with its pixel aspect ratio.
    frames.naturalSize = shape;
    if (!frames.window)
        return;
    // At most one hand-over is queued to the GUI thread; it shows the newest frame, so a
    // busy GUI thread skips frames instead of piling them up.
    frames.latest = std::move(image);
    frames.latestShape = shape;
    if (frames.posted)
        return;
    frames.posted = true;
    QMetaObject::invokeMethod(
        frames.window,
        [this, w = frames.window] {
            QImage frame;
            QSize shape;
            {
                std::lock_guard lock(frames.lock);
                frame = std::move(frames.latest);
                frames.latest = QImage();
                shape = frames.latestShape;
                frames.posted = false;
            }
            if (!frame.isNull())
                w->showFrame(frame, shape);
        },
        Qt::QueuedConnection);
}

} // namespace discavo::mci
