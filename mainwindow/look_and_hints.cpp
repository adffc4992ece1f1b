// The window's background and the hints in its status line.

#include "mainwindow/t_discavo.h"

#include "controls/band_gradient.h"
#include "controls/status_bar.h"
#include "mainwindow/version_texts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStatusTipEvent>

namespace discavo::mainwindow {

void TDiscavo::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    FormPaint();
}

void TDiscavo::FormPaint()
{
    QPainter canvas(this);
    controls::paintBandGradient(canvas, size());
}

void TDiscavo::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    // Moves over a child reach here when the child ignores them; only the bare window counts.
    if (childAt(event->position().toPoint()) == nullptr)
        FormMouseMove();
}

void TDiscavo::FormMouseMove() { StatusBar1->setPanelText(0, kVersionStatusText); }

bool TDiscavo::event(QEvent *event)
{
    // Qt sends the status tip of the widget or menu entry the mouse enters, and empty
    // text when it leaves one: the auto-hint of the status line.
    if (event->type() == QEvent::StatusTip) {
        // A hint is split at "|": the status line shows the part after it.
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        const qsizetype bar = tip.indexOf(QLatin1Char('|'));
        StatusBar1->setPanelText(0, bar < 0 ? tip : tip.mid(bar + 1));
        return true;
    }
    return QWidget::event(event);
}

} // namespace discavo::mainwindow
