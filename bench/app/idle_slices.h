#pragma once

#include <QObject>

// After the window is up: prints the process's CPU use as a percentage of one core for
// each `sliceSeconds` slice of `totalSeconds`, then quits the application.
void measureIdleSlices(QObject *context, int totalSeconds, int sliceSeconds);
