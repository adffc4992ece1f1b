/*
 * Finds an audio track on a disc and works out its number among the audio tracks. The checks run
 * from drive to library to disc to track, each relying on the ones before it, and the first that
 * fails throws its own error.
 */
#include "media/mci/cd/cd_disc.h"

#include "media/mci/cd/cdio_handles.h"
#include "media/mci/device.h"
#include "media/mci/error_table.h"

#include <filesystem>
#include <system_error>

namespace discavo::mci {

namespace {

// Call only after CdioLibrary::get() has returned non-null, as the pointer is used unchecked.
bool isAudio(CdIo_t *cdio, int track)
{
    return CdioLibrary::get()->get_track_format(cdio, static_cast<track_t>(track)) == TRACK_FORMAT_AUDIO;
}

} // namespace

CdTrackLocation locateCdTrack(const std::string &drive, int track)
{
    CdTrackLocation location{drive.empty() ? defaultCdDrive() : drive, 0};
    std::error_code ignored;
    if (location.drive.empty() || !std::filesystem::exists(location.drive, ignored))
        throw MciError{kErrNoCdDrive, location.drive};

    const CdioLibrary *found = CdioLibrary::get();
    if (!found)
        throw MciError{kErrNoCdDrive, location.drive};
    const CdioLibrary &library = *found;
    const CdioHandle cdio(library.open(location.drive.c_str(), DRIVER_UNKNOWN));
    constexpr int kInvalid = CDIO_INVALID_TRACK;
    // A failed open leaves a null handle, which is turned into an invalid track number and so
    // reported as a missing disc.
    const int first = cdio ? library.get_first_track_num(cdio.get()) : kInvalid;
    const int count = cdio ? library.get_num_tracks(cdio.get()) : kInvalid;
    if (first == kInvalid || count == kInvalid || count == 0)
        throw MciError{kErrNoDisc, location.drive};
    // Numbering need not start at 1: with first 3 and count 5, tracks 3 to 7 are accepted.
    if (track < first || track >= first + count)
        throw MciError{kErrNoSuchTrack, std::to_string(track)};
    if (!isAudio(cdio.get(), track))
        throw MciError{kErrNotAudioTrack, std::to_string(track)};

    // cdiocddasrc numbers only the audio tracks: on a disc that starts with data, disc
    // track 2 is its track 1.
    for (int t = first; t <= track; ++t)
        location.audioIndex += isAudio(cdio.get(), t) ? 1 : 0;
    return location;
}

} // namespace discavo::mci
