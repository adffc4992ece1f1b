// Stop, pause, resume, the 10-second jumps, the segment commands and the CD tray.

#include "mainwindow/t_discavo.h"

#include "controls/application_shell.h"
#include "controls/bound_tool_button.h"
#include "controls/message_dialog.h"
#include "mainwindow/command_pairs.h"
#include "mainwindow/unit_state.h"
#include "media/command_strings.h"

namespace discavo::mainwindow {

namespace {

using media::TMPTimeFormats;

constexpr int32_t kJumpMs = 10000;

// The string interface reports its own failures in a box and lets the caller go on.
void sendCommandString(media::CommandStrings &strings, QStringView command, QWidget *owner)
{
    const QString failure = strings.execute(command);
    if (!failure.isEmpty())
        controls::showErrorMessage(owner, controls::ApplicationShell::instance()->title(), failure);
}

} // namespace

void TDiscavo::Control_stopClick() { MciPlayer1->stop(); }

void TDiscavo::Control_pauseClick()
{
    MciPlayer1->pause();
    // Resume, both jumps and both segment commands enable this pair again, since each of them ends
    // with the player resumed.
    setPairEnabled(Control_pause, ToolButton_pause, false);
}

void TDiscavo::Control_resumeClick()
{
    MciPlayer1->resume();
    setPairEnabled(Control_pause, ToolButton_pause, true);
}

void TDiscavo::Control_backClick()
{
    // The time format has to be set before position() is read, because the subtraction below
    // counts in milliseconds.
    MciPlayer1->setTimeFormat(TMPTimeFormats::tfMilliseconds);
    MciPlayer1->setPosition(MciPlayer1->position() - kJumpMs);
    // The limit is applied after the jump, by reading the position back. With startPos 0, a
    // position that reads back as 0 or less is set to 0.
    if (MciPlayer1->startPos() >= MciPlayer1->position())
        MciPlayer1->setPosition(MciPlayer1->startPos());
    MciPlayer1->resume();
    setPairEnabled(Control_pause, ToolButton_pause, true);
}

void TDiscavo::Control_nextClick()
{
    MciPlayer1->setTimeFormat(TMPTimeFormats::tfMilliseconds);
    MciPlayer1->setPosition(MciPlayer1->position() + kJumpMs);
    // A position equal to endPos is kept and only one past it is pulled back: with endPos 60000, a
    // position read back as 65000 is set to 60000.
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
    media::CommandStrings strings(*MciPlayer1);
    sendCommandString(strings, u"open cdaudio alias cd shareable ", this);
    // The flag follows the last string sent, not a sensed tray position. It starts at 0, so the
    // first click sends the closing string unless other code has set it to 1.
    if (unitState.DoorClosed == 1) {
        sendCommandString(strings, u"set cd door open", this);
        unitState.DoorClosed = 0;
    } else {
        sendCommandString(strings, u"set cd door closed", this);
        unitState.DoorClosed = 1;
    }
    // A failed string does not end the handler, so the alias is closed after either branch.
    sendCommandString(strings, u"close cd", this);
}

} // namespace discavo::mainwindow
