#include "resources/generator/coolbar_picture.h"

#include "resources/generator/smooth_noise.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace discavo::pictures {

namespace {

constexpr int width = 314;
constexpr int height = 112;
constexpr int cloud_cells = 6; // noise cells across the width; the clouds repeat with the picture

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double smoothstep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

Rgb sky(int y) { return mix({96, 160, 228}, {186, 218, 244}, double(y) / height); }

double cloud_density(double x, double y)
{
    const double u = x * cloud_cells / width;
    const double v = y / 26.0;
    return fractal_noise(u, v, cloud_cells, 11, 5);
}

// Thin cloud edges fade into the sky; where more cloud lies above, the underside is grey.
Rgb with_clouds(Rgb colour, int x, int y)
{
    const double here = cloud_density(x, y);
    const double cover = smoothstep(0.48, 0.66, here);
    const double above = cloud_density(x, y - 5);
    const double underside = smoothstep(0.0, 0.12, above - here + 0.04) * smoothstep(0.5, 0.7, here);
    const Rgb cloud = mix({252, 252, 252}, {168, 174, 186}, underside);
    return mix(colour, cloud, cover);
}

struct Peak {
    double x, top, slope;
};

constexpr Peak peaks[] = {{92, 68, 0.62}, {226, 74, 0.55}};

// The ridge height at x: the higher of the two peaks, roughened.
double ridge(int x)
{
    double best = height * 2.0;
    for (const Peak &peak : peaks)
        best = std::min(best, peak.top + std::abs(x - peak.x) * peak.slope);
    return best + (fractal_noise(x / 18.0, 0.5, 1000, 23, 4) - 0.5) * 10.0;
}

// Snow lit from the left and shadowed to the right of each peak; a few ribs of rock
// run down from the summit, more of them lower down.
Rgb mountain(int x, int y, double ridge_y)
{
    const Peak &nearest = std::abs(x - peaks[0].x) < std::abs(x - peaks[1].x) ? peaks[0] : peaks[1];
    const double wobble = fractal_noise(x / 9.0, y / 9.0, 1000, 37, 2) - 0.5;
    const bool sunny = x + wobble * 14.0 < nearest.x;
    const Rgb snow = sunny ? Rgb{250, 251, 253} : Rgb{200, 212, 232};
    const Rgb rock = sunny ? Rgb{118, 122, 134} : Rgb{88, 96, 116};
    const double fan = (x - nearest.x) / (y - nearest.top + 6.0); // ribs fan out from the summit
    const double ribs = fractal_noise(fan * 9.0 + 50.0, y / 14.0, 1000, 31, 3);
    const double rocky = smoothstep(0.64, 0.7, ribs + (y - ridge_y) / 160.0);
    return mix(snow, rock, rocky);
}

// The ridge pixel blends sky and snow by how much of it lies below the ridge line.
QRgb pixel_at(int x, int y)
{
    const double ridge_y = ridge(x);
    const Rgb open_sky = with_clouds(sky(y), x, y);
    const double covered = std::clamp(y + 1.0 - ridge_y, 0.0, 1.0);
    const Rgb colour = covered > 0.0 ? mix(open_sky, mountain(x, y, ridge_y), covered) : open_sky;
    return qRgb(int(colour.r), int(colour.g), int(colour.b));
}

} // namespace

PictureList coolbar_picture()
{
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, pixel_at(x, y));
    return {{"pictures/coolbar.png", picture}};
}

} // namespace discavo::pictures
