#pragma once

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/media_file.h"

#include <QString>

#include <memory>

namespace discavo::mci {

// A cue sheet played as the disc it describes: the image it names (cue_sheet.h says how it is
// found) opened through the general device, so the image's length and every command are the
// image's. A sheet that libcue refuses is kErrInvalidFile; one whose image is not there,
// kErrFileNotFound with the name it gives as the detail.
std::unique_ptr<Device> openCueDevice(const MediaFile &sheet,
                                      const std::shared_ptr<const DeviceEnvironment> &environment);

// True when a file of this extension (lower case, no dot) is of a type GStreamer recognises
// and has a demuxer or decoder for.
bool isDecodableExtension(const QString &suffix);

} // namespace discavo::mci
