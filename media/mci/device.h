#pragma once

// The device layer's one abstraction: an open MCI-like device.
//
// Threading: a Device is created, called and destroyed on the GUI thread only. What the
// device learns on its own (the end of the medium, an error) reaches it through the GUI
// thread's event loop; the change listener then tells the owner. Reads change nothing.
//
// Errors: every failing operation throws MciError (below) carrying one of our own error
// numbers from error_table.h; nothing else is thrown across this interface (std::bad_alloc
// aside). An operation that throws leaves the device in the state it had before the call,
// except where the operation says otherwise. Queries (mode, hasVideo, ...) never throw.
//
// Waiting: every operation except play() and resume() returns only once the device has
// finished it (a seek has prerolled, a stop has reached its state). play() and resume()
// return as soon as the device is on its way.

#include <QRect>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace discavo::mci {

// The error type of the whole device layer. `code` is a number of error_table.h;
// `detail` optionally names what was missing or wrong (a GStreamer plugin, a soundfont
// path), UTF-8, never a library's English message text. `debug` is what the library said
// (GStreamer's message and debug text), for standard error and bug reports only.
struct MciError {
    int32_t code = 0;
    std::string detail;
    std::string debug{};
    // The identity of the bus message that carried it (GStreamer's sequence number), which
    // tells one failure from another with the same number; 0 when no message carried it.
    uint32_t message = 0;
};

// MCI's mode values minus 524 (the media control's TMPModes uses the same numbers).
enum class Mode : int {
    NotReady = 0,
    Stopped = 1,
    Playing = 2,
    Recording = 3,
    Seeking = 4,
    Paused = 5,
    Open = 6,
};

// The units a device can count in. Milliseconds work on every device; Frames only on a
// device with video, where it is the device's own format.
enum class TimeFormat : int {
    Milliseconds = 0,
    Frames = 9,
};

class Device {
public:
    using Ms = std::chrono::milliseconds;

    virtual ~Device() = default; // closes the device: stops output, hides its window
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;

    // MCI's device type name: "waveaudio", "sequencer", "avivideo", "mpegvideo", "cdaudio", ...
    virtual std::string deviceType() const = 0;

    // Derived from the device's actual state and the user's last intent (play/pause/stop).
    // Stopped after open, after a seek, after stop and at the end of the medium.
    virtual Mode mode() const = 0;

    virtual Ms length() const = 0;
    // The place being heard (and seen).
    virtual Ms position() const = 0;

    // Seeks and leaves the device stopped there. Throws MciError{kErrOutOfRange} for a target
    // outside 0..length(); the position then stays where it was.
    virtual void seek(Ms target) = 0;

    // Plays from `from` (else the current place) to `to` (else the end of the medium); returns
    // at once. Out-of-range or reversed bounds throw MciError{kErrOutOfRange}.
    virtual void play(std::optional<Ms> from = std::nullopt, std::optional<Ms> to = std::nullopt) = 0;

    virtual void stop() = 0;  // stays at the current place
    virtual void pause() = 0; // a playing device pauses; otherwise nothing
    // Continues a paused device and returns at once. Throws MciError{kErrNotPaused} (the
    // device refuses) when the device is not paused; the caller may then issue play().
    virtual void resume() = 0;

    // The error that stopped the device while no command waited for it, kept until the
    // device plays again (play, resume or step); nullopt when there is none. It is never
    // thrown by a later command.
    virtual std::optional<MciError> fault() const { return std::nullopt; }

    // Called on the GUI thread after the device changed on its own (the end of the medium,
    // an error, its window closed); not after the caller's own commands.
    // By value: the devices keep the listener, moved in.
    // NOLINTNEXTLINE(performance-unnecessary-value-param)
    virtual void setChangeListener(std::function<void()> listener) { (void)listener; }

    // The device's own time format: Frames for a device with video, else Milliseconds.
    virtual TimeFormat nativeTimeFormat() const { return hasVideo() ? TimeFormat::Frames : TimeFormat::Milliseconds; }

    virtual bool hasVideo() const { return false; }

    // Frame counting, for devices with video. The defaults throw
    // MciError{kErrBadTimeFormat}; video devices override them.
    virtual int64_t lengthInFrames() const;
    virtual int64_t positionInFrames() const;
    virtual Ms frameToTime(int64_t frame) const; // start time of a frame
    virtual int64_t timeToFrame(Ms time) const;  // frame shown at a time

    // Steps by `frames` (negative: backwards) and leaves the device paused on the new frame
    // (MCI's "step"). Devices without video throw MciError{kErrUnsupportedFunction}.
    virtual void step(int64_t frames);

    // The video image's place and size inside the device's own display window (width and
    // height in rect.width()/height(); an empty size keeps the natural size). Devices without
    // video ignore it.
    virtual void setDisplayRect(const QRect &rect) { (void)rect; }
    virtual QRect displayRect() const { return {}; }

    // The device's own display window, or nullptr for devices without video.
    virtual QWidget *displayWindow() const { return nullptr; }

protected:
    Device() = default;
};

} // namespace discavo::mci
