#include "media/mci/engine/pipeline_device.h"

#include "media/mci/engine/error_trap.h"
#include "media/mci/engine/output_stage.h"
#include "media/mci/engine/pipeline_streams.h"
#include "media/mci/engine/video_window.h"
#include "media/mci/error_table.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QTimer>

#include <gst/pbutils/missing-plugins.h>

#include <algorithm>

namespace discavo::mci {

using namespace std::chrono;

namespace {

constexpr milliseconds kDurationWait{1000};

int64_t toNs(milliseconds ms) { return ms.count() * GST_MSECOND; }
milliseconds toMs(int64_t ns) { return milliseconds(ns / GST_MSECOND); }

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>; // clang 14 deduces no aggregate's arguments by itself

// Qt runs the main GLib context only with its GLib event dispatcher (the default on Linux,
// unless QT_NO_GLIB is set). Without it, one timer of the process runs the context instead,
// so bus watches fire all the same.
void ensureMainContextRuns()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return; // no event loop at all: commands still pop what they wait for
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(app->thread());
    if (!dispatcher || dispatcher->inherits("QEventDispatcherGlib"))
        return;
    static QTimer *pump = [app] {
        auto *timer = new QTimer(app);
        QObject::connect(timer, &QTimer::timeout, [] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
        });
        timer->start(20);
        return timer;
    }();
    (void)pump;
}

} // namespace

