#pragma once

#include <QAction>
#include <QToolButton>

#include <cstdint>

namespace discavo::mainwindow {

// A command is a menu item and its tool button; the button copied the item only once,
// so both are set, item first.
inline void setPairEnabled(QAction *item, QToolButton *button, bool enabled)
{
    item->setEnabled(enabled);
    button->setEnabled(enabled);
}

// The text of the play command's error dialog.
QString playErrorText(int32_t errorNumber, const QString &errorMessage);

} // namespace discavo::mainwindow
