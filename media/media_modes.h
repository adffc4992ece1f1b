#pragma once

namespace discavo::media {

// MCI mode values minus 524.
enum class TMPModes : int {
    mpNotReady = 0,
    mpStopped = 1,
    mpPlaying = 2,
    mpRecording = 3,
    mpSeeking = 4,
    mpPaused = 5,
    mpOpen = 6,
};

enum class TMPTimeFormats : int {
    tfMilliseconds = 0,
    tfFrames = 9, // the device's own unit for video devices
};

enum class TMPDeviceTypes : int { dtAutoSelect = 0 };

} // namespace discavo::media
