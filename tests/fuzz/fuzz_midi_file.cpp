/*
 * Unwraps and parses arbitrary bytes as a MIDI song, then checks event order, total length and
 * name size. Input may also be rejected, but only by throwing one of two file errors.
 */
#include "fuzz_targets.h"

#include "media/mci/device.h"
#include "media/mci/error_table.h"
#include "media/mci/formats/midi_file.h"

namespace discavo::fuzz {

int midiFile(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const mci::midi::Song song = mci::midi::parse(mci::midi::unwrapRmid(bytes));
        // Starting at 0 makes a negative time on the first event fail too.
        int64_t last = 0;
        for (const mci::midi::Event &e : song.events) {
            require(e.timeUs >= last, "events sorted by time, none before the start");
            last = e.timeUs;
        }
        require(song.lengthUs >= last, "the length reaches the last event");
        require(song.sequenceName.size() <= bytes.size(), "the sequence name is within the file");
    } catch (const mci::MciError &e) {
        require(e.code == mci::kErrInvalidFile || e.code == mci::kErrDamagedFile, "only file errors");
    }
    return 0;
}

} // namespace discavo::fuzz