GstPipelineDevice::GstPipelineDevice(std::string deviceType, PipelineSource source,
                                     std::shared_ptr<const DeviceEnvironment> environment)
    : type_(std::move(deviceType)), environment_(std::move(environment)),
      streams_(std::make_shared<PipelineStreams>())
{
    checkThread(__func__);
    gst::ensureInitialised();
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

void GstPipelineDevice::release()
{
    measure_.reset(); // nothing is delivered after this
    if (busWatch_) {
        gst_bus_remove_watch(bus_.get());
        busWatch_ = 0;
    }
    trap_.reset();
    if (pipeline_)
        gst_element_set_state(pipeline_.get(), GST_STATE_NULL); // joins every streaming thread
    {
        std::lock_guard lock(streams_->mutex);
        streams_->window = nullptr;
        streams_->pipeline = nullptr;
        streams_->audioOutput.reset();
    }
    pipeline_.reset();
    bus_.reset();
    window_.reset();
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

// ---- The state machine ----------------------------------------------------------------

void GstPipelineDevice::handle(const Event &event)
{
    const State before = s_.state;
    std::visit(Overloaded{
                   [this, &event](const Settled &) { onMessage(event); },
                   [this, &event](const Ended &) { onMessage(event); },
                   [this, &event](const Failed &) { onMessage(event); },
                   [this, &event](const Lacking &) { onMessage(event); },
                   [this, &event](const Measured &) { onMessage(event); },
                   [this, &event](const auto &) { onCommand(event); },
               },
               event);
    // Changes the commands make are their callers' to announce; those of the pipeline's
    // own messages (the end, an error) are told here.
    if ((s_.state != before && (std::holds_alternative<Ended>(event) || std::holds_alternative<Failed>(event)))
        || std::holds_alternative<Measured>(event))
        notify();
}

void GstPipelineDevice::onMessage(const Event &event)
{
    if (const auto *lacking = std::get_if<Lacking>(&event)) {
        // Other streams may still play: only an error that follows makes this fatal.
        s_.lackingPlugin = lacking->plugin;
    } else if (std::holds_alternative<Settled>(event)) {
        if (s_.waiting)
            s_.settled = true;
    } else if (std::holds_alternative<Ended>(event)) {
        if (s_.state == State::Playing || s_.state == State::Paused) {
            s_.state = State::Stopped;
            s_.hereNs = s_.endNs;
        }
    } else if (const auto *failed = std::get_if<Failed>(&event)) {
        onFailed(failed->error);
    } else if (const auto *measured = std::get_if<Measured>(&event)) {
        // A request that runs to the end of the medium runs to its exact end.
        if (s_.endNs == s_.lengthNs)
            s_.endNs = measured->lengthNs;
        s_.lengthNs = measured->lengthNs;
        s_.hereNs = std::min(s_.hereNs, s_.lengthNs);
    }
}

void GstPipelineDevice::onFailed(MciError error)
{
    if (!s_.lackingPlugin.empty() && (error.code == kErrMissingDecoder || error.code == kErrInvalidFile))
        error = MciError{kErrMissingDecoder, s_.lackingPlugin, error.debug}; // names what is missing
    // A command that waits fails with the first error; while opening that is all.
    if (s_.waiting && !s_.failure)
        s_.failure = error;
    if (s_.state == State::Opening)
        return;
    // One failure posts several errors (the element's, then each bin's on the way up): the
    // first stops the device and stays its fault, the echoes change nothing.
    if (s_.state == State::Faulted)
        return;
    if (s_.state == State::Playing)
        s_.hereNs = heardNs();
    s_.state = State::Faulted;
    s_.prerolledAtNs = -1;
    s_.fault = std::move(error);
    gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED); // the branches that still run stop too
}

void GstPipelineDevice::onCommand(const Event &event)
{
    std::visit(Overloaded{
                   [this](const Seek &seek) {
                       const bool alreadyThere = s_.state != State::Playing && s_.prerolledAtNs == seek.at;
                       if (s_.state != State::Faulted)
                           s_.state = State::Stopped;
                       if (alreadyThere)
                           return; // prerolled right here (after open, a seek or a step)
                       s_.prerolledAtNs = -1;
                       seekPaused(seek.at, -1);
                       s_.prerolledAtNs = seek.at;
                       s_.hereNs = seek.at;
                       s_.endNs = s_.lengthNs;
                   },
                   [this](const Play &play) {
                       const bool prerolled = s_.prerolledAtNs == play.from && play.to < 0;
                       if (s_.state != State::Faulted)
                           s_.state = State::Stopped;
                       // Prerolled right here with no end armed (after open, a seek or a step):
                       // no second seek. A fault needs the flushing seek to restart the flow.
                       if (!prerolled || s_.state == State::Faulted)
                           seekPaused(play.from, play.to);
                       s_.prerolledAtNs = -1;
                       s_.endNs = play.to >= 0 ? play.to : s_.lengthNs;
                       s_.hereNs = play.from;
                       setStateOrThrow(GST_STATE_PLAYING);
                       s_.state = State::Playing;
                       s_.fault.reset();
                   },
                   [this](const Stop &) {
                       if (s_.state != State::Playing && s_.state != State::Paused)
                           return;
                       const int64_t here = s_.state == State::Playing ? heardNs() : s_.hereNs;
                       setStateOrThrow(GST_STATE_PAUSED);
                       settleState();
                       s_.hereNs = here;
                       s_.state = State::Stopped;
                   },
                   [this](const Pause &) {
                       if (s_.state != State::Playing)
                           return;
                       const int64_t here = heardNs();
                       setStateOrThrow(GST_STATE_PAUSED);
                       settleState();
                       s_.hereNs = here;
                       s_.state = State::Paused;
                   },
                   [this](const Resume &) {
                       if (s_.state != State::Paused)
                           throw MciError{kErrNotPaused, {}};
                       if (window_ && hasVideo())
                           window_->present();
                       s_.prerolledAtNs = -1;
                       setStateOrThrow(GST_STATE_PLAYING);
                       s_.state = State::Playing;
                   },
                   [this](const Step &step) {
                       s_.state = s_.state == State::Faulted ? State::Faulted : State::Stopped;
                       s_.prerolledAtNs = -1;
                       seekPaused(step.at, -1);
                       s_.prerolledAtNs = step.at;
                       s_.hereNs = step.at;
                       s_.endNs = s_.lengthNs;
                       s_.state = State::Paused;
                       s_.fault.reset();
                   },
                   [](const auto &) {},
               },
               event);
}

// ---- The bus --------------------------------------------------------------------------

std::optional<GstPipelineDevice::Event> GstPipelineDevice::eventFor(GstMessage *message) const
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        return Settled{};
    case GST_MESSAGE_EOS:
        return Ended{};
    case GST_MESSAGE_ERROR:
        return Failed{gst::errorFromMessage(message)};
    case GST_MESSAGE_ELEMENT:
        if (gst_is_missing_plugin_message(message)) {
            gchar *description = gst_missing_plugin_message_get_description(message);
            Lacking lacking{description ? description : ""};
            g_free(description);
            return lacking;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

gboolean GstPipelineDevice::onBusMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *self = static_cast<GstPipelineDevice *>(data);
    // An error the trap already gave out arrives here a second time: it counts once.
    const bool counted = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && self->trap_->forget(message);
    if (!counted) {
        if (const std::optional<Event> event = self->eventFor(message))
            self->handle(*event);
    }
    // An error a bin dropped on its way here counts once its element is set up, after
    // everything the bus already holds, as if it came last.
    if (gst_bus_have_pending(self->bus_.get()))
        return G_SOURCE_CONTINUE;
    if (gst::MessagePtr dropped = self->trap_->takeSettledError()) {
        if (const std::optional<Event> event = self->eventFor(dropped.get()))
            self->handle(*event);
    }
    return G_SOURCE_CONTINUE;
}

bool GstPipelineDevice::takeNext(nanoseconds wait)
{
    if (gst::MessagePtr message{gst_bus_timed_pop(bus_.get(), GstClockTime(wait.count()))}) {
        onBusMessage(bus_.get(), message.get(), this);
        return true;
    }
    if (gst::MessagePtr dropped = trap_->takeSettledError()) {
        if (const std::optional<Event> event = eventFor(dropped.get()))
            handle(*event);
        return true;
    }
    return false;
}

void GstPipelineDevice::takeQueued()
{
    while (takeNext(0ns)) {
    }
}

void GstPipelineDevice::beginWait()
{
    s_.waiting = true;
    s_.settled = false;
    s_.failure.reset();
}

void GstPipelineDevice::endWait()
{
    s_.waiting = false;
    s_.settled = false;
    std::optional<MciError> failure = std::move(s_.failure);
    s_.failure.reset();
    if (failure)
        throw std::move(*failure);
}

void GstPipelineDevice::waitUntilSettled(steady_clock::time_point deadline, milliseconds poll)
{
    while (!s_.settled && !s_.failure) {
        const auto left = deadline - steady_clock::now();
        if (left <= 0s) {
            endWait();
            throw MciError{kErrDeviceNotReady, {}};
        }
        takeNext(std::min<nanoseconds>(duration_cast<nanoseconds>(left), poll));
    }
    endWait();
}

// ---- Opening --------------------------------------------------------------------------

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
    AudioOutputStage output = makeAudioOutputStage(*environment_);
    if (output.silent)
        throw noSoundOutputError(); // wave and MIDI are sound only
    gst_bin_add_many(GST_BIN(pipeline_.get()), appsrc.get(), output.bin.get(), nullptr);
    if (!gst_element_link(appsrc.get(), output.bin.get()))
        throw MciError{kErrNoAudioOutput, {}};
    streams_->audioOutput.reset(GST_ELEMENT(gst_object_ref(output.bin.get())));
    streams_->audioLinked = true;
}

