// The real program, built as its entry builds it, driven through its real handlers for
// process-level measurements (the program itself takes no command line).
// Run, under an X server with the xcb platform:
//   discavo_harness first-paint          prints first_paint_ns (CLOCK_MONOTONIC)
//   discavo_harness idle SECONDS         prints idle_cpu_percent per 10 s slice
//   discavo_harness play FILE            the file set, then "播放文件"; exits at the end
//   discavo_harness play-natural FILE    the media control alone, image at natural size
//   discavo_harness session FILE         a user's whole session: the open dialog answered with
//                                        the file, "播放文件" full screen to the end, "退出"
//   (these print frames_painted: the frames the video window showed, for a cost per frame shown)
//   discavo_harness clicks FILE N        prints click_ms for N timed Control_playClick
//   discavo_harness playbin FILE N       prints playbin_ms for N bare playbin opens

#include "first_paint_probe.h"
#include "idle_slices.h"
#include "playbin_opens.h"

#include "app/process_setup.h"
#include "controls/application_shell.h"
#include "mainwindow/t_discavo.h"
#include "media/mci/engine/video_window.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using discavo::controls::ApplicationShell;
using discavo::mainwindow::TDiscavo;

// Sets the file as "选定媒体文件" does once its dialog is answered; the dialog itself is
// left out, since the peers are handed the file on their command line.
void select(TDiscavo &window, const QString &file)
{
    window.MciPlayer1->setFileName(file);
    window.Control_play->setEnabled(true);
}

// Checked right after each monitor tick rather than by a timer of its own, so the
// measurement adds no wake-ups to the program's own.
void quitWhenClosed(TDiscavo &window)
{
    QObject::connect(window.Timer1, &QTimer::timeout, &window, [&window] {
        if (!window.MciPlayer1->isOpen())
            QCoreApplication::quit();
    });
}

// The frames the device's video window showed (painted itself, or drawn by the X sink on
// its surface), read as the window goes with its device.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            if (auto *window = qobject_cast<discavo::mci::VideoWindow *>(watched))
                count += long(window->framesShown());
        return false;
    }
    long count = 0;
};

void playThroughHandlers(TDiscavo &window, const QString &file)
{
    select(window, file);
    window.Control_playClick();
    quitWhenClosed(window);
}

// The session as a user runs it. The dialog is answered as a user would: once it is up,
// the name is typed and Open pressed.
void runSession(TDiscavo &window, const QString &file)
{
    auto *answer = new QTimer(&window);
    QObject::connect(answer, &QTimer::timeout, &window, [answer, file] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            auto *name = dialog->findChild<QLineEdit *>();
            if (!name)
                return;
            answer->stop();
            name->setText(file);
            static_cast<QDialog *>(dialog)->accept(); // as the Open button does
        }
    });
    answer->start(100);
    window.Control_SeleteFileClick(); // runs the dialog's own event loop
    window.Control_playClick();
    QObject::connect(window.Timer1, &QTimer::timeout, &window, [&window] {
        if (!window.MciPlayer1->isOpen())
            window.Control_exitClick();
    });
}

void playAtNaturalSize(TDiscavo &window, const QString &file)
{
    window.MciPlayer1->setFileName(file);
    window.MciPlayer1->open();
    window.MciPlayer1->play();
    quitWhenClosed(window); // the monitor closes the device once it stops playing
}

void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void timeClicks(TDiscavo &window, const QString &file, int count)
{
    for (int i = 0; i < count; ++i) {
        select(window, file);
        const auto start = std::chrono::steady_clock::now();
        window.Control_playClick();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        std::printf("click_ms %.3f\n", took.count());
        std::fflush(stdout);
        runEvents(400); // playing, with the monitor ticking
        window.MciPlayer1->close();
        runEvents(100);
    }
}

} // namespace

int main(int argc, char **argv)
{
    discavo::app::limitMallocArenas();
    ApplicationShell application(argc, argv);
    discavo::app::prepareApplication(application);

    TDiscavo mainForm;
    discavo::app::installMainForm(application, mainForm);

    const QString mode = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString file = argc >= 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    const int count = argc >= 4 ? std::atoi(argv[3]) : 1;
    PaintCounter paints;
    const bool playing = mode == u"play" || mode == u"play-natural" || mode == u"session";
    if (playing)
        application.installEventFilter(&paints);
    new FirstPaintProbe(&mainForm, [&] {
        if (mode == u"first-paint") {
            std::printf("first_paint_ns %lld\n", monotonicNs());
            std::fflush(stdout);
            QCoreApplication::quit();
        } else if (mode == u"idle") {
            measureIdleSlices(&mainForm, file.toInt(), 10);
        } else if (mode == u"play") {
            playThroughHandlers(mainForm, file);
        } else if (mode == u"session") {
            runSession(mainForm, file);
        } else if (mode == u"play-natural") {
            playAtNaturalSize(mainForm, file);
        } else if (mode == u"clicks") {
            timeClicks(mainForm, file, count);
            QCoreApplication::quit();
        } else if (mode == u"playbin") {
            timePlaybinOpens(file, count);
            QCoreApplication::quit();
        } else {
            std::fprintf(stderr, "discavo_harness: unknown mode\n");
            QCoreApplication::exit(2);
        }
    });
    mainForm.show();
    const int status = ApplicationShell::exec();
    if (playing)
        std::printf("frames_painted %ld\n", paints.count);
    return status;
}
