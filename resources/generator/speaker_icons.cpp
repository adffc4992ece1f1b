/*
 * Draws five 32 x 32 icons that share one speaker and differ in the red waves beside it. The
 * speaker is stamped on a blank canvas, each pixel is tested against the icon's list of waves, and
 * the result is converted to the indexed palette.
 */
#include "resources/generator/speaker_icons.h"

#include "resources/generator/pixel_art.h"

#include <cmath>
#include <numbers>

namespace discavo::pictures {

namespace {

// Magnet block at the left, cone opening to the right, rim at x 13-14.
QImage speaker()
{
    return from_rows({
        "................", //  0
        "................", //  1
        "................", //  2
        "................", //  3
        ".............y..", //  4
        "............yyy.", //  5
        "...........yoyy.", //  6
        "..........yooyy.", //  7
        ".........yoooyy.", //  8
        "........yooooyy.", //  9
        ".......yoooooyy.", // 10
        ".yyyyyyooooooyy.", // 11
        ".yoooyoooooooyy.", // 12
        ".yoooyoooooooyy.", // 13
        ".yoooyoooooooyy.", // 14
        ".yoooyoooooooyy.", // 15
        ".yoooyoooooooyy.", // 16
        ".yoooyoooooooyy.", // 17
        ".yoooyoooooooyy.", // 18
        ".yoooyoooooooyy.", // 19
        ".yyyyyyooooooyy.", // 20
        ".......yoooooyy.", // 21
        "........yooooyy.", // 22
        ".........yoooyy.", // 23
        "..........yooyy.", // 24
        "...........yoyy.", // 25
        "............yyy.", // 26
        ".............y..", // 27
        "................", // 28
        "................", // 29
        "................", // 30
        "................", // 31
    });
}

// The waves are rings about a point just behind the rim, on the speaker's axis.
constexpr double wave_centre_x = 14.0;
// The speaker fills rows 4 to 27, so its axis is the boundary between rows 15 and 16.
constexpr double wave_centre_y = 16.0;
constexpr double wave_thickness = 2.0;

// A very short wave close to the speaker reads as a dot.
struct Wave {
    double radius;     // inner edge
    double half_angle; // degrees either side of the axis
};

// A wave is a ring sector opening to the right. Taking the absolute angle mirrors it above and
// below the axis, and the outer edge is excluded, so waves whose radii differ by the thickness
// would touch without overlapping.
bool on_wave(const Wave &wave, double x, double y)
{
    const double dx = x - wave_centre_x;
    const double dy = y - wave_centre_y;
    const double distance = std::hypot(dx, dy);
    const double angle = std::abs(std::atan2(dy, dx)) * 180.0 / std::numbers::pi;
    return distance >= wave.radius && distance < wave.radius + wave_thickness && angle <= wave.half_angle;
}

QImage speaker_with_waves(std::initializer_list<Wave> waves)
{
    QImage canvas = blank_canvas(32, 32);
    stamp(canvas, speaker(), 0, 0);
    const QRgb red = colour_of('r');
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            for (const Wave &wave : waves)
                if (on_wave(wave, x + 0.5, y + 0.5))
                    canvas.setPixel(x, y, red);
    return to_indexed(canvas);
}

} // namespace

PictureList speaker_icons()
{
    // Each pair is inner radius and half angle. The widest wave, {16, 66}, ends 18 from x 14,
    // exactly at the canvas edge of 32. The wave {3, 12} covers only columns 17 and 18 in rows 15
    // and 16: pixel (17, 16) lies 3.5 across and 0.5 down, about 8 degrees off the axis, while the
    // pixel below it is at 23 degrees.
    return {
        {"icons/MAINICON.png", speaker_with_waves({{5, 45}, {10, 55}, {16, 66}})},
        {"icons/CD1.png", speaker_with_waves({{4, 45}})},
        {"icons/CD2.png", speaker_with_waves({{4, 45}, {9, 50}})},
        {"icons/CD3.png", speaker_with_waves({{4, 45}, {9, 50}, {14, 55}})},
        {"icons/CD4.png", speaker_with_waves({{3, 12}, {10, 50}, {15, 55}})},
    };
}

} // namespace discavo::pictures
