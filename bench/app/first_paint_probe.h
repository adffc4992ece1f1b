#pragma once

#include <QObject>

#include <functional>

// Calls `then` once, right after the watched window's first paint has been flushed: the
// first Paint event posts a zero timer, which runs once that whole paint pass is done.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(QWidget *window, std::function<void()> then);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> then_;
    bool seen_ = false;
};

// CLOCK_MONOTONIC in nanoseconds: the runner reads the same clock just before it starts
// the process, so the difference is start to first paint.
long long monotonicNs();
