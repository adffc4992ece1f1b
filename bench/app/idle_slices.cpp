/*
 * Samples the process's CPU time on a repeating timer and prints each slice's share.
 */
#include "idle_slices.h"

#include "cpu_clock.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

void measureIdleSlices(QObject *context, int totalSeconds, int sliceSeconds)
{
    // On the heap because the timer's lambda outlives this call and updates both values.
    auto last = std::make_shared<double>(processCpuSeconds());
    // 25 s in 10 s slices gives 2; the remainder is dropped.
    auto left = std::make_shared<int>(totalSeconds / sliceSeconds);
    auto *slice = new QTimer(context);
    QObject::connect(slice, &QTimer::timeout, context, [=] {
        const double now = processCpuSeconds();
        std::printf("idle_cpu_percent %.4f\n", 100.0 * (now - *last) / sliceSeconds);
        std::fflush(stdout);
        *last = now;
        if (--*left == 0)
            QCoreApplication::quit();
    });
    slice->start(sliceSeconds * 1000);
}
