// The 300 ms monitor during real playback: the animated application icon, and the window
// followed behind a modal box.

#include "playback_fixture.h"

#include "controls/icon_resources.h"
#include "controls/status_bar.h"

#include <QDialog>
#include <QTest>

namespace discavo::testing {
namespace {

QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The number (1 to 4) of the animation frame `image` shows, 0 for none of them.
int frameShown(const QImage &image)
{
    for (int frame = 1; frame <= 4; ++frame) {
        if (image == iconImage(controls::loadIconResource(QStringLiteral("cd%1").arg(frame))))
            return frame;
    }
    return 0;
}

// Every icon the main window takes on, as the caption and the taskbar get it.
class IconChanges : public QObject {
public:
    explicit IconChanges(QWidget *window) : window_(window) { window->installEventFilter(this); }
    std::vector<int> frames;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowIconChange)
            frames.push_back(frameShown(iconImage(window_->windowIcon())));
        return false;
    }

private:
    QWidget *window_;
};

TEST_F(PlaybackTest, TheFourFramesBecomeTheApplicationIconInTurnAndTheLastOneStays)
{
    // The frames are told apart by their pictures.
    for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b)
            ASSERT_NE(iconImage(controls::loadIconResource(QStringLiteral("cd%1").arg(a))),
                      iconImage(controls::loadIconResource(QStringLiteral("cd%1").arg(b))));

    IconChanges changes(window.get());
    select(wav("turning.wav", 2400));
    ASSERT_EQ(play(), QString());
    ASSERT_TRUE(waitForReady(5000));
    const std::vector<int> shown = changes.frames;
    // Two idle ticks: nothing puts another icon in place.
    ASSERT_TRUE(nextTick());
    ASSERT_TRUE(nextTick());

    // One frame a tick from cd1, wrapping from cd4 back to cd1.
    ASSERT_GE(shown.size(), 6u);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], int(i % 4) + 1) << "tick " << i;
    EXPECT_EQ(changes.frames, shown);
    EXPECT_EQ(frameShown(iconImage(QApplication::windowIcon())), shown.back());
    EXPECT_EQ(frameShown(iconImage(window->windowIcon())), shown.back());
}

TEST_F(PlaybackTest, BehindTheAboutBoxTheGaugeTheClockAndTheEndOfPlaybackGoOn)
{
    select(wav("behind.wav", 1800));
    ASSERT_EQ(play(), QString());
    window->StatusBar1->setPanelText(1, QStringLiteral("not the clock"));

    struct Seen {
        bool about = false;
        bool gaugeMoved = false;
        bool clockKept = false;
        bool reset = false;
        bool stillShown = false;
    } seen;
    whenModalShown([&](QWidget *modal) {
        seen.about = modal->windowTitle() == QStringLiteral("关于本软件");
        seen.gaugeMoved = waitUntil([&] { return window->Gauge1->isVisible() && window->Gauge1->progress() > 300; },
                                    2000);
        seen.clockKept = waitUntil([&] { return window->StatusBar1->panelText(1).contains(QStringLiteral(" at ")); },
                                   1000);
        seen.reset = waitForReady(4000);
        seen.stillShown = modal->isVisible() && QApplication::activeModalWidget() == modal;
        static_cast<QDialog *>(modal)->accept();
    });
    window->About->trigger();

    EXPECT_TRUE(seen.about);
    EXPECT_TRUE(seen.gaugeMoved);
    EXPECT_TRUE(seen.clockKept);
    EXPECT_TRUE(seen.reset);
    EXPECT_TRUE(seen.stillShown);
    expectReady();
}

} // namespace
} // namespace discavo::testing
