#pragma once

class QFileDialog;

namespace discavo::controls {

class UnlistedFilesProxy;

// Makes the files that `proxy` adds to Qt's own file dialog behave as its listed files: a
// selected one puts its name in the name field, a double-clicked one (or one the Enter key
// is pressed on) is accepted. Qt's dialog asks its file system model about every row, and
// that model knows nothing of these files: it would take them for folders.
void followUnlistedChoices(QFileDialog &dialog, const UnlistedFilesProxy &proxy);

} // namespace discavo::controls
