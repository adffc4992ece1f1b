#pragma once

// libass's images blended into a video frame: each a coverage mask of one colour, drawn in
// order (shadows, then outlines, then letters).

#include <ass/ass.h>

#include <gst/video/video.h>

namespace discavo::mci {

// Blends `images` into the mapped, writable `frame`. Frames of 32-bit packed RGB (what the
// video branch carries: the X sink's and the hand-over's format) are blended in place, pixel
// by pixel under the masks; any other format through GStreamer's overlay composition.
void blendImages(const ASS_Image *images, GstVideoFrame &frame);

} // namespace discavo::mci
