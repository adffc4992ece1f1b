#include "media/mci/engine/video_window.h"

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
    update();
}

void VideoWindow::setNaturalSize(const QSize &size)
{
    naturalSize_ = size;
    if (isVisible())
        place();
}

void VideoWindow::showFrame(const QImage &frame)
{
    frame_ = frame;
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
    const QRect image = imageRect();
    if (frame_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Only the border is filled: the image covers the rest, and each pixel is written once.
    for (const QRect &border : QRegion(rect()).subtracted(image))
        painter.fillRect(border, Qt::black);
    painter.drawImage(image, frame_);
}

void VideoWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (onClosed_)
        onClosed_();
}

} // namespace discavo::mci
