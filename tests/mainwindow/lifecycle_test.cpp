// Creation, the first tick, the About command and exit.

#include "main_window_fixture.h"

#include "about/t_discavo_about.h"
#include "controls/status_bar.h"
#include "support/modal_helpers.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>

namespace discavo::testing {
namespace {

// The trailing blank is still there right after show(), as no event loop has run in between. The
// wait then lets the tick come, and by that time the second panel must hold a clock text.
TEST_F(MainWindowTest, FirstTickDropsTheCaptionsTrailingBlankAndStartsTheClock)
{
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velumo "));
    ASSERT_TRUE(waitUntil([&] { return window->windowTitle() == QStringLiteral("Velumo"); }, 2000));
    EXPECT_TRUE(window->StatusBar1->panelText(1).contains(QStringLiteral(" at ")));
    EXPECT_EQ(window->windowIconText(), QStringLiteral("Velumo"));
}

TEST_F(MainWindowTest, ExitClosesTheWindow)
{
    window->show();
    QSignalSpy destroyedOrHidden(window.get(), &QObject::destroyed);
    window->Control_exit->trigger();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, EachAboutRequestMakesANewWindowThatStaysHiddenUntilExit)
{
    window->show();
    for (int i = 0; i < 2; ++i) {
        // Set up before the trigger, so the callback is in place when the modal window appears.
        whenModalShown([](QWidget *modal) {
            auto *about = qobject_cast<about::TDiscavo_About *>(modal);
            // A failed ASSERT leaves just this lambda, not the whole test.
            ASSERT_NE(about, nullptr);
            about->Button1->click();
        });
        window->About->trigger();
    }
    const auto abouts = window->findChildren<about::TDiscavo_About *>();
    ASSERT_EQ(abouts.size(), 2);
    for (const auto *about : abouts)
        EXPECT_FALSE(about->isVisible());
    // The pointers in the list dangle once the window is gone, while a QPointer turns null when
    // its object is destroyed.
    QPointer<about::TDiscavo_About> first = abouts.first();
    window.reset();
    EXPECT_TRUE(first.isNull()); // destroyed with its owner
}

} // namespace
} // namespace discavo::testing
