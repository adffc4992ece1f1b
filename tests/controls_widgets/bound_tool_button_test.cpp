// A tool button bound to a menu item runs the item exactly once, however it is pressed.

#include "controls/bound_tool_button.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>

namespace discavo::testing {
namespace {

struct PressCase {
    const char *name;
    const char *how;
    std::function<void(controls::BoundToolButton &)> press;
};

class BoundToolButtonPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(BoundToolButtonPress, RunsTheItemOnce)
{
    QWidget window;
    QAction item(QStringLiteral("播放文件"), &window);
    auto *button = new controls::BoundToolButton(&item, -1, QIcon(), &window);
    button->resize(23, 22);
    window.show();
    QSignalSpy runs(&item, &QAction::triggered);

    GetParam().press(*button);

    EXPECT_EQ(runs.count(), 1) << GetParam().how;
}

// A screen reader's "Press" reaches the button as click(): it did nothing before.
INSTANTIATE_TEST_SUITE_P(
    Ways, BoundToolButtonPress,
    ::testing::Values(PressCase{"Mouse", "mouse press and release",
                                [](controls::BoundToolButton &b) { QTest::mouseClick(&b, Qt::LeftButton); }},
                      PressCase{"AccessibilityPress", "click, as the accessibility bus sends it",
                                [](controls::BoundToolButton &b) { b.click(); }},
                      PressCase{"AnimatedClick", "animated click",
                                [](controls::BoundToolButton &b) {
                                    b.animateClick();
                                    // It is released, and clicked, by a timer.
                                    EXPECT_TRUE(QTest::qWaitFor([&b] { return !b.isDown(); }, 10000))
                                        << "the animated click never released the button";
                                }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(BoundToolButton, ADisabledItemDoesNotRunWhateverTheButtonShows)
{
    QWidget window;
    QAction item(QStringLiteral("停止播放"), &window);
    auto *button = new controls::BoundToolButton(&item, -1, QIcon(), &window);
    window.show();
    item.setEnabled(false); // the button copied the item once, so it still looks enabled
    QSignalSpy runs(&item, &QAction::triggered);

    button->click();
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(runs.count(), 0);
}

} // namespace
} // namespace discavo::testing