void GstPipelineDevice::buildDecoded(PipelineSource &source)
{
    window_ = std::make_unique<VideoWindow>([this] {
        // Runs inside a Qt event handler: a failing stop only leaves the device as it was.
        try {
            if (pipeline_ && (s_.state == State::Playing || s_.state == State::Paused)) {
                stop();
                notify();
            }
        } catch (const MciError &) {
        }
    });
    streams_->window = window_.get();
    streams_->subtitles = std::move(source.subtitles);
    gst::ElementPtr element = source.makeElement();
    gst::ElementPtr decode = gst::makeElement("decodebin");
    gst_bin_add_many(GST_BIN(pipeline_.get()), element.get(), decode.get(), nullptr);
    if (!gst_element_link(element.get(), decode.get()))
        throw MciError{kErrInvalidFile, {}};
    streams_->linkPadsOf(decode.get());
}

void GstPipelineDevice::open(const PipelineSource &source)
{
    waitForPreroll();
    // Read under the streams' lock, then let it go: the duration wait below pumps the bus
    // while the streaming threads go on linking and feeding.
    const PipelineStreams::Outcome outcome = streams_->outcome();
    if (outcome.linkError)
        throw *outcome.linkError;
    if (streams_->pcm) {
        s_.lengthNs = toNs(streams_->pcm->length());
    } else {
        if (!outcome.audio && !outcome.video)
            throw MciError{kErrInvalidFile, {}};
        const gint64 duration = source.lengthIsExact ? source.knownLength->count() : waitForDuration();
        if (duration < 0)
            throw MciError{kErrEndlessStream, {}};
        s_.lengthNs = std::max<int64_t>(duration, source.knownLength ? source.knownLength->count() : 0);
    }
    if (outcome.audio && outcome.audioSilent) {
        if (!outcome.video)
            throw noSoundOutputError();
        qWarning("discavo: no sound server or sound card answers; the picture plays without sound");
    }
    if (outcome.video)
        window_->setNaturalSize(outcome.naturalSize);
    // An error that came with the last of the data read during open is open's failure.
    beginWait();
    s_.settled = true;
    takeQueued();
    endWait();
    s_.endNs = s_.lengthNs;
    s_.prerolledAtNs = 0;
    s_.state = State::Stopped;
    ensureMainContextRuns();
    busWatch_ = gst_bus_add_watch(bus_.get(), &GstPipelineDevice::onBusMessage, this);
    if (source.measureLength && window_)
        measureLength(source.measureLength);
}

