#pragma once

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/media_file.h"

#include <QByteArray>

#include <memory>

namespace discavo::mci {

// The sequencer device (.mid, .rmi): our SMF reader times the events from the file's own
// tempo map; one FluidSynth synthesiser, with its soundfont loaded once for the life of the
// program, renders them into the output stage. Like MCI's sequencer, one file at a time:
// a second open while one is open fails with kErrDeviceBusy.
std::unique_ptr<Device> openSequencerDevice(const MediaFile &file,
                                            const std::shared_ptr<const DeviceEnvironment> &environment);

} // namespace discavo::mci
