/*
 * Opens track stubs against disc images that stand in for a CD drive, and checks what the
 * resulting device reports and plays. A test writes a stub, names an image as the drive in a
 * DeviceEnvironment, and opens the two together directly or through the device factory. It then
 * drives the device and polls its mode and position while Qt events keep running. The images are
 * built once for a suite and shared by its tests, while stubs go into a folder of the test's own.
 * The remaining tests cover drives, tracks and stubs that must fail, each with its own error code.
 */
#include "cd_image.h"
#include "cda_stub_bytes.h"

#include "media/file_names/byte_names.h"
#include "media/mci/cd/cdio_handles.h"
#include "media/mci/devices/cdaudio_device.h"
#include "media/mci/devices/device_factory.h"
#include "media/mci/error_table.h"
#include "media/mci/media_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace discavo::mci {
namespace {

using namespace std::chrono_literals;
using cdtest::ImageTrack;
using Ms = std::chrono::milliseconds;

// Two audio tracks, and a disc that starts with data as CD-Extra discs do. Every track has
// its own length, so the length tells which track a device plays.
const std::vector<ImageTrack> kAudioDisc{{true, 150, 440}, {true, 225, 880}};
// The second number is a count of sectors, 75 to the second. The audio tracks here last 1000 and
// 2400 ms and those of the audio disc 2000 and 3000 ms, so the four audio lengths all differ.
const std::vector<ImageTrack> kMixedDisc{{false, 75, 0}, {true, 75, 660}, {true, 180, 330}};

class CdAudioDevice : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for this suite and once for each parameterized suite derived from it, so the
        // images are written anew for each suite.
        images = std::make_unique<QTemporaryDir>();
        audioDisc = cdtest::writeCdImage(images->path(), QStringLiteral("audio"), kAudioDisc);
        mixedDisc = cdtest::writeCdImage(images->path(), QStringLiteral("mixed"), kMixedDisc);
    }
    // Deletes the image folder now instead of at program exit. The two path strings keep their
    // values but lead nowhere until the next suite's setup.
    static void TearDownTestSuite() { images.reset(); }

    // A stub for `track` named like the files a CD shows, and an environment on `drive`.
    QString stub(int track)
    {
        // The number is padded to two digits, so track 2 becomes Track02.cda. A second call for
        // the same track writes to the same path.
        QString path = dir.filePath(QStringLiteral("Track%1.cda").arg(track, 2, 10, QLatin1Char('0')));
        cdtest::writeFile(path, cdtest::cdaStubBytes(cdtest::cdaStubForTrack(uint16_t(track))));
        return path;
    }
    static std::shared_ptr<const DeviceEnvironment> on(const QString &drive)
    {
        auto env = std::make_shared<DeviceEnvironment>();
        // An empty string is allowed here and names no drive; the last test uses it to reach the
        // default drive.
        env->cdDrive = drive.toStdString();
        return env;
    }
    // Opened as the device factory opens it: looked at, then read through one descriptor.
    static std::unique_ptr<Device> openStub(const QString &stubPath,
                                            const std::shared_ptr<const DeviceEnvironment> &env)
    {
        return openCdAudioDevice(MediaFile(QFile::encodeName(stubPath)), env);
    }
    static int32_t openError(const QString &stubPath, const std::shared_ptr<const DeviceEnvironment> &env)
    {
        // A device that opens is destroyed at once, because only the error matters here.
        // Exceptions other than MciError pass through and fail the test.
        try {
            openStub(stubPath, env);
        } catch (const MciError &e) {
            return e.code;
        }
        return kErrNone;
    }
    // Guards against a device that never stops; the test timeout would also catch it.
    static void waitWhilePlaying(Device &device)
    {
        // Gives up after 600 waits of 50 ms, about 30 s, without failing by itself; the caller's
        // next check of the mode reports it. qWait processes events while it waits, which a plain
        // sleep would not.
        for (int i = 0; i < 600 && device.mode() == Mode::Playing; ++i)
            QTest::qWait(50);
    }
    static void waitUntilPast(Device &device, Ms position)
    {
        // Also ends when the device leaves Playing or after about 12 s, so callers check the
        // position again before relying on it.
        for (int i = 0; i < 600 && device.mode() == Mode::Playing && device.position() <= position; ++i)
            QTest::qWait(20);
    }

    // Owns the folder on disk that holds both images; the paths below can be opened only while it
    // lives.
    static inline std::unique_ptr<QTemporaryDir> images;
    static inline QString audioDisc;
    static inline QString mixedDisc;
    QTemporaryDir dir;
};

