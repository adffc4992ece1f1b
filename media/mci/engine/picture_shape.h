#pragma once

#include <QSize>

#include <gst/video/video.h>

namespace discavo::mci {

// The size a frame is seen at: non-square pixels widen or narrow the picture.
QSize shapeOf(const GstVideoInfo &info);

} // namespace discavo::mci
