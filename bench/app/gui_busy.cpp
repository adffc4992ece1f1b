// The longest time the GUI thread is busy, without a break for its event loop, while the real
// window opens a file through "播放文件" or shows the open dialog on a folder with its path
// typed, from just before the command to 5 s after it returned.
// Run, under an X server with the xcb platform:
//   gui_busy open FILE       prints gui_busy_ms: "播放文件" on FILE and 5 s of playing
//   gui_busy dialog FOLDER   prints gui_busy_ms: "选定媒体文件" in FOLDER, its path typed
//   gui_busy qt-dialog FOLDER  the same in a plain non-native QFileDialog, for comparison

#include "app/after_first_paint.h"
#include "app/process_setup.h"
#include "controls/application_shell.h"
#include "controls/open_dialog.h"
#include "mainwindow/t_discavo.h"
#include "media/media_warm_up.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using discavo::controls::ApplicationShell;
using discavo::mainwindow::TDiscavo;
using Clock = std::chrono::steady_clock;

// A timer that comes due every millisecond: the longest gap between two of its ticks, less
// that millisecond, is the longest the GUI thread went without returning to its event loop
// (nested loops of modal dialogs included, since they run the same timers).
class BusyWatch {
public:
    BusyWatch()
    {
        m_ticks.setTimerType(Qt::PreciseTimer);
        m_ticks.setInterval(1);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            m_longest = std::max(m_longest, now - m_last - std::chrono::milliseconds(1));
            m_last = now;
        });
        m_ticks.start();
    }
    void restart()
    {
        m_longest = {};
        m_last = Clock::now();
    }
    double longestMs() const { return std::chrono::duration<double, std::milli>(m_longest).count(); }

private:
    QTimer m_ticks;
    Clock::time_point m_last = Clock::now();
    Clock::duration m_longest{};
};

// Types as a user types: one key press per character, into the focused field.
void type(QLineEdit *field, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &release);
    }
}

void openFile(TDiscavo &window, const QString &file)
{
    window.MciPlayer1->setFileName(file); // as "选定媒体文件" sets it
    window.Control_play->setEnabled(true);
    window.Control_playClick();
}

// Types the folder's path and "/" into the shown dialog's name box, and closes it later.
void typeIntoDialog(QWidget &window, const QString &folder)
{
    QTimer::singleShot(300, &window, [folder] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *field = dialog ? dialog->findChild<QLineEdit *>() : nullptr;
        if (!field)
            return;
        field->setFocus();
        field->selectAll();
        type(field, folder + QLatin1Char('/'));
        QTimer::singleShot(2700, dialog, &QDialog::reject);
    });
}

void showDialog(TDiscavo &window, const QString &folder)
{
    window.FileOpenDialog->setFileName(folder + QStringLiteral("/x"));
    typeIntoDialog(window, folder);
    window.Control_SeleteFileClick(); // runs the dialog's own event loop
}

// What Qt's own dialog costs in the same folder: the yardstick for ours.
void showQtDialog(QWidget &window, const QString &folder)
{
    QFileDialog dialog(&window, QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    typeIntoDialog(window, folder);
    dialog.exec();
}

} // namespace

int main(int argc, char **argv)
{
    discavo::app::limitMallocArenas();
    ApplicationShell application(argc, argv);
    discavo::app::prepareApplication(application);
    TDiscavo mainForm;
    discavo::app::installMainForm(application, mainForm);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    mainForm.show();
    std::unique_ptr<discavo::media::MediaWarmUp> warmUp; // as the program warms them
    discavo::app::afterFirstPaint(mainForm, [&] { warmUp = std::make_unique<discavo::media::MediaWarmUp>(); });
    BusyWatch watch;
    // After the window has settled, so its own start is not counted.
    QTimer::singleShot(1000, &mainForm, [&] {
        watch.restart();
        if (mode == u"open")
            openFile(mainForm, path);
        else if (mode == u"qt-dialog")
            showQtDialog(mainForm, path);
        else
            showDialog(mainForm, path);
        QTimer::singleShot(5000, &mainForm, [&] {
            std::printf("gui_busy_ms %.1f\n", watch.longestMs());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    return ApplicationShell::exec();
}
