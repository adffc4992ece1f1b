#pragma once

// File names handed to the media control. Linux names are bytes that need not be UTF-8; the
// media control takes them as text that keeps every byte, so such a name opens the very file.

#include <QByteArray>
#include <QString>

namespace discavo::media {

// The media control's text for a name given as the file system's own bytes.
QString fileNameFromBytes(const QByteArray &bytes);

// The file system's bytes of such a text.
QByteArray fileNameToBytes(const QString &name);

} // namespace discavo::media
