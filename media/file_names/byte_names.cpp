/*
 * Turns file name bytes into text and back without losing a byte. Decoding checks the input
 * sequence by sequence: a valid one becomes its code point, and a byte that starts no valid one
 * becomes a lone surrogate. Encoding writes those surrogates back as single bytes and leaves the
 * rest to Qt's UTF-8 encoder, so both directions must use the same surrogate range.
 */
#include "media/file_names/byte_names.h"

namespace discavo::media {

namespace {

// Length of the valid UTF-8 sequence starting at p (at most n bytes), or 0 when invalid; its
// code point in `point`.
int validSequence(const unsigned char *p, qsizetype n, char32_t &point)
{
    const unsigned char c = p[0];
    int length = 0;
    uint32_t min = 0;
    uint32_t value = 0;
    if (c < 0x80) {
        point = c;
        return 1;
    }
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, min = 0x80, value = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, min = 0x800, value = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, min = 0x10000, value = c & 0x07;
    } else {
        return 0;
    }
    if (n < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms, values past the Unicode range and encoded surrogates. E0 80 80
    // yields 0, below the minimum 0x800 for three bytes, so it counts as invalid.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    point = value;
    return length;
}

} // namespace

QString fileNameFromBytes(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        char32_t point = 0;
        const int length = validSequence(p + i, n - i, point);
        if (length == 0) {
            // Only bytes from 0x80 up get here, so the result lies in U+DC80..U+DCFF. One byte is
            // consumed at a time: E4 B8 41 becomes U+DCE4, U+DCB8 and then a plain A.
            out.append(QChar(char16_t(0xDC00 + p[i])));
            ++i;
            continue;
        }
        // Code point by code point: Qt's UTF-8 decoder would drop a byte order mark at the start.
        if (QChar::requiresSurrogates(point)) {
            out.append(QChar(QChar::highSurrogate(point)));
            out.append(QChar(QChar::lowSurrogate(point)));
        } else {
            out.append(QChar(char16_t(point)));
        }
        i += length;
    }
    return out;
}

QByteArray fileNameToBytes(const QString &name)
{
    QByteArray out;
    // One UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair needs four for its two
    // units.
    out.reserve(name.size() * 3);
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = name.at(i).unicode();
        if (u >= 0xDC80 && u <= 0xDCFF && !(i > 0 && QChar::isHighSurrogate(name.at(i - 1).unicode()))) {
            out.append(char(u - 0xDC00)); // an escaped byte
            continue;
        }
        // Both halves of a pair must be converted together to give one four-byte sequence.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            out.append(QStringView(name).mid(i, 2).toUtf8());
            ++i;
            continue;
        }
        out.append(QStringView(name).mid(i, 1).toUtf8());
    }
    return out;
}

} // namespace discavo::media
