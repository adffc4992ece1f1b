#include "media/mci/engine/pipeline_device.h"

#include "media/mci/engine/error_trap.h"
#include "media/mci/engine/output_stage.h"
#include "media/mci/engine/pipeline_streams.h"
#include "media/mci/engine/video_window.h"
#include "media/mci/error_table.h"

#include <QCoreApplication>
#include <QThread>

#include <gst/pbutils/missing-plugins.h>

#include <algorithm>

namespace discavo::mci {

using namespace std::chrono;

namespace {

constexpr milliseconds kDurationWait{1000};

int64_t toNs(milliseconds ms) { return ms.count() * GST_MSECOND; }
milliseconds toMs(int64_t ns) { return milliseconds(ns / GST_MSECOND); }

} // namespace

GstPipelineDevice::GstPipelineDevice(std::string deviceType, PipelineSource source,
                                     std::shared_ptr<const DeviceEnvironment> environment)
    : type_(std::move(deviceType)), environment_(std::move(environment)),
      streams_(std::make_shared<PipelineStreams>())
{
    assertGuiThread();
    gst::ensureInitialised();
    streams_->environment = *environment_;
    try {
        build(source);
        waitForPreroll();
        // Read under the streams' lock, then let it go: the duration wait below pumps the bus
        // while the streaming threads go on linking and feeding.
        const PipelineStreams::Outcome outcome = streams_->outcome();
        if (outcome.linkError) {
            pendingError_ = outcome.linkError;
            rethrow(kErrInvalidFile);
        }
        if (streams_->pcm) {
            lengthNs_ = toNs(streams_->pcm->length());
        } else {
            if (!outcome.audio && !outcome.video)
                rethrow(kErrInvalidFile);
            const gint64 duration = source.lengthIsExact ? source.knownLength->count() : waitForDuration();
            if (duration < 0)
                rethrow(kErrEndlessStream);
            lengthNs_ = std::max<int64_t>(duration, source.knownLength ? source.knownLength->count() : 0);
        }
        if (outcome.video)
            window_->setNaturalSize(outcome.naturalSize);
    } catch (...) {
        release();
        throw;
    }
    playStopNs_ = lengthNs_;
    prerolledAtNs_ = 0;
}

GstPipelineDevice::~GstPipelineDevice()
{
    release();
}

void GstPipelineDevice::release()
{
    trap_.reset();
    if (pipeline_)
        gst_element_set_state(pipeline_.get(), GST_STATE_NULL); // joins every streaming thread
    {
        std::lock_guard lock(streams_->mutex);
        streams_->window = nullptr;
        streams_->pipeline = nullptr;
    }
    pipeline_.reset();
    bus_.reset();
    window_.reset();
}

void GstPipelineDevice::assertGuiThread() const
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

void GstPipelineDevice::build(PipelineSource &source)
{
    pipeline_ = gst::adopt(gst_pipeline_new("mci-device"));
    bus_.reset(gst_element_get_bus(pipeline_.get()));
    trap_ = std::make_unique<ErrorTrap>(pipeline_.get());
    streams_->pipeline = pipeline_.get();
    if (source.pcm)
        buildPcm(std::move(source.pcm));
    else
        buildDecoded(source);
}

void GstPipelineDevice::buildPcm(std::unique_ptr<PcmSource> pcm)
{
    streams_->pcm = std::move(pcm);
    gst::ElementPtr appsrc = gst::makeElement("appsrc");
    streams_->feed(appsrc.get());
    gst::ElementPtr output = makeAudioOutputStage(*environment_);
    gst_bin_add_many(GST_BIN(pipeline_.get()), appsrc.get(), output.get(), nullptr);
    if (!gst_element_link(appsrc.get(), output.get()))
        throw MciError{kErrNoAudioOutput, {}};
    streams_->audioLinked = true;
}

void GstPipelineDevice::buildDecoded(PipelineSource &source)
{
    window_ = std::make_unique<VideoWindow>([this] {
        // Runs inside a Qt event handler: a failing stop only leaves the device as it was.
        try {
            if (pipeline_ && intent_ != Intent::Stopped)
                stop();
        } catch (const MciError &) {
            intent_ = Intent::Stopped;
        }
    });
    streams_->window = window_.get();
    gst::ElementPtr element = source.makeElement();
    gst::ElementPtr decode = gst::makeElement("decodebin");
    gst_bin_add_many(GST_BIN(pipeline_.get()), element.get(), decode.get(), nullptr);
    if (!gst_element_link(element.get(), decode.get()))
        throw MciError{kErrInvalidFile, {}};
    streams_->linkPadsOf(decode.get());
}

void GstPipelineDevice::waitForPreroll()
{
    const auto deadline = steady_clock::now() + environment_->openTimeLimit;
    asyncDone_ = false;
    pendingError_.reset();
    const GstStateChangeReturn ret = gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
    if (ret == GST_STATE_CHANGE_NO_PREROLL)
        rethrow(kErrEndlessStream);
    if (ret == GST_STATE_CHANGE_SUCCESS)
        asyncDone_ = true;
    waitForAsyncDone(deadline, 50ms);
    drainBus();
}

void GstPipelineDevice::waitForAsyncDone(steady_clock::time_point deadline, milliseconds poll)
{
    while (!asyncDone_ && !pendingError_) {
        const auto left = deadline - steady_clock::now();
        if (left <= 0s)
            rethrow(kErrDeviceNotReady);
        handleNextMessage(std::min<nanoseconds>(duration_cast<nanoseconds>(left), poll));
    }
    rethrow(kErrNone);
}

void GstPipelineDevice::rethrow(int32_t otherwise)
{
    if (pendingError_) {
        MciError error = std::move(*pendingError_);
        pendingError_.reset();
        throw error;
    }
    if (otherwise != kErrNone)
        throw MciError{otherwise, {}};
}

gint64 GstPipelineDevice::waitForDuration()
{
    // A length estimated from the bit rate comes a moment after preroll.
    const auto deadline = steady_clock::now() + std::min<nanoseconds>(environment_->openTimeLimit, kDurationWait);
    gint64 duration = -1;
    while (!gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &duration) || duration < 0) {
        if (steady_clock::now() >= deadline)
            return -1;
        handleNextMessage(10ms);
        rethrow(kErrNone);
    }
    return duration;
}

