#include "media/file_names/readable_names.h"

#include "media/file_names/byte_names.h"

#include <QStringDecoder>
#include <QStringList>

namespace discavo::media {

namespace {

// A lone low surrogate that stands for one byte of an invalid sequence (byte_names.h).
bool isEscapedByte(const QString &kept, qsizetype i)
{
    const char16_t u = kept.at(i).unicode();
    return u >= 0xDC80 && u <= 0xDCFF && !(i > 0 && QChar::isHighSurrogate(kept.at(i - 1).unicode()));
}

bool hasEscapedByte(const QString &kept)
{
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (isEscapedByte(kept, i))
            return true;
    }
    return false;
}

// Every character printable: no control characters, no private-use or unassigned code, no
// replacement character (what a decoder puts where it gave up).
bool printable(const QString &text)
{
    for (const QChar c : text) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
            return false;
        default:
            if (c == QChar::ReplacementCharacter)
                return false;
        }
    }
    return true;
}

QString gb18030(const QByteArray &bytes)
{
    // Stateless, so a name cut off in the middle of a character counts as an error too.
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return {};
    const QString text = decoder.decode(bytes);
    return decoder.hasError() || !printable(text) ? QString() : text;
}

} // namespace

QString escapedName(const QByteArray &bytes)
{
    const QString kept = fileNameFromBytes(bytes);
    QString out;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (isEscapedByte(kept, i))
            out += QStringLiteral("\\x%1").arg(kept.at(i).unicode() - 0xDC00, 2, 16, QLatin1Char('0'));
        else
            out += kept.at(i);
    }
    return out;
}

QString readableName(const QByteArray &bytes)
{
    QString kept = fileNameFromBytes(bytes);
    if (!hasEscapedByte(kept))
        return kept;
    const QString decoded = gb18030(bytes);
    return decoded.isEmpty() ? escapedName(bytes) : decoded;
}

QString readableFileName(const QString &keptName)
{
    if (!hasEscapedByte(keptName))
        return keptName;
    QStringList parts = keptName.split(QLatin1Char('/'));
    for (QString &part : parts)
        part = readableName(fileNameToBytes(part));
    return parts.join(QLatin1Char('/'));
}

} // namespace discavo::media