void GstPipelineDevice::measureLength(LengthMeasure::Measure measure)
{
    // Handed to the GUI thread as an event of the window, which the device owns: it is
    // dropped with the window, and the measure ends before the window goes (release()).
    measure_ = std::make_unique<LengthMeasure>(std::move(measure), [this, window = window_.get()](nanoseconds length) {
        QMetaObject::invokeMethod(window, [this, length] { handle(Measured{length.count()}); }, Qt::QueuedConnection);
    });
}

void GstPipelineDevice::waitForPreroll()
{
    const auto deadline = steady_clock::now() + environment_->openTimeLimit;
    beginWait();
    const GstStateChangeReturn ret = gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
    if (ret == GST_STATE_CHANGE_NO_PREROLL) {
        takeQueued();
        endWait();
        throw MciError{kErrEndlessStream, {}};
    }
    if (ret == GST_STATE_CHANGE_SUCCESS)
        s_.settled = true;
    waitUntilSettled(deadline, 50ms);
}

gint64 GstPipelineDevice::waitForDuration()
{
    // A length estimated from the bit rate comes a moment after preroll.
    const auto deadline = steady_clock::now() + std::min<nanoseconds>(environment_->openTimeLimit, kDurationWait);
    gint64 duration = -1;
    beginWait();
    s_.settled = true;
    while (!gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &duration) || duration < 0) {
        if (steady_clock::now() >= deadline || s_.failure)
            break;
        takeNext(10ms);
    }
    endWait();
    return duration;
}

// ---- Commands -------------------------------------------------------------------------

int64_t GstPipelineDevice::heardNs() const
{
    // The place being heard is the audio output's; the pipeline's answer is the furthest
    // of its sinks, which runs ahead while the sound is still on its way.
    gint64 position = -1;
    GstElement *element = pipeline_.get();
    gst::ElementPtr audio;
    {
        std::lock_guard lock(streams_->mutex);
        if (streams_->audioOutput)
            audio.reset(GST_ELEMENT(gst_object_ref(streams_->audioOutput.get())));
    }
    if (audio && gst_element_query_position(audio.get(), GST_FORMAT_TIME, &position) && position >= 0)
        return std::clamp<int64_t>(position, 0, s_.lengthNs);
    if (element && gst_element_query_position(element, GST_FORMAT_TIME, &position) && position >= 0)
        return std::clamp<int64_t>(position, 0, s_.lengthNs);
    return s_.hereNs;
}

void GstPipelineDevice::setStateOrThrow(GstState state)
{
    if (gst_element_set_state(pipeline_.get(), state) == GST_STATE_CHANGE_FAILURE) {
        beginWait();
        takeQueued();
        if (!s_.failure)
            s_.failure = MciError{kErrDriver, {}};
        endWait();
    }
}

// Waits for a pause to complete; an error on the way is the device's fault, not the pause's.
void GstPipelineDevice::settleState()
{
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, GstClockTime(toNs(environment_->openTimeLimit)));
}

