/*
 * Converts between times and frame numbers in integers, through GStreamer's scaling helpers, whose
 * wider intermediate product does not overflow.
 */
#include "media/mci/engine/frame_rate.h"

#include <gst/gst.h>

#include <algorithm>

namespace discavo::mci {

using namespace std::chrono;

int64_t frameAt(milliseconds time, FrameRate rate)
{
    if (!rate.known())
        return 0;
    // Negative times count as 0. At 30000/1001, 34 ms becomes 34.5 ms, or 1.03 frames, cut to
    // frame 1.
    const auto ns = uint64_t(std::max<int64_t>(time.count(), 0)) * GST_MSECOND + GST_MSECOND / 2;
    return int64_t(gst_util_uint64_scale(ns, uint64_t(rate.num), uint64_t(rate.den) * GST_SECOND));
}

milliseconds frameStart(int64_t frame, FrameRate rate, milliseconds length)
{
    if (!rate.known())
        return 0ms;
    const uint64_t ns = gst_util_uint64_scale_ceil(uint64_t(std::max<int64_t>(frame, 0)),
                                                   uint64_t(rate.den) * GST_SECOND, uint64_t(rate.num));
    // Rounded up to a whole millisecond: at 30000/1001 frame 1 starts at 33.37 ms, so 34.
    return std::min(milliseconds(int64_t((ns + GST_MSECOND - 1) / GST_MSECOND)), length);
}

int64_t framesIn(nanoseconds length, FrameRate rate)
{
    if (!rate.known())
        return 0;
    // One second at 30000/1001 holds 29.97 frames, counted as 30.
    return int64_t(gst_util_uint64_scale_round(uint64_t(std::max<int64_t>(length.count(), 0)), uint64_t(rate.num),
                                               uint64_t(rate.den) * GST_SECOND));
}

} // namespace discavo::mci
