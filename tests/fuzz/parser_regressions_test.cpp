// Inputs the fuzzers found, each named for what used to go wrong.

#include "../bad_input/hostile_files.h"
#include "media/mci/device.h"
#include "media/mci/error_table.h"
#include "media/mci/formats/midi_file.h"

#include <gtest/gtest.h>

namespace discavo::mci::midi {
namespace {

int32_t errorOf(const QByteArray &bytes)
{
    try {
        parse(unwrapRmid(bytes));
        return kErrNone;
    } catch (const MciError &e) {
        return e.code;
    }
}

TEST(ParserRegressions, AnRmidChunkSizeNear4GiBNoLongerLoopsForever)
{
    EXPECT_EQ(errorOf(bad_input::rmidWithWrappingChunkSize()), kErrInvalidFile);
}

TEST(ParserRegressions, AMidiFileLastingCenturiesIsDamagedInsteadOfOverflowing)
{
    EXPECT_EQ(errorOf(bad_input::midiLastingCenturies()), kErrDamagedFile);
}

TEST(ParserRegressions, AType2FileOf65535TracksPlaysItsTracksOneAfterAnother)
{
    const Song song = parse(bad_input::midiOfManyTracks());
    EXPECT_EQ(song.trackCount, 65535);
    ASSERT_EQ(song.events.size(), 2u * 65535);
    // 96 ticks a quarter at 120 bpm: each track's note lasts one tick, 5208 us.
    EXPECT_EQ(song.events[2].timeUs, 5208);
    EXPECT_GT(song.lengthUs, song.events.back().timeUs - 1);
}

} // namespace
} // namespace discavo::mci::midi
