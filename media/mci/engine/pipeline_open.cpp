// The pipeline device's opening: the pipeline is built, prerolled and measured; then it is
// Stopped at the start and its bus is watched.

#include "media/mci/engine/pipeline_device.h"

#include "media/mci/engine/error_trap.h"
#include "media/mci/engine/output_stage.h"
#include "media/mci/engine/pipeline_streams.h"
#include "media/mci/engine/video_window.h"
#include "media/mci/error_table.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace discavo::mci {

using namespace std::chrono;

namespace {

constexpr milliseconds kDurationWait{1000};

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
            while (g_main_context_iteration(nullptr, FALSE)) {}
        });
        timer->start(20);
        return timer;
    }();
    (void)pump;
}

} // namespace

void GstPipelineDevice::release()
{
    measure_.reset(); // nothing is delivered after this
    if (window_)
        window_->hide(); // the picture goes with the device
    if (busWatch_) {
        gst_bus_remove_watch(bus_.get());
        busWatch_ = 0;
    }
    trap_.reset();
    if (pipeline_)
        gst_element_set_state(pipeline_.get(), GST_STATE_NULL); // joins every streaming thread
    streams_->detach();
    pipeline_.reset();
    bus_.reset();
    window_.reset();
}

void GstPipelineDevice::build(PipelineSource &source)
{
    pipeline_ = gst::adopt(gst_pipeline_new("mci-device"));
    bus_.reset(gst_element_get_bus(pipeline_.get()));
    trap_ = std::make_unique<ErrorTrap>(pipeline_.get());
    streams_->links.setPipeline(pipeline_.get());
    if (source.pcm)
        buildPcm(std::move(source.pcm));
    else
        buildDecoded(source);
}

void GstPipelineDevice::buildPcm(std::unique_ptr<PcmSource> pcm)
{
    gst::ElementPtr appsrc = gst::makeElement("appsrc");
    streams_->pcm.feed(appsrc.get(), std::move(pcm));
    AudioOutputStage output = makeAudioOutputStage(*environment_);
    if (output.silent)
        throw noSoundOutputError(); // wave and MIDI are sound only
    gst_bin_add_many(GST_BIN(pipeline_.get()), appsrc.get(), output.bin.get(), nullptr);
    if (!gst_element_link(appsrc.get(), output.bin.get()))
        throw MciError{kErrNoAudioOutput, {}};
    streams_->links.linkOutput(output.bin.get());
}

void GstPipelineDevice::buildDecoded(PipelineSource &source)
{
    // Closed by its user: an event of the device's own, like a bus message.
    window_ = std::make_unique<VideoWindow>([this] {
        if (pipeline_)
            deliver(states::Closed{0});
    });
    streams_->frames.attachWindow(window_.get());
    // The picture's X window costs the open a round of X requests: it is made only where
    // there may be a picture.
    if (!source.soundOnly)
        streams_->frames.drawOnSurfaceOf(*window_);
    streams_->links.setSubtitles(std::move(source.subtitles));
    gst::ElementPtr element = source.makeElement();
    gst::ElementPtr decode = gst::makeElement("decodebin");
    gst_bin_add_many(GST_BIN(pipeline_.get()), element.get(), decode.get(), nullptr);
    if (!gst_element_link(element.get(), decode.get()))
        throw MciError{kErrInvalidFile, {}};
    streams_->links.linkPadsOf(decode.get());
}

void GstPipelineDevice::open(const PipelineSource &source)
{
    // The count runs beside the preroll: a file it finishes meanwhile opens with its exact length.
    if (source.measureLength)
        measureLength(source.measureLength);
    Waiting wait{commandSince_};
    waitForPreroll(wait);
    if (measure_ && source.openWaitsForMeasure)
        measure_->waitForResult(steady_clock::now() + environment_->openTimeLimit);
    // Read under the streams' locks, then let them go: the duration wait below pumps the
    // bus while the streaming threads go on linking and feeding.
    const PipelineStreams::Outcome outcome = streams_->outcome();
    if (outcome.linkError)
        throw MciError(*outcome.linkError);
    if (!streams_->pcm.isFeeding() && !outcome.audio && !outcome.video)
        throw MciError{kErrInvalidFile, {}};
    const int64_t length = openedLength(source, wait);
    if (outcome.audio && outcome.audioSilent) {
        if (!outcome.video)
            throw noSoundOutputError();
        qWarning("discavo: no sound server or sound card answers; the picture plays without sound");
    }
    if (outcome.video)
        window_->setNaturalSize(outcome.naturalSize);
    // An error that came with the last of the data read during open is open's failure.
    keepQueued(wait);
    if (wait.failure)
        throw MciError(*wait.failure);
    handle(states::Opened{length});
    streams_->pcm.markOpened();
    if (measure_)
        measure_->yieldToPlayback(); // what is left of the count waits behind the playback
    ensureMainContextRuns();
    busWatch_ = gst_bus_add_watch(bus_.get(), &GstPipelineDevice::onBusMessage, this);
}

// The exact length where it is known by now, else the best estimate: a source's own, the
// demuxer's, or the one the caller measured where the demuxer says less.
int64_t GstPipelineDevice::openedLength(const PipelineSource &source, Waiting &wait)
{
    if (const std::optional<nanoseconds> exact = measure_ ? measure_->result() : std::nullopt)
        return exact->count();
    if (streams_->pcm.isFeeding())
        return duration_cast<nanoseconds>(streams_->pcm.length()).count();
    const int64_t duration = waitForDuration(wait);
    if (duration < 0)
        throw MciError{kErrEndlessStream, {}};
    return std::max<int64_t>(duration, source.knownLength ? source.knownLength->count() : 0);
}

void GstPipelineDevice::measureLength(LengthMeasure::Measure measure)
{
    // Handed to the GUI thread through the device's inbox, which outlives the measure
    // (release() ends it first).
    measure_ = std::make_unique<LengthMeasure>(std::move(measure), [this, inbox = inbox_.get()](nanoseconds length) {
        QMetaObject::invokeMethod(
            inbox, [this, length] { deliver(states::Measured{length.count()}); }, Qt::QueuedConnection);
    });
}

void GstPipelineDevice::waitForPreroll(Waiting &wait)
{
    const auto deadline = steady_clock::now() + environment_->openTimeLimit;
    const GstStateChangeReturn ret = gst_element_set_state(pipeline_.get(), GST_STATE_PAUSED);
    if (ret == GST_STATE_CHANGE_NO_PREROLL) {
        keepQueued(wait);
        throw wait.failure.value_or(MciError{kErrEndlessStream, {}});
    }
    if (ret == GST_STATE_CHANGE_SUCCESS)
        wait.settled = true;
    waitUntilSettled(wait, deadline, 50ms);
}

int64_t GstPipelineDevice::waitForDuration(Waiting &wait)
{
    // A length estimated from the bit rate comes a moment after preroll.
    const auto deadline = steady_clock::now() + std::min<nanoseconds>(environment_->openTimeLimit, kDurationWait);
    gint64 duration = -1;
    while (!gst_element_query_duration(pipeline_.get(), GST_FORMAT_TIME, &duration) || duration < 0) {
        if (steady_clock::now() >= deadline || wait.failure)
            break;
        std::optional<Event> event;
        if (popNext(10ms, event) && event)
            keep(wait, std::move(*event));
    }
    if (wait.failure)
        throw MciError(*wait.failure);
    return duration;
}

} // namespace discavo::mci
