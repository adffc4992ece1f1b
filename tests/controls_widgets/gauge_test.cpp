/*
 * Checks a Gauge in three ways: the exact pixels it draws, the arithmetic of its range and
 * percentage, and how often it repaints. For the drawing tests a picture is built independently
 * from hand-computed positions and compared with a grab of the widget, so these tests depend on
 * the font having the expected metrics, which are checked first. The range tests cover clamping,
 * the limits of int and refused limits that must leave the gauge as it was. The repaint tests
 * count paint events on a shown gauge after each change.
 */
#include "controls/gauge.h"
#include "controls/range_error.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace discavo::controls {
namespace {

const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kBlack = qRgb(0, 0, 0);

QFont songti12()
{
    // The family name is mapped to a substitute that has to be installed for the pixel tests. The
    // size is set in pixels, not points, so the screen's resolution does not change the glyph
    // cells.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("AR PL SungtiL GB"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    return font;
}

// The design gauge: 224 × 24, yellow bar on blue, maximum 1000.
class DesignGauge : public ::testing::Test {
protected:
    DesignGauge()
    {
        gauge.resize(224, 24);
        gauge.setFont(songti12());
        gauge.setForeColor(QColor(kYellow));
        gauge.setBackColor(QColor(kBlue));
        gauge.setMaxValue(1000);
    }

