#pragma once

// Damaged copies of a valid file, made on the fly from a fixed seed so every run sees the
// same bytes and a failure can be reproduced.

#include <QByteArray>

#include <cstdint>
#include <string>

namespace discavo::bad_input {

enum class Damage {
    Truncated,         // the first half only
    HeaderCorrupted,   // the magic kept, the rest of the header random
    RandomAfterHeader, // the header kept, every byte after it random
    Empty,
    OtherFormat, // a valid file of another format
    RandomBytes,
};

inline constexpr Damage kAllDamages[] = {Damage::Truncated, Damage::HeaderCorrupted, Damage::RandomAfterHeader,
                                         Damage::Empty,     Damage::OtherFormat,     Damage::RandomBytes};

std::string damageName(Damage damage);

// `headerBytes`: how much of `valid` is its header. `seed` varies the random bytes.
QByteArray damaged(const QByteArray &valid, Damage damage, int headerBytes, const QByteArray &otherFormat,
                   uint32_t seed);

// `count` random bytes from `seed`.
QByteArray randomBytes(int count, uint32_t seed);

} // namespace discavo::bad_input
