// Writes the bench's 10 s media files into a folder: WAV, MIDI, AVI (MPEG-4 part 2 at
// 320×240 with PCM audio), a VCD-like MPEG-1 program stream and MP3.
// Run: bench_files DIR

#include "media_fixtures.h"

#include <QCoreApplication>

#include <gst/gst.h>
#include <sndfile.h>

#include <cstdio>
#include <exception>

namespace {

namespace fixtures = discavo::media::test;

constexpr int kSeconds = 10;

// Fixed descriptions only; the output file is set on the "out" element by property.
struct Recipe {
    const char *name;
    const char *description;
};

const Recipe kRecipes[] = {
    {"clip.avi",
     "videotestsrc name=v pattern=smpte horizontal-speed=4 ! video/x-raw,width=320,height=240,framerate=25/1 ! "
     "avenc_mpeg4 bitrate=600000 ! avimux name=mux ! filesink name=out "
     "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2,format=S16LE ! mux."},
    {"clip.mpg",
     "videotestsrc name=v pattern=smpte horizontal-speed=4 ! video/x-raw,width=352,height=288,framerate=25/1 ! "
     "videoconvert ! mpeg2enc format=1 ! mpegvideoparse ! mpegpsmux name=mux ! filesink name=out "
     "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! "
     "avenc_mp2 bitrate=224000 ! mpegaudioparse ! mux."},
    {"clip.mp3", "audiotestsrc name=a samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! "
                 "lamemp3enc bitrate=192 target=bitrate ! xingmux ! filesink name=out"},
};

// 20 half-second notes at 120 bpm on a piano: 10 s.
QByteArray tenSecondSong()
{
    std::vector<uint8_t> notes{0x00, 0xC0, 0};
    for (int i = 0; i < 2 * kSeconds; ++i) {
        const auto key = uint8_t(48 + i % 24);
        notes.insert(notes.end(), {0x00, 0x90, key, 90, 0x81, 0x70, 0x80, key, 0});
    }
    const QByteArray tempo = fixtures::midiTrack({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    return fixtures::midiFile(1, 240, {tempo, fixtures::midiTrack(notes)});
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    gst_init(&argc, &argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_files DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    try {
        fixtures::writeSndfileWav(dir + "/clip.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                  int64_t{44100} * kSeconds);
        fixtures::writeBytes(dir + "/clip.mid", tenSecondSong());
        for (const Recipe &recipe : kRecipes)
            fixtures::encodeWithPipeline(dir + "/" + recipe.name, recipe.description, kSeconds);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_files: %s\n", error.what());
        return 1;
    }
    return 0;
}
