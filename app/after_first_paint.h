#pragma once

#include <QWidget>

#include <functional>

namespace discavo::app {

// Runs `then` once, on the event loop, right after `window`'s first paint pass: what the
// first picture does not need (the session bus, a file to open) waits until the user sees
// the window. A window that is never painted (left unmapped by the window manager) still
// gets it after `fallbackMs`.
void afterFirstPaint(QWidget &window, std::function<void()> then, int fallbackMs = 1000);

} // namespace discavo::app
