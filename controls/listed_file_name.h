#pragma once

#include <QByteArray>
#include <QString>

namespace discavo::controls {

// The bytes of the file a path shown by Qt stands for. Qt decodes file names as UTF-8 and
// turns bytes that are not UTF-8 (a Latin-1 "é", say) into U+FFFD, so encoding the shown
// path again would name another, missing file. Each such component is looked up among its
// folder's entries instead; when exactly one entry shows as that text, its bytes are used.
// Any other component, and a path that matches nothing (a typed name of a missing file),
// keeps its UTF-8 encoding.
QByteArray listedFileName(const QString &shownPath);

} // namespace discavo::controls
