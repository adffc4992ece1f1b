/*
 * Plays one medium through a GStreamer pipeline, fed either by decodebin behind a source element
 * or by a PcmSource behind an appsrc. The constructor builds the pipeline, prerolls it in PAUSED
 * and settles the length; after that the playback calls move it between PAUSED and PLAYING, with
 * seekPaused doing the flushing seeks. Streaming threads work on Shared under its mutex. The GUI
 * thread keeps the play state and learns of the end and of errors by draining the bus, which is
 * why the playback calls do that before they act.
 */
#include "media/mci/pipeline_device.h"

#include "media/mci/error_table.h"
#include "media/mci/error_trap.h"
#include "media/mci/gst_support.h"
#include "media/mci/output_stage.h"
#include "media/mci/video_window.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/pbutils/missing-plugins.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace discavo::mci {

using namespace std::chrono;

// Rounds down to whole milliseconds: 44101 frames at 44100 Hz give 1000 ms. A sample rate of 0
// counts as 1, so there is no division by zero.
std::chrono::milliseconds PcmSource::length() const
{
    return milliseconds(lengthFrames() * 1000 / std::max(1, sampleRate()));
}

namespace {

constexpr int64_t kNs = GST_SECOND;
// About 0.2 s at 44.1 kHz: every block wakes the streaming thread, and the sink's own
// buffer decides latency, so larger blocks only save work.
constexpr int64_t kPcmBlockFrames = 8192;
constexpr int kAudioQueueSeconds = 3;
constexpr int kVideoQueueMs = 200;
constexpr std::chrono::milliseconds kDurationWait{1000};

int64_t toNs(milliseconds ms) { return ms.count() * GST_MSECOND; }
// Truncates, so 1999999 ns become 1 ms. Going to milliseconds and back can therefore land just
// before the original time.
milliseconds toMs(int64_t ns) { return milliseconds(ns / GST_MSECOND); }

// A decoded frame owned by a QImage: the mapping and the sample live as long as the image.
// The mapping holds its own reference to the buffer, so the sample (which appsink reuses)
// is released at once.
struct MappedFrame {
    GstVideoFrame frame;
};

// QImage calls this when its last copy goes, on whichever thread that happens. Unmapping also
// drops the mapping's reference to the buffer.
void releaseMappedFrame(void *info)
{
    auto *mapped = static_cast<MappedFrame *>(info);
    gst_video_frame_unmap(&mapped->frame);
    delete mapped;
}

// Takes over the caller's reference to the sample on every path. The result is a null image when
// caps or buffer are missing, the caps do not describe video, or mapping fails.
QImage imageFromSample(GstSample *sample)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) {
        gst_sample_unref(sample);
        return {};
    }
    // On the heap because the mapping has to outlive this call, until releaseMappedFrame deletes
    // it.
    auto *mapped = new MappedFrame{};
    const bool ok = gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ);
    gst_sample_unref(sample);
    if (!ok) {
        delete mapped;
        return {};
    }
    // The image wraps the mapped pixels without copying them. The stride is passed along because
    // rows may be padded beyond four bytes per pixel.
    return QImage(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                  GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
                  GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                  releaseMappedFrame, mapped);
}

} // namespace

// What the streaming threads and the GUI thread share. Lives until the pipeline is gone.
struct GstPipelineDevice::Shared {
    std::mutex mutex;
    GstElement *pipeline = nullptr;
    DeviceEnvironment environment;

    // PCM source side.
    std::unique_ptr<PcmSource> pcm;
    GstElement *appsrc = nullptr;
    // The next frame to read from pcm, from which the buffer timestamps are worked out; onSeekData
    // moves it.
    int64_t pcmFrame = 0;
    // The frame at which onNeedData ends the stream early, or -1 for none. Atomic because
    // seekPaused stores it without taking the mutex.
    std::atomic<int64_t> pcmStopFrame{-1};
    std::vector<float> scratch;

    // Decoded side.
    std::atomic<bool> audioLinked{false};
    // Atomic because the GUI thread also reads it without the mutex.
    std::atomic<bool> videoLinked{false};
    // Stays 0 when the caps give no fixed frame rate; the conversions between time and frames then
    // throw.
    int fpsN = 0;
    int fpsD = 1;
    QSize naturalSize;
    VideoWindow *window = nullptr;   // outlives every streaming thread
    QImage latestFrame;              // the newest decoded frame not yet taken by the window
    bool framePosted = false;        // a hand-over to the window is queued
    // A failure met while linking a pad on a streaming thread, kept for the constructor to throw
    // after preroll.
    std::optional<MciError> linkError;

    static void onPadAdded(GstElement *, GstPad *pad, gpointer data);
    void linkPad(GstPad *pad);
    void linkAudio(GstPad *pad);
    void linkVideo(GstPad *pad, GstCaps *caps);
    void linkNothing(GstPad *pad);

