// Stop, pause, resume, the 10-second jumps, the segment commands and the CD tray.

#include "mainwindow/t_discavo.h"

#include "controls/application_shell.h"
#include "controls/bound_tool_button.h"
#include "controls/message_dialog.h"
#include "mainwindow/command_pairs.h"
#include "mainwindow/tray_command.h"
#include "mainwindow/unit_state.h"
#include "media/mci/cd/command_strings.h"

namespace discavo::mainwindow {

namespace {

using media::TMPTimeFormats;

constexpr int32_t kJumpMs = 10000;

CdTrayFactory &trayFactory()
{
    static CdTrayFactory factory;
    return factory;
}

// The string interface reports its own failures in a box and lets the caller go on.
void sendCommandString(mci::CommandStringInterpreter &interpreter, QStringView command, QWidget *owner)
{
    const mci::MciStringResult result = interpreter.execute(command);
    if (!result.ok())
        controls::showErrorMessage(owner, controls::ApplicationShell::instance()->title(), result.text);
}

} // namespace

void setCdTrayFactory(CdTrayFactory factory)
{
    trayFactory() = std::move(factory);
}

std::unique_ptr<mci::CdTray> makeCdTray()
{
    return trayFactory() ? trayFactory()() : mci::makeSystemCdTray();
}

void TDiscavo::Control_stopClick()
{
    MciPlayer1->stop();
}

void TDiscavo::Control_pauseClick()
{
    MciPlayer1->pause();
    setPairEnabled(Control_pause, ToolButton_pause, false);
}

void TDiscavo::Control_resumeClick()
{
    MciPlayer1->resume();
    setPairEnabled(Control_pause, ToolButton_pause, true);
}

void TDiscavo::Control_backClick()
{
    MciPlayer1->setTimeFormat(TMPTimeFormats::tfMilliseconds);
    MciPlayer1->setPosition(MciPlayer1->position() - kJumpMs);
    if (MciPlayer1->startPos() >= MciPlayer1->position())
        MciPlayer1->setPosition(MciPlayer1->startPos());
    MciPlayer1->resume();
    setPairEnabled(Control_pause, ToolButton_pause, true);
}

void TDiscavo::Control_nextClick()
{
    MciPlayer1->setTimeFormat(TMPTimeFormats::tfMilliseconds);
    MciPlayer1->setPosition(MciPlayer1->position() + kJumpMs);
    if (MciPlayer1->endPos() < MciPlayer1->position())
        MciPlayer1->setPosition(MciPlayer1->endPos());
    MciPlayer1->resume();
    setPairEnabled(Control_pause, ToolButton_pause, true);
}

void TDiscavo::control_prevClick()
{
    MciPlayer1->back();
    MciPlayer1->resume();
    setPairEnabled(Control_pause, ToolButton_pause, true);
}

void TDiscavo::control_lastClick()
{
    MciPlayer1->next();
    MciPlayer1->resume();
    setPairEnabled(Control_pause, ToolButton_pause, true);
}

void TDiscavo::Control_ejectCDClick()
{
    mci::CommandStringInterpreter interpreter(makeCdTray());
    sendCommandString(interpreter, u"open cdaudio alias cd shareable ", this);
    if (unitState.DoorClosed == 1) {
        sendCommandString(interpreter, u"set cd door open", this);
        unitState.DoorClosed = 0;
    } else {
        sendCommandString(interpreter, u"set cd door closed", this);
        unitState.DoorClosed = 1;
    }
    sendCommandString(interpreter, u"close cd", this);
}

} // namespace discavo::mainwindow
