#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

namespace discavo::mci {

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

    // Shows the window, placed for the current rectangle.
    void present();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QRect imageRect() const;
    void place();

    std::function<void()> onClosed_;
    QRect displayRect_;
    bool rectSet_ = false;
    QSize naturalSize_;
    QImage frame_;
    QSize shape_;
};

// The largest rectangle of `shape`'s proportions inside `area`, centred in it.
QRect fitCentred(QSize shape, const QRect &area);

} // namespace discavo::mci