    static void onNeedData(GstAppSrc *src, guint length, gpointer data);
    static gboolean onSeekData(GstAppSrc *src, guint64 offset, gpointer data);
    static GstFlowReturn onNewSample(GstAppSink *sink, gpointer data);
    static GstFlowReturn onNewPreroll(GstAppSink *sink, gpointer data);
    void handOver(GstSample *sample);
};

void GstPipelineDevice::Shared::onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    static_cast<Shared *>(data)->linkPad(pad);
}

// Gives the first raw audio pad and the first raw video pad of decodebin a branch of their own and
// sends other pads to a fakesink.
void GstPipelineDevice::Shared::linkPad(GstPad *pad)
{
    // The pad may not have negotiated yet; the query then tells what it can produce. Either call
    // returns a reference, released at the end.
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    std::lock_guard lock(mutex);
    try {
        if (g_str_has_prefix(name, "audio/x-raw") && !audioLinked)
            linkAudio(pad);
        else if (g_str_has_prefix(name, "video/x-raw") && !videoLinked)
            linkVideo(pad, caps);
        else
            linkNothing(pad);
    } catch (const MciError &error) {
        // Called from GStreamer's C code, which an exception must not unwind through, so the error
        // is stored instead.
        linkError = error;
    }
    gst_caps_unref(caps);
}

void GstPipelineDevice::Shared::linkAudio(GstPad *pad)
{
    GstElement *queue = gst::makeElement("queue");
    // Room for a few seconds of decoded audio lets the parser read on during preroll, so
    // formats whose length is estimated from their bit rate (MP3 without a header
    // frame) know it right after open.
    g_object_set(queue, "max-size-time", guint64(kAudioQueueSeconds * GST_SECOND), "max-size-buffers", 0u,
                 "max-size-bytes", 0u, nullptr);
    GstElement *output = makeAudioOutputStage(environment);
    // The bin takes over the floating references, so a failed link below needs no cleanup here:
    // the elements go with the pipeline.
    gst_bin_add_many(GST_BIN(pipeline), queue, output, nullptr);
    gst_element_link(queue, output);
    GstPad *sink = gst_element_get_static_pad(queue, "sink");
    const bool linked = gst_pad_link(pad, sink) == GST_PAD_LINK_OK;
    gst_object_unref(sink);
    // New elements start out in the NULL state while the pipeline is already on its way up. The
    // output goes first, so that the queue does not push into an element that is not running.
    gst_element_sync_state_with_parent(output);
    gst_element_sync_state_with_parent(queue);
    // Checked only after the pad reference is released and the states are set.
    if (!linked)
        throw MciError{kErrInvalidFile, {}};
    audioLinked = true;
}

void GstPipelineDevice::Shared::linkVideo(GstPad *pad, GstCaps *caps)
{
    GstVideoInfo info;
    // Caps that do not parse leave frame rate and natural size as they were, and the branch is
    // still built.
    if (gst_video_info_from_caps(&info, caps)) {
        fpsN = GST_VIDEO_INFO_FPS_N(&info);
        fpsD = std::max(1, GST_VIDEO_INFO_FPS_D(&info));
        int width = GST_VIDEO_INFO_WIDTH(&info);
        const int parN = GST_VIDEO_INFO_PAR_N(&info);
        const int parD = GST_VIDEO_INFO_PAR_D(&info);
        // Non-square pixels are corrected in the width alone: 720 pixels at 16:15 become 768, and
        // the height stays.
        if (parN > 0 && parD > 0 && parN != parD)
            width = int(int64_t(width) * parN / parD);
        naturalSize = QSize(width, GST_VIDEO_INFO_HEIGHT(&info));
    }
    // Frames stay at their natural size, converted to the raster engine's own format; the
    // window scales them while painting, so no screen-sized frame is ever made or kept.
    // A few frames of queue keep decoding apart from showing; a second of them (the
    // queue's default) would only hold up to 10 MB of pictures nobody needs yet.
    GstElement *queue = gst::makeElement("queue");
    g_object_set(queue, "max-size-time", guint64(kVideoQueueMs * GST_MSECOND), "max-size-buffers", 0u,
                 "max-size-bytes", 0u, nullptr);
    GstElement *convert = gst::makeElement("videoconvert");
    GstElement *sink = gst::makeElement("appsink");
    GstCaps *target = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr);
    // With sync on, frames come out at their presentation time. Two waiting buffers are the limit;
    // upstream then blocks rather than piling up pictures. Not keeping the last sample frees its
    // buffer sooner.
    g_object_set(sink, "caps", target, "sync", TRUE, "max-buffers", 2, "enable-last-sample", FALSE, nullptr);
    gst_caps_unref(target);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Shared::onNewSample;
    callbacks.new_preroll = &Shared::onNewPreroll;
    // The callbacks hold a plain pointer to this object, so it has to live until the streaming
    // threads have been joined.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), queue, convert, sink, nullptr);
    gst_element_link_many(queue, convert, sink, nullptr);
    GstPad *queueSink = gst_element_get_static_pad(queue, "sink");
    const bool linked = gst_pad_link(pad, queueSink) == GST_PAD_LINK_OK;
    gst_object_unref(queueSink);
    // From the sink back to the queue, so that each element finds the next one running when data
    // arrives.
    for (GstElement *e : {sink, convert, queue})
        gst_element_sync_state_with_parent(e);
    if (!linked)
        throw MciError{kErrInvalidFile, {}};
    videoLinked = true;
}

