// Every way to reach a command: bound buttons, the drop-down, the keyboard, and the hints.

#include "main_window_fixture.h"

#include "about/t_discavo_about.h"
#include "controls/bound_tool_button.h"
#include "controls/open_dialog.h"
#include "controls/status_bar.h"
#include "support/modal_helpers.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace discavo::testing {
namespace {

// Starts each test with the window shown and active, which the key clicks and the drop-down need.
class CommandControlsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window->show();
        QApplication::setActiveWindow(window.get());
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test sends keys to
        // an inactive window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // What the drop-down showed when it opened; closes it with Escape.
    struct DropDown {
        // Stays false if no popup appeared, in which case the other fields hold only their
        // defaults.
        bool shown = false;
        QPoint position;
        QAction *highlighted = nullptr;
        QString hint;
        int entries = 0;
    };
    // Arms a watcher and returns at once, so call it before the press that opens the menu. The
    // callback fills seen by reference, so seen must live as long as the watcher can fire. The key
    // ends the menu: Escape dismisses it, Return chooses the highlighted entry.
    QPointer<QTimer> inspectDropDown(DropDown &seen, int key = Qt::Key_Escape)
    {
        return whenPopupShown(
            [this, &seen, key](QWidget *popup) {
                auto *menu = qobject_cast<QMenu *>(popup);
                QTest::qWait(20); // let the first highlight land
                seen.shown = true;
                seen.position = menu->pos();
                seen.highlighted = menu->activeAction();
                seen.hint = window->StatusBar1->panelText(0);
                seen.entries = int(menu->actions().size());
                // Sent last, because it closes the menu and the fields above describe the menu
                // while open.
                QTest::keyClick(menu, Qt::Key(key));
            },
            2000);
    }
};

// The order is proved by sampling released at the moment the dialog appears: the release is sent
// only after mousePress() has returned, so the dialog must open from within the press.
TEST_F(CommandControlsTest, APressRunsTheCommandBeforeTheRelease)
{
    bool released = false;
    struct ReleaseWatch : QObject {
        bool *released;
        explicit ReleaseWatch(bool *r) : released(r) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonRelease)
                *released = true;
            // False lets the event go on to the button, so watching does not change how it
            // behaves.
            return false;
        }
    } watch(&released);
    window->ToolButton_SeleteFile->installEventFilter(&watch);
    // Starts true so that the test also fails when the dialog does not appear at all.
    bool releasedWhenShown = true;
    auto connection = QObject::connect(window->FileOpenDialog, &controls::OpenDialog::dialogShown,
                                       [&](QWidget *dialog) {
                                           releasedWhenShown = released;
                                           static_cast<QDialog *>(dialog)->reject();
                                       });
    QTest::mousePress(window->ToolButton_SeleteFile, Qt::LeftButton);
    // The lambda refers to locals of this test, while the window lives on after the body ends.
    QObject::disconnect(connection);
    QTest::mouseRelease(window->ToolButton_SeleteFile, Qt::LeftButton);
    EXPECT_FALSE(releasedWhenShown);
}

// Tries the button, the item and the shortcut in turn while stop is disabled; a command that
// slipped through would raise and be counted by the spy.
TEST_F(CommandControlsTest, DisabledButtonsAndItemsDoNothing)
{
    QSignalSpy reports(shell(), &controls::ApplicationShell::exceptionReported);
    // Were stop to run with no device open, the default exception box would report it.
    QTest::mouseClick(window->ToolButton_stop, Qt::LeftButton);
    window->Control_stop->trigger();
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(reports.size(), 0);

    // A button enabled on its own still obeys its disabled item.
    window->ToolButton_stop->setEnabled(true);
    // The button itself now accepts the press, so only the disabled item is left to hold the
    // command back.
    QTest::mousePress(window->ToolButton_stop, Qt::LeftButton);
    QTest::mouseRelease(window->ToolButton_stop, Qt::LeftButton);
    EXPECT_EQ(reports.size(), 0);
}

