#pragma once

// Writes cue/bin disc images that libcdio opens as a drive, for tests without a CD drive.

#include <QString>

#include <chrono>
#include <vector>

namespace discavo::mci::cdtest {

inline constexpr int kSectorBytes = 2352; // one raw CD sector: 588 stereo 16-bit frames
inline constexpr int kSectorsPerSecond = 75;

struct ImageTrack {
    bool audio = true;
    int sectors = 0;
    double toneHz = 0; // audio tracks: a sine at this frequency
    std::chrono::milliseconds length() const { return std::chrono::milliseconds(sectors * 1000 / kSectorsPerSecond); }
};

// Writes <dir>/<name>.bin and <dir>/<name>.cue; returns the cue sheet's path.
QString writeCdImage(const QString &dir, const QString &name, const std::vector<ImageTrack> &tracks);

} // namespace discavo::mci::cdtest