bool GstPipelineDevice::handleNextMessage(nanoseconds wait)
{
    if (gst::MessagePtr message{gst_bus_timed_pop(bus_.get(), GstClockTime(wait.count()))}) {
        const bool counted = GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR && trap_->forget(message.get());
        if (!counted)
            handleMessage(message.get());
        return true;
    }
    if (gst::MessagePtr dropped = trap_->takeSettledError()) {
        handleMessage(dropped.get());
        return true;
    }
    return false;
}

void GstPipelineDevice::drainBus()
{
    assertGuiThread();
    if (!bus_)
        return;
    while (handleNextMessage(0ns)) {
    }
}

void GstPipelineDevice::handleMessage(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        asyncDone_ = true;
        break;
    case GST_MESSAGE_EOS:
        if (intent_ == Intent::Playing || intent_ == Intent::Paused) {
            intent_ = Intent::Stopped;
            parkedNs_ = playStopNs_;
        }
        break;
    case GST_MESSAGE_ERROR: {
        MciError error = gst::errorFromMessage(message);
        if (!missingPlugin_.empty() && (error.code == kErrMissingDecoder || error.code == kErrInvalidFile))
            error = MciError{kErrMissingDecoder, missingPlugin_}; // names what is missing
        onError(std::move(error));
        break;
    }
    case GST_MESSAGE_ELEMENT:
        if (gst_is_missing_plugin_message(message)) {
            // Other streams may still play: only an error that follows makes this fatal.
            gchar *description = gst_missing_plugin_message_get_description(message);
            missingPlugin_ = description ? description : "";
            g_free(description);
        }
        break;
    default:
        break;
    }
}

