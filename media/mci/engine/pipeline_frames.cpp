// The pipeline device's frames and its video window.

#include "media/mci/engine/pipeline_device.h"

#include "media/mci/engine/pipeline_streams.h"
#include "media/mci/engine/video_window.h"
#include "media/mci/error_table.h"

#include <algorithm>

namespace discavo::mci {

using gst::toMs;

bool GstPipelineDevice::hasVideo() const
{
    checkThread(__func__);
    return streams_->links.hasVideo();
}

// Without video the rate is a default one, so each caller checks known() before converting and
// throws kErrBadTimeFormat otherwise.
FrameRate GstPipelineDevice::frameRate() const
{
    if (!hasVideo())
        return {};
    return streams_->links.frameRate();
}

int64_t GstPipelineDevice::timeToFrame(Ms time) const
{
    checkThread(__func__);
    const FrameRate rate = frameRate();
    if (!rate.known())
        throw MciError{kErrBadTimeFormat, {}};
    return frameAt(time, rate);
}

Device::Ms GstPipelineDevice::frameToTime(int64_t frame) const
{
    checkThread(__func__);
    const FrameRate rate = frameRate();
    if (!rate.known())
        throw MciError{kErrBadTimeFormat, {}};
    // step() seeks to this result, so a step's target is a whole millisecond.
    return frameStart(frame, rate, toMs(s_.lengthNs));
}

int64_t GstPipelineDevice::lengthInFrames() const
{
    checkThread(__func__);
    const FrameRate rate = frameRate();
    if (!rate.known())
        throw MciError{kErrBadTimeFormat, {}};
    // Counts from the nanosecond length, not the millisecond one length() reports.
    return framesIn(std::chrono::nanoseconds(s_.lengthNs), rate);
}

int64_t GstPipelineDevice::positionInFrames() const
{
    checkThread(__func__);
    // The position may equal the length, and the two convert from different units; the cap keeps
    // the frame number within the length.
    return std::min(timeToFrame(position()), lengthInFrames());
}

void GstPipelineDevice::setDisplayRect(const QRect &rect)
{
    checkThread(__func__);
    // Only a decoded source builds a window; with a PCM feed the rectangle is dropped.
    if (window_)
        window_->setDisplayRect(rect);
}

QRect GstPipelineDevice::displayRect() const
{
    checkThread(__func__);
    return window_ ? window_->displayRect() : QRect();
}

QWidget *GstPipelineDevice::displayWindow() const
{
    checkThread(__func__);
    // A sound-only decoded source has a window too, so the linked video decides, not the pointer.
    return hasVideo() ? window_.get() : nullptr;
}

} // namespace discavo::mci
