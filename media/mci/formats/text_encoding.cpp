/*
 * Turns the bytes of a text file into a QString and reports the encoding used. decodeText tries
 * the marks in kMarks, then a strict UTF-8 pass, and leaves the rest to GB18030 through decodeAs.
 */
#include "media/mci/formats/text_encoding.h"

#include <QStringDecoder>

namespace discavo::mci {

namespace {

struct Mark {
    QByteArrayView bytes;
    TextEncoding encoding;
};

// UTF-32 marks are not looked for: FF FE 00 00 then reads as UTF-16 text starting with NUL.
constexpr Mark kMarks[] = {
    {QByteArrayView("\xEF\xBB\xBF", 3), TextEncoding::Utf8},
    {QByteArrayView("\xFF\xFE", 2), TextEncoding::Utf16LE},
    {QByteArrayView("\xFE\xFF", 2), TextEncoding::Utf16BE},
};

QString decodeAs(TextEncoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encodingName(encoding));
    // Without a GB18030 codec in Qt the decoder is invalid; Latin-1 then still yields one
    // character per byte.
    return decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
}

} // namespace

const char *encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Utf16LE:
        return "UTF-16LE";
    case TextEncoding::Utf16BE:
        return "UTF-16BE";
    case TextEncoding::Gb18030:
        return "GB18030";
    }
    return "UTF-8";
}

DecodedText decodeText(QByteArrayView bytes)
{
    for (const Mark &mark : kMarks)
        if (bytes.startsWith(mark.bytes))
            return {mark.encoding, decodeAs(mark.encoding, bytes.sliced(mark.bytes.size()))};
    // Stateless makes a sequence cut off at the end count as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Meaningful only now: storing the result in a QString ran the conversion.
    if (!utf8.hasError())
        return {TextEncoding::Utf8, std::move(text)};
    return {TextEncoding::Gb18030, decodeAs(TextEncoding::Gb18030, bytes)};
}

} // namespace discavo::mci
