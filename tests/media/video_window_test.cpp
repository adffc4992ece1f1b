/*
 * Plays a generated film through the device layer and through MediaControl, and checks the window
 * that shows it by grabbing its contents and reading single pixels. Playback delivers its frames
 * while the test runs, so the tests that need a picture or a window wait for it before they look.
 * One test feeds a window by hand, without a device, to check the geometry to the exact pixel. The
 * others cover what closing the window does to the device and how a device without video answers.
 */
#include "media/mci/device.h"
#include "media/mci/devices/device_factory.h"
#include "media/mci/engine/video_window.h"
#include "media/media_control.h"
#include "media_fixtures.h"
#include "media_test_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

// Decoding and scaling shift colours a little, so each channel may be off by the tolerance. At 40
// the bars still cannot be mistaken for each other, as their channels are either about 16 or about
// 235.
bool near(QColor c, int r, int g, int b, int tolerance = 40)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
           && std::abs(c.blue() - b) <= tolerance;
}

TEST(VideoWindow, ShowsTheDecodedFramesScaledToTheDisplayRectangle)
{
    auto device = mci::openDevice(library().avi, testEnvironment());
    ASSERT_TRUE(device->hasVideo());
    device->setDisplayRect(QRect(0, 0, 320, 240));
    device->play(std::nullopt, std::nullopt);
    QWidget *window = device->displayWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("VideoWindow"));
    // The window can be visible before the first frame has arrived, so both are waited for; a grab
    // made too early would have no bars in it.
    ASSERT_TRUE(waitUntil(
        [&] { return window->isVisible() && !static_cast<mci::VideoWindow *>(window)->currentFrame().isNull(); }));
    // Frames arrive at their natural size; only painting scales them.
    EXPECT_EQ(static_cast<mci::VideoWindow *>(window)->currentFrame().size(), QSize(160, 120));
    // Playback is halted and pending events are handled first, so that the picture holds still for
    // the grab.
    device->pause();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    // The sample points below are meant for this size, so another size ends the test before they
    // are read.
    ASSERT_EQ(shot.size(), QSize(320, 240));
    // videotestsrc's colour bars, scaled: grey first, then yellow, then cyan.
    EXPECT_TRUE(near(shot.pixelColor(20, 60), 235, 235, 235)) << shot.pixelColor(20, 60).name().toStdString();
    // Seven bars across 320 pixels are about 45.7 wide each, so x = 20, 68 and 114 fall well
    // inside the first three, away from the blended edges.
    EXPECT_TRUE(near(shot.pixelColor(68, 60), 235, 235, 16)) << shot.pixelColor(68, 60).name().toStdString();
    EXPECT_TRUE(near(shot.pixelColor(114, 60), 16, 235, 235)) << shot.pixelColor(114, 60).name().toStdString();
}

TEST(VideoWindow, TheProgramsRectangleCoversThePrimaryScreen)
{
    MediaControl control(testEnvironment());
    control.setFileName(library().avi);
    control.open();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Left and Top, then the width and height in Right and Bottom, as the program passes it.
    control.setDisplayRect(QRect(QPoint(0, 0), QPoint(screen.width(), screen.height())));
    control.play();
    ASSERT_TRUE(waitUntil([&] { return QApplication::topLevelWidgets().size() > 0; }));
    // The window is looked up among the application's top-level widgets by its name, and hidden
    // ones are skipped.
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"VideoWindow" && w->isVisible())
            window = w;
    ASSERT_NE(window, nullptr);
    // QRect counts both corners as inside, so for a screen 1920 wide the rectangle passed above
    // has a width() of 1921. The window must take the right and bottom values themselves as its
    // size.
    EXPECT_EQ(window->size(), screen.size());
    EXPECT_LE((window->pos() - screen.topLeft()).manhattanLength(), 4); // the platform's frame margin
}

TEST(VideoWindow, PaintsTheBorderBlackAndTheFrameScaledIntoTheImageRectangle)
{
    // No device stands behind this window, so the callback it is given does nothing.
    mci::VideoWindow window([] {});
    window.setDisplayRect(QRect(10, 20, 40, 30));
    // A 4 by 3 frame fills the 40 by 30 rectangle at exactly ten times its size, with no change of
    // proportions.
    QImage frame(4, 3, QImage::Format_RGB32);
    frame.fill(QColor(0, 200, 0));
    window.showFrame(frame);
    window.resize(60, 60); // wider and taller than the image: a border on every side
    const QImage shot = window.grab().toImage();
    // The image covers x 10 to 49 and y 20 to 49. The first two points lie one pixel outside its
    // left and top edges, where an offset of one would show.
    for (const QPoint border : {QPoint(9, 25), QPoint(30, 19), QPoint(55, 30), QPoint(30, 55)})
        EXPECT_EQ(shot.pixelColor(border), QColor(Qt::black)) << border.x() << "," << border.y();
    // The first two points are the corner pixels of the image. The frame has a single colour, so
    // scaling cannot blend it and the comparison can be exact.
    for (const QPoint inside : {QPoint(10, 20), QPoint(49, 49), QPoint(30, 35)})
        EXPECT_EQ(shot.pixelColor(inside), QColor(0, 200, 0)) << inside.x() << "," << inside.y();
}

TEST(VideoWindow, ClosingTheWindowStopsTheDevice)
{
    auto device = mci::openDevice(library().avi, testEnvironment());
    device->play(std::nullopt, std::nullopt);
    ASSERT_EQ(device->mode(), mci::Mode::Playing);
    device->displayWindow()->close();
    // The mode is read right after close() with no wait between, so the device has to be stopped
    // by the time that call returns.
    EXPECT_EQ(device->mode(), mci::Mode::Stopped);
}

// Setting a rectangle must pass without an error, so a caller need not ask first whether there is
// video. A length in frames has no meaning for sound and is refused with an exception, not
// answered with zero.
TEST(VideoWindow, AudioDevicesHaveNoWindowAndIgnoreTheRectangle)
{
    auto device = mci::openDevice(library().wavPcm16, testEnvironment());
    device->setDisplayRect(QRect(0, 0, 100, 100));
    EXPECT_FALSE(device->hasVideo());
    EXPECT_EQ(device->displayWindow(), nullptr);
    EXPECT_THROW(device->lengthInFrames(), mci::MciError);
}

} // namespace
} // namespace discavo::media::test
