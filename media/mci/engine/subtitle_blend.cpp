/*
 * Draws a linked list of single-colour coverage masks onto a mapped video frame. The frame's
 * format picks one of two paths for the whole list: packed 8-bit RGB with four bytes a pixel is
 * mixed in place, and other formats get one overlay composition built from the list and blended in
 * a single call. Both paths follow the list from its head, so later images cover earlier ones, and
 * both skip images without area.
 */
#include "media/mci/engine/subtitle_blend.h"

#include <algorithm>

namespace discavo::mci {

namespace {

constexpr int kFull = 255 * 255; // a mask's full coverage times full opacity

// The depth test keeps out formats that also fill four bytes but pack their components at other
// than 8 bits, since blendPacked writes each component as one whole byte.
bool isPackedRgb32(const GstVideoFormatInfo *format)
{
    return GST_VIDEO_FORMAT_INFO_IS_RGB(format) && GST_VIDEO_FORMAT_INFO_N_PLANES(format) == 1
           && GST_VIDEO_FORMAT_INFO_PSTRIDE(format, 0) == 4 && GST_VIDEO_FORMAT_INFO_DEPTH(format, 0) == 8;
}

void blendPacked(const ASS_Image &image, GstVideoFrame &frame)
{
    const GstVideoFormatInfo *format = frame.info.finfo;
    // Byte positions of red, green and blue inside a pixel, 2, 1, 0 for BGRx for instance; the
    // fourth byte is never written.
    const int offsets[3] = {int(GST_VIDEO_FORMAT_INFO_POFFSET(format, 0)),
                            int(GST_VIDEO_FORMAT_INFO_POFFSET(format, 1)),
                            int(GST_VIDEO_FORMAT_INFO_POFFSET(format, 2))};
    const int colour[3] = {int(image.color >> 24), int((image.color >> 16) & 0xFF), int((image.color >> 8) & 0xFF)};
    const int opacity = 255 - int(image.color & 0xFF); // libass gives transparency
    // libass keeps its images inside the frame size it was given, which is this frame's.
    const int width = std::min(image.w, GST_VIDEO_FRAME_WIDTH(&frame) - image.dst_x);
    const int height = std::min(image.h, GST_VIDEO_FRAME_HEIGHT(&frame) - image.dst_y);
    auto *plane = static_cast<guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char *coverage = image.bitmap + ptrdiff_t(y) * image.stride;
        guint8 *pixel = plane + ptrdiff_t(image.dst_y + y) * stride + ptrdiff_t(image.dst_x) * 4;
        for (int x = 0; x < width; ++x, pixel += 4) {
            const int alpha = coverage[x] * opacity;
            if (alpha == kFull) { // most of a letter and its outline
                for (int c = 0; c < 3; ++c)
                    pixel[offsets[c]] = guint8(colour[c]);
            } else if (alpha != 0) {
                // Moves the pixel towards the colour by alpha / kFull. With pixel 100, colour 200,
                // coverage 128 and opacity 255, alpha is 32640 and the step 100 * 32640 / 65025 =
                // 50, giving 150. The difference must stay signed, as a darker colour makes it
                // negative.
                for (int c = 0; c < 3; ++c)
                    pixel[offsets[c]] = guint8(pixel[offsets[c]] + (colour[c] - pixel[offsets[c]]) * alpha / kFull);
            }
        }
    }
}

// One image as an overlay rectangle GStreamer blends into any raw format: straight (not
// premultiplied) ARGB in native byte order.
GstVideoOverlayRectangle *rectangleOf(const ASS_Image &image)
{
    const guint32 rgb = image.color >> 8;
    const guint32 opacity = 255 - (image.color & 0xFF);
    // Rows are packed without padding, so `out` can run on from one row to the next while the mask
    // skips by its own stride.
    GstBuffer *pixels = gst_buffer_new_and_alloc(gsize(image.w) * gsize(image.h) * 4);
    gst_buffer_add_video_meta(pixels, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_OVERLAY_COMPOSITION_FORMAT_RGB,
                              guint(image.w), guint(image.h));
    GstMapInfo map;
    gst_buffer_map(pixels, &map, GST_MAP_WRITE);
    auto *out = reinterpret_cast<guint32 *>(map.data);
    for (int y = 0; y < image.h; ++y) {
        const unsigned char *coverage = image.bitmap + ptrdiff_t(y) * image.stride;
        for (int x = 0; x < image.w; ++x)
            *out++ = ((coverage[x] * opacity / 255) << 24) | rgb;
    }
    gst_buffer_unmap(pixels, &map);
    GstVideoOverlayRectangle *rectangle = gst_video_overlay_rectangle_new_raw(
        pixels, image.dst_x, image.dst_y, guint(image.w), guint(image.h), GST_VIDEO_OVERLAY_FORMAT_FLAG_NONE);
    // The rectangle keeps its own reference to the pixels, so only the local one is dropped here.
    gst_buffer_unref(pixels);
    return rectangle;
}

void blendComposed(const ASS_Image *images, GstVideoFrame &frame)
{
    GstVideoOverlayComposition *composition = nullptr;
    for (const ASS_Image *image = images; image; image = image->next) {
        if (image->w <= 0 || image->h <= 0)
            continue;
        GstVideoOverlayRectangle *rectangle = rectangleOf(*image);
        if (composition)
            gst_video_overlay_composition_add_rectangle(composition, rectangle);
        else
            composition = gst_video_overlay_composition_new(rectangle);
        gst_video_overlay_rectangle_unref(rectangle);
    }
    // Still null when no image had any area: there is nothing to blend or release.
    if (!composition)
        return;
    gst_video_overlay_composition_blend(composition, &frame);
    gst_video_overlay_composition_unref(composition);
}

} // namespace

void blendImages(const ASS_Image *images, GstVideoFrame &frame)
{
    if (!isPackedRgb32(frame.info.finfo)) {
        blendComposed(images, frame);
        return;
    }
    for (const ASS_Image *image = images; image; image = image->next)
        if (image->w > 0 && image->h > 0)
            blendPacked(*image, frame);
}

} // namespace discavo::mci