    // Grabbing renders the widget without showing it. The conversion gives the same format as
    // expectedPicture, because QImage's comparison also takes the format into account.
    QImage shown() { return gauge.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    Gauge gauge;
};

// The design font at 12 pixels, as the cases below were worked out for: every character of
// a percentage is a 6-pixel cell, a line is 12 pixels high with its baseline 11 down.
void expectDesignFontMetrics(const QFont &gaugeFont)
{
    QFont font = gaugeFont;
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    // A failed ASSERT leaves this helper but not the test that called it. The test goes on,
    // already marked as failed, and this message explains the picture mismatch that is likely to
    // follow.
    ASSERT_EQ(metrics.horizontalAdvance(QStringLiteral("0%")), 12);
    ASSERT_EQ(metrics.horizontalAdvance(QStringLiteral("100%")), 24);
    ASSERT_EQ(metrics.height(), 12);
    ASSERT_EQ(metrics.ascent(), 11);
}

// What a gauge of the given size must show: frame, background, bar up to barRight, then the
// text's pixels inverted, its glyphs drawn (without smoothing) from the worked-out baseline
// origin `textAt` and cut to the inside.
QImage expectedPicture(QSize size, const QFont &gaugeFont, const QString &text, int barRight, QPoint textAt)
{
    // The frame takes one pixel on each side. QRect's right() and bottom() are the last pixels
    // inside, hence the <= in the loops: for 224 wide, x runs from 1 to 222.
    const QRect inner(1, 1, size.width() - 2, size.height() - 2);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(kBlack);
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            picture.setPixel(x, y, x < barRight ? kYellow : kBlue);

    QFont font = gaugeFont;
    font.setStyleStrategy(QFont::NoAntialias);
    // The text is drawn on a transparent picture of its own, so that alpha alone tells which
    // pixels belong to a glyph. Without smoothing a pixel is either set or not, and there are no
    // half-covered edges to invert.
    QImage mask(size, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(textAt, text);
    painter.end();

    // Flipping the three colour bytes turns yellow into blue and blue into yellow, so the text
    // stays readable on both sides of the bar's end. Looping over the inside alone keeps glyphs
    // that stick out from touching the frame.
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (qAlpha(mask.pixel(x, y)) != 0)
                picture.setPixel(x, y, picture.pixel(x, y) ^ 0x00ffffff);
    return picture;
}

int countPixels(const QImage &image, const QRect &area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

// textAt, worked by hand: the text's cells centred in the inside (its width less the text's,
// plus one, halved and rounded down), and a 12-pixel line centred the same way in its height,
// with the baseline 11 below its top. For 224 × 24 the inside is 222 × 22: "0%" (12 pixels)
// starts at (222 - 12 + 1) / 2 = 105, "50%" and "99%" (18) at 102, "100%" (24) at 99; the line
// at (22 - 12 + 1) / 2 = 5, so the baseline at 16.
struct GaugeCase {
    const char *name;
    QSize size;
    int maxValue;
    int progress;
    // The whole percentage, rounded down: 999 of 1000 is 99.
    int percent;
    // The first x to the right of the bar, not its width. The values below equal (width - 1) *
    // percent / 100 rounded down: 223 * 99 / 100 gives 220, 223 * 50 / 100 gives 111 and 224 * 99
    // / 100 gives 221. As the inside starts at x = 1, the half-way bar is 110 pixels wide.
    int barRight;
    // The left end of the baseline, which is the point QPainter::drawText takes, not the top left
    // corner of the text.
    QPoint textAt;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const GaugeCase &c, std::ostream *os) { *os << c.name; }

// DesignGauge is already a Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class GaugeDrawing : public DesignGauge, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeDrawing, ShowsFrameBarAndInvertedPercentPixelForPixel)
{
    const GaugeCase c = GetParam();
    gauge.resize(c.size);
    gauge.setMaxValue(c.maxValue);
    gauge.setProgress(c.progress);

    expectDesignFontMetrics(gauge.font());
    ASSERT_EQ(gauge.percentDone(), c.percent);
    const QString text = QStringLiteral("%1%").arg(c.percent);
    EXPECT_EQ(shown(), expectedPicture(c.size, gauge.font(), text, c.barRight, c.textAt));
}

INSTANTIATE_TEST_SUITE_P(DesignExamples, GaugeDrawing,
                         ::testing::Values(GaugeCase{"Empty", {224, 24}, 1000, 0, 0, 0, {105, 16}},
                                           GaugeCase{"NinetyNinePointNine", {224, 24}, 1000, 999, 99, 220, {102, 16}},
                                           GaugeCase{
                                               "AboveMaximumTakenAsMaximum", {224, 24}, 1000, 1500, 100, 223, {99, 16}},
                                           GaugeCase{"HalfWay", {224, 24}, 1000, 500, 50, 111, {102, 16}},
                                           GaugeCase{"MaximumZero", {224, 24}, 0, 700, 0, 0, {105, 16}},
                                           // One pixel more each way moves the text by the "+ 1": an inside
                                           // of 223 × 23 puts "99%" at (223 - 18 + 1) / 2 = 103 and the line
                                           // at (23 - 12 + 1) / 2 = 6, baseline 17.
                                           GaugeCase{"OddWidthAndHeight", {225, 25}, 1000, 999, 99, 221, {103, 17}},
                                           // 221 × 21: "0%" at (221 - 12 + 1) / 2 = 105, line at 5, baseline 16.
                                           GaugeCase{"OddWidthAndHeightEmpty", {223, 23}, 1000, 0, 0, 0, {105, 16}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DesignGauge, EmptyGaugeShowsYellowTextOnBlueAndNoBar)
{
    const QImage image = shown();
    const QRect inner(1, 1, 222, 22);
    // The two counts must add up to all 222 * 22 = 4884 inside pixels, which rules out any blended
    // colour from smoothed text.
    EXPECT_EQ(countPixels(image, inner, kBlue) + countPixels(image, inner, kYellow), inner.width() * inner.height());
    EXPECT_GT(countPixels(image, inner, kYellow), 0) << "the text shows";
    EXPECT_EQ(image.pixel(1, 1), kBlue) << "no bar at the left end";
    EXPECT_EQ(image.pixel(1, 22), kBlue);
}

TEST_F(DesignGauge, BarOfNinetyNinePercentEndsAtX220)
{
    gauge.setProgress(999);
    const QImage image = shown();
    for (int y = 1; y < 23; ++y) {
        // These four columns are clear of the text, which covers x from 102 to 119, so each row
        // must show the plain bar or background.
        EXPECT_EQ(image.pixel(1, y), kYellow);
        EXPECT_EQ(image.pixel(219, y), kYellow);
        EXPECT_EQ(image.pixel(220, y), kBlue);
        EXPECT_EQ(image.pixel(222, y), kBlue);
    }
}

TEST_F(DesignGauge, FullGaugeIsAllYellowInsideWithBlueText)
{
    gauge.setProgress(1500);
    EXPECT_EQ(gauge.progress(), 1000);
    const QImage image = shown();
    const QRect inner(1, 1, 222, 22);
    const int blue = countPixels(image, inner, kBlue);
    EXPECT_GT(blue, 0) << "the text shows";
    EXPECT_EQ(countPixels(image, inner, kYellow) + blue, inner.width() * inner.height());
    EXPECT_EQ(image.pixel(222, 1), kYellow);
    EXPECT_EQ(image.pixel(222, 22), kYellow);
}

TEST_F(DesignGauge, OnePixelBlackFrameSurroundsTheInside)
{
    gauge.setProgress(1000);
    const QImage image = shown();
    for (int x = 0; x < 224; ++x) {
        EXPECT_EQ(image.pixel(x, 0), kBlack) << x;
        EXPECT_EQ(image.pixel(x, 23), kBlack) << x;
    }
    for (int y = 0; y < 24; ++y) {
        EXPECT_EQ(image.pixel(0, y), kBlack) << y;
        EXPECT_EQ(image.pixel(223, y), kBlack) << y;
    }
}

TEST_F(DesignGauge, FontColourIsNotUsedForTheText)
{
    QPalette palette = gauge.palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    palette.setColor(QPalette::Text, Qt::red);
    gauge.setPalette(palette);
    gauge.setProgress(500);
    expectDesignFontMetrics(gauge.font());
    // At 50% the text spans x from 102 to 119 and the bar ends before 111, so this one picture
    // covers both blue on yellow and yellow on blue.
    EXPECT_EQ(shown(), expectedPicture({224, 24}, gauge.font(), QStringLiteral("50%"), 111, {102, 16}));
}

TEST_F(DesignGauge, HiddenTextLeavesOnlyFrameBackgroundAndBar)
{
    gauge.setShowText(false);
    gauge.setProgress(500);
    const QImage image = shown();
    // The two areas, 110 and 112 wide, make up the whole inside of 222, so no glyph pixel can go
    // unnoticed.
    EXPECT_EQ(countPixels(image, QRect(1, 1, 110, 22), kYellow), 110 * 22);
    EXPECT_EQ(countPixels(image, QRect(111, 1, 112, 22), kBlue), 112 * 22);
}

TEST_F(DesignGauge, TextWiderThanTheGaugeIsClippedToTheInside)
{
    // The inside is 10 × 6 here, while "100%" needs 24 × 12, so unclipped text would run over the
    // frame on every side.
    gauge.resize(12, 8);
    gauge.setProgress(1000);
    const QImage image = shown();
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(image.pixel(x, 0), kBlack) << x;
        EXPECT_EQ(image.pixel(x, 7), kBlack) << x;
    }
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(image.pixel(0, y), kBlack) << y;
        EXPECT_EQ(image.pixel(11, y), kBlack) << y;
    }
}

struct ClampCase {
    const char *name;
    int minValue;
    int maxValue;
    int progress;
    int expected;
};

void PrintTo(const ClampCase &c, std::ostream *os) { *os << c.name; }

class GaugeClamping : public ::testing::TestWithParam<ClampCase> {};

TEST_P(GaugeClamping, KeepsProgressWithinTheRange)
{
    const ClampCase c = GetParam();
    Gauge gauge;
    gauge.setMaxValue(c.maxValue);
    gauge.setMinValue(c.minValue);
    // Progress is set last because it is clamped against the range in force at that moment. A new
    // gauge's maximum is below 101, as RangeErrorNamesTheMinimumPlusOne shows, so a progress of
    // 400 set first would be cut down.
    gauge.setProgress(c.progress);
    EXPECT_EQ(gauge.progress(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, GaugeClamping,
    ::testing::Values(ClampCase{"Inside", 0, 1000, 400, 400}, ClampCase{"BelowMinimum", 10, 1000, -5, 10},
                      ClampCase{"AboveMaximum", 0, 1000, 1500, 1000}, ClampCase{"EmptyRange", 0, 0, 700, 0},
                      ClampCase{"LargestRange", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GaugeRange, PercentOfTheWholeIntRangeDoesNotOverflow)
{
    Gauge gauge;
    gauge.setMaxValue(std::numeric_limits<int>::max());
    gauge.setMinValue(std::numeric_limits<int>::min());
    gauge.setProgress(std::numeric_limits<int>::max());
    EXPECT_EQ(gauge.percentDone(), 100);
    // The distance from the minimum is 2147483648 and the whole range 4294967295; neither fits an
    // int, so the percentage needs wider arithmetic. The quotient is just over one half, which
    // rounds down to 50.
    gauge.setProgress(0);
    EXPECT_EQ(gauge.percentDone(), 50);
}

TEST(GaugeRange, NewMaximumLowersALargerProgress)
{
    Gauge gauge;
    gauge.setMaxValue(1000);
    gauge.setProgress(800);
    gauge.setMaxValue(600);
    EXPECT_EQ(gauge.progress(), 600);
    EXPECT_EQ(gauge.percentDone(), 100);
}

TEST(GaugeRange, MaximumBelowMinimumFailsWithRangeTextAndChangesNothing)
{
    Gauge gauge;
    gauge.setMaxValue(1000);
    gauge.setProgress(300);
    try {
        gauge.setMaxValue(-1);
        FAIL() << "no range error";
    } catch (const ERangeError &error) {
        // The lower bound in the text is the minimum plus one, here 0 + 1, although a maximum
        // equal to the minimum is accepted.
        EXPECT_STREQ(error.what(), "取值必须从 1 到 2147483647");
    }
    EXPECT_EQ(gauge.maxValue(), 1000);
    EXPECT_EQ(gauge.progress(), 300);
}

TEST(GaugeRange, RangeErrorNamesTheMinimumPlusOne)
{
    Gauge gauge;
    gauge.setMinValue(-40);
    try {
        gauge.setMaxValue(-41);
        FAIL() << "no range error";
    } catch (const ERangeError &error) {
        EXPECT_STREQ(error.what(), "取值必须从 -39 到 2147483647");
    }
    // The maximum is still the one a new gauge has, so 101 lies above it. The refused call must
    // leave the earlier minimum of -40 in place.
    EXPECT_THROW(gauge.setMinValue(101), std::runtime_error);
    EXPECT_EQ(gauge.minValue(), -40);
}

TEST(GaugeRange, MaximumEqualToMinimumIsAccepted)
{
    Gauge gauge;
    EXPECT_NO_THROW(gauge.setMaxValue(0));
    // An empty range has nothing to divide by, so its percentage is defined as 0.
    EXPECT_EQ(gauge.percentDone(), 0);
}

// Counts the paints a shown gauge receives once pending events are handled.
class GaugeRepaints : public ::testing::Test {
protected:
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            // Returning false passes the event on, so the gauge still paints while being counted.
            return false;
        }
    };

    GaugeRepaints()
    {
        gauge.resize(224, 24);
        gauge.setMaxValue(1000);
        gauge.show();
        // A constructor cannot use ASSERT_TRUE, which returns from the function on failure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&gauge));
        QApplication::processEvents();
        // Installed after the pending events are handled, so the paints caused by showing the
        // gauge are not counted.
        gauge.installEventFilter(&counter);
    }

    int paintsAfter(const std::function<void()> &change)
    {
        counter.paints = 0;
        change();
        // A repaint requested by the change is delivered here, so the count is read afterwards.
        QApplication::processEvents();
        return counter.paints;
    }

    Gauge gauge;
    PaintCounter counter;
};

TEST_F(GaugeRepaints, OnlyWhenTheWholePercentageChanges)
{
    // The steps build on each other, each starting from the progress the one before it left. With
    // a maximum of 1000 a percent is 10 steps, so 9 and 19 stay within theirs.
    EXPECT_EQ(paintsAfter([&] { gauge.setProgress(9); }), 0) << "still 0%";
    EXPECT_EQ(paintsAfter([&] { gauge.setProgress(10); }), 1) << "now 1%";
    EXPECT_EQ(paintsAfter([&] { gauge.setProgress(19); }), 0) << "still 1%";
    EXPECT_EQ(paintsAfter([&] { gauge.setProgress(5000); }), 1) << "clamped to 100%";
    EXPECT_EQ(paintsAfter([&] { gauge.setProgress(5001); }), 0) << "still 100%";
}

TEST_F(GaugeRepaints, NewMaximumAlwaysRepaints)
{
    // The same maximum leaves the gauge at 0%, yet one paint is expected: the shortcut for an
    // unchanged percentage belongs to setProgress.
    EXPECT_EQ(paintsAfter([&] { gauge.setMaxValue(1000); }), 1);
}

} // namespace
} // namespace discavo::controls
