#pragma once

// The GStreamer device: every device type of the layer is one of these, differing only in
// where its data comes from (pipeline_source.h).
//  - A source element (filesrc, cdiocddasrc, ...) whose output goes through decodebin; its
//    audio reaches the one output stage, its video the device's VideoWindow (drawn by the X
//    sink on the picture's own window, or handed to the GUI thread frame by frame).
//  - A PcmSource (libsndfile, FluidSynth, libmpg123) that renders float samples into an
//    appsrc linked straight to the output stage.
// This class is the GUI thread's side; pipeline_streams.h is the streaming threads' side (the
// PCM feed, the pad links and subtitles, the frame hand-over), which it calls, never reaches into.
//
// The device is one state machine (pipeline_states.h holds its table, docs/ARCHITECTURE.md
// shows it): every command and every bus message is an event that handle() turns into a
// transition. Bus messages arrive through a watch on the main context, which the GUI
// thread's event loop runs; a command that must wait for the pipeline (open's preroll, a
// seek's preroll) pops them itself, keeps them, and hands them to handle() once it is done.
// The exact length (Measured) comes through the event loop, so only between commands; one
// that comes while a transition runs waits with the kept messages. Reads change nothing.
//
// The members live in files by concern: pipeline_device.cpp (the public calls and the
// transitions' effects), pipeline_bus.cpp (bus messages and the waits), pipeline_open.cpp
// (building and opening) and pipeline_frames.cpp (frames and the video window).

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/engine/frame_rate.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/length_measure.h"
#include "media/mci/engine/pipeline_source.h"
#include "media/mci/engine/pipeline_states.h"

#include <gst/gst.h>

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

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

    std::string deviceType() const override;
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

private:
    using Event = states::Event;
    using MessageId = states::MessageId;

    using Waiting = states::Waiting;

    // The one place the status changes: next() gives the transition, its effects run, and
    // only then is it taken; whatever arrives meanwhile (bus messages, the measured length,
    // the window closed) is kept and handled after it. The listener hears of a change once
    // the transition is over, so a listener that runs the event loop re-enters nothing.
    void handle(const Event &event);
    // Runs a transition's effects; when one fails, undoes what ran and rethrows.
    void runEffects(const std::vector<states::Effect> &effects, int64_t heard);
    void runEffect(const states::Effect &effect, MessageId seekNumber);
    void seekPaused(const states::SeekPaused &seek, MessageId number);
    void pausePipeline();
    void setStateOrThrow(GstState state);
    // Starts a command: what happened before it is handled first, as the device's own.
    void beginCommand(const char *function);
    // An event from outside a command: handled now, or after the transition that runs.
    void deliver(Event event);

    // The bus (pipeline_bus.cpp).
    static gboolean onBusMessage(GstBus *, GstMessage *message, gpointer self);
    std::optional<Event> eventFor(GstMessage *message) const;
    // Pops one message off the bus, or an error a bin dropped once nothing else is there;
    // false when there was nothing.
    bool popNext(std::chrono::nanoseconds wait, std::optional<Event> &event);
    void handleMessage(Event event);
    void takeQueued();
    void keep(Waiting &wait, Event event);
    void keepQueued(Waiting &wait);
    void handleKept();
    // Pops the bus until the wait ends; throws its failure, or kErrDeviceNotReady at the deadline.
    void waitUntilSettled(Waiting &wait, std::chrono::steady_clock::time_point deadline,
                          std::chrono::milliseconds poll);

    // Opening (pipeline_open.cpp).
    void build(PipelineSource &source);
    void buildPcm(std::unique_ptr<PcmSource> pcm);
    void buildDecoded(PipelineSource &source);
    void open(const PipelineSource &source);
    void measureLength(LengthMeasure::Measure measure);
    void waitForPreroll(Waiting &wait);
    int64_t waitForDuration(Waiting &wait);
    int64_t openedLength(const PipelineSource &source, Waiting &wait);
    void release();

    int64_t heardNs() const;
    FrameRate frameRate() const;
    void checkThread(const char *function) const;
    void notify();

    std::string type_;
    std::shared_ptr<const DeviceEnvironment> environment_;
    std::shared_ptr<PipelineStreams> streams_;
    gst::ElementPtr pipeline_;
    gst::BusPtr bus_;
    guint busWatch_ = 0;
    std::unique_ptr<ErrorTrap> trap_;
    std::unique_ptr<VideoWindow> window_;
    std::unique_ptr<QObject> inbox_;         // receives what other threads hand the device
    std::unique_ptr<LengthMeasure> measure_; // delivers through inbox_, so goes first
    std::function<void()> listener_;
    states::Status s_;
    MessageId commandSince_ = 0; // drawn as the running command began
    std::vector<Event> kept_;    // popped while a command waited: handled after it
    bool transiting_ = false;    // a transition runs: nothing else is handled until it is taken
};

} // namespace discavo::mci
