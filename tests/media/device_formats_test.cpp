/*
 * Opens fixture media through mci::openDevice and checks what the device then reports: its type,
 * length, position, mode and fault. One table of formats drives two parameterised tests, while the
 * other tests take a single rule each, such as the type chosen for a name, a file renamed under
 * the open, a missing decoder, the open's time limit or damaged data. Playback runs in real time,
 * so the tests that play to an end poll with waitUntil before they read the final position. The
 * last test calls a device from a second thread and expects the process to die.
 */
#include "media/mci/device.h"
#include "media/mci/devices/device_factory.h"
#include "media/mci/error_table.h"
#include "media/mci/media_file.h"
#include "media_fixtures.h"
#include "media_test_support.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace discavo::media::test {
namespace {

using std::chrono::milliseconds;

// One row of the format table. The file is a pointer to a member of Library, so the table can be
// built without a library; the test bodies resolve it with library().*f.file.
struct Format {
    const char *name;
    QString Library::*file;
    const char *deviceType;
    int64_t expectedMs;  // from the frames the fixture wrote
    int64_t toleranceMs; // encoders pad compressed streams to whole blocks
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages; without it a struct like this is shown as raw bytes.
void PrintTo(const Format &format, std::ostream *out) { *out << format.name; }

class Formats : public ::testing::TestWithParam<Format> {};

TEST_P(Formats, LengthIsExactAndSeeksLandWhereAsked)
{
    const Format &f = GetParam();
    const QString path = library().*f.file;
    auto device = mci::openDevice(path, testEnvironment());
    EXPECT_EQ(device->deviceType(), f.deviceType);
    EXPECT_EQ(device->mode(), mci::Mode::Stopped);
    // A tolerance of 0 demands the exact millisecond, while the mpeg1 row's 80 accepts 1920 to
    // 2080.
    EXPECT_NEAR(device->length().count(), f.expectedMs, f.toleranceMs);
    // 777 ms lies inside even the shortest clips of the table, which last 1000 ms. Seeking a
    // stopped device must move it without starting it.
    device->seek(milliseconds(777));
    EXPECT_EQ(device->position(), milliseconds(777));
    EXPECT_EQ(device->mode(), mci::Mode::Stopped);
    device->play(std::nullopt, std::nullopt);
    EXPECT_EQ(device->mode(), mci::Mode::Playing);
    // Only a lower bound can be checked, because the clip moves on between the two calls; 7 ms
    // below the 777 asked for are allowed.
    EXPECT_GE(device->position(), milliseconds(770));
    device->stop();
    EXPECT_EQ(device->mode(), mci::Mode::Stopped);
}

// The last 300 ms play and the device stops by itself at its length: every encoding is
// decoded to its end, not only started.
TEST_P(Formats, PlaysToItsEnd)
{
    const Format &f = GetParam();
    auto device = mci::openDevice(library().*f.file, testEnvironment());
    const milliseconds length = device->length();
    // The start comes from the device's own length, not from the table, so padding in a compressed
    // stream cannot shift it: a length of 1500 starts at 1200.
    device->play(length - milliseconds(300), std::nullopt);
    EXPECT_TRUE(waitUntil([&] { return device->mode() == mci::Mode::Stopped; })) << "still playing";
    // The streamed part is evaluated only when the check fails, so the fault is not dereferenced
    // when there is none.
    EXPECT_FALSE(device->fault()) << device->fault()->code;
    EXPECT_EQ(device->position(), length);
}

// Each row runs through both TEST_P bodies. The lambda makes the row's name the last part of the
// test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, Formats,
                         ::testing::Values(Format{"pcm16", &Library::wavPcm16, "waveaudio", 1500, 0},
                                           Format{"pcm8", &Library::wavPcm8, "waveaudio", 1111, 0},
                                           Format{"pcm24", &Library::wavPcm24, "waveaudio", 1500, 0},
                                           Format{"pcm32", &Library::wavPcm32, "waveaudio", 1250, 0},
                                           Format{"ima_adpcm", &Library::wavIma, "waveaudio", 1035, 50},
                                           Format{"ms_adpcm", &Library::wavMs, "waveaudio", 1015, 50},
                                           // Regression: cannot seek in libsndfile, and stopped playing.
                                           Format{"gsm610", &Library::wavGsm, "waveaudio", 2000, 0},
                                           Format{"float", &Library::wavFloat, "waveaudio", 1000, 0},
                                           Format{"ulaw", &Library::wavUlaw, "waveaudio", 1000, 0},
                                           Format{"alaw", &Library::wavAlaw, "waveaudio", 1000, 0},
                                           Format{"extensible24", &Library::wavExtensible24, "waveaudio", 1000, 0},
                                           // Regression: an odd-sized 8-bit data chunk used to play as silence.
                                           Format{"odd_chunk", &Library::wavOddChunk, "waveaudio", 1000, 0},
                                           Format{"g722_falls_back_to_gstreamer", &Library::g722Wav, "waveaudio", 2000,
                                                  0},
                                           Format{"midi_type0", &Library::midType0, "sequencer", 2400, 0},
                                           // Regression: tempo changes outside the notes' track used to be mistimed.
                                           Format{"midi_type1_tempo", &Library::midType1, "sequencer", 3000, 0},
                                           Format{"rmi_list_first", &Library::rmi, "sequencer", 2400, 0},
                                           Format{"avi", &Library::avi, "avivideo", 2000, 0},
                                           Format{"mpeg1", &Library::mpg, "mpegvideo", 2000, 80},
                                           Format{"vcd_dat", &Library::dat, "mpegvideo", 2000, 80},
                                           Format{"mp3", &Library::mp3, "mpegvideo", 2000, 80},
                                           Format{"ogg", &Library::ogg, "general", 2000, 5},
                                           // The FLAC image a cue sheet names, through the general device.
                                           Format{"cue_sheet", &Library::cue, "general", 3000, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Only the spelling of the name counts here. A .CUE name maps to "cuesheet", although opening the
// cue_sheet fixture above yields a device of type "general".
TEST(DeviceFactory, DeviceTypeFollowsTheExtensionIgnoringCase)
{
    const std::vector<std::pair<const char *, const char *>> cases{
        {"a.WAV", "waveaudio"}, {"a.Mid", "sequencer"}, {"a.rmi", "sequencer"},     {"a.CDA", "cdaudio"},
        {"a.avi", "avivideo"},  {"a.DAT", "mpegvideo"}, {"a.mpeg", "mpegvideo"},    {"a.mp3", "mpegvideo"},
        {"a.m1v", "mpegvideo"}, {"a.ogg", "general"},   {"noextension", "general"}, {"a.CUE", "cuesheet"},
    };
    for (const auto &[path, type] : cases)
        EXPECT_EQ(mci::deviceTypeForPath(QString::fromUtf8(path)), type) << path;
}

// A program stream holds MPEG audio frames beside its pictures: it opens as a film, never
// as the sound alone.
TEST(DeviceOpen, AProgramStreamIsAFilmNotItsSound)
{
    // The device type cannot tell the two apart, since the mp3 fixture is "mpegvideo" as well;
    // hasVideo() can.
    for (const QString &film : {library().mpg, library().dat}) {
        auto device = mci::openDevice(film, testEnvironment());
        EXPECT_TRUE(device->hasVideo()) << film.toStdString();
    }
}

// What plays is the file that was checked: its name emptied or taken away between the check
// and the open changes nothing, for every kind of device.
TEST(DeviceOpen, PlaysTheFileCheckedEvenIfItsNameChangesBeforeTheOpen)
{
    const struct {
        QString Library::*file;
        const char *type;
        int64_t lengthMs; // of the file checked, as the fixture wrote it
    } kinds[] = {
        {&Library::wavPcm16, "waveaudio", 1500}, {&Library::midType0, "sequencer", 2400},
        {&Library::mp3, "mpegvideo", 2000},      {&Library::avi, "avivideo", 2000},
        {&Library::ogg, "general", 2000},
    };
    for (const auto &kind : kinds) {
        for (const bool removed : {false, true}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("checked.") + QFileInfo(library().*kind.file).suffix());
            ASSERT_TRUE(QFile::copy(library().*kind.file, path));
            // The MediaFile has to be made while the name still leads to the copy; the open below
            // receives this object and not the path.
            const mci::MediaFile file(QFile::encodeName(path));
            // The name is removed in both variants. Writing over it in place could empty the
            // checked file itself instead of putting another one under its name.
            ASSERT_TRUE(QFile::remove(path));
            if (!removed)
                writeBytes(path, ""); // another, empty file by the same name
            const std::string what = std::string(kind.type) + (removed ? " removed" : " emptied");
            // Catching the error inside the loop reports the kind that failed and lets the
            // remaining kinds run.
            try {
                auto device = mci::openDevice(file, kind.type, testEnvironment());
                EXPECT_NEAR(device->length().count(), kind.lengthMs, 80) << what;
            } catch (const mci::MciError &e) {
                ADD_FAILURE() << what << ": error " << e.code;
            }
        }
    }
}

TEST(DeviceOpen, AMissingDecoderIsNamed)
{
    try {
        mci::openDevice(library().unknownCodecAvi, testEnvironment());
        ADD_FAILURE() << "opened";
    } catch (const mci::MciError &e) {
        EXPECT_EQ(e.code, mci::kErrMissingDecoder);
        EXPECT_FALSE(e.detail.empty());
    }
}

TEST(DeviceOpen, GivesUpAtTheTimeLimitAndLeavesNothingRunning)
{
    // A separate environment keeps the 1 ms limit away from the one the other tests open with.
    auto environment = std::make_shared<mci::DeviceEnvironment>();
    environment->openTimeLimit = milliseconds(1);
    try {
        mci::openDevice(library().avi, environment);
        ADD_FAILURE() << "opened within 1 ms";
    } catch (const mci::MciError &e) {
        EXPECT_EQ(e.code, mci::kErrDeviceNotReady);
    }
    EXPECT_NO_THROW(mci::openDevice(library().avi, testEnvironment())); // nothing left behind
}

TEST(SequencerDevice, SeekRestoresTheProgramAndPlaysOn)
{
    auto device = mci::openDevice(library().midType1, testEnvironment());
    device->seek(milliseconds(2100)); // after the tempo change
    EXPECT_EQ(device->position(), milliseconds(2100));
    // With no start given, play goes on from the 2100 ms of the seek. It must stop at the 2400
    // asked for, not at the file's length of 3000.
    device->play(std::nullopt, milliseconds(2400));
    ASSERT_TRUE(waitUntil([&] { return device->mode() != mci::Mode::Playing; }));
    EXPECT_EQ(device->position(), milliseconds(2400));
}

TEST(VideoCdDevice, DamagedSectorsStillPlay)
{
    QByteArray bytes = readBytes(library().dat);
    constexpr qsizetype kSector = 2352;
    // The first 20 sectors stay intact, then one sector in 25 loses 400 bytes: the first damage
    // starts at 44 + 47040 + 24 = 47108. The loop's bound keeps each replacement inside the data,
    // so the file's size does not change.
    for (qsizetype at = 44 + kSector * 20; at < bytes.size() - kSector; at += kSector * 25)
        bytes.replace(at + 24, 400, QByteArray(400, '\x5A')); // scribble over payloads
    const QString path = library().dir + QStringLiteral("/damaged.dat");
    writeBytes(path, bytes);
    auto device = mci::openDevice(path, testEnvironment());
    EXPECT_NEAR(device->length().count(), 2000, 120);
    device->play(milliseconds(1500), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return device->mode() != mci::Mode::Playing; }));
    // Compared with the device's own length, since the check above lets that differ from 2000 by
    // up to 120 ms.
    EXPECT_EQ(device->position(), device->length());
}

} // namespace
} // namespace discavo::media::test

namespace discavo::media::test {
namespace {

// A call from another thread would race the bus watch and the window: every build stops the
// program there, and says which call it was.
TEST(DeviceThread, ACallOutsideTheGuiThreadEndsTheProgramNamingTheCall)
{
    // The threadsafe style starts the test program afresh for the child instead of only forking
    // it, which matters once the process has threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char *call;
        void (*make)(mci::Device &);
    } cases[] = {
        {"mode", [](mci::Device &d) { (void)d.mode(); }},
        {"seek", [](mci::Device &d) { d.seek(milliseconds(0)); }},
        {"play", [](mci::Device &d) { d.play(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.call);
        // The device is opened inside the statement, so it lives in the child process alone. If
        // the call returned, join() would too and the statement would end normally, which fails
        // the test.
        EXPECT_DEATH(
            {
                auto device = mci::openDevice(library().wavPcm16, testEnvironment());
                std::thread([&] { c.make(*device); }).join();
            },
            std::string("GstPipelineDevice::") + c.call + " called outside the GUI thread");
    }
}

} // namespace
} // namespace discavo::media::test
