#pragma once

class QWidget;

namespace discavo::controls {

// Places a top-level window that is about to be shown so that its frame, as the window manager
// will draw it, is centred on the primary screen. Call it once the window has its size and
// before it is mapped: it is placed once, where it stays, and never seen elsewhere.
void centreOnScreen(QWidget &window);

// The same, with the frame centred across the screen and one third down it (a dialog's place).
// A window Qt has not sized yet gets the size Qt would give it as it shows it.
void placeOneThirdDown(QWidget &window);

} // namespace discavo::controls
