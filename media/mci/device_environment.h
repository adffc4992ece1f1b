#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace discavo::mci {

class CdTray;

// What the device layer needs from outside. The program uses the defaults; tests inject
// their own (another soundfont, a shorter open limit, a forced audio sink).
struct DeviceEnvironment {
    // The General MIDI soundfont of the sequencer device (package timgm6mb-soundfont).
    std::string soundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    // The CD drive of the cdaudio device; empty = the system's default drive.
    std::string cdDrive;
    // The tray that the command strings move; empty = the system's default drive's tray.
    std::function<std::unique_ptr<CdTray>()> cdTray;
    // How long open may wait for a device to become ready (preroll) before it fails.
    std::chrono::milliseconds openTimeLimit{8000};
    // GStreamer element factory of the audio sink; empty = the automatic choice. When no
    // sound server or card answers, a file that is sound only cannot open and a film plays
    // its picture alone (see engine/output_stage.h).
    std::string audioSinkFactory;
};

} // namespace discavo::mci
