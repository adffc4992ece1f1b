/*
 * Scales only the width by the pixel aspect ratio; the height stays as stored.
 */
#include "media/mci/engine/picture_shape.h"

namespace discavo::mci {

QSize shapeOf(const GstVideoInfo &info)
{
    int width = GST_VIDEO_INFO_WIDTH(&info);
    const int parN = GST_VIDEO_INFO_PAR_N(&info);
    const int parD = GST_VIDEO_INFO_PAR_D(&info);
    // 720 wide at 16:15 gives 768, multiplied in 64 bits.
    if (parN > 0 && parD > 0 && parN != parD)
        width = int(int64_t(width) * parN / parD);
    return QSize(width, GST_VIDEO_INFO_HEIGHT(&info));
}

} // namespace discavo::mci
