#pragma once

// Our own error numbers of the device layer and their Chinese texts. Numbers that have an
// MCI counterpart keep MCI's value, so they read the same as the original player's codes.

#include <QString>

#include <cstdint>

namespace discavo::mci {

inline constexpr int32_t kErrNone = 0;
inline constexpr int32_t kErrInvalidDevice = 257; // no device with that id
inline constexpr int32_t kErrHardware = 262;      // the output device failed
inline constexpr int32_t kErrOutOfMemory = 264;
inline constexpr int32_t kErrDeviceBusy = 265;          // the device is already in use
inline constexpr int32_t kErrCannotLoadDriver = 266;    // a library or engine did not start
inline constexpr int32_t kErrUnsupportedFunction = 274; // the device cannot do this
inline constexpr int32_t kErrFileNotFound = 275;
inline constexpr int32_t kErrDeviceNotReady = 276; // open timed out / never prerolled
inline constexpr int32_t kErrInternal = 277;
inline constexpr int32_t kErrDriver = 278;              // the engine reported an error
inline constexpr int32_t kErrExtensionNotFound = 281;   // no device type for the extension
inline constexpr int32_t kErrOutOfRange = 282;          // seek or bound outside the medium
inline constexpr int32_t kErrUnrecognizedKeyword = 259; // a word the command does not take
inline constexpr int32_t kErrUnrecognizedCommand = 261; // the first word names no command
inline constexpr int32_t kErrDuplicateAlias = 289;      // the alias is already open
inline constexpr int32_t kErrBadTimeFormat = 293;
inline constexpr int32_t kErrInvalidFile = 296;  // unknown or unsupported format
inline constexpr int32_t kErrNotPaused = 302;    // resume refused: not paused
inline constexpr int32_t kErrFileRead = 348;     // unreadable file
inline constexpr int32_t kErrNoOpenDevice = 263; // no device open

// Numbers of our own, beyond MCI's range.
inline constexpr int32_t kErrDamagedFile = 600;      // the format is known, the data broken
inline constexpr int32_t kErrMissingDecoder = 601;   // detail names the missing plugin
inline constexpr int32_t kErrMissingSoundFont = 602; // detail names the soundfont path
inline constexpr int32_t kErrNotAFile = 603;         // a folder, FIFO or device node
inline constexpr int32_t kErrEndlessStream = 604;    // no length: never ends
inline constexpr int32_t kErrNoAudioOutput = 605;    // not even a fake sink could start

// The CD audio device and the tray.
inline constexpr int32_t kErrNoCdDrive = 620;     // no CD drive, or the named one is missing
inline constexpr int32_t kErrNoDisc = 621;        // the drive holds no readable disc
inline constexpr int32_t kErrNoSuchTrack = 622;   // the disc has no track of that number
inline constexpr int32_t kErrNotAudioTrack = 623; // the track holds data, not sound
inline constexpr int32_t kErrTrayFailed = 624;    // the tray would not move

// The text for an error number; "未知的错误代号" for a number without text (and for 0).
QString errorText(int32_t code);

} // namespace discavo::mci
