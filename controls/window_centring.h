#pragma once

class QWidget;

namespace discavo::controls {

// Places a top-level window that is about to be shown so that its frame, as the window manager
// will draw it, is centred on the primary screen. Call it once the window has its size and
// before it is mapped: it is placed once, where it stays, and never seen elsewhere.
void centreOnScreen(QWidget &window);

} // namespace discavo::controls
