#pragma once

// The window's commands in one table: the form makes each menu item, its tool button and the
// click binding from a row, and the playback handlers enable and disable the transport
// commands the rows group, in the two orders beside the table. A new command is a row here,
// its two fields and its handler (and, for a transport command, its place in both orders).

#include <QtCore/qnamespace.h>

#include <span>

class QAction;
class QWidget;

namespace discavo::controls {
class BoundToolButton;
}

namespace discavo::mainwindow {

class TDiscavo;

enum class CommandMenu { Control, Version };

// When a command is enabled: always; once a file is chosen; only while a file is followed.
enum class CommandGroup { Always, Play, Transport };

struct Command {
    QAction *TDiscavo::*item = nullptr;
    const char *itemName = nullptr;
    CommandMenu menu = CommandMenu::Control;
    const char *caption = nullptr; // UTF-8
    const char *hint = nullptr;    // UTF-8
    int imageIndex = -1;
    Qt::Key ctrlKey = Qt::Key(0); // the shortcut is Ctrl with this key; 0 = none
    void (TDiscavo::*handler)() = nullptr;
    controls::BoundToolButton *TDiscavo::*button = nullptr; // its button on ToolBar2
    const char *buttonName = nullptr;
    CommandGroup group = CommandGroup::Always;
    // A named separator that follows the item in its menu.
    QAction *TDiscavo::*separatorAfter = nullptr;
    const char *separatorName = nullptr;
};

// Every command, in the order of its menu.
std::span<const Command> commands();

// ToolBar2 from left to right: a command's button, or a named separator.
struct ToolBarSlot {
    controls::BoundToolButton *TDiscavo::*button = nullptr;
    QWidget *TDiscavo::*separator = nullptr;
    const char *separatorName = nullptr;
};
std::span<const ToolBarSlot> toolBar2Layout();

// The row whose button is `button`.
const Command &commandOfButton(controls::BoundToolButton *TDiscavo::*button);

// The transport commands (the rows grouped Transport), by their items, in the order a start
// enables them and in the order the return to idle disables them; the two orders differ.
using CommandItem = QAction *TDiscavo::*;
std::span<const CommandItem> transportEnableOrder();
std::span<const CommandItem> transportDisableOrder();

// The row whose menu item is `item`.
const Command &commandOfItem(CommandItem item);

} // namespace discavo::mainwindow
