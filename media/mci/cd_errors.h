#pragma once

// Error numbers of the CD audio device and of the command strings, beyond error_table.h.
// Numbers with an MCI counterpart keep MCI's value; the others sit in a block of our own.

#include <QString>

#include <cstdint>

namespace discavo::mci {

inline constexpr int32_t kErrUnrecognizedKeyword = 259;  // a word the command does not take
inline constexpr int32_t kErrUnrecognizedCommand = 261;  // the first word names no command
inline constexpr int32_t kErrDuplicateAlias = 289;       // the alias is already open

inline constexpr int32_t kErrNoCdDrive = 620;            // no CD drive, or the named one is missing
inline constexpr int32_t kErrNoDisc = 621;               // the drive holds no readable disc
inline constexpr int32_t kErrNoSuchTrack = 622;          // the disc has no track of that number
inline constexpr int32_t kErrNotAudioTrack = 623;        // the track holds data, not sound
inline constexpr int32_t kErrTrayFailed = 624;           // the tray would not move

// The text for a number of this file, else errorText(code) of error_table.h.
QString cdErrorText(int32_t code);

} // namespace discavo::mci
