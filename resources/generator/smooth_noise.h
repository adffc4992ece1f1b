#pragma once

namespace discavo::pictures {

// Deterministic fractal value noise in [0, 1), repeating every `period` units
// along x so that a picture built from it tiles side by side.
double fractal_noise(double x, double y, int period, unsigned seed, int octaves);

} // namespace discavo::pictures
