#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

namespace discavo::mci {

// The display window of a device with video: a top-level window showing the decoded frames.
// The display rectangle places and sizes the image inside the window (an empty size keeps
// the frame's natural size); the window is placed and sized so that the whole image is seen.
// Closing the window calls the closed handler (the device stops). GUI thread only.
class VideoWindow : public QWidget {
    Q_OBJECT
public:
    explicit VideoWindow(std::function<void()> onClosed);

    void setDisplayRect(const QRect &rect);
    QRect displayRect() const { return displayRect_; }

    // Shows a new frame at its natural size; painting scales it to the image rectangle
    // (called through a queued hand-over from the streaming thread).
    void showFrame(const QImage &frame);
    QImage currentFrame() const { return frame_; }
    void setNaturalSize(const QSize &size);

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
};

} // namespace discavo::mci
