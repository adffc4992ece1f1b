// The main window's form: every component with its place, look and start settings.

#include "mainwindow/t_discavo.h"

#include "controls/application_shell.h"
#include "controls/bound_tool_button.h"
#include "controls/cool_bar.h"
#include "controls/font_faces.h"
#include "controls/gauge.h"
#include "controls/icon_resources.h"
#include "controls/open_dialog.h"
#include "controls/status_bar.h"
#include "controls/tool_bar.h"
#include "mainwindow/command_table.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

namespace discavo::mainwindow {

using controls::pixelFont;

namespace {

const QString kSongFace = QStringLiteral("宋体");

struct LabelRow {
    QLabel *TDiscavo::*field;
    const char *name;
    int left;
    int width;
    const char *caption;
};

const LabelRow kLabels[] = {
    {&TDiscavo::Label1, "Label1", 76, 131, "媒体文件长度:"},
    {&TDiscavo::Label2, "Label2", 204, 22, "00"},
    {&TDiscavo::Label3, "Label3", 228, 20, "时"},
    {&TDiscavo::Label4, "Label4", 252, 22, "00"},
    {&TDiscavo::Label5, "Label5", 276, 20, "分"},
    {&TDiscavo::Label6, "Label6", 300, 22, "00"},
    {&TDiscavo::Label7, "Label7", 324, 20, "秒"},
};
constexpr int kLabelTop = 69;
constexpr int kLabelHeight = 19;

} // namespace

void TDiscavo::createComponents(std::shared_ptr<const mci::DeviceEnvironment> environment)
{
    setObjectName(QStringLiteral("Discavo"));
    setWindowTitle(QStringLiteral("Velumo "));
    setFont(pixelFont(kSongFace, 12));
    resize(420, 164);
    setMouseTracking(true);
    createMenu();
    createLabels();
    createCoolBar();
    createStatusBar();
    createNonVisual(std::move(environment));
}

QAction *TDiscavo::addItem(QMenu *menu, const Command &command)
{
    auto *item = new QAction(QString::fromUtf8(command.caption), this);
    item->setObjectName(QString::fromLatin1(command.itemName));
    item->setStatusTip(QString::fromUtf8(command.hint));
    if (command.imageIndex >= 0)
        item->setIcon(controls::imageListGlyph(command.imageIndex));
    item->setProperty("imageIndex", command.imageIndex);
    item->setEnabled(command.group == CommandGroup::Always);
    if (command.ctrlKey != Qt::Key(0)) {
        item->setShortcut(QKeySequence(Qt::CTRL | command.ctrlKey));
        // The shortcut the menu shows works from the whole window.
        item->setShortcutContext(Qt::WindowShortcut);
        addAction(item);
    }
    menu->addAction(item);
    return item;
}

QMenu *TDiscavo::addSubmenu(const char *name, const QString &caption, const QString &hint, QAction *TDiscavo::*field)
{
    auto *submenu = new QMenu(this);
    submenu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
    QAction *entry = PopupMenu1->addMenu(submenu);
    entry->setObjectName(QString::fromLatin1(name));
    entry->setText(caption);
    entry->setStatusTip(hint);
    entry->setProperty("imageIndex", -1);
    this->*field = entry;
    return submenu;
}

void TDiscavo::createMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    setContextMenuPolicy(Qt::NoContextMenu);

    QMenu *const menus[] = {
        addSubmenu("Control", QStringLiteral("控制(&C)"), QStringLiteral("控制菜单"), &TDiscavo::Control),
        addSubmenu("Version", QStringLiteral("版本(&V)"), QStringLiteral("版本菜单"), &TDiscavo::Version),
    };
    for (const Command &command : commands()) {
        QMenu *menu = menus[int(command.menu)];
        this->*command.item = addItem(menu, command);
        if (command.separatorAfter) {
            QAction *separator = menu->addSeparator();
            separator->setObjectName(QString::fromLatin1(command.separatorName));
            this->*command.separatorAfter = separator;
        }
    }
}

void TDiscavo::createLabels()
{
    const QFont font = pixelFont(kSongFace, 19, true);
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(0, 255, 0));
    for (const LabelRow &row : kLabels) {
        auto *label = new QLabel(QString::fromUtf8(row.caption), this);
        label->setObjectName(QString::fromLatin1(row.name));
        label->setFont(font);
        label->setPalette(palette);
        label->setAutoFillBackground(false); // the gradient shows through
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(row.left, kLabelTop, row.width, kLabelHeight);
        this->*row.field = label;
    }

    Gauge1 = new controls::Gauge(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(98, 98, 224, 24);
    Gauge1->setForeColor(QColor(255, 255, 0));
    Gauge1->setBackColor(QColor(0, 0, 255));
    Gauge1->setFont(pixelFont(kSongFace, 12));
    Gauge1->hide();
}

controls::BoundToolButton *TDiscavo::addBoundButton(controls::ToolBar *bar, QAction *item, int imageIndex,
                                                    const char *name, int width, int height)
{
    const QIcon image = imageIndex >= 0 ? controls::imageListGlyph(imageIndex) : QIcon();
    auto *button = new controls::BoundToolButton(item, imageIndex, image, bar);
    button->setObjectName(QString::fromLatin1(name));
    bar->addButton(button, width, height);
    return button;
}

void TDiscavo::createCoolBar()
{
    CoolBar1 = new controls::CoolBar(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setPicture(controls::loadPicture(u":/pictures/coolbar.png"));

    ToolBar1 = new controls::ToolBar(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    Control_menu = addBoundButton(ToolBar1, Control, -1, "Control_menu", 53, 20);
    Control_menu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Version_menu = addBoundButton(ToolBar1, About, -1, "Version_menu", 0, 20);
    Version_menu->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // These two never show a tool-tip; their hints still reach the status line.
    Control_menu->setToolTip(QString());
    Version_menu->setToolTip(QString());

    ToolBar2 = new controls::ToolBar(CoolBar1);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setWrapable(true);
    for (const ToolBarSlot &slot : toolBar2Layout()) {
        if (slot.separator) {
            this->*slot.separator = ToolBar2->addSeparator(QString::fromLatin1(slot.separatorName), 8, 22);
            continue;
        }
        const Command &command = commandOfButton(slot.button);
        auto *button = addBoundButton(ToolBar2, this->*command.item, command.imageIndex, command.buttonName, 23, 22);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setToolTip(button->statusTip());
        this->*slot.button = button;
    }

    CoolBar1->addBand(ToolBar1, 22, 416, false);
    CoolBar1->addBand(ToolBar2, 24, 416, true);
    CoolBar1->setGeometry(0, 0, 420, CoolBar1->height());
}

void TDiscavo::createStatusBar()
{
    StatusBar1 = new controls::StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 144, 420, 20);
}

void TDiscavo::createNonVisual(std::shared_ptr<const mci::DeviceEnvironment> environment)
{
    MciPlayer1 = std::make_unique<media::MediaControl>(std::move(environment));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(300);

    FileOpenDialog = new controls::OpenDialog(this);
    FileOpenDialog->setObjectName(QStringLiteral("FileOpenDialog"));
    FileOpenDialog->setTitle(QStringLiteral("打开媒体文件"));
}

} // namespace discavo::mainwindow
