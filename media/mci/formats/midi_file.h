#pragma once

// A small Standard MIDI File reader: SMF types 0, 1 and 2, running status, SysEx, and the
// tempo map (tempo changes in any track), giving every event its time in microseconds.
// Also unwraps RIFF "RMID" files whatever chunks come before "data".

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace discavo::mci::midi {

struct Event {
    int64_t timeUs = 0;
    uint8_t status = 0; // channel message status, or 0xF0 / 0xF7 for SysEx
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    std::vector<uint8_t> sysex; // SysEx payload without the leading 0xF0
};

struct Song {
    int format = 0;
    int trackCount = 0;
    std::vector<Event> events; // sorted by time (stable: file order within a time)
    int64_t lengthUs = 0;      // time of the last event, end-of-track included
    QByteArray sequenceName;   // the first track's first track-name meta event, as its bytes
};

// The SMF bytes inside a RIFF "RMID" file; other input is returned unchanged. Throws
// MciError{kErrInvalidFile} for an RMID file without a "data" chunk.
QByteArray unwrapRmid(const QByteArray &bytes);

// Parses SMF bytes. Throws MciError{kErrInvalidFile} when the bytes are not an SMF and
// MciError{kErrDamagedFile} when a track is cut short or malformed.
Song parse(const QByteArray &bytes);

} // namespace discavo::mci::midi
