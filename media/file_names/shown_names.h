#pragma once

// Names as a folder shows them to the user, and the way back. Qt's own listing leaves out
// every name that is not UTF-8; these list them under their readable text (readable_names.h)
// and find the file again from that text.

#include <QDateTime>
#include <QList>
#include <QString>

namespace discavo::media {

// A file that Qt's listing leaves out, under the text shown for it.
struct UnlistedFile {
    QString shownName;
    QString fileName; // its own name, as kept text (byte_names.h): opened with no listing
    qint64 size = 0;
    QDateTime modified;
};

// The files (not folders) of `folder` whose names are not UTF-8. Each is shown readably;
// where that text is already another entry's, it is shown with escapes instead, so every
// shown name stands for one file.
QList<UnlistedFile> unlistedFiles(const QString &folder);

// The kept name (byte_names.h) of the file a shown path stands for. A component that names
// an entry as it is passes unchanged; any other is looked up among its folder's entries by
// the text shown for them (or by Qt's text for them, with U+FFFD for each byte that is not
// UTF-8); when exactly one entry shows as that text, it is that entry. A path that matches
// nothing (a typed name of a missing file) is given back as it is.
QString fileNameForShownPath(const QString &shownPath);

} // namespace discavo::media
