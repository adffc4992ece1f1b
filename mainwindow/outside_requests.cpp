// Requests that reach the window from outside its own controls: a file named on the command
// line or dropped on the window, and the desktop's media controls.

#include "mainwindow/t_discavo.h"

#include "controls/application_shell.h"
#include "controls/bound_tool_button.h"
#include "mainwindow/command_pairs.h"

namespace discavo::mainwindow {

void TDiscavo::selectAndPlay(const QString &path)
{
    selectMediaFile(path);
    controls::runGuarded([this] { Control_playClick(); });
}

void TDiscavo::seekTo(int32_t milliseconds)
{
    controls::runGuarded([this, milliseconds] {
        // As the jump commands do: the seek leaves the device stopped, resume goes on from there.
        MciPlayer1->setTimeFormat(media::TMPTimeFormats::tfMilliseconds);
        MciPlayer1->setPosition(milliseconds);
        MciPlayer1->resume();
        setPairEnabled(Control_pause, ToolButton_pause, true);
    });
}

} // namespace discavo::mainwindow
