// The window as created: every component's place, look, texts and start state.

#include "main_window_fixture.h"

#include "controls/bound_tool_button.h"
#include "controls/cool_bar.h"
#include "controls/gauge.h"
#include "controls/status_bar.h"
#include "controls/tool_bar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace discavo::testing {
namespace {

using mainwindow::TDiscavo;

TEST_F(MainWindowTest, WindowSettings)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("Discavo"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velumo ")); // trailing blank until the first tick
    EXPECT_EQ(window->size(), QSize(420, 164));
    // family() returns the name that was asked for, not the font the system matched, so this holds
    // even where the font is not installed.
    EXPECT_EQ(window->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(window->font().pixelSize(), 12);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window->contextMenuPolicy(), Qt::NoContextMenu);
}

// Holds a pointer to member rather than a label, so a table row names a field of the form and is
// applied to the fixture's window only inside the loop.
struct LabelRow {
    QLabel *TDiscavo::*label;
    QRect place;
    const char *caption;
};

TEST_F(MainWindowTest, LengthLabelsSitInOneRowInBoldLimeOverTheGradient)
{
    // From Label2 on, the left edges are 24 pixels apart (204, 228, 252 up to 324), with digits 22
    // wide and units 20. Label1 ends at 76 + 131 = 207 and so overlaps Label2 by 3 pixels.
    const LabelRow rows[] = {
        {&TDiscavo::Label1, {76, 69, 131, 19}, "媒体文件长度:"},
        {&TDiscavo::Label2, {204, 69, 22, 19}, "00"},
        {&TDiscavo::Label3, {228, 69, 20, 19}, "时"},
        {&TDiscavo::Label4, {252, 69, 22, 19}, "00"},
        {&TDiscavo::Label5, {276, 69, 20, 19}, "分"},
        {&TDiscavo::Label6, {300, 69, 22, 19}, "00"},
        {&TDiscavo::Label7, {324, 69, 20, 19}, "秒"},
    };
    for (const LabelRow &row : rows) {
        // get() supplies the raw pointer that ->* needs, an operator the standard smart pointers
        // do not overload.
        const QLabel *label = window.get()->*row.label;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->geometry(), row.place);
        EXPECT_EQ(label->text(), QString::fromUtf8(row.caption));
        EXPECT_EQ(label->font().family(), QStringLiteral("宋体"));
        EXPECT_EQ(label->font().pixelSize(), 19);
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        // A label that filled its background would cover the gradient behind it, and with the 3
        // pixel overlap part of its neighbour too.
        EXPECT_FALSE(label->autoFillBackground());
    }
}

TEST_F(MainWindowTest, GaugeIsHiddenAtZeroWithYellowBarOnBlue)
{
    const controls::Gauge *gauge = window->Gauge1;
    EXPECT_EQ(gauge->geometry(), QRect(98, 98, 224, 24));
    EXPECT_TRUE(gauge->isHidden());
    EXPECT_EQ(gauge->minValue(), 0);
    EXPECT_EQ(gauge->maxValue(), 100);
    EXPECT_EQ(gauge->progress(), 0);
    EXPECT_EQ(gauge->foreColor(), QColor(255, 255, 0));
    EXPECT_EQ(gauge->backColor(), QColor(0, 0, 255));
    EXPECT_TRUE(gauge->showText());
    EXPECT_EQ(gauge->font().pixelSize(), 12);
}

TEST_F(MainWindowTest, BarsCoverTopAndBottomRows)
{
    // Shown first, because Qt delivers pending resizes and activates layouts when a widget is
    // shown; the bars' geometry is settled only then.
    window->show();
    EXPECT_EQ(window->CoolBar1->geometry(), QRect(0, 0, 420, 52));
    EXPECT_EQ(window->ToolBar1->geometry(), QRect(9, 0, 403, 22));
    // The first row ends at 22 and this one runs from 24 to 48, inside the cool bar's height of
    // 52.
    EXPECT_EQ(window->ToolBar2->geometry(), QRect(9, 24, 403, 24));
    // 144 + 20 = 164, the height of the window, so the status bar ends exactly at the bottom edge.
    EXPECT_EQ(window->StatusBar1->geometry(), QRect(0, 144, 420, 20));
    EXPECT_EQ(window->Timer1->interval(), 300);
    EXPECT_TRUE(window->Timer1->isActive());
}