struct TrackCase {
    const char *name;
    bool mixed;
    // The number on the disc, counting data tracks, as a stub stores it.
    int track;
    Ms length;
    friend void PrintTo(const TrackCase &c, std::ostream *os) { *os << c.name; }
};

class CdAudioTrack : public CdAudioDevice, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(CdAudioTrack, OpensStoppedAtTheStartWithTheTracksLength)
{
    // The expected lengths are those of the image. The stub describes a made-up disc whose tracks
    // start 2 s apart.
    const auto device = openStub(stub(GetParam().track), on(GetParam().mixed ? mixedDisc : audioDisc));
    EXPECT_EQ(device->deviceType(), "cdaudio");
    EXPECT_EQ(device->mode(), Mode::Stopped);
    EXPECT_EQ(device->length(), GetParam().length);
    EXPECT_EQ(device->position(), 0ms);
    EXPECT_FALSE(device->hasVideo());
}

// The mixed disc catches a track number passed on unconverted: disc track 2 would then play the
// second audio track and report 2400 ms instead of 1000 ms.
INSTANTIATE_TEST_SUITE_P(Table, CdAudioTrack,
                         ::testing::Values(TrackCase{"FirstTrack", false, 1, kAudioDisc[0].length()},
                                           TrackCase{"LastTrack", false, 2, kAudioDisc[1].length()},
                                           // cdiocddasrc counts audio tracks only: disc track 3 is its track 2.
                                           TrackCase{"FirstAudioAfterData", true, 2, kMixedDisc[1].length()},
                                           TrackCase{"SecondAudioAfterData", true, 3, kMixedDisc[2].length()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CdAudioDevice, SeeksInsideTheTrackAndPlaysToItsEnd)
{
    const auto device = openStub(stub(2), on(audioDisc));
    // Leaves 500 ms of the 3000 ms track to play, which keeps the test short.
    device->seek(2500ms);
    EXPECT_EQ(device->mode(), Mode::Stopped);
    EXPECT_EQ(device->position(), 2500ms);

    device->play();
    EXPECT_EQ(device->mode(), Mode::Playing);
    waitWhilePlaying(*device);
    EXPECT_EQ(device->mode(), Mode::Stopped);
    // Reaching the end leaves the position at exactly the track's length; it does not go back to
    // 0.
    EXPECT_EQ(device->position(), kAudioDisc[1].length());
}

TEST_F(CdAudioDevice, PausesAndResumesWhereItWas)
{
    const auto device = openStub(stub(1), on(audioDisc));
    device->play();
    // Pausing at once could catch the device still at 0, and then resuming would look the same as
    // starting over.
    waitUntilPast(*device, 300ms);
    device->pause();
    EXPECT_EQ(device->mode(), Mode::Paused);
    const Ms paused = device->position();
    EXPECT_GT(paused, 300ms);
    // Shows that the pause came before the 2000 ms track ran out, so there is something left to
    // resume.
    EXPECT_LT(paused, kAudioDisc[0].length());
    // Time has to pass between the two readings, or a position that still moves could look frozen.
    QTest::qWait(200);
    EXPECT_EQ(device->position(), paused);

    device->resume();
    EXPECT_EQ(device->mode(), Mode::Playing);
    waitWhilePlaying(*device);
    EXPECT_EQ(device->mode(), Mode::Stopped);
    EXPECT_EQ(device->position(), kAudioDisc[0].length());
}

TEST_F(CdAudioDevice, PlaysBetweenBoundsAndStopsAtTheEndBound)
{
    const auto device = openStub(stub(2), on(audioDisc));
    device->play(1000ms, 1400ms);
    waitWhilePlaying(*device);
    EXPECT_EQ(device->mode(), Mode::Stopped);
    // The position must be the end bound itself, neither a little past it nor the track's end at
    // 3000 ms.
    EXPECT_EQ(device->position(), 1400ms);
}

TEST_F(CdAudioDevice, StopKeepsThePlaceAndASeekPastTheEndIsRefused)
{
    const auto device = openStub(stub(2), on(audioDisc));
    device->seek(1000ms);
    try {
        // 3001 ms, the first millisecond beyond the track.
        device->seek(kAudioDisc[1].length() + 1ms);
        ADD_FAILURE() << "a seek past the track's end was accepted";
    } catch (const MciError &e) {
        EXPECT_EQ(e.code, kErrOutOfRange);
    }
    // The refused seek must leave the earlier one in force, and the play below starts from there.
    EXPECT_EQ(device->position(), 1000ms);

    device->play();
    waitUntilPast(*device, 1100ms);
    device->stop();
    const Ms stopped = device->position();
    EXPECT_EQ(device->mode(), Mode::Stopped);
    EXPECT_GT(stopped, 1100ms);
    QTest::qWait(100);
    EXPECT_EQ(device->position(), stopped);
}

TEST_F(CdAudioDevice, OpensThroughTheFactoryByExtensionInAnyCase)
{
    const QString upper = dir.filePath(QStringLiteral("TRACK02.CDA"));
    // QFile::copy does not overwrite, so this needs a file system where Track02.cda and
    // TRACK02.CDA are different files.
    ASSERT_TRUE(QFile::copy(stub(2), upper));
    const auto device = openDevice(upper, on(audioDisc));
    EXPECT_EQ(device->deviceType(), "cdaudio");
    EXPECT_EQ(device->length(), kAudioDisc[1].length());
}

// Stubs copied from a disc by Chinese Windows carry GBK names; the factory opens them by their
// own bytes, and a stub that is not a plain file is refused before anything opens it.
TEST_F(CdAudioDevice, TheFactoryOpensAStubByItsOwnBytesAfterLookingAtIt)
{
    // The four name bytes are not valid UTF-8, so ordinary decoding to a QString would lose them.
    // That is why the file is first copied under a plain name and then renamed with the C call,
    // which takes raw bytes.
    const QByteArray gbk = QFile::encodeName(dir.path()) + "/\xb9\xe2\xc5\xcc 02.cda"; // "光盘 02.cda"
    ASSERT_TRUE(QFile::copy(stub(2), dir.filePath(QStringLiteral("copy.cda"))));
    ASSERT_EQ(::rename(QFile::encodeName(dir.filePath(QStringLiteral("copy.cda"))).constData(), gbk.constData()), 0);
    const auto device = openDevice(media::fileNameFromBytes(gbk), on(audioDisc));
    EXPECT_EQ(device->deviceType(), "cdaudio");
    EXPECT_EQ(device->length(), kAudioDisc[1].length());
    ::unlink(gbk.constData()); // the temporary folder cannot name it to remove it

    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("Track01.cda")));
    // Opening a FIFO for reading waits for a writer and this one has none, so the refusal has to
    // come from the file's type alone. If that check were lost, the test would hang instead of
    // failing.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    try {
        openDevice(dir.filePath(QStringLiteral("Track01.cda")), on(audioDisc)); // would block if opened
        ADD_FAILURE() << "a FIFO opened as a track stub";
    } catch (const MciError &e) {
        EXPECT_EQ(e.code, kErrNotAFile);
    }
}

