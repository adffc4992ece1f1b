// The cost of a file's tags per open. The read (TagLib, uchardet, the cover written once) runs
// on a worker thread; the GUI thread only hands it over and, when it is done, builds the
// Metadata map. "Before" is the map the media controls built without tags.

#include "desktop/mpris_snapshot.h"
#include "desktop/track_description.h"
#include "tests/desktop/tagged_files.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>

namespace {

using namespace discavo;

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A tagged MP3 (ID3v2.3 in UTF-16 with a 300x300 cover) and a GBK ID3v1 one.
QString file(int which)
{
    QString path = folder().filePath(which == 0 ? QStringLiteral("cover.mp3") : QStringLiteral("v1.mp3"));
    if (!QFileInfo::exists(path)) {
        if (which == 0)
            testing::writeMp3(path,
                              testing::id3v2Tag(3, {testing::utf16Frame("TIT2", QStringLiteral("月亮代表我的心")),
                                                    testing::utf16Frame("TPE1", QStringLiteral("邓丽君")),
                                                    testing::coverFrame(testing::pngPicture(QSize(300, 300)))}),
                              {});
        else
            testing::writeMp3(path, {},
                              testing::id3v1Tag(testing::legacyBytes(QStringLiteral("但愿人长久"), "GB18030"),
                                                testing::legacyBytes(QStringLiteral("王菲"), "GB18030"), {}, 1));
    }
    return path;
}

QString cache() { return folder().filePath(QStringLiteral("cache")); }

// Worker thread: the whole read, cover included (written once, found by its name after).
void BM_DescribeTrack_Worker(benchmark::State &state)
{
    const QString path = file(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(desktop::describeTrack(path, "en_US.UTF-8", cache()));
}

// GUI thread: handing the read to the pool, as the media controls do at each open.
void BM_HandOver_Gui(benchmark::State &state)
{
    const QString path = file(int(state.range(0)));
    QFutureWatcher<desktop::TrackDescription> watcher;
    for (auto _ : state) {
        watcher.setFuture(QtConcurrent::run(desktop::describeTrack, path, QByteArray("en_US.UTF-8"), cache()));
        state.PauseTiming();
        watcher.waitForFinished();
        state.ResumeTiming();
    }
}

// GUI thread: the Metadata map with the tags (after) and without them (before).
void BM_MetadataMap_Gui(benchmark::State &state)
{
    desktop::MprisSnapshot snapshot;
    snapshot.file = file(int(state.range(0)) % 2);
    snapshot.lengthUs = 2000000;
    if (state.range(0) < 2)
        snapshot.description = desktop::describeTrack(snapshot.file, "en_US.UTF-8", cache());
    for (auto _ : state)
        benchmark::DoNotOptimize(desktop::metadataMap(snapshot, QStringLiteral("/io/github/discavo/Discavo/Track/1")));
}

} // namespace

BENCHMARK(BM_DescribeTrack_Worker)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandOver_Gui)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
// 0, 1: with the tags of each file; 2, 3: the same files without tags (the map before).
BENCHMARK(BM_MetadataMap_Gui)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
