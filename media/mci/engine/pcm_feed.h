#pragma once

// The PCM feed: a PcmSource (libsndfile, FluidSynth, libmpg123) rendering float samples into
// an appsrc. The appsrc's streaming thread renders and seeks the source under the feed's
// lock; the GUI thread never calls the source once the pipeline runs, and reads the copies
// taken before it started.

#include "media/mci/engine/pipeline_source.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace discavo::mci {

class PcmFeed {
public:
    // GUI thread, before the pipeline starts: `source` feeds `appsrc` from now on.
    void feed(GstElement *appsrc, std::unique_ptr<PcmSource> source);
    // Whether this pipeline is fed from a PcmSource at all.
    bool isFeeding() const { return source_ != nullptr; }
    // The source's length, copied before the pipeline started.
    std::chrono::milliseconds length() const { return length_; }
    // The device is open: from now on a failed seek is a command's, not open's.
    void markOpened() { opened_ = true; }
    // The feed ends at `stopNs` (negative: at the source's end).
    void armStop(int64_t stopNs);

private:
    static void onNeedData(GstAppSrc *src, guint length, gpointer data);
    static gboolean onSeekData(GstAppSrc *src, guint64 offset, gpointer data);
    void pushBlock(GstAppSrc *src);
    gboolean seekTo(GstAppSrc *src, guint64 offset);

    std::mutex lock_;
    std::unique_ptr<PcmSource> source_;
    int64_t frame_ = 0; // the next frame the source renders
    std::atomic<int64_t> stopFrame_{-1};
    std::atomic<bool> opened_{false};
    int sampleRate_ = 1;                 // copied before the pipeline starts
    std::chrono::milliseconds length_{}; // copied before the pipeline starts
};

} // namespace discavo::mci