// Drains a pad nobody wants, since data pushed into an unlinked pad is an error to GStreamer. With
// async off the sink takes no part in preroll, so a sparse stream cannot hold up opening; with
// sync off it drops data at once.
void GstPipelineDevice::Shared::linkNothing(GstPad *pad)
{
    GstElement *sink = gst::makeElement("fakesink");
    g_object_set(sink, "async", FALSE, "sync", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), sink);
    GstPad *sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
    gst_element_sync_state_with_parent(sink);
}

// Runs when appsrc wants data and pushes one block or ends the stream. The length hint is ignored,
// as the block size is fixed.
void GstPipelineDevice::Shared::onNeedData(GstAppSrc *src, guint, gpointer data)
{
    auto *self = static_cast<Shared *>(data);
    std::lock_guard lock(self->mutex);
    const int channels = self->pcm->channels();
    const int rate = self->pcm->sampleRate();
    int64_t end = self->pcm->lengthFrames();
    const int64_t stop = self->pcmStopFrame.load();
    if (stop >= 0)
        end = std::min(end, stop);
    // With a stop at frame 50000 and pcmFrame at 49152, 848 frames are left instead of a full
    // block of 8192. Zero or less means the end is reached.
    const int64_t wanted = std::min<int64_t>(kPcmBlockFrames, end - self->pcmFrame);
    if (wanted <= 0) {
        gst_app_src_end_of_stream(src);
        return;
    }
    GstBuffer *buffer = gst_buffer_new_allocate(nullptr, gsize(wanted * channels * sizeof(float)), nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    int64_t got = self->pcm->read(reinterpret_cast<float *>(map.data), wanted);
    gst_buffer_unmap(buffer, &map);
    // A source that delivers nothing ends the stream here, even before its stated length.
    if (got <= 0) {
        gst_buffer_unref(buffer);
        gst_app_src_end_of_stream(src);
        return;
    }
    // After a short read the buffer is cut to the frames really delivered; the rest of it was
    // never written.
    if (got < wanted)
        gst_buffer_set_size(buffer, gsize(got * channels * sizeof(float)));
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale_int(uint64_t(self->pcmFrame), GST_SECOND, rate);
    // The difference of two scaled frame positions, not a scaled count, so each buffer ends
    // exactly where the next one starts and rounding errors do not add up.
    GST_BUFFER_DURATION(buffer) =
        gst_util_uint64_scale_int(uint64_t(self->pcmFrame + got), GST_SECOND, rate) - GST_BUFFER_PTS(buffer);
    self->pcmFrame += got;
    // Takes over the buffer, so it is not released here.
    gst_app_src_push_buffer(src, buffer);
}

// The offset is a time in nanoseconds, because appsrc runs in the time format. Rounding undoes
// truncated timestamps: frame 1 at 44100 Hz is stamped 22675 ns, which scales back to 0.99997 and
// rounds to 1 again.
gboolean GstPipelineDevice::Shared::onSeekData(GstAppSrc *, guint64 offset, gpointer data)
{
    auto *self = static_cast<Shared *>(data);
    std::lock_guard lock(self->mutex);
    const int64_t frame = std::clamp<int64_t>(
        int64_t(gst_util_uint64_scale_round(offset, uint64_t(self->pcm->sampleRate()), GST_SECOND)), 0,
        self->pcm->lengthFrames());
    // Reader and counter move together under the mutex; otherwise the next block would carry
    // timestamps of another place.
    self->pcm->seekFrame(frame);
    self->pcmFrame = frame;
    return TRUE;
}

GstFlowReturn GstPipelineDevice::Shared::onNewSample(GstAppSink *sink, gpointer data)
{
    if (GstSample *sample = gst_app_sink_pull_sample(sink))
        static_cast<Shared *>(data)->handOver(sample);
    // Reports success even if the sample made no image, so one unusable frame does not end
    // playback.
    return GST_FLOW_OK;
}

// In PAUSED a frame arrives only as preroll, so this is what shows the picture after opening, a
// seek or a step.
GstFlowReturn GstPipelineDevice::Shared::onNewPreroll(GstAppSink *sink, gpointer data)
{
    if (GstSample *sample = gst_app_sink_pull_preroll(sink))
        static_cast<Shared *>(data)->handOver(sample);
    return GST_FLOW_OK;
}

void GstPipelineDevice::Shared::handOver(GstSample *sample)
{
    // Done before taking the mutex, so mapping a frame does not hold up the other users of Shared.
    QImage image = imageFromSample(sample); // takes the sample
    if (image.isNull())
        return;
    std::lock_guard lock(mutex);
    if (!window)
        return;
    // At most one hand-over is queued to the GUI thread; it shows the newest frame, so a
    // busy GUI thread skips frames instead of piling them up.
    latestFrame = std::move(image);
    if (framePosted)
        return;
    framePosted = true;
    // The window is the context object: Qt drops the queued call if the window is destroyed first,
    // so the plain pointers in the lambda are not used after that.
    QMetaObject::invokeMethod(
        window,
        [this, w = window] {
            QImage frame;
            {
                // The lock covers only taking the frame; showing it happens outside, so painting
                // does not block the streaming threads. Clearing framePosted lets the next frame
                // queue a call again.
                std::lock_guard lock(mutex);
                frame = std::move(latestFrame);
                latestFrame = QImage();
                framePosted = false;
            }
            if (!frame.isNull())
                w->showFrame(frame);
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------

GstPipelineDevice::GstPipelineDevice(std::string deviceType, PipelineSource source,
                                     std::shared_ptr<const DeviceEnvironment> environment)
    : type_(std::move(deviceType)), environment_(std::move(environment)), shared_(std::make_shared<Shared>())
{
    assertGuiThread();
    gst::ensureInitialised();
    // A copy of its own, read by linkAudio on a streaming thread.
    shared_->environment = *environment_;
    try {
        build(source);
        waitForPreroll("open");
        std::lock_guard lock(shared_->mutex);
        if (shared_->linkError) {
            // Passed on through pendingError_ so that rethrow throws the linking error itself
            // rather than the general code.
            pendingError_ = shared_->linkError;
            rethrow(kErrInvalidFile);
        }
        if (shared_->pcm) {
            lengthNs_ = toNs(shared_->pcm->length());
        } else {
            // Preroll can succeed with nothing but fakesinks, for instance when a file holds no
            // audio or video stream.
            if (!shared_->audioLinked && !shared_->videoLinked)
                throw MciError{kErrInvalidFile, {}};
            const gint64 duration = waitForDuration();
            // A medium that reports no length in time is refused as endless, since positions are
            // clamped to the length.
            if (duration < 0)
                throw MciError{kErrEndlessStream, {}};
            lengthNs_ = duration;
            // The longer value wins: with 60 s known beforehand and 40 s from the pipeline, the
            // length is 60 s.
            if (source.knownLength && source.knownLength->count() > lengthNs_)
                lengthNs_ = source.knownLength->count();
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the pipeline is torn down
        // here.
        fail();
        throw;
    }
    playStopNs_ = lengthNs_;
    // Preroll has stopped at the start, so a first play from 0 to the end needs no seek.
    prerolledAtNs_ = 0;
    if (shared_->videoLinked)
        window_->setNaturalSize(shared_->naturalSize);
}

GstPipelineDevice::~GstPipelineDevice()
{
    fail();
}

// Takes everything down in order: the pipeline goes to NULL first, so no streaming thread is left
// when the shared pointers are cleared and the window is destroyed. Cleared handles make a second
// call harmless.
void GstPipelineDevice::fail()
{
    trap_.reset();
    if (pipeline_) {
        gst_element_set_state(pipeline_, GST_STATE_NULL); // joins every streaming thread
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
    }
    if (bus_) {
        gst_object_unref(bus_);
        bus_ = nullptr;
    }
    if (shared_) {
        std::lock_guard lock(shared_->mutex);
        shared_->window = nullptr;
        shared_->pipeline = nullptr;
    }
    window_.reset();
}

void GstPipelineDevice::assertGuiThread() const
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

void GstPipelineDevice::build(PipelineSource &source)
{
    pipeline_ = gst_pipeline_new("mci-device");
    // Turns the floating reference into one this object owns, matched by the unref in fail().
    gst_object_ref_sink(pipeline_);
    bus_ = gst_element_get_bus(pipeline_);
    trap_ = std::make_unique<ErrorTrap>(pipeline_);
    shared_->pipeline = pipeline_;

    if (source.pcm) {
        Shared &s = *shared_;
        s.pcm = std::move(source.pcm);
        s.appsrc = gst::makeElement("appsrc");
        GstAudioInfo info;
        gst_audio_info_init(&info);
        const GstAudioChannelPosition *positions = nullptr;
        std::vector<GstAudioChannelPosition> fallback;
        const int channels = s.pcm->channels();
        // One or two channels have default positions in GStreamer; more need explicit ones.
        // Without a usable layout they are marked as having no position.
        if (channels > 2) {
            fallback.resize(size_t(channels));
            const guint64 mask = gst_audio_channel_get_fallback_mask(channels);
            if (!gst_audio_channel_positions_from_mask(channels, mask, fallback.data()))
                std::fill(fallback.begin(), fallback.end(), GST_AUDIO_CHANNEL_POSITION_NONE);
            positions = fallback.data();
        }
        gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_F32, s.pcm->sampleRate(), channels, positions);
        GstCaps *caps = gst_audio_info_to_caps(&info);
        // The time format makes seek offsets arrive in nanoseconds. The queue limit is four
        // blocks, which for stereo is 8192 * 2 * 4 * 4 = 262144 bytes.
        g_object_set(s.appsrc, "caps", caps, "format", GST_FORMAT_TIME, "stream-type",
                     GST_APP_STREAM_TYPE_SEEKABLE, "is-live", FALSE, "max-bytes",
                     guint64(kPcmBlockFrames * channels * sizeof(float) * 4), nullptr);
        gst_caps_unref(caps);
        gst_app_src_set_duration(GST_APP_SRC(s.appsrc), GstClockTime(toNs(s.pcm->length())));
        GstAppSrcCallbacks callbacks{};
        callbacks.need_data = &Shared::onNeedData;
        callbacks.seek_data = &Shared::onSeekData;
        gst_app_src_set_callbacks(GST_APP_SRC(s.appsrc), &callbacks, &s, nullptr);
        GstElement *output = makeAudioOutputStage(*environment_);
        gst_bin_add_many(GST_BIN(pipeline_), s.appsrc, output, nullptr);
        if (!gst_element_link(s.appsrc, output))
            throw MciError{kErrNoAudioOutput, {}};
        // Set by hand, since without decodebin no pad is added later. Returning here also leaves a
        // PCM device without a window.
        s.audioLinked = true;
        return;
    }

    window_ = std::make_unique<VideoWindow>([this] {
        // Runs inside a Qt event handler: a failing stop only leaves the device as it was.
        try {
            if (pipeline_ && intent_ != Intent::Stopped)
                stop();
        } catch (const MciError &) {
            intent_ = Intent::Stopped;
        }
    });
    shared_->window = window_.get();
    // Once added, the element belongs to the pipeline, which also frees it if a later step throws.
    GstElement *element = source.makeElement();
    gst_bin_add(GST_BIN(pipeline_), element);
    GstElement *decode = gst::makeElement("decodebin");
    gst_bin_add(GST_BIN(pipeline_), decode);
    if (!gst_element_link(element, decode))
        throw MciError{kErrInvalidFile, {}};
    // decodebin adds its pads only after it has looked at the data, so the branches are linked
    // during preroll. The signal has to be connected before the state changes.
    g_signal_connect(decode, "pad-added", G_CALLBACK(&Shared::onPadAdded), shared_.get());
}

void GstPipelineDevice::waitForPreroll(const char *)
{
    const auto deadline = steady_clock::now() + environment_->openTimeLimit;
    asyncDone_ = false;
    pendingError_.reset();
    const GstStateChangeReturn ret = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    // No preroll means a live source, which has no fixed start or length.
    if (ret == GST_STATE_CHANGE_NO_PREROLL)
        throw MciError{kErrEndlessStream, {}};
    // A state change completed at once posts no ASYNC_DONE, so the wait below would run into its
    // deadline.
    if (ret == GST_STATE_CHANGE_SUCCESS)
        asyncDone_ = true;
    waitForAsyncDone(deadline, 50ms);
    drainBus();
}

// Handles messages until the pipeline has settled, an error is pending or the deadline passes. The
// poll limit keeps each wait short, because handleNextMessage asks the trap only when the bus
// stays silent.
void GstPipelineDevice::waitForAsyncDone(steady_clock::time_point deadline, milliseconds poll)
{
    while (!asyncDone_ && !pendingError_) {
        const auto left = deadline - steady_clock::now();
        if (left <= 0s)
            rethrow(kErrDeviceNotReady);
        const auto wait = std::min<nanoseconds>(duration_cast<nanoseconds>(left), poll);
        handleNextMessage(wait);
    }
    rethrow(kErrNone);
}

// A pending error takes precedence over the given code and is cleared first, so it is not thrown a
// second time. With kErrNone and nothing pending the call simply returns.
void GstPipelineDevice::rethrow(int32_t otherwise)
{
    if (pendingError_) {
        MciError error = std::move(*pendingError_);
        pendingError_.reset();
        throw error;
    }
    if (otherwise != kErrNone)
        throw MciError{otherwise, {}};
}

gint64 GstPipelineDevice::waitForDuration()
{
    // A length estimated from the bit rate comes a moment after preroll.
    const auto deadline = steady_clock::now() + std::min<nanoseconds>(environment_->openTimeLimit, kDurationWait);
    gint64 duration = -1;
    while (!gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &duration) || duration < 0) {
        if (steady_clock::now() >= deadline)
            return -1;
        // Serves as the pause between two queries and picks up errors, which end the wait by being
        // thrown.
        handleNextMessage(10ms);
        rethrow(kErrNone);
    }
    return duration;
}

// Takes one message from the bus or, if none comes in time, a settled error from the trap. An
// error for which forget() returns true is not handled further. The result tells whether anything
// was taken, so drainBus can loop on it.
bool GstPipelineDevice::handleNextMessage(nanoseconds wait)
{
    if (gst::MessagePtr message{gst_bus_timed_pop(bus_, GstClockTime(wait.count()))}) {
        const bool counted = GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR && trap_->forget(message.get());
        if (!counted)
            handleMessage(message.get());
        return true;
    }
    if (gst::MessagePtr dropped = trap_->takeSettledError()) {
        handleMessage(dropped.get());
        return true;
    }
    return false;
}

void GstPipelineDevice::drainBus()
{
    assertGuiThread();
    if (!bus_)
        return;
    while (handleNextMessage(0ns)) {
    }
}

void GstPipelineDevice::handleMessage(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        asyncDone_ = true;
        break;
    case GST_MESSAGE_EOS:
        // An end that arrives when already stopped changes nothing. Otherwise the position is
        // parked at the end that was asked for: playing up to 5 s leaves it at 5 s, whatever the
        // last query said.
        if (intent_ == Intent::Playing || intent_ == Intent::Paused) {
            intent_ = Intent::Stopped;
            parkedNs_ = playStopNs_;
        }
        break;
    case GST_MESSAGE_ERROR: {
        MciError error = gst::errorFromMessage(message);
        if (!missingPlugin_.empty() && (error.code == kErrMissingDecoder || error.code == kErrInvalidFile))
            error = MciError{kErrMissingDecoder, missingPlugin_}; // names what is missing
        if (intent_ == Intent::Stopped) {
            pendingError_ = error; // the wait or state change under way throws it
            break;
        }
        // Playing or paused: the device stops where it is and keeps the error as its fault.
        if (intent_ == Intent::Playing)
            parkedNs_ = std::clamp<int64_t>(queryPositionNs(), 0, lengthNs_);
        intent_ = Intent::Stopped;
        // The data in the pipeline no longer matches a known position, so the next play or seek
        // has to do a real seek.
        prerolledAtNs_ = -1;
        fault_ = error;
        gst_element_set_state(pipeline_, GST_STATE_PAUSED); // the branches that still run stop too
        break;
    }
    case GST_MESSAGE_ELEMENT:
        if (gst_is_missing_plugin_message(message)) {
            // Other streams may still play: only an error that follows makes this fatal.
            gchar *description = gst_missing_plugin_message_get_description(message);
            missingPlugin_ = description ? description : "";
            g_free(description);
        }
        break;
    default:
        break;
    }
}

// Falls back to the parked position when the pipeline cannot answer, as may happen in the middle
// of a state change.
int64_t GstPipelineDevice::queryPositionNs()
{
    gint64 position = -1;
    if (pipeline_ && gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position) && position >= 0)
        return position;
    return parkedNs_;
}

void GstPipelineDevice::setStateOrThrow(GstState state)
{
    // On failure the bus is drained for the actual reason. While stopped it becomes the pending
    // error and replaces kErrDriver; otherwise it is kept in fault_.
    if (gst_element_set_state(pipeline_, state) == GST_STATE_CHANGE_FAILURE) {
        drainBus();
        rethrow(kErrDriver);
    }
}

// Pauses, lets the pause settle, then seeks and waits for the new preroll. Callers set intent_ to
// Stopped first, so that an error on the way is thrown here instead of becoming a fault. A
// negative stopNs means no end.
void GstPipelineDevice::seekPaused(int64_t startNs, int64_t stopNs)
{
    setStateOrThrow(GST_STATE_PAUSED);
    // After a fault no data comes to complete the pause; the flushing seek restarts the flow.
    const auto settle = fault_ ? 0ns : duration_cast<nanoseconds>(environment_->openTimeLimit);
    gst_element_get_state(pipeline_, nullptr, nullptr, GstClockTime(settle.count()));
    // Takes an ASYNC_DONE left from the pause off the bus before the flag is cleared, or it would
    // pass for the end of the seek.
    drainBus();
    rethrow(kErrNone);
    asyncDone_ = false;
    // Stored before the seek, because the seek itself makes appsrc ask for data again. A stop at
    // 1500 ms and 44100 Hz is frame 66150.
    shared_->pcmStopFrame.store(
        shared_->pcm && stopNs >= 0
            ? int64_t(gst_util_uint64_scale_round(uint64_t(stopNs), uint64_t(shared_->pcm->sampleRate()), GST_SECOND))
            : -1);
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(pipeline_, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, startNs,
                          GST_SEEK_TYPE_SET, stopNs >= 0 ? stopNs : -1)) // -1 also clears an earlier end
        throw MciError{kErrOutOfRange, {}};
    waitForAsyncDone(steady_clock::now() + environment_->openTimeLimit, 20ms);
}

