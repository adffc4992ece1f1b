#pragma once

#include "media/mci/device_environment.h"
#include "media/mci/engine/gst_support.h"

namespace discavo::mci {

// The one audio output stage of every device: a bin "audioconvert ! audioresample ! sink"
// with a ghost sink pad. The sink is environment.audioSinkFactory when set, else the sink
// that autoaudiosink picks (kept once a real one is found, probed again at each open while
// none answers), else fakesink; every sink runs with
// sync=true, so playback keeps time without a sound card. Not yet in a bin; throws MciError.
gst::ElementPtr makeAudioOutputStage(const DeviceEnvironment &environment);

} // namespace discavo::mci
