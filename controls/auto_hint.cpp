#include "controls/auto_hint.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace discavo::controls {

AutoHint::AutoHint(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // Enter and leave reach disabled widgets too, which their own filters would not see.
    qApp->installEventFilter(this);
}

QString AutoHint::hintOf(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
    }
    return {};
}

bool AutoHint::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Enter && type != QEvent::Leave)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_window || widget == m_window || widget->window() != m_window)
        return false;
    // Leaving a widget puts the mouse over its parent, unless it enters a sibling next.
    report(hintOf(type == QEvent::Enter ? widget : widget->parentWidget(), m_window));
    return false;
}

void AutoHint::report(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    Q_EMIT hintChanged(hint);
}

} // namespace discavo::controls
