#pragma once

// The real window meeting bad input: every case is chosen through the open dialog and
// started with "播放文件", and must end in the error dialog or in a run that returns the
// window to Ready. A heartbeat ends the process, naming the case, if the window hangs.

#include "../playback/playback_fixture.h"
#include "gui_heartbeat.h"

#include <functional>
#include <memory>
#include <string>

namespace discavo::testing {

struct PlayOutcome {
    QString dialog;    // "caption|text" of the error dialog; empty when the file played
    int32_t error = 0; // the media control's error number after play
    QString errorMessage;
    // The run ended by itself: its device stopped at its own length (not at a fault, nor at
    // the stop the test gives a run that goes on), no error was left, and the window is Ready.
    bool ranToEnd = false;
    bool played() const { return dialog.isEmpty(); }
};

class BadInputTest : public PlaybackTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Selects and plays `file`, then checks the error dialog, or lets the run end (or stops
    // it when it runs on) and checks the window is Ready again. `beforePlay` runs between
    // the choice and the play command (the dialog refuses a folder, so one is made then).
    PlayOutcome playThroughWindow(const QString &file, const std::string &label,
                                  const std::function<void()> &beforePlay = {});

    // select() that fails the test instead of hanging when the dialog keeps the name.
    void selectOrFail(const QString &file);

    // Writes `bytes` as `name` in the test's folder; returns the path.
    QString put(const QString &name, const QByteArray &bytes);

    std::unique_ptr<GuiHeartbeat> heartbeat;
};

} // namespace discavo::testing
