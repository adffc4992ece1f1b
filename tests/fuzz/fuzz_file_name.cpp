#include "fuzz_targets.h"

#include "media/file_names/byte_names.h"

#include <cstring>
#include <string>

namespace discavo::fuzz {

int fileName(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    require(media::fileNameToBytes(media::fileNameFromBytes(bytes)) == bytes, "every byte name round-trips");
    // Any text, as a user might type it, encodes without failing.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    (void)media::fileNameToBytes(QString::fromStdU16String(units));
    return 0;
}

} // namespace discavo::fuzz
