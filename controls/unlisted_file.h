#pragma once

// Where the open dialog gets the files that Qt's listing of a folder leaves out (their names
// are not valid UTF-8): a lister that knows how such names are shown; this widget layer does
// not.

#include <QString>
#include <QStringList>

#include <functional>

namespace discavo::controls {

// The shown names of the files (not folders) of `folder` (given as Qt names it) that Qt's
// listing leaves out. Called on a worker thread, never on the GUI thread.
using UnlistedFileLister = std::function<QStringList(const QString &folder)>;

} // namespace discavo::controls
