#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace discavo::mci {

class CdTray;

// The General MIDI soundfont to draw MIDI with: the first of `candidates` that is a file, else
// the last of them. The system's candidates are Debian's default-GM.sf2 (an alternative, which
// points to a better soundfont such as FluidR3 once the user installs one) and TimGM6mb.
std::string firstSoundFont(const std::vector<std::string> &candidates);
std::string systemSoundFont();

// The locale whose language the user reads, as gettext picks it for messages: the first entry
// of LANGUAGE beside a real locale, else the first set of LC_ALL, LC_MESSAGES and LANG; empty
// under C or POSIX.
std::string messagesLocale(const char *language, const char *lcAll, const char *lcMessages, const char *lang);
std::string systemMessagesLocale();

// What the device layer needs from outside. The program uses the defaults; tests inject
// their own (another soundfont, a shorter open limit, a forced audio sink).
struct DeviceEnvironment {
    // The General MIDI soundfont of the sequencer device (see systemSoundFont()).
    std::string soundFontPath = systemSoundFont();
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
    // The libass that draws a film's SubStation Alpha script styled, loaded at its first use;
    // where it cannot be loaded, the script is drawn plain, as other subtitle files are.
    std::string styledSubtitleLibrary = "libass.so.9";
    // The user's locale (zh_CN.UTF-8, en_US): where a film's audio is in another language, its
    // subtitle track in this one is drawn.
    std::string userLocale = systemMessagesLocale();
};

} // namespace discavo::mci
