// The main window's lifecycle: creation, the handler bindings, resizing and exit.

#include "mainwindow/t_discavo.h"

#include "about/t_discavo_about.h"
#include "controls/application_shell.h"
#include "controls/cool_bar.h"
#include "controls/status_bar.h"
#include "mainwindow/unit_state.h"
#include "mainwindow/version_texts.h"

#include <QAction>
#include <QDateTime>
#include <QGuiApplication>
#include <QLocale>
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

// The platform's default date-time text: short date, a blank, long time; no time at midnight.
QString defaultDateTimeText(const QDateTime &now)
{
    const QLocale locale;
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    if (now.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
}

} // namespace

TDiscavo::TDiscavo(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    createComponents();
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
    bindClick(Control_SeleteFile, this, &TDiscavo::Control_SeleteFileClick);
    bindClick(Control_play, this, &TDiscavo::Control_playClick);
    bindClick(Control_stop, this, &TDiscavo::Control_stopClick);
    bindClick(Control_pause, this, &TDiscavo::Control_pauseClick);
    bindClick(Control_resume, this, &TDiscavo::Control_resumeClick);
    bindClick(control_prev, this, &TDiscavo::control_prevClick);
    bindClick(Control_back, this, &TDiscavo::Control_backClick);
    bindClick(Control_next, this, &TDiscavo::Control_nextClick);
    bindClick(control_last, this, &TDiscavo::control_lastClick);
    bindClick(Control_ejectCD, this, &TDiscavo::Control_ejectCDClick);
    bindClick(Control_exit, this, &TDiscavo::Control_exitClick);
    bindClick(About, this, &TDiscavo::AboutClick);
    connect(Timer1, &QTimer::timeout, this, [this] { controls::runGuarded([this] { Timer1Timer(); }); });
    bindCommandControls();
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
