#pragma once

#include "media/mci/device_environment.h"

#include <gst/gst.h>

namespace discavo::mci {

// The one audio output stage of every device: a bin "audioconvert ! audioresample ! sink"
// with a ghost sink pad. The sink is environment.audioSinkFactory when set, else
// autoaudiosink when it can reach READY (it already falls back to a clock-keeping fakesink
// on GStreamer 1.22 when no sound server or card answers), else fakesink sync=true, so
// playback keeps time without a sound card. Returns a floating reference; throws MciError.
GstElement *makeAudioOutputStage(const DeviceEnvironment &environment);

} // namespace discavo::mci