// One expected button together with its item. The image index and the enabled flag are checked on
// both of them, the hint on the button's status tip and tool tip.
struct ButtonRow {
    controls::BoundToolButton *TDiscavo::*button;
    int left;
    int imageIndex;
    QAction *TDiscavo::*item;
    const char *hint;
    bool enabled;
};

TEST_F(MainWindowTest, ToolBar2ButtonsCopyTheirItems)
{
    // The lefts add up from buttons 23 wide and separators 8 wide: the first button ends at 23, a
    // separator ends at 31, and nine buttons follow from 31 to 238. The next separator ends at
    // 246, one button ends at 269, a separator at 277 and the last button at 300. Changing one
    // width shifts each row after it.
    const ButtonRow rows[] = {
        {&TDiscavo::ToolButton2, 0, 0, &TDiscavo::Control_ejectCD, "弹出或关闭CD-ROM", true},
        {&TDiscavo::ToolButton_SeleteFile, 31, 9, &TDiscavo::Control_SeleteFile, "选定播放的媒体文件", true},
        {&TDiscavo::ToolButton_play, 54, 3, &TDiscavo::Control_play, "播放文件", false},
        {&TDiscavo::ToolButton_stop, 77, 4, &TDiscavo::Control_stop, "停止播放", false},
        {&TDiscavo::ToolButton_pause, 100, 5, &TDiscavo::Control_pause, "暂停播放", false},
        {&TDiscavo::ToolButton_resume, 123, 6, &TDiscavo::Control_resume, "继续播放", false},
        {&TDiscavo::ToolButton_prev, 146, 11, &TDiscavo::control_prev, "向前一段", false},
        {&TDiscavo::ToolButton_back, 169, 7, &TDiscavo::Control_back, "前移10秒", false},
        {&TDiscavo::ToolButton_next, 192, 8, &TDiscavo::Control_next, "后移10秒", false},
        {&TDiscavo::ToolButton_last, 215, 10, &TDiscavo::control_last, "向后一段", false},
        {&TDiscavo::ToolButton6, 246, 2, &TDiscavo::About, "关于本软件", true},
        {&TDiscavo::ToolButton5, 277, 1, &TDiscavo::Control_exit, "退出", true},
    };
    for (const ButtonRow &row : rows) {
        const controls::BoundToolButton *button = window.get()->*row.button;
        const QAction *item = window.get()->*row.item;
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->geometry(), QRect(row.left, 0, 23, 22));
        EXPECT_EQ(button->item(), item);
        EXPECT_EQ(button->imageIndex(), row.imageIndex);
        // A missing property would read as 0 through toInt(), which only the first row expects, so
        // the other rows prove that the property is set.
        EXPECT_EQ(item->property("imageIndex").toInt(), row.imageIndex);
        EXPECT_EQ(button->statusTip(), QString::fromUtf8(row.hint));
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(row.hint));
        EXPECT_EQ(button->text(), item->text()); // caption kept though not shown
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(button->isEnabled(), row.enabled);
        // Button and item agree here only as a start state; neither is changed in this test.
        EXPECT_EQ(item->isEnabled(), row.enabled);
        EXPECT_FALSE(button->icon().isNull());
    }
    // Only the first element names std::pair: it fixes the element type of the list, and the bare
    // braces after it convert to that type.
    for (const auto &[separator, left] : {std::pair{&TDiscavo::ToolButton7, 23},
                                          {&TDiscavo::ToolButton4, 238},
                                          {&TDiscavo::ToolButton8, 269},
                                          {&TDiscavo::ToolButton1, 300}}) {
        EXPECT_EQ((window.get()->*separator)->geometry(), QRect(left, 0, 8, 22));
    }
}

