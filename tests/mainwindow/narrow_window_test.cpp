// Narrowing the window wraps the glyph bar's buttons onto more rows; the cool bar grows to
// hold them while the labels, the gauge and the status bar keep their places.

#include "main_window_fixture.h"

#include "controls/bound_tool_button.h"
#include "controls/cool_bar.h"
#include "controls/gauge.h"
#include "controls/status_bar.h"
#include "controls/tool_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QLabel>

namespace discavo::testing {
namespace {

struct WidthCase {
    int width;
    int toolBar2Rows;
    int coolBarHeight;
};

TEST_F(MainWindowTest, NarrowWindowWrapsTheGlyphButtonsAndTheCoolBarGrows)
{
    window->show();
    const WidthCase cases[] = {
        {420, 1, 52}, // the design width, as designed
        {200, 2, 72}, // from the back-10-seconds button on, a second row
        {420, 1, 52}, // widened again
    };
    for (const WidthCase &c : cases) {
        window->resize(c.width, 164);
        auto *bar = window->ToolBar2;
        EXPECT_EQ(window->CoolBar1->geometry(), QRect(0, 0, c.width, c.coolBarHeight)) << c.width;
        EXPECT_EQ(bar->geometry(), QRect(9, 24, c.width - 17, c.toolBar2Rows == 1 ? 24 : 22 * c.toolBar2Rows))
            << c.width;
        EXPECT_EQ(bar->rowCount(bar->width()), c.toolBar2Rows) << c.width;
        for (QAbstractButton *button : bar->buttons()) {
            const QRect inWindow(bar->mapTo(window.get(), button->pos()), button->size());
            EXPECT_TRUE(QRect(0, 0, c.width, c.coolBarHeight).contains(inWindow))
                << c.width << " " << button->objectName().toStdString();
        }
        // The first tool bar does not wrap; the other components keep their places.
        EXPECT_EQ(window->ToolBar1->geometry(), QRect(9, 0, c.width - 17, 22)) << c.width;
        EXPECT_EQ(window->Label1->geometry(), QRect(76, 69, 131, 19)) << c.width;
        EXPECT_EQ(window->Gauge1->geometry(), QRect(98, 98, 224, 24)) << c.width;
        EXPECT_EQ(window->StatusBar1->geometry(), QRect(0, 144, c.width, 20)) << c.width;
    }
    // The back-10-seconds button leads the second row at 200.
    window->resize(200, 164);
    EXPECT_EQ(window->ToolButton_back->pos(), QPoint(0, 22));
    EXPECT_EQ(window->ToolButton_prev->pos(), QPoint(146, 0));
}

// At the design width, wrapping changes no pixel: the bars draw as a bar that never wraps.
TEST_F(MainWindowTest, AtTheDesignWidthTheWrappingBarDrawsAsOneThatNeverWraps)
{
    window->Timer1->stop(); // the clock would change the status line between the two pictures
    window->show();
    QApplication::processEvents();
    const QImage wrapping = window->grab().toImage();
    window->ToolBar2->setWrapable(false);
    QApplication::processEvents();
    const QImage fixedPlaces = window->grab().toImage();
    EXPECT_EQ(window->CoolBar1->height(), 52);
    EXPECT_TRUE(wrapping == fixedPlaces);
}

// The window's first size is already narrow (a window manager's choice, say): the glyph bar
// wraps as it is first laid out, and the cool bar follows.
TEST_F(MainWindowTest, AWindowShownNarrowWrapsAtOnce)
{
    window->resize(200, 164);
    window->show();
    QApplication::processEvents();
    EXPECT_EQ(window->ToolBar2->geometry(), QRect(9, 24, 183, 44));
    EXPECT_EQ(window->CoolBar1->geometry(), QRect(0, 0, 200, 72));
    EXPECT_EQ(window->ToolButton_back->pos(), QPoint(0, 22));
}

} // namespace
} // namespace discavo::testing
