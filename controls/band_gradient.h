#pragma once

#include <QSize>
#include <array>

class QPainter;

namespace discavo::controls {

// One horizontal band of the blue-to-black background: pixel rows [top, bottom).
// A band whose edges round to the same row is empty and paints nothing.
struct GradientBand {
    int top = 0;
    int bottom = 0;
    int blue = 0;

    friend bool operator==(const GradientBand &, const GradientBand &) = default;
};

inline constexpr int kGradientBandCount = 256;

// The 256 bands for a client area of the given height, from blue 255 at the top down to
// blue 0. Each band is height / 256 high; its edges round half to even.
std::array<GradientBand, kGradientBandCount> gradientBands(int clientHeight);

// Fills the client area with the bands, full width.
void paintBandGradient(QPainter &painter, const QSize &clientSize);

} // namespace discavo::controls