void GstPipelineDevice::onError(MciError error)
{
    if (intent_ == Intent::Stopped) {
        pendingError_ = std::move(error); // the wait or state change under way throws it
        return;
    }
    // Playing or paused: the device stops where it is and keeps the error as its fault.
    if (intent_ == Intent::Playing)
        parkedNs_ = std::clamp<int64_t>(queryPositionNs(), 0, lengthNs_);
    intent_ = Intent::Stopped;
    prerolledAtNs_ = -1;
    fault_ = std::move(error);
    gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED); // the branches that still run stop too
}

int64_t GstPipelineDevice::queryPositionNs()
{
    gint64 position = -1;
    if (pipeline_ && gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &position) && position >= 0)
        return position;
    return parkedNs_;
}

void GstPipelineDevice::setStateOrThrow(GstState state)
{
    if (gst_element_set_state(pipeline_.get(), state) == GST_STATE_CHANGE_FAILURE) {
        drainBus();
        rethrow(kErrDriver);
    }
}

void GstPipelineDevice::seekPaused(int64_t startNs, int64_t stopNs)
{
    setStateOrThrow(GST_STATE_PAUSED);
    // After a fault no data comes to complete the pause; the flushing seek restarts the flow.
    const auto settle = fault_ ? 0ns : duration_cast<nanoseconds>(environment_->openTimeLimit);
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, GstClockTime(settle.count()));
    drainBus();
    rethrow(kErrNone);
    asyncDone_ = false;
    const PcmSource *pcm = streams_->pcm.get();
    streams_->pcmStopFrame.store(
        pcm && stopNs >= 0
            ? int64_t(gst_util_uint64_scale_round(uint64_t(stopNs), uint64_t(pcm->sampleRate()), GST_SECOND))
            : -1);
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(pipeline_.get(), 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, startNs,
                          GST_SEEK_TYPE_SET, stopNs >= 0 ? stopNs : -1)) // -1 also clears an earlier end
        throw MciError{kErrOutOfRange, {}};
    waitForAsyncDone(steady_clock::now() + environment_->openTimeLimit, 20ms);
}

Mode GstPipelineDevice::mode()
{
    drainBus();
    switch (intent_) {
    case Intent::Playing:
        return Mode::Playing;
    case Intent::Paused:
        return Mode::Paused;
    case Intent::Stopped:
        break;
    }
    return Mode::Stopped;
}

Device::Ms GstPipelineDevice::length()
{
    drainBus();
    return toMs(lengthNs_);
}

Device::Ms GstPipelineDevice::position()
{
    drainBus();
    if (intent_ != Intent::Playing)
        return toMs(parkedNs_);
    return toMs(std::clamp<int64_t>(queryPositionNs(), 0, lengthNs_));
}

void GstPipelineDevice::seek(Ms target)
{
    drainBus();
    const int64_t ns = toNs(target);
    if (target.count() < 0 || target > toMs(lengthNs_))
        throw MciError{kErrOutOfRange, {}};
    const bool alreadyThere = intent_ != Intent::Playing && prerolledAtNs_ == ns;
    intent_ = Intent::Stopped;
    if (alreadyThere)
        return; // prerolled right here (after open, a seek or a step): a second preroll gains nothing
    prerolledAtNs_ = -1;
    seekPaused(ns, -1);
    prerolledAtNs_ = ns;
    parkedNs_ = ns;
    playStopNs_ = lengthNs_;
}

void GstPipelineDevice::play(std::optional<Ms> from, std::optional<Ms> to)
{
    drainBus();
    const Ms length = toMs(lengthNs_);
    if ((from && (from->count() < 0 || *from > length)) || (to && (to->count() < 0 || *to > length)))
        throw MciError{kErrOutOfRange, {}};
    const int64_t startNs = from ? toNs(*from) : (intent_ == Intent::Playing ? queryPositionNs() : parkedNs_);
    const int64_t stopNs = (to && *to < length) ? toNs(*to) : -1;
    if (stopNs >= 0 && stopNs < startNs)
        throw MciError{kErrOutOfRange, {}};
    if (window_ && hasVideo())
        window_->present();
    if (startNs >= (stopNs >= 0 ? stopNs : lengthNs_)) {
        // Nothing left to play: the device stays stopped where it is.
        if (intent_ != Intent::Stopped)
            stop();
        return;
    }
    intent_ = Intent::Stopped;
    // Prerolled right here with no end armed (after open, a seek or a step): no second seek.
    if (!(prerolledAtNs_ == startNs && stopNs < 0))
        seekPaused(startNs, stopNs);
    prerolledAtNs_ = -1;
    playStopNs_ = stopNs >= 0 ? stopNs : lengthNs_;
    parkedNs_ = startNs;
    setStateOrThrow(GST_STATE_PLAYING);
    intent_ = Intent::Playing;
    fault_.reset();
}

