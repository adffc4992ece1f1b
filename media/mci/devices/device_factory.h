#pragma once

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/media_file.h"

#include <QString>

#include <memory>

namespace discavo::mci {

// The device type for a path, chosen by its extension ignoring case, as MCI does:
// "waveaudio" (.wav), "sequencer" (.mid .rmi), "cdaudio" (.cda), "cuesheet" (.cue: the image it
// names, through the general device), "avivideo" (.avi),
// "mpegvideo" (mpeg_extensions.h: .mpg .mpeg .dat .mp3 .mp2 .m1v ...), and "general" for every
// other extension.
std::string deviceTypeForPath(const QString &path);

// Opens `path` with the device type of its extension and waits until it is ready (within
// environment.openTimeLimit). Throws MciError on failure; nothing stays open then.
std::unique_ptr<Device> openDevice(const QString &path, const std::shared_ptr<const DeviceEnvironment> &environment);

// The same for a file already opened and looked at: every device reads it through `file`'s
// descriptor, so what plays is the file checked, even if its name is meanwhile given to
// another. `file` must outlive the open.
std::unique_ptr<Device> openDevice(const MediaFile &file, const std::string &type,
                                   const std::shared_ptr<const DeviceEnvironment> &environment);

} // namespace discavo::mci
