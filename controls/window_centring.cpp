#include "controls/window_centring.h"

#include "controls/frame_extents.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace discavo::controls {

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QMargins margins = expectedFrameMargins(window);
    const QSize frame = window.size().grownBy(margins);
    const QRect area = screen->geometry();
    const QPoint frameCorner(area.left() + (area.width() - frame.width()) / 2,
                             area.top() + (area.height() - frame.height()) / 2);
    // Placed by its client area, whose place Qt and the window manager read alike; the window
    // manager draws the frame around it.
    window.setGeometry(QRect(frameCorner + QPoint(margins.left(), margins.top()), window.size()));
}

} // namespace discavo::controls