enum class Drive { AudioDisc, MixedDisc, Missing, ImageWithoutItsData, TextFile };

struct DriveFailure {
    const char *name;
    int track;
    Drive drive;
    int32_t error;
    friend void PrintTo(const DriveFailure &c, std::ostream *os) { *os << c.name; }
};

class CdAudioDriveFailure : public CdAudioDevice, public ::testing::WithParamInterface<DriveFailure> {
protected:
    // Returns the path to use as the drive, first creating whatever the case needs in the test's
    // own folder, so the shared images stay untouched.
    QString make(Drive drive)
    {
        switch (drive) {
        case Drive::AudioDisc:
            return audioDisc;
        case Drive::MixedDisc:
            return mixedDisc;
        case Drive::Missing:
            return dir.filePath(QStringLiteral("none.cue"));
        // The braces give `cue` a scope of its own; without them the later case label would jump
        // over its initialization, which C++ forbids.
        case Drive::ImageWithoutItsData: {
            QString cue = cdtest::writeCdImage(dir.path(), QStringLiteral("lost"), kAudioDisc);
            // The cue sheet stays and still names its data file, so the drive is found but holds
            // no readable disc.
            QFile::remove(dir.filePath(QStringLiteral("lost.bin")));
            return cue;
        }
        case Drive::TextFile:
            cdtest::writeFile(dir.filePath(QStringLiteral("notes.txt")), "no disc here\n");
            return dir.filePath(QStringLiteral("notes.txt"));
        }
        return {};
    }
};

