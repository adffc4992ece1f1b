#pragma once

// Finding a track on the disc in a CD drive (or in a cue/bin image that libcdio opens as one).

#include <string>

namespace discavo::mci {

struct CdTrackLocation {
    std::string drive;  // the drive or image to read, never empty
    int audioIndex = 0; // 1-based among the disc's audio tracks, as cdiocddasrc counts them
};

// Checks that `drive` (empty = the system's default drive) holds a disc with audio track
// `track`. Throws MciError: kErrNoCdDrive, kErrNoDisc, kErrNoSuchTrack, kErrNotAudioTrack.
CdTrackLocation locateCdTrack(const std::string &drive, int track);

} // namespace discavo::mci
