#pragma once

#include "media/media_control.h"
#include "media/mci/device_environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

namespace discavo::media::test {

// Waits (processing Qt events) until `done` holds or `limit` passes; returns `done()`.
inline bool waitUntil(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(15))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

// Whether a shared library whose file name contains `name` is loaded in this process.
inline bool libraryMapped(const char *name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

inline std::shared_ptr<const mci::DeviceEnvironment> testEnvironment()
{
    auto environment = std::make_shared<mci::DeviceEnvironment>();
    environment->openTimeLimit = std::chrono::seconds(20); // generous: two busy cores
    return environment;
}

inline bool isRunning(MediaControl &control)
{
    const TMPModes mode = control.mode();
    return mode == TMPModes::mpPlaying || mode == TMPModes::mpPaused;
}

} // namespace discavo::media::test
