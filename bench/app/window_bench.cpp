// In-process costs of the main window: one 300 ms monitor tick (nothing open, and while a
// WAV plays) and one full synchronous repaint of the window and all its children.
// Run under an X server (xcb) or with QT_QPA_PLATFORM=offscreen: window_bench DIR
// where DIR holds the bench's clip.wav.

#include "controls/application_shell.h"
#include "controls/font_faces.h"
#include "mainwindow/t_discavo.h"
#include "mainwindow/unit_state.h"
#include "mainwindow/version_texts.h"

#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using discavo::controls::ApplicationShell;
using discavo::mainwindow::TDiscavo;

QString clipFolder;

void settle()
{
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

std::unique_ptr<TDiscavo> shownWindow()
{
    discavo::mainwindow::unitState = {};
    auto window = std::make_unique<TDiscavo>();
    window->Timer1->stop(); // the benchmark is the only one ticking
    discavo::mainwindow::Discavo = window.get();
    ApplicationShell::instance()->setMainForm(window.get());
    window->show();
    settle();
    return window;
}

void BM_Timer1Timer_Idle(benchmark::State &state)
{
    auto window = shownWindow();
    for (auto _ : state)
        window->Timer1Timer();
}

void BM_Timer1Timer_Playing(benchmark::State &state)
{
    auto window = shownWindow();
    window->MciPlayer1->setFileName(clipFolder + "/clip.wav");
    window->MciPlayer1->open();
    window->MciPlayer1->play();
    discavo::mainwindow::unitState.PlayActive = 1;
    for (auto _ : state)
        window->Timer1Timer();
    window->MciPlayer1->close();
}

void BM_FullRepaint(benchmark::State &state)
{
    auto window = shownWindow();
    for (auto _ : state)
        window->repaint();
}

BENCHMARK(BM_Timer1Timer_Idle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Timer1Timer_Playing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    ApplicationShell application(argc, argv);
    discavo::controls::installFontSubstitutions();
    application.setTitle(discavo::mainwindow::kApplicationTitle);
    benchmark::Initialize(&argc, argv);
    clipFolder = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
