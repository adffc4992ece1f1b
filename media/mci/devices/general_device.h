#pragma once

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/media_file.h"

#include <QByteArray>

#include <memory>
#include <string>

namespace discavo::mci {

// A device of type `deviceType` that plays a file through GStreamer's decoders
// (filesrc ! decodebin, with the path given as bytes, never through a launch string).
std::unique_ptr<Device> openGeneralDevice(const MediaFile &file, const std::string &deviceType,
                                          const std::shared_ptr<const DeviceEnvironment> &environment);

} // namespace discavo::mci
