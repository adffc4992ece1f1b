#include "controls/status_bar.h"

#include <QSizeGrip>
#include <QTest>
#include <gtest/gtest.h>

#include "rect_printer.h"
#include <stdexcept>

namespace discavo::controls {
namespace {

// The bounding box of the pixels that differ between two pictures of the same size.
QRect differingPixels(const QImage &a, const QImage &b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A shown bar at the given width, so resizing lays it out at once.
class ShownStatusBar : public ::testing::TestWithParam<int> {
protected:
    ShownStatusBar()
    {
        bar.resize(GetParam(), 20);
        bar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&bar));
    }

    // Where the text of a panel lands: what changes when it is set on an empty panel.
    QRect inkOf(int panel, const QString &text)
    {
        const QImage empty = bar.grab().toImage();
        bar.setPanelText(panel, text);
        return differingPixels(empty, bar.grab().toImage());
    }

    StatusBar bar;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST_P(ShownStatusBar, FirstPanelIs250WideAndTheSecondRunsToTheRightEnd)
{
    EXPECT_EQ(bar.height(), 20);
    EXPECT_EQ(bar.panelRect(0), QRect(0, 0, 250, 20));
    EXPECT_EQ(bar.panelRect(1), QRect(250, 0, GetParam() - 250, 20));
}

TEST_P(ShownStatusBar, SecondPanelCentresItsText)
{
    const QRect ink = inkOf(1, QStringLiteral("2024-05-06 12:34:56"));
    ASSERT_FALSE(ink.isEmpty());
    const double panelMiddle = 250 + (GetParam() - 250) / 2.0;
    const double inkMiddle = ink.left() + ink.width() / 2.0;
    EXPECT_NEAR(inkMiddle, panelMiddle, 1.0);
}

TEST_P(ShownStatusBar, FirstPanelAlignsItsTextLeft)
{
    const QRect ink = inkOf(0, QStringLiteral("Velumo Beta Version 1.0.0"));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 1);
    EXPECT_LE(ink.left(), 6);
}

TEST_P(ShownStatusBar, LongTextStaysInsideItsPanel)
{
    const QRect ink = inkOf(0, QString(200, QLatin1Char('W')));
    EXPECT_LT(ink.right(), 250);
}

TEST_P(ShownStatusBar, SizeGripSitsAtTheRightEnd)
{
    const QSizeGrip *grip = bar.findChild<QSizeGrip *>();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip, bar.sizeGrip());
    EXPECT_TRUE(grip->isVisible());
    EXPECT_EQ(grip->geometry().right(), GetParam() - 1);
    EXPECT_EQ(grip->geometry().bottom(), 19);
}

INSTANTIATE_TEST_SUITE_P(Widths, ShownStatusBar, ::testing::Values(420, 800));

// Setting the clock's unchanged text at every monitor tick used to repaint the bar each time.
TEST_P(ShownStatusBar, AnUnchangedTextIsNotRepainted)
{
    bar.setPanelText(1, QStringLiteral("12:00"));
    QCoreApplication::processEvents();
    PaintCounter counter(&bar);
    bar.setPanelText(1, QStringLiteral("12:00"));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    bar.setPanelText(1, QStringLiteral("12:01"));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
}

TEST(StatusBarText, KeepsEachPanelsText)
{
    StatusBar bar;
    bar.setPanelText(0, QStringLiteral("选定播放的媒体文件"));
    bar.setPanelText(1, QStringLiteral("12:00:00"));
    EXPECT_EQ(bar.panelText(0), QStringLiteral("选定播放的媒体文件"));
    EXPECT_EQ(bar.panelText(1), QStringLiteral("12:00:00"));
}

TEST(StatusBarText, UnknownPanelIsAnError)
{
    StatusBar bar;
    EXPECT_THROW(bar.setPanelText(2, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(bar.panelText(-1), std::out_of_range);
}

} // namespace
} // namespace discavo::controls
