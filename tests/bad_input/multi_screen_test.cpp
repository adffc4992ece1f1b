// Two screens, the second left of the primary: the desktop's left edge is negative, and the
// display rectangle the window hands to a video device starts there.

#include "bad_input_fixture.h"

#include "media/mci/engine/video_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace discavo::testing {
namespace {

class MultiScreenTest : public BadInputTest {};

TEST_F(MultiScreenTest, AVideoOnADesktopWithANegativeLeftEdgeIsShownOnThePrimaryScreenAndRunsToItsEnd)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    ASSERT_LT(primary->virtualGeometry().left(), 0) << "the offscreen platform did not take two_screens.json";
    heartbeat->setCase("video");
    select(media::test::library().avi);
    ASSERT_EQ(play(), QString());
    const auto *video = []() -> mci::VideoWindow * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<mci::VideoWindow *>(w); v && v->isVisible())
                return v;
        return nullptr;
    }();
    ASSERT_NE(video, nullptr);
    // Regression: the image was as wide as the whole desktop, reaching past the primary screen.
    EXPECT_EQ(video->size(), primary->size());
    EXPECT_TRUE(primary->geometry().contains(video->geometry())) << "video window off the primary screen";
    EXPECT_TRUE(waitForReady(8000));
    expectReady();
}

} // namespace
} // namespace discavo::testing