TEST_P(CdAudioDriveFailure, FailsWithItsError)
{
    const int32_t error = openError(stub(GetParam().track), on(make(GetParam().drive)));
    EXPECT_EQ(error, GetParam().error);
    // The text for -1 serves as the one for an unknown number, so a differing text shows that this
    // error has its own entry.
    EXPECT_NE(errorText(error), errorText(-1)) << "the error has a text";
}

// The audio disc has two tracks, so 3 is the first number past its end, while 99 is the highest a
// stub may hold. Track 1 of the mixed disc exists but holds data, which is a different error from
// a missing track.
INSTANTIATE_TEST_SUITE_P(Table, CdAudioDriveFailure,
                         ::testing::Values(DriveFailure{"TrackBeyondTheLast", 3, Drive::AudioDisc, kErrNoSuchTrack},
                                           DriveFailure{"Track99", 99, Drive::AudioDisc, kErrNoSuchTrack},
                                           DriveFailure{"DataTrack", 1, Drive::MixedDisc, kErrNotAudioTrack},
                                           DriveFailure{"MissingDrive", 1, Drive::Missing, kErrNoCdDrive},
                                           DriveFailure{"ImageWithoutItsData", 1, Drive::ImageWithoutItsData,
                                                        kErrNoDisc},
                                           DriveFailure{"NotADisc", 1, Drive::TextFile, kErrNoDisc}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CdAudioDevice, DamagedStubsFailWithTheFormatErrorBeforeTheDriveIsAsked)
{
    QByteArray notCdda = cdtest::cdaStubBytes(cdtest::cdaStubForTrack(1));
    notCdda.replace(8, 4, "WAVE");
    QByteArray trackZero = cdtest::cdaStubBytes(cdtest::cdaStubForTrack(1));
    // Clears the low byte of the track number at offset 22. The high byte is already 0 for track
    // 1, so the number becomes 0.
    trackZero[22] = 0;
    const std::pair<const char *, QByteArray> stubs[] = {
        {"empty.cda", {}},
        {"truncated.cda", cdtest::cdaStubBytes(cdtest::cdaStubForTrack(1)).left(40)},
        {"wave.cda", notCdda},
        {"track0.cda", trackZero},
    };
    for (const auto &[name, bytes] : stubs) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        cdtest::writeFile(path, bytes);
        EXPECT_EQ(openError(path, on(audioDisc)), kErrInvalidFile) << name;
        // The drive is missing as well here. Getting the format error and not kErrNoCdDrive shows
        // that the stub is checked first.
        EXPECT_EQ(openError(path, on(dir.filePath(QStringLiteral("none.cue")))), kErrInvalidFile) << name;
    }
    // Nothing in this test has written Track01.cda, as stub() was not called.
    EXPECT_EQ(openError(dir.filePath(QStringLiteral("Track01.cda")), on(audioDisc)), kErrFileNotFound);
}

TEST_F(CdAudioDevice, WithoutADriveTheDefaultDriveFailsAsNoDrive)
{
    if (!defaultCdDrive().empty())
        GTEST_SKIP() << "this machine has a CD drive: " << defaultCdDrive();
    EXPECT_EQ(openError(stub(1), on(QString())), kErrNoCdDrive);
}

} // namespace
} // namespace discavo::mci
