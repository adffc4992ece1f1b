#include "controls/window_centring.h"

#include "controls/frame_extents.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace discavo::controls {

namespace {

// The frame's top-left corner at the horizontal centre and at 1/`down` of the screen's height.
void placeFrame(QWidget &window, int down)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (!window.testAttribute(Qt::WA_Resized))
        window.adjustSize(); // what showing it would do
    const QMargins margins = expectedFrameMargins(window);
    const QSize frame = window.size().grownBy(margins);
    const QRect area = screen->geometry();
    const QPoint frameCorner(area.left() + (area.width() - frame.width()) / 2,
                             area.top() + (area.height() - frame.height()) / down);
    // Placed by its client area, whose place Qt and the window manager read alike; the window
    // manager draws the frame around it.
    window.setGeometry(QRect(frameCorner + QPoint(margins.left(), margins.top()), window.size()));
}

} // namespace

void centreOnScreen(QWidget &window) { placeFrame(window, 2); }

void placeOneThirdDown(QWidget &window) { placeFrame(window, 3); }

} // namespace discavo::controls
