/*
 * Picks one encoding for a file's undeclared text and decodes single fields with it. The decision
 * goes from the strongest evidence to the weakest: pure ASCII, valid UTF-8, the detector's answer,
 * the session locale, the shape of the bytes, then Windows-1252. A Chinese answer from the
 * detector or the locale counts only if the bytes really decode that way. Callers decide once over
 * all the fields, then pass the result to the decoder for each field.
 */
#include "media/mci/formats/legacy_text.h"

#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>

namespace discavo::mci {

namespace {

const char *codecName(LegacyEncoding encoding)
{
    switch (encoding) {
    case LegacyEncoding::Windows1252:
        return "windows-1252";
    case LegacyEncoding::Gb18030:
        return "GB18030";
    case LegacyEncoding::Big5:
        return "Big5";
    case LegacyEncoding::Utf8:
        return "UTF-8";
    }
    return "windows-1252";
}

// A codec that this Qt build lacks counts as a failure, and so does text that already holds
// U+FFFD.
bool decodesCleanly(const QByteArray &bytes, LegacyEncoding encoding)
{
    QStringDecoder decoder(codecName(encoding), QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return false;
    const QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

QByteArray detectorAnswer(const QByteArray &bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.constData(), size_t(bytes.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    // Upper case lets the caller compare names exactly; an empty answer means that no charset was
    // named.
    return QByteArray(uchardet_get_charset(detector.get())).toUpper();
}

bool isHigh(char c) { return uchar(c) >= 0x80; }
bool inGb2312(uchar c) { return c >= 0xA1 && c <= 0xFE; }

// Every high byte belongs to a pair of GB2312's rows: lead A1-F7, trail A1-FE.
bool onlyGb2312Pairs(const QByteArray &bytes)
{
    // B0 A1 passes as a pair, while E9 before a plain "t" (74) fails on its trail byte, as an
    // accented letter in a Western word would.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (!isHigh(bytes[i]))
            continue;
        const uchar lead = uchar(bytes[i]);
        if (i + 1 >= bytes.size() || lead > 0xF7 || !inGb2312(lead) || !inGb2312(uchar(bytes[i + 1])))
            return false;
        // Steps over the trail byte, so it isn't taken for the next lead.
        ++i;
    }
    return true;
}

bool traditionalChineseLocale(const QByteArray &localeName)
{
    return localeName.startsWith("zh_TW") || localeName.startsWith("zh_HK") || localeName.startsWith("zh_MO");
}

} // namespace

LegacyEncoding decideLegacyEncoding(const QList<QByteArray> &fields, const QByteArray &localeName)
{
    // The line feed can't be a trail byte, so a cut-off character at the end of one field never
    // pairs with the start of the next.
    const QByteArray all = fields.join('\n');
    if (std::none_of(all.begin(), all.end(), isHigh))
        return LegacyEncoding::Windows1252; // plain ASCII reads the same in all three
    if (decodesCleanly(all, LegacyEncoding::Utf8))
        return LegacyEncoding::Utf8;
    const QByteArray answer = detectorAnswer(all);
    if ((answer == "GB18030" || answer == "GB2312" || answer == "GBK" || answer == "HZ-GB-2312")
        && decodesCleanly(all, LegacyEncoding::Gb18030))
        return LegacyEncoding::Gb18030;
    if ((answer == "BIG5" || answer == "EUC-TW") && decodesCleanly(all, LegacyEncoding::Big5))
        return LegacyEncoding::Big5;
    // The detector is unsure: short fields give it too little. Its single-byte answers for
    // two or three Chinese characters are guesses, so they are not taken either.
    if (traditionalChineseLocale(localeName) && decodesCleanly(all, LegacyEncoding::Big5))
        return LegacyEncoding::Big5;
    if (onlyGb2312Pairs(all))
        return LegacyEncoding::Gb18030;
    return LegacyEncoding::Windows1252;
}

QString decodeLegacy(const QByteArray &field, LegacyEncoding encoding)
{
    QByteArray bytes = field;
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // Stateless, so an incomplete character at the end is replaced at once and not held back for a
    // further call.
    QStringDecoder decoder(codecName(encoding), QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return text.trimmed();
}

QByteArray sessionLocaleName()
{
    // The first non-empty variable wins; one that is set but empty is passed over.
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            return value;
    }
    return "C";
}

} // namespace discavo::mci
