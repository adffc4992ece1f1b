// Choosing a file, starting it, following it to its end, and the play command's errors.

#include "playback_fixture.h"

#include "controls/status_bar.h"
#include "mainwindow/command_pairs.h"

#include <QTest>

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

namespace discavo::testing {
namespace {

using media::TMPModes;

// Dismissing the dialog must leave the window as it started. The caption expected here ends in a
// space, while the monitor's idle caption in the next test has none, so a single tick would fail
// the comparison.
TEST_F(PlaybackTest, CancellingTheDialogChangesNothing)
{
    // The monitor would rewrite the caption on its own; only the dialog is under test here.
    window->Timer1->stop();
    // Connected before the trigger because the dialog is shown and answered while trigger() is
    // still running. The connection is cut afterwards so that this answer cannot reach a later
    // dialog.
    auto connection = QObject::connect(window->FileOpenDialog, &controls::OpenDialog::dialogShown,
                                       [](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    window->Control_SeleteFile->trigger();
    QObject::disconnect(connection);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velumo "));
    EXPECT_TRUE(window->MciPlayer1->fileName().isEmpty());
    EXPECT_FALSE(window->Control_play->isEnabled());
    EXPECT_FALSE(window->ToolButton_play->isEnabled());
}

TEST_F(PlaybackTest, SelectionNamesTheFileAndEnablesPlay)
{
    const QString file = wav("短曲 one.wav", 500);
    select(file);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("已打开文件:短曲 one.wav"));
    EXPECT_EQ(window->MciPlayer1->fileName(), file);
    EXPECT_TRUE(window->Control_play->isEnabled());
    EXPECT_TRUE(window->ToolButton_play->isEnabled());
    EXPECT_FALSE(window->MciPlayer1->isOpen()); // selection opens nothing
    // The monitor's next tick puts the idle caption back.
    ASSERT_TRUE(waitUntil([&] { return window->windowTitle() == QStringLiteral("Velumo"); }, 1000));
    // The dialog starts from the last choice and its filter entry next time.
    EXPECT_EQ(window->FileOpenDialog->fileName(), file);
    EXPECT_EQ(window->FileOpenDialog->filterIndex(), 1);
}

TEST_F(PlaybackTest, TheNameBoxStartsWithTheFullPathChosenLastAndTakesItAsItStands)
{
    const QString file = wav("again and again.wav", 500);
    select(file);
    QString nameBox;
    QString folderShown;
    auto connection = QObject::connect(
        window->FileOpenDialog, &controls::OpenDialog::dialogShown, [&](QWidget *dialog) {
            auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
            // Finds the line edit by the object name Qt's own file dialog gives it, so the test
            // depends on that dialog being used and not a native one.
            nameBox = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
            folderShown = fileDialog->directory().absolutePath();
            // QFileDialog declares accept() protected, so it is called through QDialog, where it
            // is public; being virtual, it still runs the file dialog's own version.
            static_cast<QDialog *>(fileDialog)->accept(); // as Enter in the name box
        });
    // Emptied so that the last check can pass only if accepting the dialog hands the path over
    // again.
    window->MciPlayer1->setFileName(QString());
    window->Control_SeleteFile->trigger();
    QObject::disconnect(connection);
    EXPECT_EQ(nameBox, file);
    EXPECT_EQ(folderShown, folder.path());
    EXPECT_EQ(window->MciPlayer1->fileName(), file);
}

// The files of a folder the real dialog lists under each entry of the window's own filter.
TEST_F(PlaybackTest, TheDialogListsEachEntryOfTheWindowsFilter)
{
    // The mixed case shows that patterns match regardless of case: tune.Mid must be found by
    // *.MID. track.mp3 belongs to the last entry only, as no pattern of the audio entry covers it.
    for (const char *name : {"song.wav", "LOUD.WAV", "tune.Mid", "old.rmi", "track.cda", "clip.avi", "vcd.DAT",
                             "track.mp3", "notes.txt"}) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Each row is in case-insensitive order, clip.avi before LOUD.WAV, because the names read from
    // the view are sorted that way before the lists are compared.
    const QList<QStringList> expected = {
        {"LOUD.WAV", "old.rmi", "song.wav", "track.cda", "tune.Mid"}, // MP3 only named in the text
        {"clip.avi", "vcd.DAT"},
        {"clip.avi", "LOUD.WAV", "notes.txt", "old.rmi", "song.wav", "track.cda", "track.mp3", "tune.Mid", "vcd.DAT"},
    };
    window->FileOpenDialog->setFileName(path("none yet"));
    QStringList entries;
    QList<QStringList> listed;
    auto connection = QObject::connect(
        window->FileOpenDialog, &controls::OpenDialog::dialogShown, [&](QWidget *dialog) {
            auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
            auto *list = fileDialog->findChild<QListView *>(QStringLiteral("listView"));
            entries = fileDialog->nameFilters();
            // Stops at the shorter list, so a wrong number of entries is reported by the size
            // check after the dialog instead of reading past the end here.
            for (qsizetype i = 0; i < entries.size() && i < expected.size(); ++i) {
                fileDialog->selectNameFilter(entries.at(i));
                QStringList names;
                // Qt lists a folder in a thread of its own.
                const bool complete = waitUntil(
                    [&] {
                        names.clear();
                        const QModelIndex root = list->rootIndex();
                        for (int row = 0; row < list->model()->rowCount(root); ++row)
                            names.append(list->model()->index(row, 0, root).data().toString());
                        names.sort(Qt::CaseInsensitive);
                        // Waits for the exact list, since the view may still show the previous
                        // entry or only part of the new one. After a timeout, names keeps the last
                        // listing, which the final comparison then reports.
                        return names == expected.at(i);
                    },
                    2000);
                EXPECT_TRUE(complete) << "entry " << i;
                listed.append(names);
            }
            static_cast<QDialog *>(fileDialog)->reject();
        });
    window->Control_SeleteFile->trigger();
    QObject::disconnect(connection);
    EXPECT_EQ(window->FileOpenDialog->filter(),
              QStringLiteral(
                  "音频文件(*.WAV,*.MID,*.RMI,*.CDA,*.MP3)|*.WAV;*.MID;*.RMI;*.CDA|视频文件(*.AVI,*.DAT)|*.AVI;*.DAT|"
                  "所有文件(*.*)|*.*"));
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries.at(0).startsWith(QStringLiteral("音频文件(*.WAV,*.MID,*.RMI,*.CDA,*.MP3)")));
    EXPECT_TRUE(entries.at(1).startsWith(QStringLiteral("视频文件(*.AVI,*.DAT)")));
    EXPECT_TRUE(entries.at(2).startsWith(QStringLiteral("所有文件(*.*)")));
    EXPECT_EQ(listed, expected);
}

TEST_F(PlaybackTest, AShortWavRunsAndTheWindowReturnsToReadyAtItsEnd)
{
    select(wav("tone.wav", 1500));
    EXPECT_EQ(play(), QString());

    EXPECT_EQ(window->Label2->text(), QStringLiteral("0"));
    EXPECT_EQ(window->Label4->text(), QStringLiteral("0"));
    EXPECT_EQ(window->Label6->text(), QStringLiteral("2")); // 1.5 s rounds up
    EXPECT_EQ(window->Gauge1->maxValue(), 1500);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("正在播放文件:tone.wav..."));
    EXPECT_EQ(shell()->title(), QStringLiteral("正在播放文件:tone.wav..."));
    EXPECT_EQ(window->windowIconText(), QStringLiteral("正在播放文件:tone.wav..."));
    EXPECT_EQ(mainwindow::unitState.PlayActive, 1);
    EXPECT_EQ(window->MciPlayer1->mode(), TMPModes::mpPlaying);
    expectTransport(true);

