#include "media/mci/device.h"
#include "media/mci/device_factory.h"
#include "media/mci/video_window.h"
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

bool near(QColor c, int r, int g, int b, int tolerance = 40)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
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
    ASSERT_TRUE(waitUntil([&] {
        return window->isVisible() && static_cast<mci::VideoWindow *>(window)->currentFrame().width() == 320;
    }));
    device->pause();
    QCoreApplication::processEvents();
    const QImage shot = window->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(320, 240));
    // videotestsrc's colour bars, scaled: grey first, then yellow, then cyan.
    EXPECT_TRUE(near(shot.pixelColor(20, 60), 235, 235, 235)) << shot.pixelColor(20, 60).name().toStdString();
    EXPECT_TRUE(near(shot.pixelColor(68, 60), 235, 235, 16)) << shot.pixelColor(68, 60).name().toStdString();
    EXPECT_TRUE(near(shot.pixelColor(114, 60), 16, 235, 235)) << shot.pixelColor(114, 60).name().toStdString();
}

TEST(VideoWindow, TheProgramsRectangleCoversThePrimaryScreen)
{
    MediaControl control(testEnvironment());
    control.setFileName(library().avi);
    control.open();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    control.setDisplayRect(QRect(0, 0, screen.width(), screen.height()));
    control.play();
    ASSERT_TRUE(waitUntil([&] { return QApplication::topLevelWidgets().size() > 0; }));
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"VideoWindow" && w->isVisible())
            window = w;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), screen.size());
    EXPECT_LE((window->pos() - screen.topLeft()).manhattanLength(), 4); // the platform's frame margin
}

TEST(VideoWindow, ClosingTheWindowStopsTheDevice)
{
    auto device = mci::openDevice(library().avi, testEnvironment());
    device->play(std::nullopt, std::nullopt);
    ASSERT_EQ(device->mode(), mci::Mode::Playing);
    device->displayWindow()->close();
    EXPECT_EQ(device->mode(), mci::Mode::Stopped);
}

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
