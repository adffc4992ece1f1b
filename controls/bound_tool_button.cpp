#include "controls/bound_tool_button.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

namespace discavo::controls {

BoundToolButton::BoundToolButton(QAction *item, int imageIndex, const QIcon &image, QWidget *parent)
    : QToolButton(parent), m_item(item), m_imageIndex(imageIndex)
{
    setText(item->text());
    setStatusTip(item->statusTip());
    setIcon(image);
    setEnabled(item->isEnabled());
    // A child shows with its parent; showing it here would size it from its text at once,
    // only for its tool bar to place it a moment later.
    if (!item->isVisible())
        hide();
    setCheckable(item->isCheckable());
    setChecked(item->isChecked());
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // A press through the accessibility bus (a screen reader's "Press") arrives as a click;
    // a mouse press has already acted and, handled there, gives no click of its own.
    connect(this, &QToolButton::clicked, this, &BoundToolButton::activate);
}

void BoundToolButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_item) {
        QToolButton::mousePressEvent(event);
        return;
    }
    event->accept();
    setDown(true);
    activate();
    // The command has run; a modal loop inside it may also have swallowed the release.
    setDown(false);
}

void BoundToolButton::activate()
{
    if (!m_item)
        return;
    // The item may have been disabled since the button copied it; the item decides.
    m_item->trigger();
    if (m_item && m_item->menu())
        Q_EMIT dropDownRequested();
}

bool BoundToolButton::event(QEvent *event)
{
    // The caption's accelerator acts like a press, not like an animated click.
    if (event->type() == QEvent::Shortcut) {
        if (isEnabled())
            activate();
        return true;
    }
    return QToolButton::event(event);
}

void BoundToolButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The command already ran on the press; the release only lifts the button.
    event->accept();
    setDown(false);
}

} // namespace discavo::controls
