#pragma once

#include "media/mci/device_environment.h"
#include "media/mci/engine/gst_support.h"

namespace discavo::mci {

// The one audio output stage of every device: a bin "audioconvert ! audioresample ! sink"
// with a ghost sink pad. The sink is environment.audioSinkFactory when set, else the sink
// that autoaudiosink picks (kept once a real one is found, probed again at each open while
// none answers). Every sink runs with sync=true, so playback keeps time.
//
// When no sound server or card answers, the stage still plays into a clock-keeping fakesink
// but says so in `silent`: the device then refuses a file that is sound only, and a film
// plays its picture with a warning. No one gets silent playback reported as success.
// Where DISCAVO_TEST_AUDIO_SINK=fakesink, tests on a machine without sound get that fakesink
// as a real output instead; no other value is taken.
struct AudioOutputStage {
    gst::ElementPtr bin; // not yet in a bin
    bool silent = false; // nothing answered: the sound goes nowhere
};

// Throws MciError.
AudioOutputStage makeAudioOutputStage(const DeviceEnvironment &environment);

// Makes the automatic choice of the sink now, so that the first open that takes it need not:
// the sound server is asked off the GUI thread. Any thread.
void chooseAudioOutputAhead();

// The error of a file that is sound only when nothing answers.
MciError noSoundOutputError();

} // namespace discavo::mci
