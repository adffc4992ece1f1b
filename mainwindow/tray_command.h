#pragma once

#include "media/mci/cd/cd_tray.h"

#include <functional>
#include <memory>

namespace discavo::mainwindow {

// Where the tray command finds its CD tray: the system's default drive unless a test
// stands in a tray that moves (no drive on the test machines).
using CdTrayFactory = std::function<std::unique_ptr<mci::CdTray>()>;
void setCdTrayFactory(CdTrayFactory factory);
std::unique_ptr<mci::CdTray> makeCdTray();

} // namespace discavo::mainwindow