TEST_F(MainWindowTest, ToolBar1IsATextStripLikeAMenuBar)
{
    EXPECT_EQ(window->Control_menu->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(window->Version_menu->geometry().topLeft(), QPoint(53, 0));
    EXPECT_EQ(window->Control_menu->height(), 20);
    EXPECT_EQ(window->Control_menu->text(), QStringLiteral("控制(&C)"));
    EXPECT_EQ(window->Control_menu->statusTip(), QStringLiteral("控制菜单"));
    EXPECT_EQ(window->Control_menu->item(), window->Control);
    EXPECT_EQ(window->Version_menu->text(), QStringLiteral("关于本软件"));
    EXPECT_EQ(window->Version_menu->item(), window->About); // the item itself, not its parent
    // The text buttons carry no tool tip, unlike those on ToolBar2, which show the same hint in
    // both places.
    EXPECT_TRUE(window->Control_menu->toolTip().isEmpty());
    EXPECT_TRUE(window->Version_menu->toolTip().isEmpty());
}

TEST_F(MainWindowTest, ControlMenuHoldsElevenCommandsAndTwoSeparatorsInOrder)
{
    const QList<QAction *> entries = window->Control->menu()->actions();
    // An empty string marks a separator, here at indexes 9 and 11. One list serves both checks in
    // the loop, because a separator is expected to have an empty text as well.
    const QStringList expected = {"选定媒体文件",    "播放文件", "停止播放", "暂停播放", "继续播放",
                                  "向前一段",        "前移10秒", "后移10秒", "向后一段", "",
                                  "弹出/关闭CD-ROM", "",         "退出"};
    // Fatal on purpose: with lists of unequal length the loop below would index past the end of
    // the shorter one.
    ASSERT_EQ(entries.size(), expected.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i]->isSeparator(), expected[i].isEmpty()) << i;
        EXPECT_EQ(entries[i]->text(), expected[i]) << i;
    }
    struct Shortcut {
        QAction *TDiscavo::*item;
        const char *keys;
    };
    for (const Shortcut &s : {Shortcut{&TDiscavo::Control_play, "Ctrl+P"}, Shortcut{&TDiscavo::Control_stop, "Ctrl+S"},
                              Shortcut{&TDiscavo::Control_ejectCD, "Ctrl+E"},
                              Shortcut{&TDiscavo::Control_exit, "Ctrl+X"}, Shortcut{&TDiscavo::About, "Ctrl+A"}}) {
        // PortableText gives "Ctrl+P" on each platform and in each language, where the native form
        // may use symbols or translated key names.
        EXPECT_EQ((window.get()->*s.item)->shortcut().toString(QKeySequence::PortableText),
                  QString::fromLatin1(s.keys));
    }
    EXPECT_EQ(window->Version->text(), QStringLiteral("版本(&V)"));
    // The same QAction object that Version_menu and ToolButton6 are bound to, so disabling it
    // would affect this menu entry as well.
    EXPECT_EQ(window->Version->menu()->actions(), QList<QAction *>{window->About});
}

TEST_F(MainWindowTest, StatusPanelsAfterCreation)
{
    EXPECT_EQ(window->StatusBar1->panelText(0), QStringLiteral("Velumo Beta Version 1.0.0"));
    EXPECT_FALSE(window->StatusBar1->panelText(1).isEmpty());
    // unitState belongs to the namespace, not to the window, so it outlives a single window. These
    // checks hold only if it is set afresh for each test; values left by an earlier test in the
    // same process would fail them.
    EXPECT_EQ(mainwindow::unitState.IconFrame, 1);
    EXPECT_EQ(mainwindow::unitState.DoorClosed, 1);
    EXPECT_EQ(mainwindow::unitState.PlayActive, 0);
}

} // namespace
} // namespace discavo::testing
