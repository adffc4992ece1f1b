#pragma once

// The text a user sees for a file name. Archives and discs made on Chinese Windows carry GBK
// names, which stay GBK bytes when unpacked here; shown as UTF-8 they would be lost.

#include <QByteArray>
#include <QString>

namespace discavo::media {

// One name (no '/') given as bytes: the name itself when it is UTF-8, else its GB18030
// decoding when every byte decodes to a printable character, else escapedName().
QString readableName(const QByteArray &bytes);

// The name with each byte that is not part of valid UTF-8 written as "\xHH".
QString escapedName(const QByteArray &bytes);

// The readable text of a kept name or path (byte_names.h), component by component.
QString readableFileName(const QString &keptName);

} // namespace discavo::media
