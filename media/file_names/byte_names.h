#pragma once

// File names as the media control keeps them. Linux names are byte strings that need not be
// valid UTF-8, while Qt 6 decodes them lossily. These two functions round-trip every name:
// valid UTF-8 maps to the same text as QFile::decodeName, and each byte of an invalid sequence
// maps to a lone surrogate U+DC80..U+DCFF (the "surrogate escape" scheme), which encodes back
// to that byte. Such a text is for keeping and opening a name, not for showing it
// (readable_names.h makes the text a user sees).

#include <QByteArray>
#include <QString>

namespace discavo::media {

// The kept text of a name given as the file system's own bytes.
QString fileNameFromBytes(const QByteArray &bytes);

// The file system's bytes of a kept text.
QByteArray fileNameToBytes(const QString &name);

} // namespace discavo::media
