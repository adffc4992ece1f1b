/*
 * Holds the constant tables that tie each command's menu item to its caption, hint, image,
 * shortcut, handler and tool button, and that set the tool bar's layout. Entries name the form's
 * fields and handlers through pointers to members, so the tables need no form to exist and a
 * caller applies them to its own. The tool bar refers to buttons alone; commandOfButton leads from
 * a button back to its command's row, and commandOfItem does the same for the menu items in the
 * two transport orders. A row's designators must follow the order in which Command declares its
 * fields, or it does not compile.
 */
#include "mainwindow/command_table.h"

#include "mainwindow/t_discavo.h"

#include <algorithm>
#include <stdexcept>

namespace discavo::mainwindow {

namespace {

using T = TDiscavo;
using enum CommandGroup;

// clang-format off
const Command kCommands[] = {
    {.item = &T::Control_SeleteFile, .itemName = "Control_SeleteFile", .caption = "选定媒体文件",
     .hint = "选定播放的媒体文件", .imageIndex = 9, .handler = &T::Control_SeleteFileClick,
     .button = &T::ToolButton_SeleteFile, .buttonName = "ToolButton_SeleteFile"},
    {.item = &T::Control_play, .itemName = "Control_play", .caption = "播放文件", .hint = "播放文件",
     .imageIndex = 3, .ctrlKey = Qt::Key_P, .handler = &T::Control_playClick, .button = &T::ToolButton_play,
     .buttonName = "ToolButton_play", .group = Play},
    {.item = &T::Control_stop, .itemName = "Control_stop", .caption = "停止播放", .hint = "停止播放",
     .imageIndex = 4, .ctrlKey = Qt::Key_S, .handler = &T::Control_stopClick, .button = &T::ToolButton_stop,
     .buttonName = "ToolButton_stop", .group = Transport},
    {.item = &T::Control_pause, .itemName = "Control_pause", .caption = "暂停播放", .hint = "暂停播放",
     .imageIndex = 5, .handler = &T::Control_pauseClick, .button = &T::ToolButton_pause,
     .buttonName = "ToolButton_pause", .group = Transport},
    {.item = &T::Control_resume, .itemName = "Control_resume", .caption = "继续播放", .hint = "继续播放",
     .imageIndex = 6, .handler = &T::Control_resumeClick, .button = &T::ToolButton_resume,
     .buttonName = "ToolButton_resume", .group = Transport},
    {.item = &T::control_prev, .itemName = "control_prev", .caption = "向前一段", .hint = "向前一段",
     .imageIndex = 11, .handler = &T::control_prevClick, .button = &T::ToolButton_prev,
     .buttonName = "ToolButton_prev", .group = Transport},
    {.item = &T::Control_back, .itemName = "Control_back", .caption = "前移10秒", .hint = "前移10秒",
     .imageIndex = 7, .handler = &T::Control_backClick, .button = &T::ToolButton_back,
     .buttonName = "ToolButton_back", .group = Transport},
    {.item = &T::Control_next, .itemName = "Control_next", .caption = "后移10秒", .hint = "后移10秒",
     .imageIndex = 8, .handler = &T::Control_nextClick, .button = &T::ToolButton_next,
     .buttonName = "ToolButton_next", .group = Transport},
    {.item = &T::control_last, .itemName = "control_last", .caption = "向后一段", .hint = "向后一段",
     .imageIndex = 10, .handler = &T::control_lastClick, .button = &T::ToolButton_last,
     .buttonName = "ToolButton_last", .group = Transport, .separatorAfter = &T::seperator2,
     .separatorName = "seperator2"},
    {.item = &T::Control_ejectCD, .itemName = "Control_ejectCD", .caption = "弹出/关闭CD-ROM",
     .hint = "弹出或关闭CD-ROM", .imageIndex = 0, .ctrlKey = Qt::Key_E, .handler = &T::Control_ejectCDClick,
     .button = &T::ToolButton2, .buttonName = "ToolButton2", .separatorAfter = &T::seperator1,
     .separatorName = "seperator1"},
    {.item = &T::Control_exit, .itemName = "Control_exit", .caption = "退出", .hint = "退出", .imageIndex = 1,
     .ctrlKey = Qt::Key_X, .handler = &T::Control_exitClick, .button = &T::ToolButton5,
     .buttonName = "ToolButton5"},
    {.item = &T::About, .itemName = "About", .menu = CommandMenu::Version, .caption = "关于本软件",
     .hint = "关于本软件", .imageIndex = 2, .ctrlKey = Qt::Key_A, .handler = &T::AboutClick,
     .button = &T::ToolButton6, .buttonName = "ToolButton6"},
};
// clang-format on

const ToolBarSlot kToolBar2[] = {
    {.button = &T::ToolButton2},           {.separator = &T::ToolButton7, .separatorName = "ToolButton7"},
    {.button = &T::ToolButton_SeleteFile}, {.button = &T::ToolButton_play},
    {.button = &T::ToolButton_stop},       {.button = &T::ToolButton_pause},
    {.button = &T::ToolButton_resume},     {.button = &T::ToolButton_prev},
    {.button = &T::ToolButton_back},       {.button = &T::ToolButton_next},
    {.button = &T::ToolButton_last},       {.separator = &T::ToolButton4, .separatorName = "ToolButton4"},
    {.button = &T::ToolButton6},           {.separator = &T::ToolButton8, .separatorName = "ToolButton8"},
    {.button = &T::ToolButton5},           {.separator = &T::ToolButton1, .separatorName = "ToolButton1"},
};

// A start enables stop first; the return to idle disables pause and resume before stop.
const CommandItem kTransportEnableOrder[] = {&T::Control_stop, &T::Control_pause, &T::Control_resume, &T::Control_back,
                                             &T::Control_next, &T::control_prev,  &T::control_last};
// Both orders hold the same seven items, those whose rows are in the Transport group, and differ
// in the first three places. Nothing derives them from the group, so a command added to it has to
// be entered in both lists by hand. The play command is in neither, having a group of its own.
const CommandItem kTransportDisableOrder[] = {&T::Control_pause, &T::Control_resume, &T::Control_stop, &T::Control_back,
                                              &T::Control_next,  &T::control_prev,   &T::control_last};

} // namespace

// The span views an array that lives as long as the program, so it can be kept, as can references
// to its rows. Fields a row leaves out, such as the shortcut of the pause command, have the
// defaults Command gives them.
std::span<const Command> commands() { return kCommands; }

// The slots are in tool bar order, which is not the order of the command rows: ToolButton2, the
// eject command's button, comes first here but tenth there. Each slot sets either a button or a
// separator, so a reader has to check which of the two is present.
std::span<const ToolBarSlot> toolBar2Layout() { return kToolBar2; }

// Finds the row by comparing pointers to members, so the argument is the field itself, such as
// &TDiscavo::ToolButton2, which leads to the Control_ejectCD row, and not a button object. The
// first match wins, so a button must belong to one command.
const Command &commandOfButton(controls::BoundToolButton *TDiscavo::*button)
{
    // A miss means that a button was put in a layout without a row in kCommands. It throws instead
    // of returning a null the caller would have to test.
    const auto row = std::ranges::find(kCommands, button, &Command::button);
    if (row == std::end(kCommands))
        throw std::logic_error("a tool button without a command");
    return *row;
}

// Callers should walk this in sequence: stop comes first, ahead of pause and resume.
std::span<const CommandItem> transportEnableOrder() { return kTransportEnableOrder; }

// Here stop comes third, after pause and resume; from the fourth place on the sequence matches the
// enabling one.
std::span<const CommandItem> transportDisableOrder() { return kTransportDisableOrder; }

// The counterpart of commandOfButton for menu items; it gives access to the button paired with an
// item, which the transport orders do not carry.
const Command &commandOfItem(CommandItem item)
{
    const auto row = std::ranges::find(kCommands, item, &Command::item);
    if (row == std::end(kCommands))
        throw std::logic_error("a menu item without a command");
    // Refers to the table's own row, not a copy, so the result stays valid after the call.
    return *row;
}

} // namespace discavo::mainwindow
