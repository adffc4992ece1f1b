#pragma once

#include <fluidsynth.h>

namespace discavo::mci {

// FluidSynth's entry points, resolved from the library on the first MIDI open instead of
// being linked: the library and the twenty it pulls in (SDL, readline, libinstpatch, ...)
// would otherwise cost every start of the program time and memory, for one format.
struct FluidLibrary {
    decltype(&::fluid_set_log_function) set_log_function;
    decltype(&::new_fluid_settings) new_settings;
    decltype(&::delete_fluid_settings) delete_settings;
    decltype(&::fluid_settings_setnum) settings_setnum;
    decltype(&::fluid_settings_setint) settings_setint;
    decltype(&::new_fluid_synth) new_synth;
    decltype(&::delete_fluid_synth) delete_synth;
    decltype(&::fluid_synth_sfload) sfload;
    decltype(&::fluid_synth_sfunload) sfunload;
    decltype(&::fluid_synth_system_reset) system_reset;
    decltype(&::fluid_synth_write_float) write_float;
    decltype(&::fluid_synth_noteon) noteon;
    decltype(&::fluid_synth_noteoff) noteoff;
    decltype(&::fluid_synth_key_pressure) key_pressure;
    decltype(&::fluid_synth_cc) cc;
    decltype(&::fluid_synth_program_change) program_change;
    decltype(&::fluid_synth_channel_pressure) channel_pressure;
    decltype(&::fluid_synth_pitch_bend) pitch_bend;
    decltype(&::fluid_synth_sysex) sysex;

    // Loads the library once per process; throws MciError (cannot load driver) when it is
    // missing or lacks an entry point.
    static const FluidLibrary &get();
};

} // namespace discavo::mci