    ASSERT_TRUE(waitUntil([&] { return window->Gauge1->isVisible() && window->Gauge1->progress() > 0; }, 2000));
    ASSERT_TRUE(waitForReady(4000));
    expectReady();
}

TEST_F(PlaybackTest, PlayWhilePlayingStartsAgainFromTheBeginning)
{
    select(wav("again.wav", 4000));
    play();
    // A second in, a play that merely carried on would be at 1000 ms or more and could not pass
    // for a restart at 0.
    ASSERT_TRUE(waitUntil([&] { return window->MciPlayer1->position() >= 1000; }, 3000));
    QElapsedTimer since;
    // Started before play(), so the elapsed time includes what the call itself takes.
    since.start();
    play();
    expectPlace(0, since);
    EXPECT_EQ(window->MciPlayer1->mode(), TMPModes::mpPlaying);
}

// Choosing a file only replaces the name held by the player; the device goes on with the file it
// opened. A tick must not put the playing caption back, and after the run the second name is still
// the one selected.
TEST_F(PlaybackTest, ASelectionDuringPlaybackKeepsPlayingAndKeepsItsCaptionUntilTheEnd)
{
    // Long enough to outlast the choice in the dialog and a tick on a loaded machine.
    select(wav("first.wav", 3000));
    play();
    select(wav("second.wav", 300));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("已打开文件:second.wav"));
    ASSERT_TRUE(nextTick()); // a tick while the first file still plays
    EXPECT_EQ(window->windowTitle(), QStringLiteral("已打开文件:second.wav"));
    EXPECT_EQ(window->MciPlayer1->mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(waitForReady(6000));
    EXPECT_EQ(window->MciPlayer1->fileName(), path("second.wav"));
}

struct BadFile {
    const char *name;
    QByteArray content; // null: the file does not exist
};

TEST_F(PlaybackTest, AFileThatCannotBeOpenedBringsTheErrorDialogAndLeavesNoDevice)
{
    const BadFile cases[] = {
        {"missing.wav", QByteArray()},
        {"empty.wav", QByteArray("")},
        {"notes.wav", QByteArray("This is a shopping list, not a sound.\n")},
        {"notes.avi", QByteArray("This is a shopping list, not a film.\n")},
    };
    for (const BadFile &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name);
        // A null array skips the writing, so missing.wav is not created; QByteArray("") is empty
        // but not null, so empty.wav exists with zero bytes.
        if (!c.content.isNull()) {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        select(file);
        const QString shown = play();
        // Built after play() because the code and message come from the failed attempt. The number
        // goes in first and cannot contain a place marker, so the second arg() fills %2 and
        // nothing else.
        const QString expected = QStringLiteral("错误|错误代码: %1 可能是打开的文件类型或格式不符合要求!\n%2")
                                     .arg(window->MciPlayer1->error())
                                     .arg(window->MciPlayer1->errorMessage());
        EXPECT_EQ(shown, expected);
        // Error 0 with an empty message would also agree with the text built above, so both are
        // ruled out separately.
        EXPECT_NE(window->MciPlayer1->error(), 0);
        EXPECT_FALSE(window->MciPlayer1->errorMessage().isEmpty());
        EXPECT_FALSE(window->MciPlayer1->isOpen());
        EXPECT_EQ(mainwindow::unitState.PlayActive, 0);
        // The cases share one window, so each must get back to the ready state before the next
        // file is chosen.
        ASSERT_TRUE(waitForReady(1000));
        expectReady();
    }
}

// Used to keep running after the main window closed: the video window counted as a
// window of the program still open.
TEST_F(PlaybackTest, ClosingTheMainWindowDuringAVideoEndsTheProgram)
{
    const QString file = path("clip.avi");
    media::test::writeEncoded(file, QStringLiteral("avi"));
    select(file);
    ASSERT_EQ(play(), QString());
    // Without a visible video window the closing check would pass while testing nothing, so its
    // appearance is required first.
    ASSERT_TRUE(waitUntil(
        [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("VideoWindow") && w->isVisible())
                    return true;
            return false;
        },
        2000));
    window->close(); // the frame's close box
    // The message loop ends when no visible window that may keep it going is left.
    for (const QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->testAttribute(Qt::WA_QuitOnClose)) << w->objectName().toStdString();
}

// Needs no window or device: a plain function joins the label, the number, the fixed sentence, the
// line break and the message.
TEST(PlayErrorText, IsComposedFromItsFivePieces)
{
    EXPECT_EQ(mainwindow::playErrorText(275, QStringLiteral("找不到指定的文件。")),
              QStringLiteral("错误代码: 275 可能是打开的文件类型或格式不符合要求!\r\n找不到指定的文件。"));
}

} // namespace
} // namespace discavo::testing
