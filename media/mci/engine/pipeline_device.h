#pragma once

// The GStreamer device: every device type of the layer is one of these, differing only in
// where its data comes from (pipeline_source.h).
//  - A source element (filesrc, cdiocddasrc, ...) whose output goes through decodebin; its
//    audio reaches the one output stage, its video an appsink that hands frames to the
//    device's VideoWindow on the GUI thread.
//  - A PcmSource (libsndfile, FluidSynth) that renders float samples into an appsrc linked
//    straight to the output stage.
// This class is the GUI thread's side; pipeline_streams.h is the streaming threads' side.
//
// The device is one state machine (docs/ARCHITECTURE.md has its table): every command and
// every bus message is an event that handle() turns into a transition. Bus messages arrive
// through a watch on the main context, which the GUI thread's event loop runs; a command
// that must wait for the pipeline (open's preroll, a seek's preroll) pops them itself and
// hands them to the same function. Reads change nothing.

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/engine/frame_rate.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/length_measure.h"
#include "media/mci/engine/pipeline_source.h"

#include <gst/gst.h>

#include <chrono>
#include <memory>
#include <variant>

namespace discavo::mci {

class ErrorTrap;
class VideoWindow;
struct PipelineStreams;

class GstPipelineDevice : public Device {
public:
    // Builds the pipeline and waits (environment->openTimeLimit) until it is ready; throws
    // MciError and leaves nothing running on failure.
    GstPipelineDevice(std::string deviceType, PipelineSource source,
                      std::shared_ptr<const DeviceEnvironment> environment);
    ~GstPipelineDevice() override;

    std::string deviceType() const override { return type_; }
    Mode mode() const override;
    Ms length() const override;
    Ms position() const override;
    void seek(Ms target) override;
    void play(std::optional<Ms> from, std::optional<Ms> to) override;
    void stop() override;
    void pause() override;
    void resume() override;
    std::optional<MciError> fault() const override;
    void setChangeListener(std::function<void()> listener) override;

    bool hasVideo() const override;
    int64_t lengthInFrames() const override;
    int64_t positionInFrames() const override;
    Ms frameToTime(int64_t frame) const override;
    int64_t timeToFrame(Ms time) const override;
    void step(int64_t frames) override;
    void setDisplayRect(const QRect &rect) override;
    QRect displayRect() const override;
    QWidget *displayWindow() const override;

    // The device's states. Stopped, Paused and Faulted hold the pipeline paused; Playing
    // runs it. Faulted is stopped by an error of the pipeline, kept until a command that
    // starts the device again (play, resume, step).
    enum class State { Opening, Stopped, Playing, Paused, Faulted };

    // Commands, made on the GUI thread. Places in nanoseconds of the medium.
    struct Seek { int64_t at; };
    struct Play { int64_t from; int64_t to; }; // to = -1: the end of the medium
    struct Stop {};
    struct Pause {};
    struct Resume {};
    struct Step { int64_t at; };
    // Messages of the pipeline, in the order the bus delivers them.
    struct Settled {};   // ASYNC_DONE: a state change or seek has prerolled
    struct Ended {};     // EOS
    struct Failed { MciError error; };
    struct Lacking { std::string plugin; }; // decodebin names a plugin it lacks
    // The exact length, measured after open. It comes through the event loop, between
    // commands, never inside one: a handler reads one length from its start to its end.
    struct Measured { int64_t lengthNs; };
    using Event = std::variant<Seek, Play, Stop, Pause, Resume, Step, Settled, Ended, Failed, Lacking, Measured>;

private:
    // Everything that changes as the device runs, in one place.
    struct Status {
        State state = State::Opening;
        int64_t lengthNs = 0;
        int64_t hereNs = 0;         // the place while not playing
        int64_t endNs = 0;          // where the current play request ends
        int64_t prerolledAtNs = -1; // prerolled exactly here with no end armed, else -1
        // A command waits for the pipeline: Settled ends the wait, Failed fails it.
        bool waiting = false;
        bool settled = false;
        std::optional<MciError> failure; // the waiting command's error, the first one
        std::optional<MciError> fault;   // State::Faulted's error
        std::string lackingPlugin;
    };

    // The one transition function.
    void handle(const Event &event);
    void onCommand(const Event &event);
    void onMessage(const Event &event);
    void onFailed(MciError error);

    void build(PipelineSource &source);
    void buildPcm(std::unique_ptr<PcmSource> pcm);
    void buildDecoded(PipelineSource &source);
    void open(const PipelineSource &source);
    void measureLength(LengthMeasure::Measure measure);
    void waitForPreroll();
    gint64 waitForDuration();
    // Pops the bus until the command's wait ends; throws its failure.
    void waitUntilSettled(std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds poll);
    // Hands everything already on the bus (and errors a bin dropped) to handle(): what
    // happened before a command is not the command's doing.
    void takeQueued();
    bool takeNext(std::chrono::nanoseconds wait);
    static gboolean onBusMessage(GstBus *, GstMessage *message, gpointer self);
    std::optional<Event> eventFor(GstMessage *message) const;
    void beginWait();
    void endWait();
    void seekPaused(int64_t startNs, int64_t stopNs);
    void setStateOrThrow(GstState state);
    void settleState();
    int64_t heardNs() const;
    FrameRate frameRate() const;
    void checkThread(const char *function) const;
    void notify();
    void release();

    std::string type_;
    std::shared_ptr<const DeviceEnvironment> environment_;
    std::shared_ptr<PipelineStreams> streams_;
    gst::ElementPtr pipeline_;
    gst::BusPtr bus_;
    guint busWatch_ = 0;
    std::unique_ptr<ErrorTrap> trap_;
    std::unique_ptr<VideoWindow> window_;
    std::unique_ptr<LengthMeasure> measure_; // delivers through window_, so goes first
    std::function<void()> listener_;
    Status s_;
};

} // namespace discavo::mci
