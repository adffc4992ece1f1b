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

using gst::toMs;
using gst::toNs;

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>; // clang 14 deduces no aggregate's arguments by itself

// Holds a flag up for as long as it lives, then gives it back what it found.
class Raised {
public:
    explicit Raised(bool &flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Raised() { flag_ = was_; }
    Raised(const Raised &) = delete;
    Raised &operator=(const Raised &) = delete;

private:
    bool &flag_;
    const bool was_;
};

} // namespace

GstPipelineDevice::GstPipelineDevice(std::string deviceType, PipelineSource source,
                                     std::shared_ptr<const DeviceEnvironment> environment)
    : type_(std::move(deviceType)), environment_(std::move(environment)), streams_(std::make_shared<PipelineStreams>()),
      inbox_(std::make_unique<QObject>())
{
    checkThread(__func__);
    gst::ensureInitialised();
    // Every message of this pipeline is made after this number: open's wait counts them all.
    commandSince_ = gst_util_seqnum_next();
    s_.restartedAt = commandSince_;
    streams_->links.setEnvironment(*environment_);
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
    bool tell = false;
    try {
        const Raised transiting(transiting_);
        states::Transition t = states::next(s_, event);
        if (!t.effects.empty())
            runEffects(t.effects, s_.state == states::State::Playing ? heardNs() : s_.hereNs);
        s_ = std::move(t.status);
        tell = t.tell;
    } catch (...) {
        handleKept(); // what the bus said meanwhile is the device's own, told after the failure
        throw;
    }
    if (tell)
        notify();
    handleKept();
}

void GstPipelineDevice::deliver(Event event)
{
    if (transiting_)
        kept_.push_back(std::move(event));
    else
        handleMessage(std::move(event));
}

void GstPipelineDevice::runEffects(const std::vector<states::Effect> &effects, int64_t heard)
{
    const bool wasShown = window_ && window_->isVisible();
    bool touched = false;
    bool moved = false;
    bool ran = false;
    bool shown = false;
    try {
        for (const states::Effect &effect : effects) {
            touched = touched || !std::holds_alternative<states::Refuse>(effect);
            ran = ran || std::holds_alternative<states::RunPipeline>(effect);
            shown = shown || (std::holds_alternative<states::ShowWindow>(effect) && !wasShown && hasVideo());
            runEffect(effect, commandSince_);
            // A seek the pipeline refused left its segment where it was; one it made moved it.
            moved = moved || std::holds_alternative<states::SeekPaused>(effect);
        }
    } catch (const MciError &) {
        if (!touched)
            throw;
        try {
            // The undo's seek has a number of its own: the failed seek's settle is not its.
            const MessageId number = gst_util_seqnum_next();
            for (const states::Effect &effect : states::undo(s_, heard, moved, ran, shown))
                runEffect(effect, number);
        } catch (const MciError &lost) {
            // Nowhere known: the device is faulted with it, after the command.
            MciError fault = lost;
            fault.message = gst_util_seqnum_next();
            kept_.emplace_back(states::Failed{std::move(fault), heard});
        }
        throw;
    }
}

void GstPipelineDevice::runEffect(const states::Effect &effect, MessageId seekNumber)
{
    std::visit(Overloaded{
                   [&](const states::SeekPaused &seek) { seekPaused(seek, seekNumber); },
                   [this](const states::PausePipeline &) { pausePipeline(); },
                   [this](const states::RunPipeline &) { setStateOrThrow(GST_STATE_PLAYING); },
                   [this](const states::HaltPipeline &) { gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED); },
                   [this](const states::ShowWindow &) {
                       if (window_ && hasVideo())
                           window_->present();
                   },
                   [this](const states::HideWindow &) {
                       if (window_)
                           window_->hide();
                   },
                   [](const states::Refuse &refuse) {
                       throw MciError{refuse.code, {}};
                   },
               },
               effect);
}

void GstPipelineDevice::setStateOrThrow(GstState state)
{
    if (gst_element_set_state(pipeline_.get(), state) != GST_STATE_CHANGE_FAILURE)
        return;
    Waiting wait{commandSince_};
    keepQueued(wait);
    throw wait.failure.value_or(MciError{kErrDriver, {}});
}

// Waits for a pause to complete; an error on the way is the device's fault, not the pause's.
void GstPipelineDevice::pausePipeline()
{
    setStateOrThrow(GST_STATE_PAUSED);
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, GstClockTime(toNs(environment_->openTimeLimit)));
}

// A wait for a seek ends with the first ASYNC_DONE made after the seek was sent, never with the
// pause's or an older seek's. The seek carries its number, as the end of stream that follows it
// does: an end made before it is of data the seek threw away.
void GstPipelineDevice::seekPaused(const states::SeekPaused &seek, MessageId number)
{
    setStateOrThrow(GST_STATE_PAUSED);
    // After a fault no data comes to complete the pause; the flushing seek restarts the flow.
    const auto settle = seek.afterFault ? 0ns : duration_cast<nanoseconds>(environment_->openTimeLimit);
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, GstClockTime(settle.count()));
    Waiting paused{number};
    keepQueued(paused);
    if (paused.failure)
        throw MciError(*paused.failure);
    streams_->pcm.armStop(seek.stop);
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    GstEvent *event = gst_event_new_seek(1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, seek.start, GST_SEEK_TYPE_SET,
                                         seek.stop); // -1 also clears an earlier end
    const MessageId sent = gst_util_seqnum_next();
    gst_event_set_seqnum(event, sent);
    if (!gst_element_send_event(pipeline_.get(), event)) // takes the event
        throw MciError{kErrOutOfRange, {}};
    Waiting sought{number, sent};
    waitUntilSettled(sought, steady_clock::now() + environment_->openTimeLimit, 20ms);
}

// ---- Reads ----------------------------------------------------------------------------

int64_t GstPipelineDevice::heardNs() const
{
    // The place being heard is the audio output's; the pipeline's answer is the furthest
    // of its sinks, which runs ahead while the sound is still on its way.
    gint64 position = -1;
    const gst::ElementPtr audio = streams_->links.audioOutput();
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
    handle(states::Seek{toNs(target), commandSince_});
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