Mode GstPipelineDevice::mode()
{
    // Drained first, so that an end of stream still waiting on the bus already counts.
    drainBus();
    switch (intent_) {
    case Intent::Playing:
        return Mode::Playing;
    case Intent::Paused:
        return Mode::Paused;
    case Intent::Stopped:
        break;
    }
    return Mode::Stopped;
}

Device::Ms GstPipelineDevice::length()
{
    drainBus();
    return toMs(lengthNs_);
}

Device::Ms GstPipelineDevice::position()
{
    drainBus();
    // While paused or stopped the parked value is the position; the pipeline is asked only during
    // playback.
    if (intent_ != Intent::Playing)
        return toMs(parkedNs_);
    return toMs(std::clamp<int64_t>(queryPositionNs(), 0, lengthNs_));
}

void GstPipelineDevice::seek(Ms target)
{
    drainBus();
    const int64_t ns = toNs(target);
    // Compared in whole milliseconds, so the value length() returns is itself a valid target.
    if (target.count() < 0 || target > toMs(lengthNs_))
        throw MciError{kErrOutOfRange, {}};
    const bool alreadyThere = intent_ != Intent::Playing && prerolledAtNs_ == ns;
    intent_ = Intent::Stopped;
    if (alreadyThere)
        return; // prerolled right here (after open, a seek or a step): a second preroll gains nothing
    // Cleared before the seek: if it throws, no later call mistakes the old preroll for a valid
    // one.
    prerolledAtNs_ = -1;
    seekPaused(ns, -1);
    prerolledAtNs_ = ns;
    parkedNs_ = ns;
    // A seek drops the end set by an earlier play.
    playStopNs_ = lengthNs_;
}

