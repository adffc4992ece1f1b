#include "media/media_control.h"

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/devices/device_factory.h"
#include "media/mci/error_table.h"

#include <QDebug>

#include <limits>
#include <optional>

namespace discavo::media {

using mci::Device;
using mci::MciError;
using Ms = std::chrono::milliseconds;

namespace {

const char *const kNoDeviceText = "没有打开的 MCI 设备";

// The control's rectangle holds the image's size in Right and Bottom, as MCI's does; the
// device takes a plain rectangle. Reading Right as a corner made the image one pixel too big,
// and as wide as the whole desktop when Left is negative (a screen left of the primary).
QRect deviceRect(const QRect &controlRect)
{
    return QRect(controlRect.left(), controlRect.top(), controlRect.right(), controlRect.bottom());
}

int32_t clamp32(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The control's modes name the device's one by one; the compiler checks that each is named.
TMPModes modeOf(mci::Mode mode)
{
    switch (mode) {
    case mci::Mode::NotReady:
        return TMPModes::mpNotReady;
    case mci::Mode::Stopped:
        return TMPModes::mpStopped;
    case mci::Mode::Playing:
        return TMPModes::mpPlaying;
    case mci::Mode::Recording:
        return TMPModes::mpRecording;
    case mci::Mode::Seeking:
        return TMPModes::mpSeeking;
    case mci::Mode::Paused:
        return TMPModes::mpPaused;
    case mci::Mode::Open:
        return TMPModes::mpOpen;
    }
    return TMPModes::mpNotReady; // no other value is ever made
}

TMPTimeFormats timeFormatOf(mci::TimeFormat format)
{
    switch (format) {
    case mci::TimeFormat::Milliseconds:
        return TMPTimeFormats::tfMilliseconds;
    case mci::TimeFormat::Frames:
        return TMPTimeFormats::tfFrames;
    }
    return TMPTimeFormats::tfMilliseconds; // no other value is ever made
}

} // namespace

EMCIDeviceError::EMCIDeviceError(const QString &text) : std::runtime_error(text.toStdString()) {}

QString EMCIDeviceError::text() const { return QString::fromUtf8(what()); }

struct MediaControl::State {
    std::shared_ptr<const mci::DeviceEnvironment> environment;
    std::unique_ptr<Device> device;
    QString fileName;
    bool autoRewind = true;
    TMPTimeFormats timeFormat = TMPTimeFormats::tfMilliseconds;
    QRect displayRect;
    int32_t startPos = 0;
    int32_t endPos = 0;
    bool startArmed = false;
    bool endArmed = false;
    int32_t frames = 0;
    int32_t error = 0;
    // The failure last told, by the message that carried it: one failure reaches the
    // control both as a command's error and as the device's fault, and is told once.
    uint32_t toldMessage = 0;
    PlayerState state;

    Device &require()
    {
        if (!device)
            throw EMCIDeviceError(QString::fromUtf8(kNoDeviceText));
        return *device;
    }

    bool frameFormat() const { return timeFormat == TMPTimeFormats::tfFrames; }

    // Device units <-> the control's time format.
    int64_t toUnits(Ms time) const { return frameFormat() ? device->timeToFrame(time) : time.count(); }
    Ms fromUnits(int64_t value) const { return frameFormat() ? device->frameToTime(value) : Ms(value); }
    int64_t lengthUnits() const { return frameFormat() ? device->lengthInFrames() : device->length().count(); }
    int64_t positionUnits() const { return frameFormat() ? device->positionInFrames() : device->position().count(); }

    // The error number stays the table's own; what was missing or wrong, and what the
    // library said, go to standard error, where a user or a bug report finds them.
    // A bare number (a refused resume, a seek out of range) is the caller's to read; only
    // what says more is printed.
    void report(const MciError &e)
    {
        if (e.message != 0 && e.message == toldMessage)
            return;
        toldMessage = e.message;
        Q_EMIT state.errorRaised(e.code);
        if (e.detail.empty() && e.debug.empty())
            return;
        QString line = QStringLiteral("discavo: MCI error %1: ").arg(e.code) + QString::fromStdString(e.detail);
        if (!e.debug.empty())
            line += (e.detail.empty() ? QString() : QStringLiteral(" - ")) + QString::fromStdString(e.debug);
        qWarning().noquote() << line;
    }

