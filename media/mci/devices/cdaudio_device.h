#pragma once

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/media_file.h"

#include <memory>

namespace discavo::mci {

// The cdaudio device: plays the track that the ".cda" stub in `file` names from the disc in
// environment->cdDrive (empty = the system's default drive), with position and length in
// the track's own time. Throws MciError: the stub's read and format errors (cda_stub.h),
// then kErrNoCdDrive, kErrNoDisc, kErrNoSuchTrack or kErrNotAudioTrack (error_table.h).
std::unique_ptr<Device> openCdAudioDevice(const MediaFile &file,
                                          const std::shared_ptr<const DeviceEnvironment> &environment);

} // namespace discavo::mci
