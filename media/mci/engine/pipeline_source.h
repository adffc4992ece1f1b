#pragma once

// Where a pipeline device's data comes from: a GStreamer source element whose output is
// decoded, or a producer of PCM samples fed through appsrc.

#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/subtitle_stage.h"

#include <chrono>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace discavo::mci {

// A producer of interleaved float samples, driven from the appsrc streaming thread. Calls
// are serialised by the device; they never come from two threads at once.
class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // -1 while the length is not known exactly (the source then ends where its data ends).
    virtual int64_t lengthFrames() const = 0;
    // Length in milliseconds (default: from the frame count, truncated); an estimate where
    // lengthFrames() is -1.
    virtual std::chrono::milliseconds length() const;
    // False when the source cannot get there; it then stays where it was.
    virtual bool seekFrame(int64_t frame) = 0;
    // Renders up to `frames` frames into `out`; returns how many it wrote (0 at the end).
    virtual int64_t read(float *out, int64_t frames) = 0;
};

struct PipelineSource {
    // Makes the source element whose output is decoded; throws MciError.
    std::function<gst::ElementPtr()> makeElement;
    // Or: a PCM producer fed through appsrc.
    std::unique_ptr<PcmSource> pcm;
    // A length measured by the caller, used when the demuxer reports less (MPEG program
    // streams, whose demuxer estimates the length from the clock references).
    std::optional<std::chrono::nanoseconds> knownLength;
    // Sound by its kind (MPEG audio): a picture found in it all the same is handed to the
    // window frame by frame rather than drawn on a surface made for it in advance.
    bool soundOnly = false;
    // The subtitles drawn over the video, none when empty. Called on a thread of its own, started
    // once the picture is linked, so a file without a picture never reads them, and neither
    // the picture nor the GUI thread waits for them: they are drawn from when they arrive.
    std::function<FilmSubtitles()> subtitles;
    // The exact length, measured on a thread of its own from the moment open starts (MPEG
    // audio frames counted where no header gives them): open takes it when it is ready by the
    // end of the preroll, else the estimate stands until it comes. Throws, or returns nullopt,
    // when it cannot tell; gives up when `cancelled` turns true.
    std::function<std::optional<std::chrono::nanoseconds>(const std::atomic<bool> &cancelled)> measureLength;
    // The measure of a file this small ends within milliseconds: open waits for it, so the
    // length it gives is exact from the start.
    bool openWaitsForMeasure = false;
};

} // namespace discavo::mci
