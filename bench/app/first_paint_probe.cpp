/*
 * Reports a window's first paint through an event filter owned by that window, and supplies the
 * clock for stamping it.
 */
#include "first_paint_probe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <ctime>

FirstPaintProbe::FirstPaintProbe(QWidget *window, std::function<void()> then) : QObject(window), then_(std::move(then))
{
    window->installEventFilter(this);
}

bool FirstPaintProbe::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Paint && !seen_) {
        seen_ = true;
        QTimer::singleShot(0, this, [this] { then_(); });
    }
    // False lets the window still handle its paint; true would swallow it.
    return false;
}

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}
