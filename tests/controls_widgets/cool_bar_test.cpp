/*
 * Checks how a CoolBar places its bands, paints its picture and sets its own height, by comparing
 * rectangles and grabbed pixels with numbers worked out by hand. The fixture tests start from the
 * two-row design bar, then resize it or drag a band by its gripper; the last two use a wrapping
 * tool bar and a parent layout. The expected numbers share one pattern: a tool bar is 17 pixels
 * narrower than its band, rows lie 2 apart, and the bar is 4 taller than its rows, so 22 + 2 + 24
 * + 4 = 52.
 */
#include "controls/cool_bar.h"

#include "controls/tool_bar.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "rect_printer.h"

namespace discavo::controls {
namespace {

// A picture whose every pixel differs from its neighbours, so a shifted tile shows.
QPixmap skyPicture()
{
    // At 314 wide the column does not fit into red alone, so green adds 100 from column 256 on: in
    // row 10, column 44 is (44, 10, 54) and column 300 is (44, 110, 54). Green peaks at 100 + 111
    // = 211.
    QImage image(314, 112, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, (x / 256) * 100 + y, (x + y) % 256));
    return QPixmap::fromImage(image);
}

// The design bar: 420 wide, a band of 22 and one of 24 starting a new row, both 416 wide.
class DesignCoolBar : public ::testing::Test {
protected:
    DesignCoolBar()
    {
        bar.resize(420, 52);
        bar.addBand(toolBar1, 22, 416, false);
        bar.addBand(toolBar2, 24, 416, true);
    }

    // Both points are in the bar's own coordinates; x = 4 hits the gripper of a band at the left
    // end, whose tool bar starts at 9.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&bar, to);
        QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, to);
    }

    CoolBar bar;
    // Neither widget is deleted here: the bar becomes the parent, as the first test checks, and Qt
    // deletes children with their parent.
    QWidget *toolBar1 = new QWidget;
    QWidget *toolBar2 = new QWidget;
};

TEST_F(DesignCoolBar, LaysOutTwoRowsAtTheDesignPlaces)
{
    EXPECT_EQ(bar.height(), 52);
    EXPECT_EQ(bar.rowCount(), 2);
    EXPECT_EQ(toolBar1->geometry(), QRect(9, 0, 403, 22));
    EXPECT_EQ(toolBar2->geometry(), QRect(9, 24, 403, 24));
    EXPECT_EQ(toolBar1->parentWidget(), &bar);
}

TEST_F(DesignCoolBar, WideningStretchesTheBandsOnly)
{
    // Qt holds back the resize event of a hidden widget, so the bar must be shown before it is
    // widened.
    bar.show();
    bar.resize(800, 52);
    EXPECT_EQ(bar.height(), 52);
    EXPECT_EQ(toolBar1->geometry(), QRect(9, 0, 783, 22));
    EXPECT_EQ(toolBar2->geometry(), QRect(9, 24, 783, 24));
}

TEST_F(DesignCoolBar, PictureIsAnchoredTopLeftAndRepeatsAcrossTheWidth)
{
    const QPixmap picture = skyPicture();
    bar.setPicture(picture);
    const QImage sky = picture.toImage();
    const QImage shown = bar.grab().toImage().convertToFormat(QImage::Format_RGB32);

    EXPECT_EQ(shown.pixel(0, 0), sky.pixel(0, 0));
    EXPECT_EQ(shown.pixel(0, 30), sky.pixel(0, 30));
    // Under the transparent controls of both rows.
    for (int y : {10, 36}) {
        EXPECT_EQ(shown.pixel(100, y), sky.pixel(100, y)) << y;
        EXPECT_EQ(shown.pixel(313, y), sky.pixel(313, y)) << y;
        EXPECT_EQ(shown.pixel(314, y), sky.pixel(0, y)) << "the second tile starts at 314, row " << y;
        EXPECT_EQ(shown.pixel(400, y), sky.pixel(86, y)) << y;
    }
}

TEST_F(DesignCoolBar, DraggingTheSecondBandOntoTheFirstRowShrinksTheBar)
{
    drag({4, 36}, {300, 10});

    EXPECT_EQ(bar.rowCount(), 1);
    EXPECT_EQ(bar.height(), 28);
    // Two bands of 416 share 420 pixels.
    EXPECT_EQ(toolBar1->geometry(), QRect(9, 0, 193, 24));
    // Equal bands get 420 / 2 = 210 pixels each, which leaves 210 - 17 = 193 for the tool bar. The
    // second band starts at 210, its tool bar at 210 + 9 = 219.
    EXPECT_EQ(toolBar2->geometry(), QRect(219, 0, 193, 24));
}

