#pragma once

// A file that Qt's listing of a folder leaves out (its name is not valid UTF-8), as the open
// dialog shows it, and where the dialog gets such files from.

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace discavo::controls {

struct UnlistedFile {
    QString name; // the text shown for it
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const UnlistedFile &) const = default;
};

// The files of a folder (given as Qt names it) that Qt's listing leaves out.
using UnlistedFileLister = std::function<QList<UnlistedFile>(const QString &folder)>;

} // namespace discavo::controls