void GstPipelineDevice::play(std::optional<Ms> from, std::optional<Ms> to)
{
    drainBus();
    const Ms length = toMs(lengthNs_);
    // All arguments are checked before anything changes, so a bad range leaves current playback
    // running.
    if ((from && (from->count() < 0 || *from > length)) || (to && (to->count() < 0 || *to > length)))
        throw MciError{kErrOutOfRange, {}};
    // Without a start, playback goes on from the live position or, when not playing, from the
    // parked one.
    const int64_t startNs = from ? toNs(*from) : (intent_ == Intent::Playing ? queryPositionNs() : parkedNs_);
    // An end at the full length counts as no end, so the stream runs to its own finish and the
    // seek can be saved.
    const int64_t stopNs = (to && *to < length) ? toNs(*to) : -1;
    if (stopNs >= 0 && stopNs < startNs)
        throw MciError{kErrOutOfRange, {}};
    if (window_ && shared_->videoLinked)
        window_->present();
    if (startNs >= (stopNs >= 0 ? stopNs : lengthNs_)) {
        // Nothing left to play: the device stays stopped where it is.
        if (intent_ != Intent::Stopped)
            stop();
        return;
    }
    intent_ = Intent::Stopped;
    // Prerolled right here with no end armed (after open, a seek or a step): no second seek.
    if (!(prerolledAtNs_ == startNs && stopNs < 0))
        seekPaused(startNs, stopNs);
    prerolledAtNs_ = -1;
    playStopNs_ = stopNs >= 0 ? stopNs : lengthNs_;
    parkedNs_ = startNs;
    // State and fault change only after the pipeline has accepted PLAYING. seekPaused still needed
    // the old fault to know not to wait for the pause.
    setStateOrThrow(GST_STATE_PLAYING);
    intent_ = Intent::Playing;
    fault_.reset();
}

