#pragma once

// The name field of Qt's file dialog, found by what it is rather than by Qt's private names
// for its parts, which may change between versions.

class QFileDialog;
class QLineEdit;

namespace discavo::controls {

// The one line edit of `dialog` whose completer completes from the dialog's file system
// model; null where there is none.
QLineEdit *dialogNameField(QFileDialog &dialog);

} // namespace discavo::controls
