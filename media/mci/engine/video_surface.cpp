#include "media/mci/engine/video_surface.h"

namespace discavo::mci {

VideoSurface::VideoSurface(QWidget *parent, std::function<void()> onExposed)
    : QWidget(parent), onExposed_(std::move(onExposed))
{
    setObjectName(QStringLiteral("VideoSurface"));
    // Drawn outside Qt's paint system: Qt neither paints nor flushes its backing store here.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Clicks and keys belong to the video window, as they do where the window paints frames.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VideoSurface::paintEvent(QPaintEvent *)
{
    if (onExposed_)
        onExposed_();
}

} // namespace discavo::mci
