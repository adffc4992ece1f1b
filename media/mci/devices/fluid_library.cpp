/*
 * Binds FluidSynth at run time. resolveAll pairs the struct's function pointers with the symbols
 * the library exports, and get() gives callers the one finished table.
 */
#include "media/mci/devices/fluid_library.h"

#include "media/mci/device.h"
#include "media/mci/error_table.h"
#include "media/mci/library_entries.h"

#include <QLibrary>

#include <optional>
#include <string>

namespace discavo::mci {

namespace {

// The 3 is the library's major version: on Linux QLibrary looks for libfluidsynth.so.3.
std::optional<FluidLibrary> resolveAll(std::string &failure)
{
    // Deliberately never unloaded: the synthesiser lives until the program ends.
    static QLibrary library(QStringLiteral("fluidsynth"), 3);
    return loadEntries<FluidLibrary>(
        library,
        [](LibraryEntries &resolve, FluidLibrary &f) {
            // The compiler takes the pointer's type from FluidSynth's header but cannot check the
            // string: a wrong name of another existing function would be called with the wrong
            // arguments. A new member in the struct needs its line here too.
            resolve(f.set_log_function, "fluid_set_log_function");
            resolve(f.new_settings, "new_fluid_settings");
            resolve(f.delete_settings, "delete_fluid_settings");
            resolve(f.settings_setnum, "fluid_settings_setnum");
            resolve(f.settings_setint, "fluid_settings_setint");
            resolve(f.new_synth, "new_fluid_synth");
            resolve(f.delete_synth, "delete_fluid_synth");
            resolve(f.sfload, "fluid_synth_sfload");
            resolve(f.sfunload, "fluid_synth_sfunload");
            resolve(f.system_reset, "fluid_synth_system_reset");
            resolve(f.write_float, "fluid_synth_write_float");
            resolve(f.noteon, "fluid_synth_noteon");
            resolve(f.noteoff, "fluid_synth_noteoff");
            resolve(f.key_pressure, "fluid_synth_key_pressure");
            resolve(f.cc, "fluid_synth_cc");
            resolve(f.program_change, "fluid_synth_program_change");
            resolve(f.channel_pressure, "fluid_synth_channel_pressure");
            resolve(f.pitch_bend, "fluid_synth_pitch_bend");
            resolve(f.sysex, "fluid_synth_sysex");
        },
        failure);
}

} // namespace

// SynthEngine and MidiSource keep what this returns for their whole life, so the table must not
// move.
const FluidLibrary &FluidLibrary::get() { return resolvedOnce(&resolveAll); }

} // namespace discavo::mci