void GstPipelineDevice::stop()
{
    drainBus();
    if (intent_ == Intent::Stopped)
        return;
    const int64_t here = std::clamp<int64_t>(queryPositionNs(), 0, lengthNs_);
    setStateOrThrow(GST_STATE_PAUSED);
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, GstClockTime(toNs(environment_->openTimeLimit)));
    parkedNs_ = intent_ == Intent::Playing ? here : parkedNs_;
    intent_ = Intent::Stopped;
    drainBus();
}

void GstPipelineDevice::pause()
{
    drainBus();
    if (intent_ != Intent::Playing)
        return;
    const int64_t here = std::clamp<int64_t>(queryPositionNs(), 0, lengthNs_);
    setStateOrThrow(GST_STATE_PAUSED);
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, GstClockTime(toNs(environment_->openTimeLimit)));
    parkedNs_ = here;
    intent_ = Intent::Paused;
    drainBus();
}

void GstPipelineDevice::resume()
{
    drainBus();
    if (intent_ != Intent::Paused)
        throw MciError{kErrNotPaused, {}};
    if (window_ && hasVideo())
        window_->present();
    prerolledAtNs_ = -1;
    setStateOrThrow(GST_STATE_PLAYING);
    intent_ = Intent::Playing;
    fault_.reset();
}

std::optional<MciError> GstPipelineDevice::fault()
{
    drainBus();
    return fault_;
}

bool GstPipelineDevice::hasVideo() const
{
    return streams_->videoLinked;
}

FrameRate GstPipelineDevice::frameRate() const
{
    if (!hasVideo())
        return {};
    std::lock_guard lock(streams_->mutex);
    return streams_->frameRate;
}

int64_t GstPipelineDevice::timeToFrame(Ms time)
{
    const FrameRate rate = frameRate();
    if (!rate.known())
        throw MciError{kErrBadTimeFormat, {}};
    return frameAt(time, rate);
}

Device::Ms GstPipelineDevice::frameToTime(int64_t frame)
{
    const FrameRate rate = frameRate();
    if (!rate.known())
        throw MciError{kErrBadTimeFormat, {}};
    return frameStart(frame, rate, toMs(lengthNs_));
}

int64_t GstPipelineDevice::lengthInFrames()
{
    const FrameRate rate = frameRate();
    if (!rate.known())
        throw MciError{kErrBadTimeFormat, {}};
    return framesIn(nanoseconds(lengthNs_), rate);
}

int64_t GstPipelineDevice::positionInFrames()
{
    return std::min(timeToFrame(position()), lengthInFrames());
}

void GstPipelineDevice::step(int64_t frames)
{
    drainBus();
    if (!hasVideo())
        throw MciError{kErrUnsupportedFunction, {}};
    const int64_t target = std::clamp<int64_t>(positionInFrames() + frames, 0, lengthInFrames());
    const Ms time = frameToTime(target);
    intent_ = Intent::Stopped;
    prerolledAtNs_ = -1;
    seekPaused(toNs(time), -1);
    prerolledAtNs_ = toNs(time);
    parkedNs_ = toNs(time);
    playStopNs_ = lengthNs_;
    intent_ = Intent::Paused;
    fault_.reset();
}

void GstPipelineDevice::setDisplayRect(const QRect &rect)
{
    if (window_)
        window_->setDisplayRect(rect);
}

QRect GstPipelineDevice::displayRect() const
{
    return window_ ? window_->displayRect() : QRect();
}

QWidget *GstPipelineDevice::displayWindow() const
{
    return hasVideo() ? window_.get() : nullptr;
}

} // namespace discavo::mci