// A button keeps the enabled state and caption it has from creation; later changes to its item
// must not reach it.
TEST_F(CommandControlsTest, ButtonsDoNotFollowTheirItems)
{
    window->Control_play->setEnabled(true);
    EXPECT_FALSE(window->ToolButton_play->isEnabled());
    window->Control_play->setText(QStringLiteral("别的"));
    EXPECT_EQ(window->ToolButton_play->text(), QStringLiteral("播放文件"));
}

TEST_F(CommandControlsTest, ThePressDropsTheControlMenuUnderTheButtonWithItsFirstEntryHighlighted)
{
    DropDown seen;
    inspectDropDown(seen);
    QTest::mouseClick(window->Control_menu, Qt::LeftButton);
    ASSERT_TRUE(seen.shown);
    // The menu's top left corner belongs at the button's bottom left, one button height below its
    // origin.
    EXPECT_EQ(seen.position, window->Control_menu->mapToGlobal(QPoint(0, window->Control_menu->height())));
    // Eleven commands and two separators, since actions() lists separators too.
    EXPECT_EQ(seen.entries, 13);
    EXPECT_EQ(seen.highlighted, window->Control_SeleteFile);
    EXPECT_EQ(seen.hint, QStringLiteral("选定播放的媒体文件"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr); // Escape closed it
}

TEST_F(CommandControlsTest, NearTheBottomOfTheScreenTheMenuOpensHigherByTheButtonsHeight)
{
    // The window moved down until the menu under the button would run a few pixels past the
    // screen's bottom, fewer than the button is high: raised by that height, it fits.
    const QRect screen = window->Control_menu->screen()->geometry();
    const int menuHeight = window->Control->menu()->sizeHint().height();
    const int buttonHeight = window->Control_menu->height();
    // Keeps buttonHeight / 2 at 2 or more, so the menu really runs past the edge, yet by less than
    // the button's height.
    ASSERT_GT(buttonHeight, 4);
    const int under = window->Control_menu->mapToGlobal(QPoint(0, buttonHeight)).y();
    // The y the menu would open at below the button. With screen.bottom() 599, a menu of 200 and a
    // button of 20 this is 599 + 1 - 200 + 10 = 410: the menu would end at 610, ten past the
    // screen's 600 rows. Raised by 20 it runs from 390 to 590 and fits.
    const int wanted = screen.bottom() + 1 - menuHeight + buttonHeight / 2;
    window->move(window->pos() + QPoint(0, wanted - under));
    // A window move can take effect late, so the button's real position is awaited before the menu
    // is opened.
    ASSERT_TRUE(
        waitUntil([&] { return window->Control_menu->mapToGlobal(QPoint(0, buttonHeight)).y() == wanted; }, 2000));

    DropDown seen;
    inspectDropDown(seen);
    QTest::mouseClick(window->Control_menu, Qt::LeftButton);
    ASSERT_TRUE(seen.shown);
    // The button's own top left, one button height above the usual place, so the menu covers the
    // button.
    EXPECT_EQ(seen.position, window->Control_menu->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(seen.highlighted, window->Control_SeleteFile);
}

// The Return key goes to the open menu, the first entry's handler opens the file dialog, and the
// dialog is rejected at once. Checking seen.shown as well proves that the choice went through the
// menu.
TEST_F(CommandControlsTest, ChoosingAnEntryRunsItsHandler)
{
    bool dialogShown = false;
    auto connection = QObject::connect(window->FileOpenDialog, &controls::OpenDialog::dialogShown,
                                       [&](QWidget *dialog) {
                                           dialogShown = true;
                                           static_cast<QDialog *>(dialog)->reject();
                                       });
    DropDown seen;
    inspectDropDown(seen, Qt::Key_Return); // Enter on the highlighted first entry
    QTest::mouseClick(window->Control_menu, Qt::LeftButton);
    QObject::disconnect(connection);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(dialogShown);
}

TEST_F(CommandControlsTest, TheControlAcceleratorDropsTheMenuWithAltAndAlone)
{
    for (const Qt::KeyboardModifier modifier : {Qt::AltModifier, Qt::NoModifier}) {
        DropDown seen;
        const QPointer<QTimer> watcher = inspectDropDown(seen);
        QTest::keyClick(window.get(), Qt::Key_C, modifier);
        EXPECT_TRUE(seen.shown) << "modifier " << modifier;
        EXPECT_EQ(seen.highlighted, window->Control_SeleteFile);
        // The QPointer turns null once the timer is deleted. One still alive holds a reference to
        // this round's seen and could act on the next round's menu, so it is removed.
        if (watcher)
            watcher->deleteLater();
    }
}

// Pressing and releasing Alt with no key between puts the highlight on the first button, which
// isDown() reveals. Right moves it to the next button and Escape clears it; the second half starts
// afresh and opens the menu from the highlight.
TEST_F(CommandControlsTest, AltAloneWorksTheFirstToolBarLikeAMenuBar)
{
    QTest::keyPress(window.get(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(window.get(), Qt::Key_Alt, Qt::NoModifier);
    EXPECT_TRUE(window->Control_menu->isDown());
    QTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_FALSE(window->Control_menu->isDown());
    EXPECT_TRUE(window->Version_menu->isDown());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->Version_menu->isDown());

    // Enter acts as a press on the highlighted button.
    QTest::keyPress(window.get(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(window.get(), Qt::Key_Alt, Qt::NoModifier);
    DropDown seen;
    inspectDropDown(seen);
    QTest::keyClick(window.get(), Qt::Key_Down);
    EXPECT_TRUE(seen.shown);
}

TEST_F(CommandControlsTest, AboutIsReachedFromBothButtonsAndItsShortcut)
{
    std::vector<std::function<void()>> ways = {
        [&] { QTest::mouseClick(window->Version_menu, Qt::LeftButton); },
        [&] { QTest::mouseClick(window->ToolButton6, Qt::LeftButton); },
        [&] { QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        QApplication::setActiveWindow(window.get()); // as it is again once a dialog closes
        bool opened = false;
        whenModalShown(
            [&](QWidget *modal) {
                // The cast gives null for a dialog of another type, so a message box would not
                // pass for the about box.
                opened = qobject_cast<about::TDiscavo_About *>(modal) != nullptr;
                modal->close();
            },
            2000);
        ways[i]();
        EXPECT_TRUE(opened) << "way " << i;
    }
}

TEST_F(CommandControlsTest, CtrlXExits)
{
    QTest::keyClick(window.get(), Qt::Key_X, Qt::ControlModifier);
    // Visibility is checked rather than the end of the program, as the test process has to go on.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(CommandControlsTest, HintsFollowTheMouseAndTheWindowBringsBackTheVersionText)
{
    controls::StatusBar *status = window->StatusBar1;
    QTest::mouseMove(window->ToolButton_play); // disabled, still hints
    EXPECT_EQ(status->panelText(0), QStringLiteral("播放文件"));
    QTest::mouseMove(window->Control_menu);
    EXPECT_EQ(status->panelText(0), QStringLiteral("控制菜单"));
    QTest::mouseMove(window.get(), QPoint(20, 90)); // the bare gradient
    // Both texts are allowed after the first move, as the button's hint may be cleared before the
    // window has put its own text back. The second move goes to a different point, so that it
    // counts as a move, and must bring the version text.
    EXPECT_TRUE(status->panelText(0).isEmpty() || status->panelText(0) == QStringLiteral("Velumo Beta Version 1.0.0"));
    QTest::mouseMove(window.get(), QPoint(30, 95));
    EXPECT_EQ(status->panelText(0), QStringLiteral("Velumo Beta Version 1.0.0"));
    QTest::mouseMove(window.get(), window->Label1->geometry().center()); // a label has no hint of its own
    QTest::mouseMove(window->ToolButton_stop);
    EXPECT_EQ(status->panelText(0), QStringLiteral("停止播放"));
}

} // namespace
} // namespace discavo::testing
