#pragma once

// The GStreamer device: every device type of the layer is one of these, differing only in
// where its data comes from (pipeline_source.h).
//  - A source element (filesrc, cdiocddasrc, ...) whose output goes through decodebin; its
//    audio reaches the one output stage, its video an appsink that hands frames to the
//    device's VideoWindow on the GUI thread.
//  - A PcmSource (libsndfile, FluidSynth) that renders float samples into an appsrc linked
//    straight to the output stage.
// This class is the GUI thread's side; pipeline_streams.h is the streaming threads' side.
// The MCI mode comes from the user's intent (play/pause/stop) and what the pipeline reports
// (end of stream, errors), drained from the bus on the GUI thread at every call.

#include "media/mci/device.h"
#include "media/mci/device_environment.h"
#include "media/mci/engine/frame_rate.h"
#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/pipeline_source.h"

#include <gst/gst.h>

#include <chrono>
#include <memory>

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
    Mode mode() override;
    Ms length() override;
    Ms position() override;
    void seek(Ms target) override;
    void play(std::optional<Ms> from, std::optional<Ms> to) override;
    void stop() override;
    void pause() override;
    void resume() override;
    std::optional<MciError> fault() override;

    bool hasVideo() const override;
    int64_t lengthInFrames() override;
    int64_t positionInFrames() override;
    Ms frameToTime(int64_t frame) override;
    int64_t timeToFrame(Ms time) override;
    void step(int64_t frames) override;
    void setDisplayRect(const QRect &rect) override;
    QRect displayRect() const override;
    QWidget *displayWindow() const override;

private:
    enum class Intent { Stopped, Playing, Paused };

    void build(PipelineSource &source);
    void buildPcm(std::unique_ptr<PcmSource> pcm);
    void buildDecoded(PipelineSource &source);
    void waitForPreroll();
    gint64 waitForDuration();
    // Pumps the bus until the pending state change or seek completes; throws its error.
    void waitForAsyncDone(std::chrono::steady_clock::time_point deadline, std::chrono::milliseconds poll);
    // The one way out for an error: throws the pending error with its detail, else
    // MciError{otherwise} unless that is kErrNone.
    void rethrow(int32_t otherwise);
    void drainBus();
    // Handles the next bus message within `wait`, or an error a bin dropped on its way
    // there; false when there was none.
    bool handleNextMessage(std::chrono::nanoseconds wait);
    void handleMessage(GstMessage *message);
    void onError(MciError error);
    void seekPaused(int64_t startNs, int64_t stopNs);
    void setStateOrThrow(GstState state);
    int64_t queryPositionNs();
    FrameRate frameRate() const;
    void assertGuiThread() const;
    void release();

    std::string type_;
    std::shared_ptr<const DeviceEnvironment> environment_;
    std::shared_ptr<PipelineStreams> streams_;
    gst::ElementPtr pipeline_;
    gst::BusPtr bus_;
    std::unique_ptr<ErrorTrap> trap_;
    std::unique_ptr<VideoWindow> window_;

    Intent intent_ = Intent::Stopped;
    int64_t lengthNs_ = 0;
    int64_t parkedNs_ = 0;       // the place while not playing
    int64_t playStopNs_ = 0;     // where the current play request ends
    int64_t prerolledAtNs_ = -1; // paused and prerolled exactly here with no end armed, else -1
    bool asyncDone_ = false;
    std::optional<MciError> pendingError_; // raised during a wait or state change
    std::optional<MciError> fault_;        // stopped playback; kept until the device starts again
    std::string missingPlugin_;            // what decodebin last said it lacks
};

} // namespace discavo::mci
