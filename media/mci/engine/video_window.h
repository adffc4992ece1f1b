#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

namespace discavo::mci {

class VideoSurface;

// The display window of a device with video: a top-level window showing the decoded frames.
// The display rectangle places and sizes the image inside the window (an empty size keeps
// the frame's natural size); the window is placed and sized so that the whole image is seen.
// Inside the image rectangle the picture keeps its shape: as large as fits, centred, with
// black beside or above and below it. Closing the window calls the closed handler (the
// device stops). GUI thread only.
class VideoWindow : public QWidget {
    Q_OBJECT
public:
    explicit VideoWindow(std::function<void()> onClosed);

    void setDisplayRect(const QRect &rect);
    QRect displayRect() const { return displayRect_; }

    // Shows a new frame at its natural size; painting scales it into the image rectangle
    // (called through a queued hand-over from the streaming thread). `shape` is the size
    // it is seen at (frame size times pixel aspect ratio); empty for square pixels.
    void showFrame(const QImage &frame, QSize shape = {});
    QImage currentFrame() const { return frame_; }
    void setNaturalSize(const QSize &size);

    // Where the current frame is drawn, in window coordinates.
    QRect pictureRect() const;

    // Frames go to an X window of their own (VideoSurface) placed over the picture, drawn
    // there by GStreamer's X sink; the window keeps the picture's place and tells the
    // picture's size in device pixels to `onPictureSized`, so frames are scaled to it before
    // they reach the X server. Returns the surface's X window, or 0 where there is none (no X11).
    struct Surface {
        std::function<void()> onExposed;           // draw the last frame again
        std::function<void(QSize)> onPictureSized; // scale frames to this size from now on
        std::function<quint64()> framesShown;      // frames the sink has drawn
    };
    WId useSurface(Surface surface);
    // The size the picture is seen at, where frames are drawn on the surface (they are not
    // handed to the window then, so it learns their shape this way).
    void setShape(QSize shape);
    // Frames drawn so far: painted by the window, or drawn by the sink on the surface.
    quint64 framesShown() const;

    // Shows the window, placed for the current rectangle.
    void present();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QRect imageRect() const;
    void place();
    void layOutSurface();

    std::function<void()> onClosed_;
    QRect displayRect_;
    bool rectSet_ = false;
    QSize naturalSize_;
    QImage frame_;
    QSize shape_;
    quint64 framesPainted_ = 0;
    VideoSurface *surface_ = nullptr;
    Surface surfaceHooks_;
    QSize surfacePictureSize_;
};

// The largest rectangle of `shape`'s proportions inside `area`, centred in it.
QRect fitCentred(QSize shape, const QRect &area);

} // namespace discavo::mci
