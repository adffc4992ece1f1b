/*
 * Streams a PcmSource's float samples into a GStreamer appsrc on demand. feed() takes over the
 * source, describes it to the appsrc and installs callbacks, through which the appsrc asks for
 * blocks and for seeks. pushBlock() and seekTo() share the source and frame_, the next frame to be
 * read, under lock_. The stop place is kept apart as a frame number that pushBlock() loads anew
 * for each block. Positions come in as nanoseconds, are counted in frames and go out again as
 * nanosecond timestamps.
 */
#include "media/mci/engine/pcm_feed.h"

#include "media/mci/engine/gst_support.h"

#include <gst/audio/audio.h>

#include <algorithm>
#include <vector>

namespace discavo::mci {

std::chrono::milliseconds PcmSource::length() const
{
    // Multiplying first keeps the milliseconds: 66150 frames at 44100 Hz give 1500, not a whole
    // second. The lower bound of 1 avoids a division by zero.
    return std::chrono::milliseconds(lengthFrames() * 1000 / std::max(1, sampleRate()));
}

namespace {

// About 0.2 s at 44.1 kHz: every block wakes the streaming thread, and the sink's own
// buffer decides latency, so larger blocks only save work.
constexpr int64_t kPcmBlockFrames = 8192;

gst::CapsPtr capsOf(const PcmSource &source)
{
    GstAudioInfo info;
    gst_audio_info_init(&info);
    const GstAudioChannelPosition *positions = nullptr;
    std::vector<GstAudioChannelPosition> fallback;
    const int channels = source.channels();
    // Mono and stereo get GStreamer's default positions from a null pointer; more channels need a
    // layout spelled out, or NONE throughout where no mask fits.
    if (channels > 2) {
        fallback.resize(size_t(channels));
        const guint64 mask = gst_audio_channel_get_fallback_mask(channels);
        if (!gst_audio_channel_positions_from_mask(channels, mask, fallback.data()))
            std::fill(fallback.begin(), fallback.end(), GST_AUDIO_CHANNEL_POSITION_NONE);
        positions = fallback.data();
    }
    gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_F32, source.sampleRate(), channels, positions);
    return gst::CapsPtr(gst_audio_info_to_caps(&info));
}

} // namespace

void PcmFeed::feed(GstElement *appsrc, std::unique_ptr<PcmSource> source)
{
    source_ = std::move(source);
    sampleRate_ = std::max(1, source_->sampleRate());
    length_ = source_->length();
    const int channels = source_->channels();
    const gst::CapsPtr caps = capsOf(*source_);
    // Time format makes seek offsets arrive in nanoseconds. The queue limit is four blocks: in
    // stereo 8192 * 2 * 4 bytes * 4 = 262144.
    g_object_set(appsrc, "caps", caps.get(), "format", GST_FORMAT_TIME, "stream-type", GST_APP_STREAM_TYPE_SEEKABLE,
                 "is-live", FALSE, "max-bytes", guint64(kPcmBlockFrames * channels * sizeof(float) * 4), nullptr);
    gst_app_src_set_duration(GST_APP_SRC(appsrc), GstClockTime(std::chrono::nanoseconds(length_).count()));
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &PcmFeed::onNeedData;
    callbacks.seek_data = &PcmFeed::onSeekData;
    // The callbacks get a bare `this` and use source_ unchecked, so source_ is set first and this
    // object must outlive their use.
    gst_app_src_set_callbacks(GST_APP_SRC(appsrc), &callbacks, this, nullptr);
}

// A negative place, or no source yet, means no stop. 1.5 s at 44100 Hz becomes frame 66150,
// rounded as in seekTo(), so both agree on a place. Blocks already pushed are not shortened.
void PcmFeed::armStop(int64_t stopNs)
{
    stopFrame_.store(source_ && stopNs >= 0
                         ? int64_t(gst_util_uint64_scale_round(uint64_t(stopNs), uint64_t(sampleRate_), GST_SECOND))
                         : -1);
}

void PcmFeed::onNeedData(GstAppSrc *src, guint, gpointer data) { static_cast<PcmFeed *>(data)->pushBlock(src); }

gboolean PcmFeed::onSeekData(GstAppSrc *src, guint64 offset, gpointer data)
{
    return static_cast<PcmFeed *>(data)->seekTo(src, offset);
}

void PcmFeed::pushBlock(GstAppSrc *src)
{
    std::lock_guard lock(lock_);
    PcmSource &source = *source_;
    const int channels = source.channels();
    const int rate = source.sampleRate();
    int64_t end = source.lengthFrames() >= 0 ? source.lengthFrames() : INT64_MAX;
    const int64_t stop = stopFrame_.load();
    if (stop >= 0)
        end = std::min(end, stop);
    // With 20000 frames the blocks are 8192, 8192 and 3616, then 0 ends the stream; a stop behind
    // frame_ gives a negative count and ends it too.
    const int64_t wanted = std::min<int64_t>(kPcmBlockFrames, end - frame_);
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
    GST_BUFFER_PTS(buffer.get()) = gst_util_uint64_scale_int(uint64_t(frame_), GST_SECOND, rate);
    // Taken as the difference of two scaled positions, so each block ends exactly where the next
    // begins and rounding never adds up.
    GST_BUFFER_DURATION(buffer.get()) = gst_util_uint64_scale_int(uint64_t(frame_ + got), GST_SECOND, rate)
                                        - GST_BUFFER_PTS(buffer.get());
    frame_ += got;
    gst_app_src_push_buffer(src, buffer.release()); // takes the buffer
}

gboolean PcmFeed::seekTo(GstAppSrc *src, guint64 offset)
{
    std::lock_guard lock(lock_);
    const int64_t last = source_->lengthFrames() >= 0 ? source_->lengthFrames() : INT64_MAX;
    const int64_t frame = std::min<int64_t>(
        int64_t(gst_util_uint64_scale_round(offset, uint64_t(source_->sampleRate()), GST_SECOND)), last);
    // Already there (the first seek of a fresh source): nothing to ask of the source.
    if (frame == frame_)
        return TRUE;
    if (!source_->seekFrame(frame)) {
        // A seek that fails once the device is open fails the command and the flow goes on
        // from where it was. Before, it only logs and leaves the open waiting for data that
        // never comes: said as an error, the open fails at once.
        if (!opened_)
            GST_ELEMENT_ERROR(src, RESOURCE, READ, ("the source cannot reach %" G_GINT64_FORMAT, frame), (nullptr));
        return FALSE;
    }
    // Set only once the source has moved, so a refused seek leaves the count unchanged.
    frame_ = frame;
    return TRUE;
}

} // namespace discavo::mci