TEST_F(DesignCoolBar, DraggingLeftWithinARowPutsTheBandFirst)
{
    drag({4, 36}, {300, 10});
    // The second band now starts at 210, so x = 214 is on its gripper.
    drag({214, 10}, {2, 10});

    EXPECT_EQ(bar.rowCount(), 1);
    EXPECT_EQ(toolBar2->geometry(), QRect(9, 0, 193, 24));
    EXPECT_EQ(toolBar1->geometry(), QRect(219, 0, 193, 24));
}

TEST_F(DesignCoolBar, DraggingBelowTheRowsGivesTheBandARowOfItsOwn)
{
    drag({4, 36}, {300, 10});
    // The bar is 28 high by now, so y = 40 is a drop below its last row.
    drag({214, 10}, {214, 40});

    EXPECT_EQ(bar.rowCount(), 2);
    EXPECT_EQ(bar.height(), 52);
    EXPECT_EQ(toolBar1->geometry(), QRect(9, 0, 403, 22));
    EXPECT_EQ(toolBar2->geometry(), QRect(9, 24, 403, 24));
}

TEST_F(DesignCoolBar, DraggingTheFirstBandDownPutsItUnderTheOther)
{
    drag({4, 10}, {4, 60});

    EXPECT_EQ(bar.rowCount(), 2);
    EXPECT_EQ(toolBar2->geometry(), QRect(9, 0, 403, 24));
    EXPECT_EQ(toolBar1->geometry(), QRect(9, 26, 403, 22));
    EXPECT_EQ(bar.height(), 52);
}

TEST_F(DesignCoolBar, PressOutsideAGripperMovesNothing)
{
    // y = 48 is just under the second tool bar, which covers 24 to 47, and x = 100 is far from the
    // grippers.
    drag({100, 48}, {300, 10});

    EXPECT_EQ(bar.rowCount(), 2);
    EXPECT_EQ(toolBar2->geometry(), QRect(9, 24, 403, 24));
}

// A band whose tool bar wraps its buttons: the row, and the bar, grow to hold its rows.
TEST(CoolBarWithWrappingBand, GrowsWhenTheBandsButtonsWrapAndShrinksBack)
{
    CoolBar bar;
    bar.resize(420, 52);
    auto *toolBar2 = new ToolBar;
    for (int i = 0; i < 12; ++i) {
        toolBar2->addButton(new QToolButton, 23, 22);
        toolBar2->addSeparator(QStringLiteral("gap"), 8, 22);
    }
    toolBar2->setWrapable(true);
    bar.addBand(new QWidget, 22, 416, false);
    bar.addBand(toolBar2, 24, 416, true);
    bar.show();

    struct Step {
        int width;
        int barHeight;
        QRect toolBar2;
    };
    // The tool bar gets the width less 17. At 183 the sixth button ends at 5 x 31 + 23 = 178 and
    // the next gap would end at 186, so that gap opens the second row. One row of 22 still takes
    // the band's own 24.
    const Step steps[] = {
        {420, 52, {9, 24, 403, 24}},  // 12 x 31 = 372 fits one row: the design height
        {200, 94, {9, 24, 183, 66}},  // six buttons, five, one: three rows of 22
        {100, 160, {9, 24, 83, 132}}, // two buttons a row: six rows
        {420, 52, {9, 24, 403, 24}},
    };
    for (const Step &step : steps) {
        // The old height is passed on purpose: the bar has to find the new one from the width by
        // itself.
        bar.resize(step.width, bar.height());
        EXPECT_EQ(bar.height(), step.barHeight) << step.width;
        EXPECT_EQ(bar.heightForWidth(step.width), step.barHeight) << step.width;
        EXPECT_EQ(toolBar2->geometry(), step.toolBar2) << step.width;
        for (QAbstractButton *button : toolBar2->buttons())
            EXPECT_TRUE(toolBar2->rect().contains(button->geometry())) << step.width;
    }
}

TEST(CoolBarInLayout, TopAlignedLayoutFollowsTheBarsHeight)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new CoolBar;
    auto *toolBar1 = new QWidget;
    auto *toolBar2 = new QWidget;
    bar->addBand(toolBar1, 22, 416, false);
    bar->addBand(toolBar2, 24, 416, true);
    layout->addWidget(bar);
    layout->addStretch();
    window.resize(420, 164);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 420, 52));

    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, {4, 36});
    QTest::mouseMove(bar, {300, 10});
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, {300, 10});
    QApplication::processEvents();
    // One more pixel of width makes the layout place the bar again, now with the height of the
    // single row.
    window.resize(421, 164);
    QApplication::processEvents();

    EXPECT_EQ(bar->geometry(), QRect(0, 0, 421, 28));
}

} // namespace
} // namespace discavo::controls
