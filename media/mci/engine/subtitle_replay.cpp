#include "media/mci/engine/subtitle_replay.h"

#include "media/mci/engine/gst_support.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace discavo::mci {

namespace {

// Text cues take bytes; pictures (VobSub) some kilobytes each: a film's worth of either fits.
constexpr gsize kMemoryLimit = gsize{32} * 1024 * 1024;
// A cue without a length is taken to last this long, as the overlays take it.
constexpr GstClockTime kDefaultCueLength = 5 * GST_SECOND;
// The longest a picture waits for the cues to be sent again: a track that gets no segment
// after a flush never holds the picture up for longer.
constexpr std::chrono::milliseconds kReplayWait{250};

struct CueMemory {
    std::mutex lock; // buffers come on the track's streaming thread, flushes on the seeking one
    std::multimap<GstClockTime, gst::BufferPtr> cues; // by start
    gsize bytes = 0;
    bool flushed = false; // a flushing seek came: the next segment is followed by a replay
    // Each flushing seek flushes the track and the picture once, in either order: the picture's
    // first frame after its n-th flush waits for the track's n-th replay.
    std::condition_variable replayed;
    uint64_t trackReplays = 0;
    uint64_t pictureFlushes = 0;
    bool pictureAwaits = false;   // its first frame since the last flush has not passed yet
    bool pictureFlushing = false; // a flush runs: nothing waits

    void keep(GstBuffer *buffer)
    {
        const GstClockTime start = GST_BUFFER_PTS(buffer);
        const gsize size = gst_buffer_get_size(buffer);
        if (!GST_CLOCK_TIME_IS_VALID(start) || bytes + size > kMemoryLimit)
            return;
        const auto [from, to] = cues.equal_range(start);
        for (auto it = from; it != to; ++it) {
            GstMapInfo map;
            if (gst_buffer_get_size(it->second.get()) != size || !gst_buffer_map(buffer, &map, GST_MAP_READ))
                continue;
            const bool same = gst_buffer_memcmp(it->second.get(), 0, map.data, map.size) == 0;
            gst_buffer_unmap(buffer, &map);
            if (same)
                return; // the demuxer sent it again
        }
        cues.emplace(start, gst::BufferPtr(gst_buffer_ref(buffer)));
        bytes += size;
    }

