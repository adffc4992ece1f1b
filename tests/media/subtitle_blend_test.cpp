// libass's masks blended into frames: the colour a mask's coverage gives each pixel, worked
// out by hand, in the packed RGB the video branch carries and, through GStreamer's overlay
// composition, in a planar YUV format.

#include "media/mci/engine/gst_support.h"
#include "media/mci/engine/subtitle_blend.h"

#include <gtest/gtest.h>

#include <array>

namespace discavo::media::test {
namespace {

// A mask of four pixels in a row at (1, 1): fully covered, half, none, full; yellow
// (0xRRGGBBAA, the last byte libass's transparency).
struct Mask {
    std::array<unsigned char, 4> coverage{255, 128, 0, 255};
    ASS_Image image{};

    explicit Mask(uint32_t colour)
    {
        image.w = 4;
        image.h = 1;
        image.stride = 4;
        image.bitmap = coverage.data();
        image.color = colour;
        image.dst_x = 1;
        image.dst_y = 1;
    }
};

// The first byte of the pixel at (x, y) in `plane`.
guint8 *byteAt(GstVideoFrame &frame, int plane, int x, int y)
{
    return static_cast<guint8 *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, plane))
           + ptrdiff_t(y) * GST_VIDEO_FRAME_PLANE_STRIDE(&frame, plane)
           + ptrdiff_t(x) * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, plane);
}

// A frame of `format`, 8x4, filled by `fill`, blended with `mask`; then `check` reads it.
template <typename Fill, typename Check>
void blendInto(GstVideoFormat format, const Mask &mask, Fill fill, Check check)
{
    mci::gst::ensureInitialised();
    GstVideoInfo info;
    gst_video_info_set_format(&info, format, 8, 4);
    GstBuffer *buffer = gst_buffer_new_and_alloc(GST_VIDEO_INFO_SIZE(&info));
    GstVideoFrame frame;
    ASSERT_TRUE(gst_video_frame_map(&frame, &info, buffer, GST_MAP_READWRITE));
    fill(frame);
    mci::blendImages(&mask.image, frame);
    check(frame);
    gst_video_frame_unmap(&frame);
    gst_buffer_unref(buffer);
}

TEST(SubtitleBlend, AMaskGivesEachPixelItsColourByItsCoverage)
{
    struct Case {
        const char *what;
        uint32_t colour;
        // B, G, R of the pixels at x = 0 (outside), 1 (full), 2 (half) and 3 (none), on blue.
        std::array<std::array<int, 3>, 4> expected;
    };
    const Case cases[] = {
        {"opaque yellow", 0xFFFF0000, {{{255, 0, 0}, {0, 255, 255}, {127, 128, 128}, {255, 0, 0}}}},
        // Half transparent: the full pixel takes 255 * 127 / 255 of the way: 127.
        {"yellow, transparency 128", 0xFFFF0080, {{{255, 0, 0}, {128, 127, 127}, {192, 63, 63}, {255, 0, 0}}}},
    };
    for (const Case &c : cases) {
        blendInto(
            GST_VIDEO_FORMAT_BGRx, Mask(c.colour),
            [](GstVideoFrame &frame) {
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 8; ++x) {
                        guint8 *pixel = byteAt(frame, 0, x, y); // B, G, R, x
                        pixel[0] = 255;                         // blue
                        pixel[1] = pixel[2] = pixel[3] = 0;
                    }
            },
            [&c](GstVideoFrame &frame) {
                for (int x = 0; x < 4; ++x)
                    for (int channel = 0; channel < 3; ++channel)
                        EXPECT_EQ(byteAt(frame, 0, x, 1)[channel], c.expected[size_t(x)][size_t(channel)])
                            << c.what << ", pixel " << x << ", byte " << channel;
                EXPECT_EQ(byteAt(frame, 0, 1, 0)[0], 255) << c.what << ": the row above the mask changed";
            });
    }
}

TEST(SubtitleBlend, OtherFormatsAreBlendedThroughGStreamer)
{
    // I420, black (Y 16): an opaque white mask makes its full pixels white (Y 235), as
    // GStreamer's BT.601 conversion of limited range gives it.
    blendInto(
        GST_VIDEO_FORMAT_I420, Mask(0xFFFFFF00),
        [](GstVideoFrame &frame) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x)
                    *byteAt(frame, 0, x, y) = 16;
            for (int plane = 1; plane < 3; ++plane)
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 4; ++x)
                        *byteAt(frame, plane, x, y) = 128;
        },
        [](GstVideoFrame &frame) {
            EXPECT_NEAR(*byteAt(frame, 0, 1, 1), 235, 2);
            EXPECT_NEAR(*byteAt(frame, 0, 4, 1), 235, 2);
            EXPECT_NEAR(*byteAt(frame, 0, 3, 1), 16, 2); // not covered
            EXPECT_NEAR(*byteAt(frame, 0, 0, 1), 16, 2);
        });
}

} // namespace
} // namespace discavo::media::test
