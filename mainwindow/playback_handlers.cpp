// "选定媒体文件" and "播放文件": choosing a file and starting it.

#include "mainwindow/t_discavo.h"

#include "controls/application_shell.h"
#include "controls/bound_tool_button.h"
#include "controls/gauge.h"
#include "controls/message_dialog.h"
#include "controls/open_dialog.h"
#include "mainwindow/command_pairs.h"
#include "mainwindow/length_display.h"
#include "mainwindow/unit_state.h"
#include "media/file_names/readable_names.h"
#include "media/file_names/shown_names.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace discavo::mainwindow {

namespace {

const QString kMediaFilter = QStringLiteral(
    "音频文件(*.WAV,*.MID,*.RMI,*.CDA,*.MP3)|*.WAV;*.MID;*.RMI;*.CDA|视频文件(*.AVI,*.DAT)|*.AVI;*.DAT|所有文件(*.*)|*.*");

QString fileNamePart(const QString &path) { return QFileInfo(path).fileName(); }

// Left and Top of the whole desktop, then the primary screen's width and height in
// Right and Bottom, which the media control reads as the image's size.
QRect videoDisplayRect()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return {};
    const QRect desktop = primary->virtualGeometry();
    const QSize screen = primary->size();
    return QRect(QPoint(desktop.left(), desktop.top()), QPoint(screen.width(), screen.height()));
}

// The files of a folder whose names are not UTF-8 (Qt's listing leaves them out), for the
// open dialog to offer under their readable names and hand back by their own. Runs on the
// dialog's worker thread.
QList<controls::UnlistedFile> unlistedMediaFiles(const QString &folder)
{
    QList<controls::UnlistedFile> files;
    for (const media::UnlistedFile &file : media::unlistedFiles(folder))
        files.append({file.shownName, file.fileName});
    return files;
}

} // namespace

QString playErrorText(int32_t errorNumber, const QString &errorMessage)
{
    return QStringLiteral("错误代码: ") + QString::number(errorNumber)
           + QStringLiteral(" 可能是打开的文件类型或格式不符合要求!") + QStringLiteral("\r\n") + errorMessage;
}

void TDiscavo::Control_SeleteFileClick()
{
    FileOpenDialog->setFilter(kMediaFilter);
    FileOpenDialog->setUnlistedFileLister(unlistedMediaFiles);
    if (!FileOpenDialog->execute(this))
        return;
    selectMediaFile(FileOpenDialog->chosenFile()); // a skipped name comes with its bytes: no listing
}

void TDiscavo::selectMediaFile(const QString &path)
{
    // The path as the dialog shows it or as it came (a drop, the command line, MPRIS: every
    // byte kept); the media control gets the file's own name, the user its readable text.
    const QString file = media::fileNameForShownPath(path);
    FileOpenDialog->setFileName(media::readableFileName(file));
    setWindowTitle(QStringLiteral("已打开文件:") + fileNamePart(FileOpenDialog->fileName()));
    MciPlayer1->setFileName(file);
    setPairEnabled(Control_play, ToolButton_play, true);
}

void TDiscavo::Control_playClick()
{
    unitState.PlayActive = 0;
    try {
        MciPlayer1->open();
        MciPlayer1->setPosition(0);
        MciPlayer1->setDisplayRect(videoDisplayRect());
        MciPlayer1->setTimeFormat(media::TMPTimeFormats::tfMilliseconds);
        Gauge1->setProgress(0);
        showLength();
        const QString playing = QStringLiteral("正在播放文件:") + fileNamePart(FileOpenDialog->fileName())
                                + QStringLiteral("...");
        controls::ApplicationShell::instance()->setTitle(playing);
        setWindowTitle(playing);
        unitState.PlayActive = 1;
        MciPlayer1->play();
        setTransportEnabled(true);
    } catch (...) {
        controls::showErrorMessage(this, QStringLiteral("错误"),
                                   playErrorText(MciPlayer1->error(), MciPlayer1->errorMessage()));
    }
}

void TDiscavo::showLength()
{
    const int32_t lengthMs = MciPlayer1->length();
    const LengthTexts length = lengthTexts(lengthMs);
    Label2->setText(length.hours);
    Label4->setText(length.minutes);
    Label6->setText(length.seconds);
    Gauge1->setMaxValue(lengthMs);
    MciPlayer1->setEndPos(lengthMs);
}

// An estimated length stands until the device has counted the medium: the exact one then
// replaces it everywhere the play command put it.
void TDiscavo::followLength()
{
    const media::PlayerState &player = MciPlayer1->state();
    if (unitState.PlayActive == 1 && player.isOpen() && player.lengthMs() != Gauge1->maxValue())
        showLength();
}

} // namespace discavo::mainwindow
