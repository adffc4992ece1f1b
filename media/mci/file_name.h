#pragma once

// File names as bytes. Linux names are byte strings that need not be valid UTF-8, while Qt 6
// decodes them lossily. These two functions round-trip every name: valid UTF-8 maps to the
// same text as QFile::decodeName, and each byte of an invalid sequence maps to a lone
// surrogate U+DC80..U+DCFF (the "surrogate escape" scheme), which encodes back to that byte.

#include <QByteArray>
#include <QString>

namespace discavo::mci {

QString decodeFileName(const QByteArray &bytes);
QByteArray encodeFileName(const QString &name);

} // namespace discavo::mci
