/*
 * Makes broken inputs by cutting, overwriting or replacing a valid file's bytes. Each random fill
 * seeds its own generator, so results depend on the arguments and not on earlier calls.
 */
#include "bad_file_corpus.h"

#include <algorithm>
#include <random>

namespace discavo::bad_input {

namespace {

constexpr int kMagicBytes = 4;
constexpr int kRandomFileBytes = 4096;

// Overwrites from `from` up to but not including `to`; an empty range changes nothing.
void randomise(QByteArray &bytes, int from, int to, uint32_t seed)
{
    std::mt19937 generator(seed);
    // The standard leaves this distribution's algorithm open, so another standard library may give
    // other bytes for the same seed.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = from; i < to; ++i)
        bytes[i] = char(byte(generator));
}

} // namespace

std::string damageName(Damage damage)
{
    switch (damage) {
    case Damage::Truncated:
        return "Truncated";
    case Damage::HeaderCorrupted:
        return "HeaderCorrupted";
    case Damage::RandomAfterHeader:
        return "RandomAfterHeader";
    case Damage::Empty:
        return "Empty";
    case Damage::OtherFormat:
        return "OtherFormat";
    case Damage::RandomBytes:
        return "RandomBytes";
    }
    return "?";
}

QByteArray randomBytes(int count, uint32_t seed)
{
    QByteArray bytes(count, '\0');
    randomise(bytes, 0, count, seed);
    return bytes;
}

QByteArray damaged(const QByteArray &valid, Damage damage, int headerBytes, const QByteArray &otherFormat,
                   uint32_t seed)
{
    // Clamped so that the ranges below stay inside a file shorter than its header.
    const int header = std::min<int>(headerBytes, int(valid.size()));
    QByteArray out = valid;
    switch (damage) {
    case Damage::Truncated:
        return valid.left(valid.size() / 2);
    case Damage::HeaderCorrupted:
        // With a 44-byte header, bytes 4 to 43 change; a header of four bytes or fewer stays
        // intact.
        randomise(out, std::min(kMagicBytes, header), header, seed);
        return out;
    case Damage::RandomAfterHeader:
        randomise(out, header, int(out.size()), seed);
        return out;
    case Damage::Empty:
        return {};
    case Damage::OtherFormat:
        return otherFormat;
    case Damage::RandomBytes:
        return randomBytes(kRandomFileBytes, seed);
    }
    return out;
}

} // namespace discavo::bad_input
