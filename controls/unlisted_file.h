#pragma once

// Where the open dialog gets the files that Qt's listing of a folder leaves out (their names
// are not valid UTF-8): a lister that knows how such names are shown; this widget layer does
// not.

#include <QList>
#include <QString>

#include <functional>

namespace discavo::controls {

// A file Qt's listing leaves out: the text shown for it, and its own name as the lister keeps
// it, handed back when it is chosen so that nobody lists its folder again to find it.
struct UnlistedFile {
    QString shownName;
    QString fileName;
};

// The files (not folders) of `folder` (given as Qt names it) that Qt's listing leaves out.
// Called on a worker thread, never on the GUI thread.
using UnlistedFileLister = std::function<QList<UnlistedFile>(const QString &folder)>;

} // namespace discavo::controls
