#pragma once

#include "media/mci/device_environment.h"

#include <gst/gst.h>

namespace discavo::mci {

// The one audio output stage of every device: a bin "audioconvert ! audioresample ! sink"
// with a ghost sink pad. The sink is environment.audioSinkFactory when set, else the sink
// that autoaudiosink picks (probed once per process), else fakesink; every sink runs with
// sync=true, so playback keeps time without a sound card. Returns a floating reference;
// throws MciError.
GstElement *makeAudioOutputStage(const DeviceEnvironment &environment);

} // namespace discavo::mci
