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

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

namespace discavo::mainwindow {

using controls::pixelFont;

namespace {

const QString kSongFace = QStringLiteral("宋体");

// The member pointer names a field without needing a window, so the table can be constant and
// createLabels fills the field of the form that runs it.
struct LabelRow {
    QLabel *TDiscavo::*field;
    const char *name;
    int left;
    int width;
    const char *caption;
};

// Label2, Label4 and Label6 hold the figures; their "00" is also what Timer1Timer puts back when
// nothing plays, so change both together. Each unit starts 2 pixels after its figure: 204 + 22 =
// 226, and Label3 begins at 228.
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

// Runs from the constructor, before the handlers are bound. The menu must come before the cool
// bar, whose buttons are made from the menu's QAction pointers; the status bar, player and timer
// must exist on return because bindHandlers and FormCreate use them straight away.
void TDiscavo::createComponents()
{
    setObjectName(QStringLiteral("Discavo"));
    setWindowTitle(QStringLiteral("Velumo "));
    setFont(pixelFont(kSongFace, 12));
    // The window is still hidden, so Qt holds the resize event back until it is shown; resizeEvent
    // would otherwise use CoolBar1 and StatusBar1 while they are null.
    resize(420, 164);
    // Without tracking, Qt reports moves only while a button is held, and FormMouseMove could not
    // bring the version text back as the pointer crosses the bare window.
    setMouseTracking(true);
    createMenu();
    createLabels();
    createCoolBar();
    createStatusBar();
    createNonVisual();
}

// Makes one menu entry, owned by the window and placed at the end of `menu`, so the order of calls
// is the order shown. A negative image index means no picture, and an empty shortcut means no
// keys.
QAction *TDiscavo::addItem(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                           int imageIndex, bool enabled, const QKeySequence &shortcut)
{
    auto *item = new QAction(caption, this);
    item->setObjectName(QString::fromLatin1(name));
    item->setStatusTip(hint);
    if (imageIndex >= 0)
        item->setIcon(controls::imageListGlyph(imageIndex));
    item->setProperty("imageIndex", imageIndex);
    item->setEnabled(enabled);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        // The shortcut the menu shows works from the whole window.
        item->setShortcutContext(Qt::WindowShortcut);
        // Held by the window itself, the item answers its keys without the pop-up menu being open.
        // A disabled action ignores them: Ctrl+P does nothing until selectMediaFile enables
        // Control_play.
        addAction(item);
    }
    menu->addAction(item);
    return item;
}

// Builds PopupMenu1 with its two submenus. Choosing a file, the CD tray, exit and About start
// enabled; play waits for selectMediaFile, and the remaining playback entries start disabled too.
void TDiscavo::createMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    setContextMenuPolicy(Qt::NoContextMenu);

    auto *controlMenu = new QMenu(this);
    controlMenu->setObjectName(QStringLiteral("ControlMenu"));
    // addMenu returns the submenu's own action, so Control is an entry with a caption and hint
    // like the others, but what addItem would set has to be set by hand.
    Control = PopupMenu1->addMenu(controlMenu);
    Control->setObjectName(QStringLiteral("Control"));
    Control->setText(QStringLiteral("控制(&C)"));
    Control->setStatusTip(QStringLiteral("控制菜单"));
    Control->setProperty("imageIndex", -1);

    Control_SeleteFile = addItem(controlMenu, "Control_SeleteFile", QStringLiteral("选定媒体文件"),
                                 QStringLiteral("选定播放的媒体文件"), 9, true);
    Control_play = addItem(controlMenu, "Control_play", QStringLiteral("播放文件"), QStringLiteral("播放文件"), 3,
                           false, QKeySequence(Qt::CTRL | Qt::Key_P));
    Control_stop = addItem(controlMenu, "Control_stop", QStringLiteral("停止播放"), QStringLiteral("停止播放"), 4,
                           false, QKeySequence(Qt::CTRL | Qt::Key_S));
    Control_pause = addItem(controlMenu, "Control_pause", QStringLiteral("暂停播放"), QStringLiteral("暂停播放"), 5, false);
    Control_resume = addItem(controlMenu, "Control_resume", QStringLiteral("继续播放"), QStringLiteral("继续播放"), 6, false);
    control_prev = addItem(controlMenu, "control_prev", QStringLiteral("向前一段"), QStringLiteral("向前一段"), 11, false);
    Control_back = addItem(controlMenu, "Control_back", QStringLiteral("前移10秒"), QStringLiteral("前移10秒"), 7, false);
    Control_next = addItem(controlMenu, "Control_next", QStringLiteral("后移10秒"), QStringLiteral("后移10秒"), 8, false);
    control_last = addItem(controlMenu, "control_last", QStringLiteral("向后一段"), QStringLiteral("向后一段"), 10, false);
    seperator2 = controlMenu->addSeparator();
    seperator2->setObjectName(QStringLiteral("seperator2"));
    Control_ejectCD = addItem(controlMenu, "Control_ejectCD", QStringLiteral("弹出/关闭CD-ROM"),
                              QStringLiteral("弹出或关闭CD-ROM"), 0, true, QKeySequence(Qt::CTRL | Qt::Key_E));
    seperator1 = controlMenu->addSeparator();
    seperator1->setObjectName(QStringLiteral("seperator1"));
    Control_exit = addItem(controlMenu, "Control_exit", QStringLiteral("退出"), QStringLiteral("退出"), 1, true,
                           QKeySequence(Qt::CTRL | Qt::Key_X));