    void setError(const MciError &e)
    {
        error = e.code;
        report(e);
    }

    // A fault stopped the device while no command waited: it is the error number until a
    // command clears it, and is still after the device is closed. It is told once.
    void takeFault()
    {
        if (const std::optional<MciError> fault = device ? device->fault() : std::nullopt) {
            error = fault->code;
            report(*fault);
        }
    }

    // What the player state shows: read from the device, which a read does not change.
    void publish()
    {
        state.setFile(fileName, device ? clamp32(device->length().count()) : -1);
        state.setMode(device ? modeOf(device->mode()) : TMPModes::mpNotReady);
    }

    int32_t positionMs() const { return device ? clamp32(device->position().count()) : 0; }

    // Runs one device command and keeps its error number (0 on success). Returns false on failure.
    template <typename F>
    bool run(F &&command)
    {
        try {
            command();
            error = 0;
            takeFault();
            publish();
            return true;
        } catch (const MciError &e) {
            error = e.code;
            report(e);
            publish();
            return false;
        }
    }

    // A command that moves the place announces the jump.
    template <typename F>
    bool jump(F &&command)
    {
        const int32_t before = positionMs();
        const bool ok = run(std::forward<F>(command));
        if (ok && positionMs() != before)
            Q_EMIT state.seeked(positionMs());
        return ok;
    }
};

MediaControl::MediaControl() : MediaControl(std::make_shared<const mci::DeviceEnvironment>()) {}

MediaControl::MediaControl(std::shared_ptr<const mci::DeviceEnvironment> environment) : d(std::make_unique<State>())
{
    d->environment = environment ? std::move(environment) : std::make_shared<const mci::DeviceEnvironment>();
    d->state.m_position = [s = d.get()] { return s->positionMs(); };
}

MediaControl::~MediaControl() { close(); }

const std::shared_ptr<const mci::DeviceEnvironment> &MediaControl::environment() const { return d->environment; }

QString MediaControl::fileName() const { return d->fileName; }

void MediaControl::setFileName(const QString &path)
{
    d->fileName = path;
    d->publish();
}

const PlayerState &MediaControl::state() const { return d->state; }
PlayerState &MediaControl::state() { return d->state; }
bool MediaControl::autoRewind() const { return d->autoRewind; }
void MediaControl::setAutoRewind(bool on) { d->autoRewind = on; }

// Reads: they change neither the device nor the error number.
TMPModes MediaControl::mode() const
{
    if (!d->device)
        return TMPModes::mpNotReady;
    return modeOf(d->device->mode());
}

int32_t MediaControl::position() const
{
    if (!d->device)
        return 0;
    try {
        return clamp32(d->positionUnits());
    } catch (const MciError &) {
        return 0;
    }
}

TMPTimeFormats MediaControl::timeFormat() const { return d->timeFormat; }

void MediaControl::setTimeFormat(TMPTimeFormats format)
{
    if (!d->device) {
        d->timeFormat = format;
        return;
    }
    if (format == TMPTimeFormats::tfFrames && !d->device->hasVideo()) {
        d->error = mci::kErrBadTimeFormat;
        return;
    }
    d->timeFormat = format;
    d->error = 0;
    d->takeFault();
}

void MediaControl::setDisplayRect(const QRect &rect)
{
    d->displayRect = rect;
    if (d->device)
        d->run([&] { d->device->setDisplayRect(deviceRect(rect)); });
}

QRect MediaControl::displayRect() const { return d->displayRect; }
int32_t MediaControl::startPos() const { return d->startPos; }

void MediaControl::setStartPos(int32_t value)
{
    d->startPos = value;
    d->startArmed = true;
}

int32_t MediaControl::endPos() const { return d->endPos; }

void MediaControl::setEndPos(int32_t value)
{
    d->endPos = value;
    d->endArmed = true;
}

int32_t MediaControl::frames() const { return d->frames; }
int32_t MediaControl::error() const { return d->error; }

QString MediaControl::errorMessage() const { return mci::errorText(d->error); }

void MediaControl::setPosition(int32_t value)
{
    Device &device = d->require();
    d->jump([&] { device.seek(d->fromUnits(value)); });
}

int32_t MediaControl::length() const
{
    d->require();
    try {
        return clamp32(d->lengthUnits());
    } catch (const MciError &) {
        return 0;
    }
}

void MediaControl::open()
{
    close();
    std::unique_ptr<Device> device;
    const bool ok = d->run([&] { device = mci::openDevice(d->fileName, d->environment); });
    if (!ok)
        throw EMCIDeviceError(errorMessage());
    d->device = std::move(device);
    d->device->setChangeListener([s = d.get()] {
        s->takeFault();
        s->publish();
    });
    // A new device starts in its own time format; the frame step is a tenth of its length.
    d->timeFormat = timeFormatOf(d->device->nativeTimeFormat());
    // The first failure of the steps after the device opened is the one kept.
    std::optional<MciError> first;
    const auto keepFirst = [&first](auto &&step) {
        try {
            step();
        } catch (const MciError &e) {
            if (!first)
                first = e;
        }
    };
    int64_t lengthUnits = 0;
    keepFirst([&] { lengthUnits = d->lengthUnits(); });
    d->frames = clamp32(lengthUnits / 10);
    d->startArmed = d->endArmed = false;
    if (!d->displayRect.isNull())
        keepFirst([&] { d->device->setDisplayRect(deviceRect(d->displayRect)); });
    if (first)
        d->setError(*first);
    else
        d->error = 0;
    d->publish();
}

void MediaControl::close()
{
    if (!d->device)
        return;
    d->error = 0;
    d->takeFault();
    d->device.reset();
    d->publish();
}

void MediaControl::play()
{
    Device &device = d->require();
    std::optional<Ms> from;
    std::optional<Ms> to;
    const bool armed = d->startArmed || d->endArmed;
    bool rewound = false;
    const bool ready = d->run([&] {
        if (d->startArmed)
            from = d->fromUnits(d->startPos);
        if (d->endArmed)
            to = d->fromUnits(d->endPos);
        if (d->autoRewind && !armed && device.position() >= device.length()) {
            device.seek(Ms(0));
            rewound = true;
        }
    });
    d->startArmed = d->endArmed = false;
    if (!ready)
        return;
    const int32_t before = d->positionMs();
    if (d->run([&] { device.play(from, to); }) && (rewound || (from && from->count() != before)))
        Q_EMIT d->state.seeked(d->positionMs());
}

void MediaControl::stop()
{
    Device &device = d->require();
    d->run([&] { device.stop(); });
}

void MediaControl::pause()
{
    Device &device = d->require();
    d->run([&] {
        const mci::Mode mode = device.mode();
        if (mode == mci::Mode::Playing)
            device.pause();
        else if (mode == mci::Mode::Paused)
            device.resume();
    });
}

void MediaControl::resume()
{
    Device &device = d->require();
    if (!d->run([&] { device.resume(); }))
        play();
}

void MediaControl::next()
{
    Device &device = d->require();
    d->jump([&] {
        if (d->frameFormat())
            device.seek(device.frameToTime(device.lengthInFrames()));
        else
            device.seek(device.length());
    });
}

void MediaControl::back()
{
    Device &device = d->require();
    if (!device.hasVideo()) {
        d->error = 0;
        d->takeFault();
        return;
    }
    d->jump([&] { device.step(-int64_t(d->frames)); });
}

bool MediaControl::isOpen() const { return d->device != nullptr; }

} // namespace discavo::media
