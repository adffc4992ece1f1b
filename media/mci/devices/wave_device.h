#pragma once

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/media_file.h"

#include <QByteArray>

#include <memory>

namespace discavo::mci {

// The waveaudio device: libsndfile decodes (exact frame counts, sample-accurate seeks), the
// output stage plays. A RIFF WAVE file whose codec libsndfile cannot decode falls back to
// GStreamer's decoders; anything that is not WAVE fails with kErrInvalidFile.
std::unique_ptr<Device> openWaveDevice(const MediaFile &file,
                                       const std::shared_ptr<const DeviceEnvironment> &environment);

} // namespace discavo::mci
