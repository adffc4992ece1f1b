// Time from the play press to the error, for every damaged file of the bad-file corpus:
// ours (the media control's open, which the play command runs first) beside gst-play-1.0
// on the same file (a whole process, from start to exit; it exits after the file's error
// or, for a file it can play, after playing it). A run that gets no answer within
// kPeerLimit is stopped and reported as such.
// Run: time_to_error_bench [--benchmark_filter=...] (needs gst-play-1.0: bench/install-peers.sh)

#include "corpus_files.h"
#include "media/media_control.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <chrono>

namespace {

using namespace discavo;

constexpr int kPeerLimitMs = 10000;
constexpr int kRuns = 5;

struct Corpus {
    QTemporaryDir dir;
    std::vector<std::pair<std::string, QString>> files; // name, path
};

// Every damaged file except the CD track stubs, which need a drive (and gst-play cannot
// open them).
Corpus &corpus()
{
    static Corpus c = [] {
        Corpus made;
        for (const bad_input::CorpusFormat &format : bad_input::corpusFormats()) {
            if (!format.valid)
                continue;
            const QByteArray valid = media::test::readBytes(media::test::library().*format.valid);
            const QByteArray other = media::test::readBytes(media::test::library().*format.other);
            for (const bad_input::CorpusFile &file : bad_input::damagedFiles(format, valid, other)) {
                const QString path = made.dir.filePath(QString::fromStdString(file.name));
                media::test::writeBytes(path, file.bytes);
                made.files.emplace_back(file.name, path);
            }
        }
        return made;
    }();
    return c;
}

void BM_Ours(benchmark::State &state, const QString &path)
{
    int32_t error = 0;
    for (auto _ : state) {
        media::MediaControl control;
        control.setFileName(path);
        QElapsedTimer timer;
        timer.start();
        try {
            control.open();
        } catch (const media::EMCIDeviceError &) {
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        error = control.error();
    }
    state.SetLabel(error ? "error " + std::to_string(error) : "opens (plays)");
}

void BM_GstPlay(benchmark::State &state, const QString &path)
{
    std::string outcome;
    for (auto _ : state) {
        QProcess peer;
        peer.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        peer.start(QStringLiteral("gst-play-1.0"),
                   {QStringLiteral("--no-interactive"), QStringLiteral("--audiosink=fakesink"),
                    QStringLiteral("--videosink=fakesink"), path});
        const bool ended = peer.waitForFinished(kPeerLimitMs);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!ended) {
            peer.kill();
            peer.waitForFinished();
            outcome = "no answer in 10 s";
        } else {
            outcome = peer.readAll().contains("ERROR") ? "error" : "played to the end";
        }
    }
    state.SetLabel(outcome);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gst_init(&argc, &argv);
    benchmark::Initialize(&argc, argv);
    for (const auto &[name, path] : corpus().files) {
        benchmark::RegisterBenchmark(("TimeToError/ours/" + name).c_str(), BM_Ours, path)
            ->UseManualTime()
            ->Iterations(kRuns)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("TimeToError/gst-play-1.0/" + name).c_str(), BM_GstPlay, path)
            ->UseManualTime()
            ->Iterations(kRuns)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
