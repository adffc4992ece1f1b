/*
 * Checks the conversions between milliseconds and frame numbers at rates held as fractions, so
 * that 30000/1001 stays exact. Tables fix the edges of each conversion, and the last test joins
 * the two directions by sending frames through their start times and back.
 */
#include "media/mci/engine/frame_rate.h"

#include <gtest/gtest.h>

namespace discavo::mci {
namespace {

using namespace std::chrono_literals;

const FrameRate kPal{25, 1};
const FrameRate kNtsc{30000, 1001};
const FrameRate kFilm{24000, 1001};
// A numerator of 0 leaves no frame duration to divide by; the conversions must answer 0.
const FrameRate kUnknown{0, 1};

TEST(FrameRate, TheFrameShownAtATime)
{
    // At 24000/1001, frame 1 starts at 41.71 ms: 41 still reads as frame 0, though 33 ms is near
    // enough to 33.37.
    const struct {
        FrameRate rate;
        std::chrono::milliseconds time;
        int64_t frame;
    } cases[] = {
        {kPal, 0ms, 0},      {kPal, 39ms, 0},  {kPal, 40ms, 1},  {kPal, 1000ms, 25}, {kNtsc, 32ms, 0},
        {kNtsc, 33ms, 1}, // frame 1 starts at 33.37 ms, read back truncated
        {kNtsc, 1001ms, 30}, {kFilm, 41ms, 0}, {kFilm, 42ms, 1}, {kPal, -5ms, 0},    {kUnknown, 500ms, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(frameAt(c.time, c.rate), c.frame) << c.rate.num << '/' << c.rate.den << " at " << c.time.count();
}

TEST(FrameRate, TheFirstMillisecondOfAFrameNeverPassesTheLength)
{
    // Starts round up, 33.37 to 34, and stay between 0 and the length: frame 100 at 25 a second
    // would start at 4000 ms but gives 2000.
    const struct {
        FrameRate rate;
        int64_t frame;
        std::chrono::milliseconds length;
        std::chrono::milliseconds start;
    } cases[] = {
        {kPal, 0, 2000ms, 0ms},      {kPal, 1, 2000ms, 40ms}, {kNtsc, 1, 2000ms, 34ms},   {kFilm, 1, 2000ms, 42ms},
        {kPal, 100, 2000ms, 2000ms}, {kPal, -3, 2000ms, 0ms}, {kUnknown, 7, 2000ms, 0ms},
    };
    for (const auto &c : cases)
        EXPECT_EQ(frameStart(c.frame, c.rate, c.length), c.start)
            << c.rate.num << '/' << c.rate.den << " frame " << c.frame;
}

TEST(FrameRate, FramesInALengthRoundToTheNearest)
{
    EXPECT_EQ(framesIn(2s, kPal), 50);
    EXPECT_EQ(framesIn(10s, kNtsc), 300); // 299.7
    EXPECT_EQ(framesIn(1s, kFilm), 24);   // 23.976
    // A quarter of a frame rounds down to none.
    EXPECT_EQ(framesIn(10ms, kPal), 0);
    EXPECT_EQ(framesIn(2s, kUnknown), 0);
}

// Stepping walks frames through their start times: every frame must come back as itself.
TEST(FrameRate, EveryFrameStartReadsBackAsThatFrame)
{
    for (const FrameRate rate : {kPal, kNtsc, kFilm, FrameRate{15, 1}, FrameRate{60000, 1001}, FrameRate{1, 1}}) {
        // Ten hours keeps the length from capping a start: the latest is 1999 s, at one frame a
        // second.
        for (int64_t frame = 0; frame < 2000; ++frame)
            ASSERT_EQ(frameAt(frameStart(frame, rate, 10h), rate), frame) << rate.num << '/' << rate.den;
    }
}

} // namespace
} // namespace discavo::mci
