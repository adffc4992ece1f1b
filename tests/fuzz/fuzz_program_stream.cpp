#include "fuzz_targets.h"

#include "media/mci/formats/mpeg_length.h"

namespace discavo::fuzz {

// The first byte splits the rest into the head and the tail of a stream.
int programStream(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t split = data[0] * (size - 1) / 255;
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const QByteArray head(bytes, qsizetype(split));
    const QByteArray tail(bytes + split, qsizetype(size - 1 - split));
    if (const auto length = mci::programStreamLength(head, tail))
        require(length->count() > 0, "a found length is positive");
    return 0;
}

} // namespace discavo::fuzz
