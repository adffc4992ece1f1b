#pragma once

#include <cstdint>

namespace discavo::mainwindow {

// State shared by the main window's handlers; zero when the program loads.
struct UnitState {
    uint8_t PlayActive = 0; // 1 while a started file is followed by the monitor
    int32_t IconFrame = 0;  // number of the animation frame the next tick shows
    uint8_t DoorClosed = 0; // 1 while the CD tray is believed closed
};

extern UnitState unitState;

} // namespace discavo::mainwindow
