#pragma once

#include <QMargins>

class QWidget;

namespace discavo::controls {

// The frame the window manager will draw around a top-level window that is not shown yet:
// left, top, right and bottom, in the window's own pixels. On X11 the window manager is asked
// for its estimate (_NET_REQUEST_FRAME_EXTENTS) and answers within a moment; with no window
// manager, one that does not answer, or on another platform, the frame the platform knows.
// Creates the window's native window, so its type and decorations must be set first.
QMargins expectedFrameMargins(QWidget &window);

} // namespace discavo::controls
