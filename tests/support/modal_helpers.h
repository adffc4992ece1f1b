#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace discavo::testing {

// Runs `action` on the next modal window that appears (a modal loop blocks the test's
// own code, so the answer has to be scheduled before the window opens). Gives up after
// `limitMs` so a missing window fails the test instead of hanging it. Stop the returned
// watcher (deleteLater) once the window can no longer come, or it answers a later one.
inline QPointer<QTimer> whenShown(std::function<QWidget *()> find, std::function<void(QWidget *)> action, int limitMs)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto *poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, clock, limitMs, find = std::move(find), action = std::move(action)] {
                         QWidget *modal = find();
                         if (modal && modal->isVisible()) {
                             poll->stop();
                             poll->deleteLater();
                             action(modal);
                         } else if (clock->elapsed() > limitMs) {
                             poll->stop();
                             poll->deleteLater();
                         }
                     });
    poll->start();
    return poll;
}

inline QPointer<QTimer> whenModalShown(std::function<void(QWidget *)> action, int limitMs = 5000)
{
    return whenShown([] { return QApplication::activeModalWidget(); }, std::move(action), limitMs);
}

// The same for a popup menu, which runs its own loop without being modal.
inline QPointer<QTimer> whenPopupShown(std::function<void(QWidget *)> action, int limitMs = 5000)
{
    return whenShown([] { return QApplication::activePopupWidget(); }, std::move(action), limitMs);
}

// Processes events until `done` holds or the limit passes; returns whether it held.
inline bool waitUntil(const std::function<bool()> &done, int limitMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

} // namespace discavo::testing
