#include "media/mci/engine/video_window.h"

#include "media/mci/engine/video_surface.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

namespace discavo::mci {

VideoWindow::VideoWindow(std::function<void()> onClosed) : QWidget(nullptr), onClosed_(std::move(onClosed))
{
    setObjectName(QStringLiteral("VideoWindow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The device's window never keeps the program alive once its main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Discavo"));
}

void VideoWindow::setDisplayRect(const QRect &rect)
{
    displayRect_ = rect;
    rectSet_ = true;
    if (isVisible())
        place();
    layOutSurface();
    update();
}

void VideoWindow::setNaturalSize(const QSize &size)
{
    naturalSize_ = size;
    if (surface_ && shape_.isEmpty())
        shape_ = size;
    if (isVisible())
        place();
    layOutSurface();
}

WId VideoWindow::useSurface(Surface surface)
{
    if (QGuiApplication::platformName() != u"xcb")
        return 0;
    surfaceHooks_ = std::move(surface);
    surface_ = new VideoSurface(this, surfaceHooks_.onExposed);
    layOutSurface();
    return surface_->winId();
}

void VideoWindow::setShape(QSize shape)
{
    if (shape.isEmpty() || shape == shape_)
        return;
    shape_ = shape;
    layOutSurface();
    update();
}

void VideoWindow::layOutSurface()
{
    if (!surface_)
        return;
    const QRect picture = pictureRect();
    surface_->setGeometry(picture);
    const QSize pixels = picture.size() * devicePixelRatio();
    if (pixels.isEmpty() || pixels == surfacePictureSize_)
        return;
    surfacePictureSize_ = pixels;
    if (surfaceHooks_.onPictureSized)
        surfaceHooks_.onPictureSized(pixels);
}

quint64 VideoWindow::framesShown() const
{
    return surface_ && surfaceHooks_.framesShown ? surfaceHooks_.framesShown() : framesPainted_;
}

void VideoWindow::showFrame(const QImage &frame, QSize shape)
{
    const QRect before = frame_.isNull() ? QRect() : pictureRect();
    frame_ = frame;
    shape_ = shape.isEmpty() ? frame.size() : shape;
    const QRect picture = pictureRect();
    // From frame to frame only the picture changes: the black around it stays as painted.
    if (picture == before)
        update(picture);
    else
        update();
}

void VideoWindow::present()
{
    place();
    show();
    if (QGuiApplication::platformName() != u"offscreen") // it cannot stack windows
        raise();
}

QRect VideoWindow::imageRect() const
{
    QSize size = displayRect_.size();
    if (size.isEmpty())
        size = naturalSize_.isEmpty() ? QSize(320, 240) : naturalSize_;
    // An offset that would push the image off the window's left or top edge is dropped, so
    // the whole image stays in view.
    return QRect(QPoint(std::max(0, displayRect_.left()), std::max(0, displayRect_.top())), size);
}

QRect fitCentred(QSize shape, const QRect &area)
{
    if (shape.isEmpty() || area.isEmpty())
        return area;
    // Compared in 64 bits: the products of screen and frame sizes need not fit in an int.
    const int64_t wide = int64_t(area.width()) * shape.height();
    const int64_t tall = int64_t(area.height()) * shape.width();
    QSize size = area.size();
    if (wide > tall) // the area is wider than the picture: bars left and right
        size.setWidth(int((2 * tall + shape.height()) / (2 * int64_t(shape.height()))));
    else if (tall > wide) // bars above and below
        size.setHeight(int((2 * wide + shape.width()) / (2 * int64_t(shape.width()))));
    const QPoint offset((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    return QRect(area.topLeft() + offset, size);
}

QRect VideoWindow::pictureRect() const { return fitCentred(shape_, imageRect()); }

void VideoWindow::place()
{
    const QRect image = imageRect();
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QSize windowSize(image.right() + 1, image.bottom() + 1);
    QPoint origin = screenRect.topLeft();
    if (!rectSet_ || displayRect_.size().isEmpty()) {
        // Natural size: centred on the primary screen.
        origin += QPoint(std::max(0, (screenRect.width() - windowSize.width()) / 2),
                         std::max(0, (screenRect.height() - windowSize.height()) / 2));
    }
    setGeometry(QRect(origin, windowSize));
}

void VideoWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (frame_.isNull() && !surface_) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    const QRect picture = pictureRect();
    // Only the border is filled: the picture covers the rest, and each pixel is written once.
    for (const QRect &border : QRegion(rect()).subtracted(picture))
        painter.fillRect(border, Qt::black);
    if (surface_)
        return; // the surface shows the picture
    painter.drawImage(picture, frame_);
    ++framesPainted_;
}

void VideoWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (onClosed_)
        onClosed_();
}

} // namespace discavo::mci