// Leaves the pipeline in PAUSED rather than tearing it down, so a later play only has to seek to
// the parked position.
void GstPipelineDevice::stop()
{
    drainBus();
    if (intent_ == Intent::Stopped)
        return;
    // Read before the pause, while the pipeline still answers for running playback.
    const int64_t here = std::clamp<int64_t>(queryPositionNs(), 0, lengthNs_);
    setStateOrThrow(GST_STATE_PAUSED);
    gst_element_get_state(pipeline_, nullptr, nullptr, GstClockTime(toNs(environment_->openTimeLimit)));
    // Coming from Paused, the position parked by pause() or step() is kept.
    parkedNs_ = intent_ == Intent::Playing ? here : parkedNs_;
    intent_ = Intent::Stopped;
    drainBus();
}

void GstPipelineDevice::pause()
{
    drainBus();
    if (intent_ != Intent::Playing)
        return;
    const int64_t here = std::clamp<int64_t>(queryPositionNs(), 0, lengthNs_);
    setStateOrThrow(GST_STATE_PAUSED);
    gst_element_get_state(pipeline_, nullptr, nullptr, GstClockTime(toNs(environment_->openTimeLimit)));
    parkedNs_ = here;
    intent_ = Intent::Paused;
    drainBus();
}

// Continues without a seek, so an end set by the earlier play still applies.
void GstPipelineDevice::resume()
{
    drainBus();
    if (intent_ != Intent::Paused)
        throw MciError{kErrNotPaused, {}};
    if (window_ && shared_->videoLinked)
        window_->present();
    // Running on uses up a preroll left by step(), so a later seek there must not be skipped.
    prerolledAtNs_ = -1;
    setStateOrThrow(GST_STATE_PLAYING);
    intent_ = Intent::Playing;
    fault_.reset();
}

