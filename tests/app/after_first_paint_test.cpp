// What the entry defers until the window is on the screen runs once: after the first paint
// when the window is painted, after the fallback when it never is, and never before the
// event loop runs.

#include "app/after_first_paint.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace discavo::app {
namespace {

// Counts the window's paints, and what the deferred work saw of them when it ran.
class PaintCount : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

struct Deferred {
    int runs = 0;
    int paintsBeforeRun = -1;
};

TEST(AfterFirstPaint, RunsOnceRightAfterTheFirstPaint)
{
    PaintCount window;
    Deferred seen;
    afterFirstPaint(
        window,
        [&] {
            ++seen.runs;
            seen.paintsBeforeRun = window.paints;
        },
        60'000);
    window.show();
    EXPECT_EQ(seen.runs, 0) << "ran before the event loop";
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.runs > 0; }, 10'000));
    EXPECT_GE(seen.paintsBeforeRun, 1);

    window.update();
    window.hide();
    window.show();
    QTest::qWait(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.runs, 1) << "a later paint ran it again";
}

TEST(AfterFirstPaint, AWindowNeverPaintedStillGetsItByTheFallback)
{
    PaintCount window; // never shown
    int runs = 0;
    afterFirstPaint(
        window, [&] { ++runs; }, 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 10'000));
    window.show(); // the first paint after the fallback changes nothing
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstPaint, NothingRunsWhenTheWindowGoesFirst)
{
    int runs = 0;
    {
        PaintCount window;
        afterFirstPaint(
            window, [&] { ++runs; }, 10);
    }
    QTest::qWait(50);
    EXPECT_EQ(runs, 0);
}

} // namespace
} // namespace discavo::app
