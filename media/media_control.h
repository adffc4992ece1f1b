#pragma once

#include "media/media_modes.h"
#include "media/player_state.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace discavo::mci {
class Device;
struct DeviceEnvironment;
} // namespace discavo::mci

namespace discavo::media {

// Raised only when a device cannot be opened, or when an operation that needs a
// device finds none open. Every other device failure just leaves an error number.
class EMCIDeviceError : public std::runtime_error {
public:
    explicit EMCIDeviceError(const QString &text);
    QString text() const;
};

// The invisible media control that the playback handlers drive. It holds at most
// one open device. Owned and called on the GUI thread only. What changes (the mode, a jump,
// a file opened or closed, an error) is announced by its player state.
class MediaControl {
public:
    MediaControl();
    // The device layer's environment (soundfont folder, CD drive) is injectable so
    // tests can point it at their own; the program uses the defaults.
    explicit MediaControl(std::shared_ptr<const mci::DeviceEnvironment> environment);
    ~MediaControl(); // closes an open device
    MediaControl(const MediaControl &) = delete;
    MediaControl &operator=(const MediaControl &) = delete;

    QString fileName() const;
    void setFileName(const QString &path);
    TMPDeviceTypes deviceType() const { return TMPDeviceTypes::dtAutoSelect; }
    bool autoRewind() const;
    void setAutoRewind(bool on);

    // Queries and settings that never raise.
    TMPModes mode() const;    // mpNotReady when no device is open
    int32_t position() const; // 0 when no device is open
    TMPTimeFormats timeFormat() const;
    void setTimeFormat(TMPTimeFormats format);
    void setDisplayRect(const QRect &rect); // Right/Bottom read as width/height
    QRect displayRect() const;
    int32_t startPos() const;
    void setStartPos(int32_t value); // armed for the next play only
    int32_t endPos() const;
    void setEndPos(int32_t value); // armed for the next play only
    int32_t frames() const;        // frame step taken right after open
    int32_t error() const;         // error number of the last command, 0 = success
    QString errorMessage() const;  // text for error(); "未知的错误代号" when none

    // Operations that raise EMCIDeviceError when no device is open.
    void setPosition(int32_t value);
    int32_t length() const; // a read: 0 when the device cannot count in the time format

    void open();  // closes any open device first; raises on failure
    void close(); // silent with no device
    void play();
    void stop();
    void pause();  // pauses a playing device, resumes a paused one
    void resume(); // falls back to play when the device refuses
    void next();   // seeks to the end of the medium
    void back();   // steps a video device back by frames(); others: nothing

    bool isOpen() const;

    // The player as this control knows it, with its change signals.
    const PlayerState &state() const;
    PlayerState &state();

    // What the device layer was given: the command strings use the same CD drive.
    const std::shared_ptr<const mci::DeviceEnvironment> &environment() const;

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace discavo::media
