/*
 * Feeds MIDI songs built in memory to the parser and checks the times, sequence name and error
 * codes that come back. Bytes that may carry an RMID wrapper go through unwrapRmid before parse,
 * which takes the bare song. Times are in whole microseconds, so they are compared exactly.
 */
#include "media/mci/device.h"
#include "media/mci/error_table.h"
#include "media/mci/formats/midi_file.h"
#include "media_fixtures.h"

#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

using mci::MciError;

TEST(MidiFile, Type0LengthFollowsItsTempo)
{
    const mci::midi::Song song = mci::midi::parse(midiType0Song());
    EXPECT_EQ(song.lengthUs, 2'400'000);
    EXPECT_EQ(song.events.back().timeUs, 2'400'000);
}

TEST(MidiFile, TempoChangesInAnotherTrackTimeTheNotes)
{
    const mci::midi::Song song = mci::midi::parse(midiType1TempoSong());
    EXPECT_EQ(song.lengthUs, 3'000'000);
    // The fifth note starts after 4 quarters at 120 bpm, the sixth 0.25 s later at 240 bpm.
    std::vector<int64_t> noteOns;
    // The mask drops the channel from the status byte. A note-on with velocity 0 is a note-off in
    // MIDI, so it must not count as a start.
    for (const auto &e : song.events)
        if ((e.status & 0xF0) == 0x90 && e.data2 > 0)
            noteOns.push_back(e.timeUs);
    // Stops the test here on a wrong count, since the indexing below would otherwise run past the
    // end.
    ASSERT_EQ(noteOns.size(), 8u);
    EXPECT_EQ(noteOns[4], 2'000'000);
    EXPECT_EQ(noteOns[5], 2'250'000);
}

TEST(MidiFile, Type2TracksPlayOneAfterAnother)
{
    const QByteArray a = midiTrack({0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0}); // 96 ticks
    const QByteArray b = midiTrack({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, // 1 s per quarter
                                    0x00, 0x90, 62, 100, 0x60, 0x80, 62, 0});
    // Track a sets no tempo, so MIDI's default of 500000 us per quarter applies: 96 ticks at 96
    // per quarter last 0.5 s. The tempo in b must not reach back into a.
    const mci::midi::Song song = mci::midi::parse(midiFile(2, 96, {a, b}));
    EXPECT_EQ(song.lengthUs, 500'000 + 1'000'000);
}

TEST(MidiFile, RmidIsUnwrappedWhateverChunkComesFirst)
{
    const QByteArray smf = midiType0Song();
    EXPECT_EQ(mci::midi::unwrapRmid(rmidWrap(smf)), smf);
    EXPECT_EQ(mci::midi::unwrapRmid(smf), smf);
}

TEST(MidiFile, BadInputIsRefusedWithItsErrorNumber)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        int32_t code;
    };
    QByteArray cut = midiType0Song();
    cut.chop(12);
    const std::vector<Case> cases{
        {"not midi", QByteArray("ID3\x03 plenty of mp3 bytes here"), mci::kErrInvalidFile},
        {"empty", QByteArray(), mci::kErrInvalidFile},
        {"cut short", cut, mci::kErrDamagedFile},
        {"rmid without data", QByteArray("RIFF\x04\0\0\0RMID", 12), mci::kErrInvalidFile},
    };
    for (const Case &c : cases) {
        try {
            mci::midi::parse(mci::midi::unwrapRmid(c.bytes));
            // Reached only when neither call threw.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const MciError &e) {
            EXPECT_EQ(e.code, c.code) << c.what;
        }
    }
}

// The sequence name is the first track's first track name, as its bytes; names of later
// tracks (instruments) are not it.
TEST(MidiFile, TheSequenceNameIsTheFirstTracksName)
{
    const QByteArray gbk("\xdc\xd4\xc0\xf2\xbb\xa8"); // "茉莉花"
    const auto named = [](const QByteArray &name) {
        // The length is written as one byte, which holds for names under 128 bytes; MIDI lengths
        // continue into further bytes from there.
        std::vector<uint8_t> events{0x00, 0xFF, 0x03, uint8_t(name.size())};
        for (const char c : name)
            events.push_back(uint8_t(c));
        return midiTrack(events);
    };
    EXPECT_EQ(mci::midi::parse(midiFile(1, 480, {named(gbk), named("Piano")})).sequenceName, gbk);
    EXPECT_EQ(mci::midi::parse(midiFile(1, 480, {midiTrack({}), named("Piano")})).sequenceName, QByteArray());
    EXPECT_EQ(mci::midi::parse(mci::midi::unwrapRmid(rmidWrap(midiFile(0, 480, {named(gbk)})))).sequenceName, gbk);
}

} // namespace
} // namespace discavo::media::test
