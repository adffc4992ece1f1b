// Open-to-playing latency, the cost of a ±10 s seek, and CPU seconds to play 10 s, for our
// device layer and for a bare playbin driven the same way, on the same 30 s files.
// Run: media_bench (QT_QPA_PLATFORM=offscreen is set when missing).

#include "media/media_control.h"
#include "media/mci/device.h"
#include "media/mci/devices/device_factory.h"
#include "media_fixtures.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <gst/gst.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

namespace {

using namespace discavo;
using std::chrono::milliseconds;

// The paths point into dir, which deletes its contents when destroyed, so they are good only while
// this object lives.
struct Files {
    QTemporaryDir dir;
    QString wav, mid, avi, mpg, mp3, ogg;
};

// Each note is held for the delta 0x81 0x70, a variable-length number: 1 * 128 + 112 = 240 ticks.
// With 240 ticks to a quarter note and the tempo 0x07A120 = 500,000 microseconds a quarter, that
// is 0.5 s. Pitches cycle through 48 to 71.
QByteArray longMidi()
{
    std::vector<uint8_t> notes{0x00, 0xC0, 0};
    for (int i = 0; i < 60; ++i) // 60 half-second notes at 120 bpm: 30 s
        notes.insert(notes.end(), {0x00, 0x90, uint8_t(48 + i % 24), 90, 0x81, 0x70, 0x80, uint8_t(48 + i % 24), 0});
    const QByteArray tempo = media::test::midiTrack({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    return media::test::midiFile(1, 240, {tempo, media::test::midiTrack(notes)});
}

// The first call writes all six files, which is slow; later calls return the same object, kept
// until the process exits.
Files &files()
{
    static Files f = [] {
        Files made;
        const QString d = made.dir.path();
        made.wav = d + "/long.wav";
        media::test::writeSndfileWav(made.wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, int64_t{44100} * 30);
        made.mid = d + "/long.mid";
        media::test::writeBytes(made.mid, longMidi());
        // The pairs hold pointers to the members of made, so the loop stores each path in the
        // struct as well as encoding the file.
        for (auto [path, kind] : {std::pair{&made.avi, "avi"}, std::pair{&made.mpg, "mpg"}, std::pair{&made.mp3, "mp3"},
                                  std::pair{&made.ogg, "ogg"}}) {
            *path = d + "/long." + kind;
            media::test::writeEncoded(*path, QString::fromLatin1(kind), 30);
        }
        return made;
    }();
    return f;
}

// The index is the benchmark's argument and is not checked: it must be 0 to 5. The order here must
// match kNames, or results would carry the wrong label.
const QString &fileFor(int index)
{
    Files &f = files();
    const QString *all[] = {&f.wav, &f.mid, &f.avi, &f.mpg, &f.mp3, &f.ogg};
    return *all[index];
}

const char *const kNames[] = {"wav", "mid", "avi", "mpg", "mp3", "ogg"};

auto env() { return std::make_shared<const mci::DeviceEnvironment>(); }

// A bare playbin with an appsink-free, fakesink video output (we draw frames ourselves; the
// comparison keeps decode and audio output alike).
struct Playbin {
    // Owned by this object; the destructor drops the only reference held here.
    GstElement *pipeline = nullptr;
    explicit Playbin(const QString &path)
    {
        pipeline = gst_element_factory_make("playbin", nullptr);
        gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
        GstElement *video = gst_element_factory_make("fakesink", nullptr);
        // A fakesink does not follow the clock by default. Without sync it would swallow frames as
        // fast as they are decoded, and the CPU figures would no longer describe playback at
        // normal speed.
        g_object_set(video, "sync", TRUE, nullptr);
        // The bin takes over the new sink's floating reference, so video is never unreferenced
        // here; the URI string is copied and can be freed.
        g_object_set(pipeline, "uri", uri, "video-sink", video, nullptr);
        g_free(uri);
    }
    ~Playbin()
    {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
    void playAndWait()
    {
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
        // Setting PLAYING may return before the pipeline gets there, as it must first open and
        // preroll the file; this blocks until it has, for 10 s at most.
        gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND);
    }
    void seek(int64_t ms)
    {
        // FLUSH discards data already queued so that the jump takes effect at once; ACCURATE asks
        // for the exact position rather than a nearby keyframe, which costs extra decoding.
        gst_element_seek_simple(pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                ms * GST_MSECOND);
        // A flushing seek makes the sinks preroll again, so waiting for the state to settle puts
        // that work inside the measured time.
        gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND);
    }
};

// User plus system time of the whole process, all threads included, so decoding on GStreamer's
// streaming threads is counted. Only differences between two calls are meaningful.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_OpenToPlaying_Ours(benchmark::State &state)
{
    const QString path = fileFor(int(state.range(0)));
    for (auto _ : state) {
        auto device = mci::openDevice(path, env());
        device->play(std::nullopt, std::nullopt);
        // Closing the device is kept out of the time, which covers opening and starting only.
        state.PauseTiming();
        device.reset();
        state.ResumeTiming();
    }
    state.SetLabel(kNames[state.range(0)]);
}

// What the play command does with the media control: open, go to 0, count in milliseconds,
// end at the length, play.
void BM_OpenToPlaying_Control(benchmark::State &state)
{
    const QString path = fileFor(int(state.range(0)));
    for (auto _ : state) {
        media::MediaControl control;
        control.setFileName(path);
        control.open();
        control.setPosition(0);
        control.setTimeFormat(media::TMPTimeFormats::tfMilliseconds);
        control.setEndPos(control.length());
        control.play();
        state.PauseTiming();
        control.close();
        state.ResumeTiming();
    }
    state.SetLabel(kNames[state.range(0)]);
}

// Construction is timed along with the wait, to match the device benchmark, where opening is part
// of the measurement.
void BM_OpenToPlaying_Playbin(benchmark::State &state)
{
    const QString path = fileFor(int(state.range(0)));
    for (auto _ : state) {
        auto bin = std::make_unique<Playbin>(path);
        bin->playAndWait();
        state.PauseTiming();
        bin.reset();
        state.ResumeTiming();
    }
    state.SetLabel(kNames[state.range(0)]);
}

void BM_Seek10s_Ours(benchmark::State &state)
{
    auto device = mci::openDevice(fileFor(int(state.range(0))), env());
    // Starting at 10 s lets the loop swing between 20 s and 10 s, both well inside the 30 s files,
    // so no jump runs into the end.
    device->play(milliseconds(10000), std::nullopt);
    bool forward = true;
    for (auto _ : state) {
        device->seek(milliseconds(forward ? 20000 : 10000));
        device->play(std::nullopt, std::nullopt); // as the jump commands do: seek, then resume
        forward = !forward;
    }
    state.SetLabel(kNames[state.range(0)]);
}

void BM_Seek10s_Playbin(benchmark::State &state)
{
    Playbin bin(fileFor(int(state.range(0))));
    bin.playAndWait();
    bool forward = true;
    for (auto _ : state) {
        // No second play call is needed here: the pipeline's target state stays PLAYING across a
        // flushing seek.
        bin.seek(forward ? 20000 : 10000);
        forward = !forward;
    }
    state.SetLabel(kNames[state.range(0)]);
}

// The result is the cpu_s counter; the reported time is mostly the 10 s sleep. The baseline is
// read after the open, so the figure covers starting and playing.
void BM_CpuFor10sPlay_Ours(benchmark::State &state)
{
    for (auto _ : state) {
        auto device = mci::openDevice(fileFor(int(state.range(0))), env());
        const double before = cpuSeconds();
        device->play(std::nullopt, std::nullopt);
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["cpu_s"] = cpuSeconds() - before;
    }
    state.SetLabel(kNames[state.range(0)]);
}

void BM_CpuFor10sPlay_Playbin(benchmark::State &state)
{
    for (auto _ : state) {
        Playbin bin(fileFor(int(state.range(0))));
        // Construction only sets properties; the file is opened on the way to PLAYING, so that
        // work falls after this baseline.
        const double before = cpuSeconds();
        bin.playAndWait();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        state.counters["cpu_s"] = cpuSeconds() - before;
    }
    state.SetLabel(kNames[state.range(0)]);
}

// DenseRange(0, 5) runs each benchmark once per file index. Fixed iteration counts keep the
// library from repeating these slow runs until its own minimum time is met.
BENCHMARK(BM_OpenToPlaying_Ours)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenToPlaying_Control)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenToPlaying_Playbin)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Seek10s_Ours)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Seek10s_Playbin)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CpuFor10sPlay_Ours)->DenseRange(0, 5)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_CpuFor10sPlay_Playbin)->DenseRange(0, 5)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while being constructed. A
    // value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gst_init(&argc, &argv);
    benchmark::Initialize(&argc, argv);
    files(); // made before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
