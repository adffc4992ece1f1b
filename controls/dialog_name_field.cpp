/*
 * Searches all descendants of a file dialog and returns the first line edit whose completer runs
 * on a file system model.
 */
#include "controls/dialog_name_field.h"

#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>

namespace discavo::controls {

QLineEdit *dialogNameField(QFileDialog &dialog)
{
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>()) {
        if (edit->completer() && qobject_cast<QFileSystemModel *>(edit->completer()->model()))
            return edit;
    }
    return nullptr;
}

} // namespace discavo::controls
