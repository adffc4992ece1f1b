// The main window's lifecycle: creation, the handler bindings, resizing and exit.

#include "mainwindow/t_discavo.h"

#include "about/t_discavo_about.h"
#include "controls/application_shell.h"
#include "controls/bound_tool_button.h"
#include "controls/cool_bar.h"
#include "controls/status_bar.h"
#include "mainwindow/clock_text.h"
#include "mainwindow/command_pairs.h"
#include "mainwindow/command_table.h"
#include "mainwindow/unit_state.h"
#include "mainwindow/version_texts.h"

#include <QAction>
#include <QDateTime>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

namespace discavo::mainwindow {

TDiscavo *Discavo = nullptr;
UnitState unitState;

namespace {

template <typename Handler>
void bindClick(QAction *item, TDiscavo *form, Handler handler)
{
    QObject::connect(item, &QAction::triggered, form,
                     [form, handler] { controls::runGuarded([form, handler] { (form->*handler)(); }); });
}

} // namespace

TDiscavo::TDiscavo(std::shared_ptr<const mci::DeviceEnvironment> environment, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    createComponents(std::move(environment));
    bindHandlers();
    setAcceptDrops(true); // a file dropped from a file manager is played (file_drop.cpp)
    FormCreate();
    Timer1->start();
}

TDiscavo::~TDiscavo()
{
    if (Discavo == this)
        Discavo = nullptr;
}

void TDiscavo::bindHandlers()
{
    for (const Command &command : commands())
        bindClick(this->*command.item, this, command.handler);
    connect(Timer1, &QTimer::timeout, this, [this] { controls::runGuarded([this] { Timer1Timer(); }); });
    connect(&MciPlayer1->state(), &media::PlayerState::fileChanged, this,
            [this] { controls::runGuarded([this] { followLength(); }); });
    bindCommandControls();
    announceOfferedCommands();
}

OfferedCommands TDiscavo::offeredCommands() const
{
    return {Control_play->isEnabled(),   Control_stop->isEnabled(), Control_pause->isEnabled(),
            Control_resume->isEnabled(), Control_next->isEnabled(), Control_back->isEnabled()};
}

// The items' enabled flags are the one record of what the form offers; a change to any is told.
void TDiscavo::announceOfferedCommands()
{
    for (QAction *item : {Control_play, Control_stop, Control_pause, Control_resume, Control_next, Control_back})
        connect(item, &QAction::changed, this, &TDiscavo::offeredCommandsChanged);
}

void TDiscavo::setTransportEnabled(bool enabled)
{
    for (const CommandItem item : enabled ? transportEnableOrder() : transportDisableOrder()) {
        const Command &command = commandOfItem(item);
        setPairEnabled(this->*command.item, this->*command.button, enabled);
    }
}

void TDiscavo::FormCreate()
{
    unitState.IconFrame = 1;
    StatusBar1->setPanelText(0, kVersionStatusText);
    StatusBar1->setPanelText(1, defaultDateTimeText(QDateTime::currentDateTime()));
    unitState.DoorClosed = 1;
}

void TDiscavo::Control_exitClick()
{
    MciPlayer1->close();
    close();
}

void TDiscavo::AboutClick()
{
    // Each request makes a new window; the closed ones stay, owned by this window, until exit.
    auto *aboutWindow = new about::TDiscavo_About(this);
    aboutWindow->exec();
}

void TDiscavo::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the cool bar (top) and the status bar (bottom) follow the window's edges.
    CoolBar1->setGeometry(0, 0, width(), CoolBar1->height());
    StatusBar1->setGeometry(0, height() - StatusBar1->height(), width(), StatusBar1->height());
}

} // namespace discavo::mainwindow