    // The cues showing at `time`, in the order they started.
    std::vector<gst::BufferPtr> dueAt(GstClockTime time)
    {
        std::vector<gst::BufferPtr> due;
        for (auto it = cues.begin(); it != cues.end() && it->first < time; ++it) {
            GstBuffer *cue = it->second.get();
            const GstClockTime length = GST_BUFFER_DURATION_IS_VALID(cue) ? GST_BUFFER_DURATION(cue)
                                                                          : kDefaultCueLength;
            if (it->first + length > time)
                due.emplace_back(gst_buffer_ref(cue));
        }
        return due;
    }
};

// A DVD subpicture cannot start before its segment: dvdspu drops it. So it is sent again as
// starting at `time`, with the delays of its control sequences (in 1024/90000 s, counted from
// its start) shortened by as much, so it still ends when it did.
gst::BufferPtr retimedSubpicture(GstBuffer *cue, GstClockTime time)
{
    const GstClockTime shift = time - GST_BUFFER_PTS(cue);
    const guint64 ticks = gst_util_uint64_scale(shift, 90000, GST_SECOND * 1024);
    gst::BufferPtr copy(gst_buffer_copy_deep(cue));
    GstMapInfo map;
    if (!gst_buffer_map(copy.get(), &map, GST_MAP_READWRITE))
        return nullptr;
    auto at = [&](gsize offset) { return guint(map.data[offset] << 8 | map.data[offset + 1]); };
    const gsize size = map.size >= 4 ? std::min<gsize>(map.size, at(0)) : 0;
    gsize sequence = size ? at(2) : 0;
    for (int i = 0; i < 64 && sequence + 4 <= size; ++i) { // a chain of sequences, the last its own next
        const guint delay = at(sequence) > ticks ? guint(at(sequence) - ticks) : 0;
        map.data[sequence] = guint8(delay >> 8);
        map.data[sequence + 1] = guint8(delay & 0xFF);
        const gsize next = at(sequence + 2);
        if (next <= sequence)
            break;
        sequence = next;
    }
    gst_buffer_unmap(copy.get(), &map);
    GST_BUFFER_PTS(copy.get()) = time;
    if (GST_BUFFER_DURATION_IS_VALID(cue))
        GST_BUFFER_DURATION(copy.get()) = GST_BUFFER_DURATION(cue) - shift;
    return copy;
}

bool isSubpicture(GstPad *pad)
{
    const gst::CapsPtr caps(gst_pad_get_current_caps(pad));
    return caps && gst_structure_has_name(gst_caps_get_structure(caps.get(), 0), "subpicture/x-dvd");
}

// Hands the segment to the overlay, then the cues due at its start; the segment then goes on
// its way as usual and comes once more, unchanged. (Pushed from here, inside the probe of the
// very event, the pad would not send it first.)
void replayBehind(GstPad *pad, GstEvent *segmentEvent, CueMemory &memory)
{
    const GstSegment *segment = nullptr;
    gst_event_parse_segment(segmentEvent, &segment);
    std::vector<gst::BufferPtr> due;
    {
        const std::lock_guard guard(memory.lock);
        memory.flushed = false;
        if (segment->format == GST_FORMAT_TIME)
            due = memory.dueAt(segment->start);
    }
    const gst::PadPtr peer(gst_pad_get_peer(pad));
    if (!due.empty() && peer) {
        if (isSubpicture(pad))
            for (gst::BufferPtr &cue : due)
                cue = retimedSubpicture(cue.get(), segment->start);
        gst_pad_send_event(peer.get(), gst_event_ref(segmentEvent));
        for (gst::BufferPtr &cue : due)
            if (cue)
                gst_pad_chain(peer.get(), cue.release()); // takes it
    }
    const std::lock_guard guard(memory.lock);
    ++memory.trackReplays;
    memory.replayed.notify_all();
}

// On the overlay's picture input: the first frame after a flush waits for the track's replay.
GstPadProbeReturn holdFirstFrame(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    auto &memory = *static_cast<std::shared_ptr<CueMemory> *>(data)->get();
    std::unique_lock guard(memory.lock);
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        if (memory.pictureAwaits)
            memory.replayed.wait_for(guard, kReplayWait, [&memory] {
                return memory.pictureFlushing || memory.trackReplays >= memory.pictureFlushes;
            });
        memory.pictureAwaits = false;
        return GST_PAD_PROBE_OK;
    }
    const GstEventType type = GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info));
    if (type == GST_EVENT_FLUSH_START) {
        memory.pictureFlushing = true;
        memory.replayed.notify_all();
    } else if (type == GST_EVENT_FLUSH_STOP) {
        memory.pictureFlushing = false;
        memory.pictureAwaits = true;
        ++memory.pictureFlushes;
    }
    return GST_PAD_PROBE_OK;
}

void forgetShared(gpointer data) { delete static_cast<std::shared_ptr<CueMemory> *>(data); }

GstPadProbeReturn watchCues(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto &memory = *static_cast<std::shared_ptr<CueMemory> *>(data)->get();
    if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
        const std::lock_guard guard(memory.lock);
        memory.keep(GST_PAD_PROBE_INFO_BUFFER(info));
        return GST_PAD_PROBE_OK;
    }
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        const std::lock_guard guard(memory.lock);
        memory.flushed = true;
        return GST_PAD_PROBE_OK;
    }
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
        return GST_PAD_PROBE_OK;
    bool flushed = false;
    {
        const std::lock_guard guard(memory.lock);
        flushed = memory.flushed;
    }
    if (flushed)
        replayBehind(pad, event, memory);
    return GST_PAD_PROBE_OK;
}

} // namespace

void replayCuesAfterSeeks(GstPad *pad, GstPad *overlayVideo)
{
    const auto memory = std::make_shared<CueMemory>(); // the two probes share it
    gst_pad_add_probe(pad,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM
                                      | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      &watchCues, new std::shared_ptr<CueMemory>(memory), &forgetShared);
    gst_pad_add_probe(overlayVideo, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      &holdFirstFrame, new std::shared_ptr<CueMemory>(memory), &forgetShared);
}

} // namespace discavo::mci
