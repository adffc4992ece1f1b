// 500 cycles of select, play, jump back, pause, resume, jump to the end, stop and the
// monitor's return to Ready, through the real window, across every format. Reports resident
// memory after warm-up and at the end, and the longest GUI-thread stall: inside a handler
// (each handler call blocks the thread) or between them (a heartbeat timer's longest gap),
// with the opens of valid files ("play") counted apart.
// Run: soak_bench [--benchmark_counters_tabular=true]; DISCAVO_SOAK_CYCLES overrides 500.

#include "app/process_setup.h"
#include "bad_input/gui_heartbeat.h"
#include "cdaudio/cd_image.h"
#include "cdaudio/cda_stub_bytes.h"
#include "controls/application_shell.h"
#include "controls/open_dialog.h"
#include "mainwindow/t_discavo.h"
#include "mainwindow/unit_state.h"
#include "mainwindow/version_texts.h"
#include "media/mci/device_environment.h"
#include "media/media_fixtures.h"
#include "support/modal_helpers.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

using namespace discavo;
using discavo::testing::GuiHeartbeat;

constexpr int kWarmUpCycles = 50;

int soakCycles()
{
    bool ok = false;
    const int cycles = qEnvironmentVariableIntValue("DISCAVO_SOAK_CYCLES", &ok);
    return ok && cycles > kWarmUpCycles ? cycles : 500;
}

double residentMb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Stalls {
    int64_t openMs = 0;  // "play": the open of a valid file, allowed to take its time
    int64_t otherMs = 0; // every other handler and the gaps between them
};

class Soak {
public:
    Soak()
    {
        mainwindow::unitState = {};
        // Track stubs name tracks of a disc image standing in for the drive.
        auto environment = std::make_shared<mci::DeviceEnvironment>();
        environment->cdDrive = mci::cdtest::writeCdImage(folder_.path(), QStringLiteral("disc"), {{true, 150, 440}})
                                   .toStdString();
        window_ = std::make_unique<mainwindow::TDiscavo>(environment);
        app::installMainForm(*controls::ApplicationShell::instance(), *window_);
        window_->show();
        const QString stub = folder_.filePath(QStringLiteral("Track01.cda"));
        mci::cdtest::writeFile(stub, mci::cdtest::cdaStubBytes(mci::cdtest::cdaStubForTrack(1)));
        const media::test::Library &l = media::test::library();
        files_ = {l.wavPcm16, l.midType1, l.rmi, stub, l.avi, l.dat, l.mp3, l.mpg, l.ogg};
    }
    ~Soak()
    {
        mainwindow::Discavo = nullptr;
        window_.reset();
    }

    void cycle(int n, Stalls &stalls)
    {
        select(files_[size_t(n) % files_.size()]);
        stalls.openMs = std::max(stalls.openMs, timed(window_->Control_play));
        settle(150, stalls);
        for (QAction *step : {window_->Control_back, window_->Control_pause, window_->Control_resume,
                              window_->Control_next, window_->Control_stop}) {
            stalls.otherMs = std::max(stalls.otherMs, timed(step));
            settle(40, stalls);
        }
        testing::waitUntil([&] { return window_->windowTitle() == mainwindow::kApplicationTitle; }, 2000);
        stalls.otherMs = std::max(stalls.otherMs, heartbeat_.longestGapMs());
    }

private:
    void select(const QString &file)
    {
        auto answer = QObject::connect(window_->FileOpenDialog, &controls::OpenDialog::dialogShown, [file](QWidget *d) {
            qobject_cast<QFileDialog *>(d)->selectFile(file);
            static_cast<QDialog *>(d)->accept();
        });
        window_->Control_SeleteFile->trigger();
        QObject::disconnect(answer);
    }

    // Runs a handler; returns how long it held the GUI thread.
    int64_t timed(QAction *item)
    {
        QElapsedTimer clock;
        clock.start();
        item->trigger();
        const int64_t held = clock.elapsed();
        heartbeat_.reset();
        return held;
    }

    void settle(int ms, Stalls &stalls)
    {
        heartbeat_.reset();
        testing::waitUntil([] { return false; }, ms);
        stalls.otherMs = std::max(stalls.otherMs, heartbeat_.longestGapMs());
    }

    QTemporaryDir folder_;
    std::unique_ptr<mainwindow::TDiscavo> window_;
    std::vector<QString> files_;
    GuiHeartbeat heartbeat_;
};

void WindowSoak(benchmark::State &state)
{
    const int cycles = soakCycles();
    for (auto _ : state) {
        Soak soak;
        Stalls warmUp, steady;
        for (int n = 0; n < kWarmUpCycles; ++n)
            soak.cycle(n, warmUp);
        const double before = residentMb();
        for (int n = kWarmUpCycles; n < cycles; ++n)
            soak.cycle(n, steady);
        const double after = residentMb();
        state.counters["cycles"] = cycles;
        state.counters["rss_after_warmup_mb"] = before;
        state.counters["rss_end_mb"] = after;
        state.counters["rss_growth_mb"] = after - before;
        state.counters["max_stall_ms"] = double(steady.otherMs);
        state.counters["max_open_ms"] = double(std::max(warmUp.openMs, steady.openMs));
    }
}
BENCHMARK(WindowSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    discavo::app::limitMallocArenas(); // the program's own set-up, arena cap included
    discavo::controls::ApplicationShell app(argc, argv);
    discavo::app::prepareApplication(app);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
