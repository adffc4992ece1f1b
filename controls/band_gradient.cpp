/*
 * Paints a vertical blue-to-black fade by computing band edges for the client height and filling
 * the bands in turn.
 */
#include "controls/band_gradient.h"

#include <QPainter>
#include <cmath>

namespace discavo::controls {

namespace {

// Explicit rather than std::nearbyint, whose result depends on the thread's rounding mode.
int roundHalfEven(double value)
{
    const double nearest = std::round(value);
    // A tie goes to the even neighbour: 2.5 gives 2 * round(1.25) = 2, 3.5 gives 4.
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return static_cast<int>(2.0 * std::round(value / 2.0));
    return static_cast<int>(nearest);
}

} // namespace

std::array<GradientBand, kGradientBandCount> gradientBands(int clientHeight)
{
    const double step = clientHeight / double(kGradientBandCount);
    std::array<GradientBand, kGradientBandCount> bands;
    double y = 0.0;
    for (int i = 0; i < kGradientBandCount; ++i) {
        // Each bottom equals the next top, so no row is skipped; at height 128, band 0 is empty
        // and band 1 covers row 0.
        bands[i] = {roundHalfEven(y), roundHalfEven(y + step), kGradientBandCount - 1 - i};
        y += step;
    }
    return bands;
}

void paintBandGradient(QPainter &painter, const QSize &clientSize)
{
    for (const GradientBand &band : gradientBands(clientSize.height())) {
        if (band.bottom > band.top)
            painter.fillRect(0, band.top, clientSize.width(), band.bottom - band.top, QColor(0, 0, band.blue));
    }
}

} // namespace discavo::controls
