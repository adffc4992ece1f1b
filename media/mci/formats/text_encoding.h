#pragma once

// The encoding of a text file whose encoding nobody declared (a subtitle file beside a
// film): a byte order mark says it; else text that is valid UTF-8 is UTF-8; else it is
// taken as GB18030, which also reads GB2312 and GBK, as Chinese Windows wrote such files.

#include <QByteArrayView>
#include <QString>

namespace discavo::mci {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Gb18030 };

struct DecodedText {
    TextEncoding encoding = TextEncoding::Utf8;
    QString text; // without the byte order mark
};

DecodedText decodeText(QByteArrayView bytes);
const char *encodingName(TextEncoding encoding);

} // namespace discavo::mci