std::optional<MciError> GstPipelineDevice::fault()
{
    drainBus();
    // Stays set until a play, resume or step succeeds; reading it does not clear it.
    return fault_;
}

bool GstPipelineDevice::hasVideo() const
{
    return shared_->videoLinked;
}

// At 30000/1001 frames per second frame 1 starts at 33.37 ms. Its truncated time of 33 ms becomes
// 33.5 ms here, which gives 1.004 and so frame 1, not 0.
int64_t GstPipelineDevice::timeToFrame(Ms time)
{
    if (!hasVideo() || shared_->fpsN <= 0)
        throw MciError{kErrBadTimeFormat, {}};
    // The frame shown at `time`; a tiny tolerance absorbs the millisecond truncation.
    return int64_t(gst_util_uint64_scale(uint64_t(toNs(time) + GST_MSECOND / 2), uint64_t(shared_->fpsN),
                                         uint64_t(shared_->fpsD) * GST_SECOND));
}

Device::Ms GstPipelineDevice::frameToTime(int64_t frame)
{
    if (!hasVideo() || shared_->fpsN <= 0)
        throw MciError{kErrBadTimeFormat, {}};
    // Rounds up twice, to the nanosecond and then to the millisecond, so the time lies inside the
    // frame: frame 1 at 30000/1001 starts at 33366667 ns and gives 34 ms. Negative frames count as
    // 0.
    const uint64_t ns = gst_util_uint64_scale_ceil(uint64_t(std::max<int64_t>(frame, 0)),
                                                   uint64_t(shared_->fpsD) * GST_SECOND, uint64_t(shared_->fpsN));
    return std::min(toMs(int64_t(ns) + GST_MSECOND - 1), toMs(lengthNs_));
}

