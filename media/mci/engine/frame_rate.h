#pragma once

// Frame counting of a video device: pure arithmetic on its frame rate.

#include <chrono>
#include <cstdint>

namespace discavo::mci {

// Frames per second as a fraction; a rate is known only with both parts above zero.
struct FrameRate {
    int num = 0;
    int den = 1;
    bool known() const { return num > 0 && den > 0; }
};

// The frame shown at `time` (from 0). Half a millisecond of tolerance absorbs the
// truncation of frameStart, so frameAt(frameStart(f)) == f at every rate.
int64_t frameAt(std::chrono::milliseconds time, FrameRate rate);

// The first whole millisecond at which `frame` shows, never past `length`.
std::chrono::milliseconds frameStart(int64_t frame, FrameRate rate, std::chrono::milliseconds length);

// How many frames fill `length`, rounded to the nearest.
int64_t framesIn(std::chrono::nanoseconds length, FrameRate rate);

} // namespace discavo::mci
