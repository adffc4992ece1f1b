#pragma once

#include <QWidget>

#include <functional>

namespace discavo::mci {

// The picture's own X window inside the video window, drawn by GStreamer's X sink on its own
// connection: frames go from the scaler's shared memory straight to the X server, with no
// copy into Qt's backing store and no trip through the GUI thread. Qt never paints it; an
// exposure asks the sink to draw its last frame again. GUI thread only.
class VideoSurface : public QWidget {
    Q_OBJECT
public:
    VideoSurface(QWidget *parent, std::function<void()> onExposed);

    QPaintEngine *paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> onExposed_;
};

} // namespace discavo::mci