    auto *versionMenu = new QMenu(this);
    versionMenu->setObjectName(QStringLiteral("VersionMenu"));
    Version = PopupMenu1->addMenu(versionMenu);
    Version->setObjectName(QStringLiteral("Version"));
    Version->setText(QStringLiteral("版本(&V)"));
    Version->setStatusTip(QStringLiteral("版本菜单"));
    Version->setProperty("imageIndex", -1);
    About = addItem(versionMenu, "About", QStringLiteral("关于本软件"), QStringLiteral("关于本软件"), 2, true,
                    QKeySequence(Qt::CTRL | Qt::Key_A));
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
    // Hidden until a tick of Timer1Timer finds playback active; an explicitly hidden child stays
    // hidden when the window is shown.
    Gauge1->hide();
}

// Makes a tool button for an existing menu item and hands it to the bar with its size. `item` must
// already be created; index -1 gives an empty icon, as for the text-only buttons of ToolBar1.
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
    struct Entry {
        controls::BoundToolButton *TDiscavo::*button;
        QWidget *TDiscavo::*separator;
        const char *name;
        QAction *item;
        int imageIndex;
    };
    // Local to the method because it copies the item pointers, which are null until createMenu has
    // run. The image index repeats the one given to addItem, for example 9 for Control_SeleteFile,
    // so a new picture must be entered in both places.
    const Entry entries[] = {
        {&TDiscavo::ToolButton2, nullptr, "ToolButton2", Control_ejectCD, 0},
        {nullptr, &TDiscavo::ToolButton7, "ToolButton7", nullptr, -1},
        {&TDiscavo::ToolButton_SeleteFile, nullptr, "ToolButton_SeleteFile", Control_SeleteFile, 9},
        {&TDiscavo::ToolButton_play, nullptr, "ToolButton_play", Control_play, 3},
        {&TDiscavo::ToolButton_stop, nullptr, "ToolButton_stop", Control_stop, 4},
        {&TDiscavo::ToolButton_pause, nullptr, "ToolButton_pause", Control_pause, 5},
        {&TDiscavo::ToolButton_resume, nullptr, "ToolButton_resume", Control_resume, 6},
        {&TDiscavo::ToolButton_prev, nullptr, "ToolButton_prev", control_prev, 11},
        {&TDiscavo::ToolButton_back, nullptr, "ToolButton_back", Control_back, 7},
        {&TDiscavo::ToolButton_next, nullptr, "ToolButton_next", Control_next, 8},
        {&TDiscavo::ToolButton_last, nullptr, "ToolButton_last", control_last, 10},
        {nullptr, &TDiscavo::ToolButton4, "ToolButton4", nullptr, -1},
        {&TDiscavo::ToolButton6, nullptr, "ToolButton6", About, 2},
        {nullptr, &TDiscavo::ToolButton8, "ToolButton8", nullptr, -1},
        {&TDiscavo::ToolButton5, nullptr, "ToolButton5", Control_exit, 1},
        {nullptr, &TDiscavo::ToolButton1, "ToolButton1", nullptr, -1},
    };
    for (const Entry &entry : entries) {
        if (entry.separator) {
            this->*entry.separator = ToolBar2->addSeparator(QString::fromLatin1(entry.name), 8, 22);
            continue;
        }
        auto *button = addBoundButton(ToolBar2, entry.item, entry.imageIndex, entry.name, 23, 22);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // An icon-only button shows no caption, so its hint doubles as the tool-tip; it is copied
        // once, here.
        button->setToolTip(button->statusTip());
        this->*entry.button = button;
    }

    CoolBar1->addBand(ToolBar1, 22, 416, false);
    CoolBar1->addBand(ToolBar2, 24, 416, true);
    // The height is read after both bands are added, so whatever the bar has taken from them is
    // kept; resizeEvent later changes only the width.
    CoolBar1->setGeometry(0, 0, 420, CoolBar1->height());
}

void TDiscavo::createStatusBar()
{
    StatusBar1 = new controls::StatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    // 144 + 20 = 164 sets the bar flush with the window's bottom edge; resizeEvent keeps its
    // height and moves it with that edge.
    StatusBar1->setGeometry(0, 144, 420, 20);
}

void TDiscavo::createNonVisual()
{
    MciPlayer1 = std::make_unique<media::MediaControl>();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only the pace is set here; the constructor starts the timer after binding its handler and
    // running FormCreate, so no tick meets a half-built form.
    Timer1->setInterval(300);

    // One dialog lasts as long as the form because it also keeps the chosen name: selectMediaFile
    // stores it there and Control_playClick reads it for the title.
    FileOpenDialog = new controls::OpenDialog(this);
    FileOpenDialog->setObjectName(QStringLiteral("FileOpenDialog"));
    FileOpenDialog->setTitle(QStringLiteral("打开媒体文件"));
}

} // namespace discavo::mainwindow