void GstPipelineDevice::seekPaused(int64_t startNs, int64_t stopNs)
{
    setStateOrThrow(GST_STATE_PAUSED);
    // After a fault no data comes to complete the pause; the flushing seek restarts the flow.
    const auto settle = s_.state == State::Faulted ? 0ns : duration_cast<nanoseconds>(environment_->openTimeLimit);
    gst_element_get_state(pipeline_.get(), nullptr, nullptr, GstClockTime(settle.count()));
    takeQueued();
    const PcmSource *pcm = streams_->pcm.get();
    streams_->pcmStopFrame.store(
        pcm && stopNs >= 0
            ? int64_t(gst_util_uint64_scale_round(uint64_t(stopNs), uint64_t(pcm->sampleRate()), GST_SECOND))
            : -1);
    beginWait();
    const auto flags = GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(pipeline_.get(), 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, startNs,
                          GST_SEEK_TYPE_SET, stopNs >= 0 ? stopNs : -1)) { // -1 also clears an earlier end
        s_.waiting = false;
        throw MciError{kErrOutOfRange, {}};
    }
    waitUntilSettled(steady_clock::now() + environment_->openTimeLimit, 20ms);
}

Mode GstPipelineDevice::mode() const
{
    checkThread(__func__);
    switch (s_.state) {
    case State::Playing:
        return Mode::Playing;
    case State::Paused:
        return Mode::Paused;
    case State::Opening:
        return Mode::NotReady;
    case State::Stopped:
    case State::Faulted:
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
    if (s_.state != State::Playing)
        return toMs(s_.hereNs);
    return toMs(heardNs());
}

std::optional<MciError> GstPipelineDevice::fault() const
{
    checkThread(__func__);
    return s_.state == State::Faulted ? s_.fault : std::nullopt;
}

void GstPipelineDevice::seek(Ms target)
{
    checkThread(__func__);
    takeQueued();
    if (target.count() < 0 || target > toMs(s_.lengthNs))
        throw MciError{kErrOutOfRange, {}};
    handle(Seek{toNs(target)});
}

void GstPipelineDevice::play(std::optional<Ms> from, std::optional<Ms> to)
{
    checkThread(__func__);
    takeQueued();
    const Ms length = toMs(s_.lengthNs);
    if ((from && (from->count() < 0 || *from > length)) || (to && (to->count() < 0 || *to > length)))
        throw MciError{kErrOutOfRange, {}};
    const int64_t startNs = from ? toNs(*from) : (s_.state == State::Playing ? heardNs() : s_.hereNs);
    const int64_t stopNs = (to && *to < length) ? toNs(*to) : -1;
    if (stopNs >= 0 && stopNs < startNs)
        throw MciError{kErrOutOfRange, {}};
    if (window_ && hasVideo())
        window_->present();
    if (startNs >= (stopNs >= 0 ? stopNs : s_.lengthNs)) {
        // Nothing left to play: the device stays stopped where it is.
        handle(Stop{});
        return;
    }
    handle(Play{startNs, stopNs});
}

void GstPipelineDevice::stop()
{
    checkThread(__func__);
    takeQueued();
    handle(Stop{});
}

void GstPipelineDevice::pause()
{
    checkThread(__func__);
    takeQueued();
    handle(Pause{});
}

void GstPipelineDevice::resume()
{
    checkThread(__func__);
    takeQueued();
    handle(Resume{});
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

int64_t GstPipelineDevice::timeToFrame(Ms time) const
{
    const FrameRate rate = frameRate();
    if (!rate.known())
        throw MciError{kErrBadTimeFormat, {}};
    return frameAt(time, rate);
}

Device::Ms GstPipelineDevice::frameToTime(int64_t frame) const
{
    const FrameRate rate = frameRate();
    if (!rate.known())
        throw MciError{kErrBadTimeFormat, {}};
    return frameStart(frame, rate, toMs(s_.lengthNs));
}

int64_t GstPipelineDevice::lengthInFrames() const
{
    const FrameRate rate = frameRate();
    if (!rate.known())
        throw MciError{kErrBadTimeFormat, {}};
    return framesIn(nanoseconds(s_.lengthNs), rate);
}

int64_t GstPipelineDevice::positionInFrames() const
{
    return std::min(timeToFrame(position()), lengthInFrames());
}

void GstPipelineDevice::step(int64_t frames)
{
    checkThread(__func__);
    takeQueued();
    if (!hasVideo())
        throw MciError{kErrUnsupportedFunction, {}};
    const int64_t target = std::clamp<int64_t>(positionInFrames() + frames, 0, lengthInFrames());
    handle(Step{toNs(frameToTime(target))});
}

void GstPipelineDevice::setDisplayRect(const QRect &rect)
{
    checkThread(__func__);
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
