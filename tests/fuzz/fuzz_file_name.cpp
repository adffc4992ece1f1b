#include "fuzz_targets.h"

#include "media/file_names/byte_names.h"
#include "media/file_names/readable_names.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <cstring>
#include <string>

namespace discavo::fuzz {

int fileName(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    require(media::fileNameToBytes(media::fileNameFromBytes(bytes)) == bytes, "every byte name round-trips");
    // What a user sees is well-formed text with no replacement character of its own making,
    // and a UTF-8 name is shown as it is.
    const QString readable = media::readableName(bytes);
    for (qsizetype i = 0; i < readable.size(); ++i) {
        const QChar c = readable.at(i);
        const bool paired = c.isHighSurrogate()
                                ? i + 1 < readable.size() && readable.at(i + 1).isLowSurrogate()
                                : !c.isLowSurrogate() || (i > 0 && readable.at(i - 1).isHighSurrogate());
        require(paired, "a readable name holds no lone surrogate");
    }
    require(!readable.contains(QChar::ReplacementCharacter) || bytes.contains("\xef\xbf\xbd"),
            "a readable name has no replacement character of its own making");
    // A leading byte order mark is part of the name too, where QString::fromUtf8 would drop it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    require(!QByteArrayView(bytes).isValidUtf8() || readable == QString(utf8.decode(bytes)), "UTF-8 is shown as it is");
    // Any text, as a user might type it, encodes without failing.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    (void)media::fileNameToBytes(QString::fromStdU16String(units));
    return 0;
}

} // namespace discavo::fuzz