int64_t GstPipelineDevice::lengthInFrames()
{
    if (!hasVideo() || shared_->fpsN <= 0)
        throw MciError{kErrBadTimeFormat, {}};
    // Rounds to the nearest frame, so a length slightly short of a frame boundary does not lose
    // its last frame.
    return int64_t(gst_util_uint64_scale_round(uint64_t(lengthNs_), uint64_t(shared_->fpsN),
                                               uint64_t(shared_->fpsD) * GST_SECOND));
}

int64_t GstPipelineDevice::positionInFrames()
{
    // Capped because the two conversions round differently and could disagree near the end.
    return std::min(timeToFrame(position()), lengthInFrames());
}

void GstPipelineDevice::step(int64_t frames)
{
    drainBus();
    if (!hasVideo())
        throw MciError{kErrUnsupportedFunction, {}};
    // Steps past either end stop there: five frames back from frame 3 lead to frame 0.
    const int64_t target = std::clamp<int64_t>(positionInFrames() + frames, 0, lengthInFrames());
    const Ms time = frameToTime(target);
    // Stopped during the seek, so that errors are thrown; Paused is set once the frame is there.
    intent_ = Intent::Stopped;
    prerolledAtNs_ = -1;
    seekPaused(toNs(time), -1);
    // Remembered so that playing from here, or seeking here, needs no second preroll.
    prerolledAtNs_ = toNs(time);
    parkedNs_ = toNs(time);
    playStopNs_ = lengthNs_;
    intent_ = Intent::Paused;
    fault_.reset();
}

void GstPipelineDevice::setDisplayRect(const QRect &rect)
{
    if (!window_)
        return;
    window_->setDisplayRect(rect);
}

QRect GstPipelineDevice::displayRect() const
{
    return window_ ? window_->displayRect() : QRect();
}

QWidget *GstPipelineDevice::displayWindow() const
{
    // The window is made for every decoded source before its streams are known, so it is handed
    // out only when video was linked.
    return hasVideo() ? window_.get() : nullptr;
}

} // namespace discavo::mci
