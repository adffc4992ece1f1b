// The pipeline device's public calls and the effects of its transitions.

#include "media/mci/engine/pipeline_device.h"

#include "media/mci/engine/error_trap.h"
#include "media/mci/engine/pipeline_streams.h"
#include "media/mci/engine/video_window.h"
#include "media/mci/error_table.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace discavo::mci {

using namespace std::chrono;

namespace {

int64_t toNs(milliseconds ms) { return ms.count() * GST_MSECOND; }
milliseconds toMs(int64_t ns) { return milliseconds(ns / GST_MSECOND); }

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>; // clang 14 deduces no aggregate's arguments by itself

// Holds a flag up for as long as it lives.
class Raised {
public:
    explicit Raised(bool &flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised &) = delete;
    Raised &operator=(const Raised &) = delete;

private:
    bool &flag_;
};

} // namespace

GstPipelineDevice::GstPipelineDevice(std::string deviceType, PipelineSource source,
                                     std::shared_ptr<const DeviceEnvironment> environment)
    : type_(std::move(deviceType)), environment_(std::move(environment)), streams_(std::make_shared<PipelineStreams>())
{
    checkThread(__func__);
    gst::ensureInitialised();
    // Every message of this pipeline is made after this number: open's wait counts them all.
    commandSince_ = gst_util_seqnum_next();
    s_.restartedAt = commandSince_;
    streams_->environment = *environment_;
    try {
        build(source);
        open(source);
    } catch (...) {
        release();
        throw;
    }
}

GstPipelineDevice::~GstPipelineDevice()
{
    checkThread(__func__);
    release();
}

// Every call into the device comes from the GUI thread; one from elsewhere would race the
// bus watch and the window, so it ends the program, naming the call, in every build.
void GstPipelineDevice::checkThread(const char *function) const
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread())
        qFatal("discavo: GstPipelineDevice::%s called outside the GUI thread", function);
}

void GstPipelineDevice::setChangeListener(std::function<void()> listener)
{
    checkThread(__func__);
    listener_ = std::move(listener);
}

void GstPipelineDevice::notify()
{
    if (listener_)
        listener_();
}

// ---- Transitions ----------------------------------------------------------------------

void GstPipelineDevice::handle(const Event &event)
{
    try {
        const Raised transiting(transiting_);
        states::Transition t = states::next(s_, event);
        bool pipelineTouched = false;
        try {
            for (const states::Effect &effect : t.effects) {
                pipelineTouched = pipelineTouched || !std::holds_alternative<states::Refuse>(effect);
                runEffect(effect);
            }
        } catch (...) {
            if (pipelineTouched)
                restorePipeline(s_);
            throw;
        }
        s_ = std::move(t.status);
        if (t.tell)
            notify();
    } catch (...) {
        handleKept(); // what the bus said meanwhile is the device's own, told after the failure
        throw;
    }
    handleKept();
}

// The measure's length, delivered by the event loop. A listener that runs the loop (a
// dialog) could deliver it inside a transition: there it waits its turn with the kept ones.
void GstPipelineDevice::takeMeasured(int64_t lengthNs)
{
    if (transiting_)
        kept_.emplace_back(states::Measured{lengthNs});
    else
        handle(states::Measured{lengthNs});
}

void GstPipelineDevice::runEffect(const states::Effect &effect)
{
    std::visit(Overloaded{
                   [this](const states::SeekPaused &seek) { seekPaused(seek); },
                   [this](const states::PausePipeline &) { pausePipeline(); },
                   [this](const states::RunPipeline &) { setStateOrThrow(GST_STATE_PLAYING); },
                   [this](const states::HaltPipeline &) { gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED); },
                   [this](const states::ShowWindow &) {
                       if (window_ && hasVideo())
                           window_->present();
                   },
                   [](const states::Refuse &refuse) {
                       throw MciError{refuse.code, {}};
                   },
               },
               effect);
}

// A step failed: the pipeline goes back to what the kept state says, and the place it may
// have prerolled at is no longer known (a failed seek can still have flushed).
void GstPipelineDevice::restorePipeline(const states::Status &kept)
{
    s_.prerolledAtNs = -1;
    if (kept.state == states::State::Playing)
        gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
}

void GstPipelineDevice::setStateOrThrow(GstState state)
{
    if (gst_element_set_state(pipeline_.get(), state) != GST_STATE_CHANGE_FAILURE)
        return;
    Wait wait{commandSince_};
    keepQueued(wait);
    throw wait.failure.value_or(MciError{kErrDriver, {}});
}

// Waits for a pause to complete; an error on the way is the device's fault, not the pause's.
void GstPipelineDevice::pausePipeline()
{
    setStateOrThrow(GST_STATE_PAUSED);
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, GstClockTime(toNs(environment_->openTimeLimit)));
}

