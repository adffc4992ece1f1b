// How commands are reached: the drop-down of the control button and the keyboard.

#include "mainwindow/t_discavo.h"

#include "controls/bound_tool_button.h"
#include "controls/menu_bar_keyboard.h"
#include "controls/status_bar.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace discavo::mainwindow {

void TDiscavo::bindCommandControls()
{
    connect(Control_menu, &controls::BoundToolButton::dropDownRequested, this, &TDiscavo::dropControlMenu);
    new controls::MenuBarKeyboard(this, {Control_menu, Version_menu});
}

QPoint TDiscavo::controlMenuPosition(const QSize &menuSize) const
{
    QPoint position = Control_menu->mapToGlobal(QPoint(0, Control_menu->height()));
    const QScreen *screen = Control_menu->screen();
    // bottom() is the last row on the screen, so the limit is one more. On a screen with rows 0 to
    // 1079, a menu 80 high placed at 1000 ends at 1080 and still fits.
    if (screen && position.y() + menuSize.height() > screen->geometry().bottom() + 1)
        position.ry() -= Control_menu->height();
    return position;
}

void TDiscavo::dropControlMenu()
{
    QMenu *menu = Control->menu();
    const QPoint position = controlMenuPosition(menu->sizeHint());
    // value(0) gives null for an empty menu instead of reading past the list.
    QAction *first = menu->actions().value(0);
    // The menu opens with its first entry highlighted.
    QTimer::singleShot(0, menu, [menu, first] {
        if (menu->isVisible())
            menu->setActiveAction(first);
    });
    // exec blocks until the menu closes. The timer above must be queued before it, to fire in the
    // menu's own event loop once the menu is showing, and the button is released only afterwards.
    menu->exec(position);
    Control_menu->setDown(false);
}

} // namespace discavo::mainwindow
