// The default exception box: caption, text rule, and the program going on.

#include "main_window_fixture.h"

#include "support/modal_helpers.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>

#include <stdexcept>

namespace discavo::testing {
namespace {

// The cases sit on both sides of the boundary: '/' (0x2F) comes just after '.' (0x2E) and gets a
// full stop, '-' (0x2D) comes just before it and gets none. Chinese text sorts far above, and an
// empty message stays empty.
TEST(ExceptionBoxText, AddsAFullStopOnlyAfterCharactersSortingAfterIt)
{
    const struct {
        const char *message;
        const char *shown;
    } cases[] = {
        {"没有打开的 MCI 设备", "没有打开的 MCI 设备."},
        {"disk full", "disk full."},
        {"value 7", "value 7."},
        {"already ends.", "already ends."},
        {"ends with a bang!", "ends with a bang!"}, // '!' sorts before '.'
        {"ends with a dash-", "ends with a dash-"},
        {"ends with a slash/", "ends with a slash/."},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(controls::exceptionBoxText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown)) << c.message;
}

TEST_F(MainWindowTest, AnExceptionInAHandlerShowsTheBoxWithTheCurrentTitleAndTheLoopGoesOn)
{
    window->show();
    shell()->setTitle(QStringLiteral("正在播放文件:a.wav..."));
    QSignalSpy reports(shell(), &controls::ApplicationShell::exceptionReported);
    QString boxCaption;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    // Armed before the trigger, because the box is modal: the click on OK inside this callback is
    // what lets the trigger() call below return. The captured values are compared afterwards.
    whenModalShown([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        boxCaption = box->windowTitle();
        boxIcon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    // Stop with no device open raises; nothing in the handler catches it.
    window->Control_stop->setEnabled(true);
    // The item starts disabled, and trigger() does nothing on a disabled action, hence the
    // setEnabled() just before.
    window->Control_stop->trigger();

    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0][0].toString(), QStringLiteral("正在播放文件:a.wav..."));
    EXPECT_EQ(reports[0][1].toString(), QStringLiteral("没有打开的 MCI 设备."));
    EXPECT_EQ(boxCaption, QStringLiteral("正在播放文件:a.wav..."));
    EXPECT_EQ(boxIcon, QMessageBox::Critical);
    // The program goes on: the timer still ticks.
    EXPECT_TRUE(waitUntil([&] { return window->windowTitle() == QStringLiteral("Velumo"); }, 2000));
}

TEST_F(MainWindowTest, AnExceptionOutsideTheHandlersIsCaughtBeforeItReachesQt)
{
    QSignalSpy reports(shell(), &controls::ApplicationShell::exceptionReported);
    whenModalShown([](QWidget *modal) { modal->close(); });
    QObject thrower;
    // Going from the empty name to "x" is a real change, so the signal fires and this slot throws.
    QObject::connect(&thrower, &QObject::objectNameChanged, [] { throw std::runtime_error("bad state"); });
    // Queued so that the throw comes out of event delivery; a direct setObjectName() call would
    // throw into the test body instead.
    QMetaObject::invokeMethod(
        &thrower, [&] { thrower.setObjectName(QStringLiteral("x")); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return reports.size() == 1; }, 3000));
    EXPECT_EQ(reports[0][1].toString(), QStringLiteral("bad state."));
}

} // namespace
} // namespace discavo::testing
