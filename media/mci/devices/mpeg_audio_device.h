#pragma once

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/media_file.h"

#include <memory>
#include <string>

namespace discavo::mci {

// MPEG audio (.mp3, .mp2, ...) decoded by libmpg123 and played as PCM: its seeks count the
// frames, so a jump lands where it was asked for in a file of any bit rate, and its exact
// length (every frame counted) is measured beside the open. nullptr when the file is not
// named as MPEG audio or does not start as it: GStreamer's decoders then decide what it is.
std::unique_ptr<Device> openMpegAudioDevice(const MediaFile &file, const std::string &deviceType,
                                            const std::shared_ptr<const DeviceEnvironment> &environment);

} // namespace discavo::mci
