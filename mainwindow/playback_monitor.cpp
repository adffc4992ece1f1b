// The 300 ms monitor: notices the end of playback, follows the position, animates the
// application icon and keeps the clock.

#include "mainwindow/t_discavo.h"

#include "controls/application_shell.h"
#include "controls/bound_tool_button.h"
#include "controls/gauge.h"
#include "controls/icon_resources.h"
#include "controls/status_bar.h"
#include "mainwindow/clock_text.h"
#include "mainwindow/unit_state.h"
#include "mainwindow/version_texts.h"

#include <QApplication>
#include <QLabel>

namespace discavo::mainwindow {

namespace {

using media::TMPModes;

QString animationFrameName(int32_t frame) { return QStringLiteral("cd%1").arg(frame); }

} // namespace

// Runs on every tick of Timer1. The idle part repeats while nothing plays, so each of its steps
// must bear repetition. It clears PlayActive before the playing part tests it; otherwise the same
// tick would show the gauge again.
void TDiscavo::Timer1Timer()
{
    if (MciPlayer1->mode() != TMPModes::mpPlaying && MciPlayer1->mode() != TMPModes::mpPaused) {
        MciPlayer1->close();
        controls::ApplicationShell::instance()->setTitle(kApplicationTitle);
        setWindowTitle(kApplicationTitle);
        Label2->setText(QStringLiteral("00"));
        Label4->setText(QStringLiteral("00"));
        Label6->setText(QStringLiteral("00"));
        Gauge1->setProgress(0);
        Gauge1->hide();
        unitState.PlayActive = 0;
        setTransportEnabled(false);
    }

    if (unitState.PlayActive == 1) {
        Gauge1->show();
        Gauge1->setProgress(MciPlayer1->position());
        // One icon a tick: frames 1 to 4 are shown, then 4 becomes 0 and the increment below makes
        // it 1, a round of 4 x 300 ms = 1.2 s. A value outside 1 to 4 leaves the icon alone.
        if (unitState.IconFrame >= 1 && unitState.IconFrame <= 4) {
            QApplication::setWindowIcon(controls::loadIconResource(animationFrameName(unitState.IconFrame)));
            if (unitState.IconFrame == 4)
                unitState.IconFrame = 0;
        }
        unitState.IconFrame = unitState.IconFrame + 1;
    }

    StatusBar1->setPanelText(1, clockText(QDateTime::currentDateTime()));
}

} // namespace discavo::mainwindow