void GstPipelineDevice::seekPaused(const states::SeekPaused &seek)
{
    setStateOrThrow(GST_STATE_PAUSED);
    // After a fault no data comes to complete the pause; the flushing seek restarts the flow.
    const auto settle = seek.afterFault ? 0ns : duration_cast<nanoseconds>(environment_->openTimeLimit);
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, GstClockTime(settle.count()));
    // The pause's own ASYNC_DONE is not the seek's.
    Wait wait{commandSince_};
    keepQueued(wait);
    if (wait.failure)
        throw MciError(*wait.failure);
    wait.settled = false;
    streams_->pcm.stopFrame.store(streams_->pcm.source && seek.stop >= 0 ? int64_t(gst_util_uint64_scale_round(
                                      uint64_t(seek.stop), uint64_t(streams_->pcm.sampleRate), GST_SECOND))
                                                                         : -1);
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(pipeline_.get(), 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, seek.start,
                          GST_SEEK_TYPE_SET, seek.stop)) // -1 also clears an earlier end
        throw MciError{kErrOutOfRange, {}};
    waitUntilSettled(wait, steady_clock::now() + environment_->openTimeLimit, 20ms);
}

// ---- Reads ----------------------------------------------------------------------------

int64_t GstPipelineDevice::heardNs() const
{
    // The place being heard is the audio output's; the pipeline's answer is the furthest
    // of its sinks, which runs ahead while the sound is still on its way.
    gint64 position = -1;
    const gst::ElementPtr audio = streams_->audioOutput();
    if (audio && gst_element_query_position(audio.get(), GST_FORMAT_TIME, &position) && position >= 0)
        return std::clamp<int64_t>(position, 0, s_.lengthNs);
    if (pipeline_ && gst_element_query_position(pipeline_.get(), GST_FORMAT_TIME, &position) && position >= 0)
        return std::clamp<int64_t>(position, 0, s_.lengthNs);
    return s_.hereNs;
}

std::string GstPipelineDevice::deviceType() const
{
    checkThread(__func__);
    return type_;
}

Mode GstPipelineDevice::mode() const
{
    checkThread(__func__);
    switch (s_.state) {
    case states::State::Playing:
        return Mode::Playing;
    case states::State::Paused:
        return Mode::Paused;
    case states::State::Opening:
        return Mode::NotReady;
    case states::State::Stopped:
    case states::State::Faulted:
        break;
    }
    return Mode::Stopped;
}

Device::Ms GstPipelineDevice::length() const
{
    checkThread(__func__);
    return toMs(s_.lengthNs);
}

Device::Ms GstPipelineDevice::position() const
{
    checkThread(__func__);
    if (s_.state != states::State::Playing)
        return toMs(s_.hereNs);
    return toMs(heardNs());
}

std::optional<MciError> GstPipelineDevice::fault() const
{
    checkThread(__func__);
    return s_.state == states::State::Faulted ? s_.fault : std::nullopt;
}

// ---- Commands -------------------------------------------------------------------------

void GstPipelineDevice::beginCommand(const char *function)
{
    checkThread(function);
    takeQueued();
    commandSince_ = gst_util_seqnum_next();
}

void GstPipelineDevice::seek(Ms target)
{
    beginCommand(__func__);
    if (target.count() < 0 || target > toMs(s_.lengthNs))
        throw MciError{kErrOutOfRange, {}};
    handle(states::Seek{toNs(target)});
}

void GstPipelineDevice::play(std::optional<Ms> from, std::optional<Ms> to)
{
    beginCommand(__func__);
    const Ms length = toMs(s_.lengthNs);
    if ((from && (from->count() < 0 || *from > length)) || (to && (to->count() < 0 || *to > length)))
        throw MciError{kErrOutOfRange, {}};
    const int64_t heard = s_.state == states::State::Playing ? heardNs() : s_.hereNs;
    const int64_t startNs = from ? toNs(*from) : heard;
    const int64_t stopNs = (to && *to < length) ? toNs(*to) : -1;
    if (stopNs >= 0 && stopNs < startNs)
        throw MciError{kErrOutOfRange, {}};
    handle(states::Play{startNs, stopNs, heard, commandSince_});
}

void GstPipelineDevice::stop()
{
    beginCommand(__func__);
    handle(states::Stop{s_.state == states::State::Playing ? heardNs() : s_.hereNs});
}

void GstPipelineDevice::pause()
{
    beginCommand(__func__);
    handle(states::Pause{s_.state == states::State::Playing ? heardNs() : s_.hereNs});
}

void GstPipelineDevice::resume()
{
    beginCommand(__func__);
    handle(states::Resume{});
}

void GstPipelineDevice::step(int64_t frames)
{
    beginCommand(__func__);
    if (!hasVideo())
        throw MciError{kErrUnsupportedFunction, {}};
    const int64_t target = std::clamp<int64_t>(positionInFrames() + frames, 0, lengthInFrames());
    handle(states::Step{toNs(frameToTime(target)), commandSince_});
}

} // namespace discavo::mci
