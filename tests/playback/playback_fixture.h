#pragma once

// The real main window playing real files through the real device layer.

#include "../mainwindow/main_window_fixture.h"
#include "../media/media_fixtures.h"
#include "controls/bound_tool_button.h"
#include "controls/gauge.h"
#include "controls/open_dialog.h"
#include "support/modal_helpers.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <sndfile.h>

namespace discavo::testing {

class PlaybackTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        window->show();
    }

    QString path(const char *name) const { return folder.filePath(QString::fromUtf8(name)); }

    // A mono 8 kHz tone of the given length.
    QString wav(const char *name, int milliseconds)
    {
        QString file = path(name);
        media::test::writeSndfileWav(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, int64_t{8} * milliseconds);
        return file;
    }

    // Chooses a file through the real open dialog, answering it as a user typing the name.
    void select(const QString &file)
    {
        auto connection = QObject::connect(window->FileOpenDialog, &controls::OpenDialog::dialogShown,
                                           [file](QWidget *dialog) {
                                               auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
                                               fileDialog->selectFile(file);
                                               static_cast<QDialog *>(fileDialog)->accept();
                                           });
        window->Control_SeleteFile->trigger();
        QObject::disconnect(connection);
    }

    // Presses "播放文件"; returns the error dialog's text, or empty when none came up.
    QString play()
    {
        QString errorText;
        const QPointer<QTimer> watcher = whenModalShown(
            [&](QWidget *modal) {
                if (auto *text = modal->findChild<QLabel *>(QStringLiteral("MessageText")))
                    errorText = modal->windowTitle() + QLatin1Char('|') + text->text();
                modal->close();
            },
            2000);
        window->Control_play->trigger();
        if (watcher)
            watcher->deleteLater();
        return errorText;
    }

    bool waitForReady(int limitMs = 5000)
    {
        return waitUntil(
            [&] { return window->windowTitle() == QStringLiteral("Velumo") && !window->Gauge1->isVisible(); }, limitMs);
    }

    // Playback goes on in real time while the steps run, and a loaded machine makes them
    // slow: a place is checked as the target plus at most the time since the steps began
    // (and a little for the clock's reading), never against a fixed margin slow steps outrun.
    void expectPlace(int32_t targetMs, const QElapsedTimer &since) const
    {
        constexpr int32_t kSlackMs = 100;
        const int32_t at = window->MciPlayer1->position();
        EXPECT_GE(at, targetMs);
        EXPECT_LE(at, targetMs + since.elapsed() + kSlackMs);
    }
    // Waits for the next tick of the window's 300 ms monitor.
    bool nextTick() const
    {
        QSignalSpy tick(window->Timer1, &QTimer::timeout);
        return tick.wait(3000);
    }

    std::vector<std::pair<QAction *, controls::BoundToolButton *>> transportPairs() const
    {
        return {{window->Control_stop, window->ToolButton_stop},     {window->Control_pause, window->ToolButton_pause},
                {window->Control_resume, window->ToolButton_resume}, {window->Control_back, window->ToolButton_back},
                {window->Control_next, window->ToolButton_next},     {window->control_prev, window->ToolButton_prev},
                {window->control_last, window->ToolButton_last}};
    }

    void expectTransport(bool enabled) const
    {
        for (const auto &[item, button] : transportPairs()) {
            EXPECT_EQ(item->isEnabled(), enabled) << item->objectName().toStdString();
            EXPECT_EQ(button->isEnabled(), enabled) << button->objectName().toStdString();
        }
    }

    void expectReady() const
    {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Velumo"));
        EXPECT_EQ(shell()->title(), QStringLiteral("Velumo"));
        for (const QLabel *label : {window->Label2, window->Label4, window->Label6})
            EXPECT_EQ(label->text(), QStringLiteral("00"));
        EXPECT_FALSE(window->Gauge1->isVisible());
        EXPECT_EQ(window->Gauge1->progress(), 0);
        EXPECT_EQ(mainwindow::unitState.PlayActive, 0);
        EXPECT_FALSE(window->MciPlayer1->isOpen());
        expectTransport(false);
        EXPECT_TRUE(window->Control_play->isEnabled());
        EXPECT_TRUE(window->ToolButton_play->isEnabled());
    }

    QTemporaryDir folder;
};

} // namespace discavo::testing
