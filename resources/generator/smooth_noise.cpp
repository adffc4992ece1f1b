/*
 * Sums several octaves of value noise, where a hash fixes a value at each integer lattice point
 * and the points between are interpolated. No state is kept, so equal arguments give equal
 * results.
 */
#include "resources/generator/smooth_noise.h"

#include <cmath>
#include <cstdint>

namespace discavo::pictures {

namespace {

double lattice_value(int x, int y, unsigned seed)
{
    // Unsigned arithmetic wraps, so negative coordinates hash without overflow.
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xffffffu) / double(0x1000000);
}

// The slope is zero at 0 and 1, which avoids creases along lattice lines.
double smooth(double t) { return t * t * (3.0 - 2.0 * t); }

double value_noise(double x, double y, int period, unsigned seed)
{
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double tx = smooth(x - x0);
    const double ty = smooth(y - y0);
    // Wraps negative columns too: with period 8, column -1 becomes 7.
    auto at = [&](int ix, int iy) { return lattice_value(((ix % period) + period) % period, iy, seed); };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
    return top + (bottom - top) * ty;
}

} // namespace

double fractal_noise(double x, double y, int period, unsigned seed, int octaves)
{
    double sum = 0.0;
    double weight = 0.5;
    double total = 0.0;
    for (int octave = 0; octave < octaves; ++octave) {
        const int scale = 1 << octave;
        // Scaling the period together with x keeps the repeat distance equal in each octave.
        sum += weight * value_noise(x * scale, y * scale, period * scale, seed + unsigned(octave));
        total += weight;
        weight *= 0.5;
    }
    // Three octaves weigh 0.875 in total; octaves must be at least 1 to avoid 0/0.
    return sum / total;
}

} // namespace discavo::pictures
