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
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

EMCIDeviceError::EMCIDeviceError(const QString &text) : std::runtime_error(text.toStdString()) {}

QString EMCIDeviceError::text() const
{
    return QString::fromUtf8(what());
}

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

    Device &require()
    {
        if (!device)
            throw EMCIDeviceError(QString::fromUtf8(kNoDeviceText));
        return *device;
    }

    bool frameFormat() const { return timeFormat == TMPTimeFormats::tfFrames; }

    // Device units <-> the control's time format.
    int64_t toUnits(Ms time) const
    {
        return frameFormat() ? device->timeToFrame(time) : time.count();
    }
    Ms fromUnits(int64_t value) const
    {
        return frameFormat() ? device->frameToTime(value) : Ms(value);
    }
    int64_t lengthUnits() const
    {
        return frameFormat() ? device->lengthInFrames() : device->length().count();
    }
    int64_t positionUnits() const
    {
        return frameFormat() ? device->positionInFrames() : device->position().count();
    }

    // The error number stays the table's own; what was missing or wrong goes to standard
    // error, where a user or a bug report finds it.
    void setError(const MciError &e)
    {
        error = e.code;
        if (!e.detail.empty())
            qWarning().noquote() << QStringLiteral("discavo: MCI error %1: %2").arg(e.code).arg(QString::fromStdString(e.detail));
    }

    // A fault that stopped playback is the error number for as long as the device stands
    // stopped by it, and is still after the device is closed. Its detail is told once.
    void noteFault()
    {
        const std::optional<MciError> fault = device ? device->fault() : std::nullopt;
        if (!fault) {
            faultTold = false;
            return;
        }
        if (faultTold)
            error = fault->code;
        else
            setError(*fault);
        faultTold = true;
    }
    bool faultTold = false;

    // Runs one device command and keeps its error number (0 on success). Returns false on failure.
    template <typename F>
    bool run(F &&command)
    {
        try {
            command();
            error = 0;
            noteFault();
            return true;
        } catch (const MciError &e) {
            setError(e);
            return false;
        }
    }
};

MediaControl::MediaControl() : MediaControl(std::make_shared<const mci::DeviceEnvironment>()) {}

MediaControl::MediaControl(std::shared_ptr<const mci::DeviceEnvironment> environment) : d(std::make_unique<State>())
{
    d->environment = environment ? std::move(environment) : std::make_shared<const mci::DeviceEnvironment>();
}

MediaControl::~MediaControl()
{
    close();
}

const std::shared_ptr<const mci::DeviceEnvironment> &MediaControl::environment() const
{
    return d->environment;
}

QString MediaControl::fileName() const { return d->fileName; }
void MediaControl::setFileName(const QString &path) { d->fileName = path; }
bool MediaControl::autoRewind() const { return d->autoRewind; }
void MediaControl::setAutoRewind(bool on) { d->autoRewind = on; }

TMPModes MediaControl::mode()
{
    if (!d->device)
        return TMPModes::mpNotReady;
    const auto mode = static_cast<TMPModes>(static_cast<int>(d->device->mode()));
    d->noteFault();
    return mode;
}

int32_t MediaControl::position()
{
    if (!d->device)
        return 0;
    int64_t value = 0;
    d->run([&] { value = d->positionUnits(); });
    return clamp32(value);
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
    d->noteFault();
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

QString MediaControl::errorMessage() const
{
    return mci::errorText(d->error);
}

void MediaControl::setPosition(int32_t value)
{
    Device &device = d->require();
    d->run([&] { device.seek(d->fromUnits(value)); });
}

int32_t MediaControl::length()
{
    d->require();
    int64_t value = 0;
    d->run([&] { value = d->lengthUnits(); });
    return clamp32(value);
}

void MediaControl::open()
{
    close();
    std::unique_ptr<Device> device;
    const bool ok = d->run([&] { device = mci::openDevice(d->fileName, d->environment); });
    if (!ok)
        throw EMCIDeviceError(errorMessage());
    d->device = std::move(device);
    // A new device starts in its own time format; the frame step is a tenth of its length.
    d->timeFormat = d->device->nativeTimeFormat() == mci::TimeFormat::Frames ? TMPTimeFormats::tfFrames
                                                                             : TMPTimeFormats::tfMilliseconds;
    int64_t lengthUnits = 0;
    d->run([&] { lengthUnits = d->lengthUnits(); });
    d->frames = clamp32(lengthUnits / 10);
    d->startArmed = d->endArmed = false;
    if (!d->displayRect.isNull())
        d->run([&] { d->device->setDisplayRect(deviceRect(d->displayRect)); });
    d->error = 0;
}

void MediaControl::close()
{
    if (!d->device)
        return;
    d->error = 0;
    d->noteFault();
    d->device.reset();
}

void MediaControl::play()
{
    Device &device = d->require();
    std::optional<Ms> from;
    std::optional<Ms> to;
    const bool armed = d->startArmed || d->endArmed;
    const bool ready = d->run([&] {
        if (d->startArmed)
            from = d->fromUnits(d->startPos);
        if (d->endArmed)
            to = d->fromUnits(d->endPos);
        if (d->autoRewind && !armed && device.position() >= device.length())
            device.seek(Ms(0));
    });
    d->startArmed = d->endArmed = false;
    if (!ready)
        return;
    d->run([&] { device.play(from, to); });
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
    d->run([&] {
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
        d->noteFault();
        return;
    }
    d->run([&] { device.step(-int64_t(d->frames)); });
}

bool MediaControl::isOpen() const { return d->device != nullptr; }

} // namespace discavo::media
