/*
 * Drives MediaControl through opening, seeking, playing, pausing and closing, and checks the mode,
 * position and error number left after each step. Media come from the generated fixture library,
 * and playback is followed by polling with waitUntil until the mode or position changes. Open
 * failures and operations without a device are reported by EMCIDeviceError, while a refused seek
 * only sets the error number. The Transport tests repeat the same sequences on five kinds of
 * device, in milliseconds unless a test needs the device's own unit.
 */
#include "media/media_control.h"
#include "media/mci/device_environment.h"
#include "media/mci/error_table.h"
#include "media_fixtures.h"
#include "media_test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

// Compared character for character with the exception's text, so a change of wording in the
// control must be made here too.
const QString kNoDevice = QStringLiteral("没有打开的 MCI 设备");

TEST(MediaControlWithoutDevice, OperationsRaiseExactlyWhereTheyMust)
{
    MediaControl control(testEnvironment());
    // Each operation is a closure with a name, so one loop can try them all and a failure says
    // which one it was.
    const std::vector<std::pair<const char *, std::function<void()>>> raising{
        {"play", [&] { control.play(); }},
        {"stop", [&] { control.stop(); }},
        {"pause", [&] { control.pause(); }},
        {"resume", [&] { control.resume(); }},
        {"next", [&] { control.next(); }},
        {"back", [&] { control.back(); }},
        {"position write", [&] { control.setPosition(10); }},
        {"length", [&] { control.length(); }},
    };
    for (const auto &[name, operation] : raising) {
        try {
            operation();
            // A non-fatal failure, so the remaining operations are still tried.
            ADD_FAILURE() << name << " did not raise";
        } catch (const EMCIDeviceError &e) {
            EXPECT_EQ(e.text(), kNoDevice) << name;
        }
    }
    // Querying the mode and position, setting the time format or rectangle and closing are allowed
    // with no device: they must return quietly, with mpNotReady and 0 as the values read.
    EXPECT_NO_THROW({
        EXPECT_EQ(control.mode(), TMPModes::mpNotReady);
        EXPECT_EQ(control.position(), 0);
        control.setTimeFormat(TMPTimeFormats::tfMilliseconds);
        control.setDisplayRect(QRect(0, 0, 640, 480));
        control.close();
    });
    EXPECT_FALSE(control.isOpen());
}

// The start and end positions are kept by the control itself and need no device. Their being
// readable does not mean they are still armed, which ArmedStartAndEndApplyToOnePlayOnly shows.
TEST(MediaControlWithoutDevice, StartAndEndPositionsReadBackWhatWasWritten)
{
    MediaControl control(testEnvironment());
    EXPECT_EQ(control.startPos(), 0);
    EXPECT_EQ(control.endPos(), 0);
    control.setStartPos(5);
    control.setEndPos(77);
    EXPECT_EQ(control.startPos(), 5);
    EXPECT_EQ(control.endPos(), 77);
    EXPECT_TRUE(control.autoRewind());
    EXPECT_EQ(control.deviceType(), TMPDeviceTypes::dtAutoSelect);
}

TEST(MediaControlOpen, FailureRaisesWithTheErrorTextAndLeavesNoDevice)
{
    const Library &lib = library();
    struct Case {
        const char *what;
        QString path;
        int32_t code;
    };
    // The expected codes separate a path that does not exist, content the device cannot use, a
    // MIDI file that breaks off, and things that are not regular files.
    const std::vector<Case> cases{
        {"missing file", lib.dir + QStringLiteral("/nowhere.wav"), mci::kErrFileNotFound},
        {"mp3 named .wav", lib.mp3NamedWav, mci::kErrInvalidFile},
        {"junk named .avi", lib.junkAvi, mci::kErrInvalidFile},
        {"empty .wav", lib.emptyWav, mci::kErrInvalidFile},
        {"cut-short midi", lib.cutMid, mci::kErrDamagedFile},
        {"a FIFO never hangs the open", lib.fifoWav, mci::kErrNotAFile},
        {"a folder", lib.dir + QStringLiteral("/"), mci::kErrNotAFile},
    };
    // One control serves all cases, so each failure also has to leave it fit for the next open.
    MediaControl control(testEnvironment());
    for (const Case &c : cases) {
        control.setFileName(lib.wavPcm8);
        control.open(); // a device that the failing open must close
        control.setFileName(c.path);
        try {
            control.open();
            ADD_FAILURE() << c.what << " opened";
        } catch (const EMCIDeviceError &e) {
            // The text thrown and the text kept for later queries must be the same.
            EXPECT_EQ(e.text(), control.errorMessage()) << c.what;
        }
        EXPECT_FALSE(control.isOpen()) << c.what;
        EXPECT_EQ(control.mode(), TMPModes::mpNotReady) << c.what;
        EXPECT_EQ(control.error(), c.code) << c.what;
    }
}

// A Qt message handler is a plain function pointer and cannot carry state, so the captured lines
// go into this variable. A test that uses it has to clear it first.
QStringList capturedWarnings;
void captureWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        capturedWarnings << text;
}

// The error text is the table's own; what is missing is told on standard error, once.
TEST(MediaControlOpen, AMissingSoundFontIsNamedOnStandardErrorNotInTheErrorText)
{
    // This test builds its own environment, so the bad soundfont path stays out of the one the
    // other tests get from testEnvironment().
    auto environment = std::make_shared<mci::DeviceEnvironment>();
    environment->soundFontPath = "/nonexistent/GM.sf2";
    MediaControl control(environment);
    control.setFileName(library().midType0);
    capturedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(&captureWarning);
    try {
        control.open();
        ADD_FAILURE() << "opened without a soundfont";
    } catch (const EMCIDeviceError &e) {
        EXPECT_EQ(e.text(), mci::errorText(mci::kErrMissingSoundFont));
    }
    // Put back before the checks below, so that warnings raised later go to the usual handler
    // again.
    qInstallMessageHandler(previous);
    EXPECT_EQ(control.error(), mci::kErrMissingSoundFont);
    EXPECT_EQ(control.errorMessage(), mci::errorText(mci::kErrMissingSoundFont));
    // Fatal on purpose: the next lines index the first entry, which must exist.
    ASSERT_EQ(capturedWarnings.size(), 1);
    EXPECT_TRUE(capturedWarnings[0].contains(QStringLiteral("/nonexistent/GM.sf2")));
    EXPECT_TRUE(capturedWarnings[0].contains(QString::number(mci::kErrMissingSoundFont)));
}

// The first control holds the sequencer, so the second gets kErrDeviceBusy even though its file is
// fine. It is gone before the first closes, and the third then succeeds.
TEST(MediaControlOpen, OneSequencerAtATimeAndClosingFreesIt)
{
    MediaControl first(testEnvironment());
    first.setFileName(library().midType0);
    first.open();
    {
        MediaControl second(testEnvironment());
        second.setFileName(library().rmi);
        EXPECT_THROW(second.open(), EMCIDeviceError);
        EXPECT_EQ(second.error(), mci::kErrDeviceBusy);
    }
    first.close();
    MediaControl third(testEnvironment());
    third.setFileName(library().rmi);
    EXPECT_NO_THROW(third.open());
    // The .rmi wraps the type 0 song: four quarter notes of 96 ticks at 600000 microseconds each,
    // 4 x 600 = 2400 ms.
    EXPECT_EQ(third.length(), 2400);
}

// The synthesiser's library is loaded by the first MIDI open, not at start-up and not by
// any other format.
TEST(MediaControlOpen, OnlyAMidiOpenLoadsTheSynthesiser)
{
    // The check needs a process in which no MIDI file was opened yet. If the library is already
    // mapped, nothing can be learned about who loads it, so the test is skipped.
    if (libraryMapped("libfluidsynth"))
        GTEST_SKIP() << "an earlier test in this process opened a MIDI file";
    MediaControl control(testEnvironment());
    control.setFileName(library().wavPcm16);
    control.open();
    control.close();
    EXPECT_FALSE(libraryMapped("libfluidsynth"));
    control.setFileName(library().midType0);
    control.open();
    EXPECT_TRUE(libraryMapped("libfluidsynth"));
    EXPECT_GT(control.length(), 0);
}

// The device is chosen by the extension, but what it plays is found from the content.
TEST(MediaControlOpen, AWaveNamedMpgPlaysOnTheMpegDevice)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("wave.mpg"));
    ASSERT_TRUE(QFile::copy(library().wavPcm16, file));
    MediaControl control(testEnvironment());
    control.setFileName(file);
    control.open();
    // The WAV has 66150 frames at 44100 Hz, which is 1500 ms; the margin allows for a duration
    // that is not exact to the sample.
    EXPECT_NEAR(control.length(), 1500, 50);
}

TEST(MediaControlOpen, AnyPathOpens)
{
    const Library &lib = library();
    MediaControl control(testEnvironment());
    // These names hold quotes and blanks, Chinese characters, and bytes that are not UTF-8, so a
    // path that is quoted or re-encoded wrongly on its way to a device fails here.
    for (const QString &path : lib.oddNames) {
        control.setFileName(path);
        EXPECT_NO_THROW(control.open()) << path.toStdString();
        EXPECT_GT(control.length(), 0);
        EXPECT_EQ(control.mode(), TMPModes::mpStopped);
    }
}

TEST(MediaControlOpen, ErrorTextForUnknownNumbers)
{
    EXPECT_EQ(mci::errorText(0), QStringLiteral("未知的错误代号"));
    EXPECT_EQ(mci::errorText(987654), QStringLiteral("未知的错误代号"));
    EXPECT_EQ(mci::errorText(mci::kErrFileNotFound), QStringLiteral("找不到指定的文件。请确认路径和文件名是否正确。"));
    // A control that has opened nothing has error 0, and 0 has no entry of its own, so its message
    // is the same fallback as for 987654.
    MediaControl control(testEnvironment());
    EXPECT_EQ(control.error(), 0);
    EXPECT_EQ(control.errorMessage(), QStringLiteral("未知的错误代号"));
}

// Transport behaviour, on each kind of device.
class Transport : public ::testing::TestWithParam<const char *> {
protected:
    // Maps the suite's parameter to a fixture. "ogg" has no test of its own and is what remains at
    // the end, so a new parameter needs a branch here or it silently plays the Ogg file.
    QString path() const
    {
        const Library &lib = library();
        const std::string which = GetParam();
        if (which == "wav")
            return lib.wavPcm16;
        if (which == "mid")
            return lib.midType1;
        if (which == "avi")
            return lib.avi;
        if (which == "cue")
            return lib.cue;
        return lib.ogg;
    }
    // The format is set after opening because the AVI device starts out in frames, and the
    // positions in these tests, such as 700 or 500, are meant as milliseconds.
    void openIt()
    {
        control.setFileName(path());
        control.open();
        control.setTimeFormat(TMPTimeFormats::tfMilliseconds);
    }
    // GoogleTest builds a new fixture object for each test, so each one starts with a fresh
    // control, and its destruction ends the use of the device before the next test opens one.
    MediaControl control{testEnvironment()};
};

TEST_P(Transport, PlaysToTheEndThenStopsAndPlayRewinds)
{
    openIt();
    EXPECT_EQ(control.mode(), TMPModes::mpStopped);
    const int32_t length = control.length();
    // Leaves only 400 ms to play, so the end is reached quickly whatever the length of the file.
    control.setPosition(length - 400);
    control.play();
    EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
    ASSERT_TRUE(waitUntil([&] { return control.mode() != TMPModes::mpPlaying; }));
    EXPECT_EQ(control.mode(), TMPModes::mpStopped);
    // The position has to land exactly on the length, not near it, since the next play recognises
    // the end by it.
    EXPECT_EQ(control.position(), length);
    EXPECT_EQ(control.error(), 0);

    control.play(); // at the end with nothing armed: rewinds first
    EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
    // Half the length is a loose bound: it proves the rewind without depending on how far playback
    // got since the call.
    EXPECT_LT(control.position(), length / 2);
    control.stop();
    EXPECT_EQ(control.mode(), TMPModes::mpStopped);
}

TEST_P(Transport, PauseTogglesAndResumeContinuesFromThePausedPlace)
{
    openIt();
    control.play();
    ASSERT_TRUE(waitUntil([&] { return control.position() > 0; })); // under way, however slow the machine
    control.pause();
    EXPECT_EQ(control.mode(), TMPModes::mpPaused);
    // Read while paused, so it is a fixed point that the position after resuming can be compared
    // with.
    const int32_t pausedAt = control.position();
    EXPECT_GT(pausedAt, 0);
    control.pause(); // a paused device resumes
    EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
    control.pause();
    EXPECT_EQ(control.mode(), TMPModes::mpPaused);
    control.resume();
    EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
    EXPECT_GE(control.position(), pausedAt);
    EXPECT_EQ(control.error(), 0);
}

// A seek during playback leaves the device stopped at the target. With nothing paused, resume acts
// as play and goes on from 700 instead of from the start.
TEST_P(Transport, SeekStopsAndResumeFallsBackToPlay)
{
    openIt();
    control.play();
    control.setPosition(700);
    EXPECT_EQ(control.mode(), TMPModes::mpStopped);
    EXPECT_EQ(control.position(), 700);
    control.resume();
    EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
    EXPECT_EQ(control.error(), 0);
    EXPECT_GE(control.position(), 700);
}

TEST_P(Transport, OutOfRangeSeeksAreRefusedAndThePositionStays)
{
    openIt();
    control.setPosition(500);
    // One past the length is refused while the length itself is accepted below, so the valid range
    // is 0 to length inclusive. A refused seek sets the error but does not throw or move.
    for (int32_t target : {control.length() + 1, -1, -10000}) {
        control.setPosition(target);
        EXPECT_EQ(control.error(), mci::kErrOutOfRange) << target;
        EXPECT_EQ(control.position(), 500) << target;
    }
    control.setPosition(control.length());
    EXPECT_EQ(control.error(), 0);
}

// Next moves to the end of the whole medium, even for the cue sheet with its three tracks.
// Resuming there behaves like play at the end and starts over.
TEST_P(Transport, NextGoesToTheEndAndResumeThenRestarts)
{
    openIt();
    control.play();
    control.next();
    EXPECT_EQ(control.mode(), TMPModes::mpStopped);
    EXPECT_EQ(control.position(), control.length());
    control.resume();
    EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
    EXPECT_LT(control.position(), control.length() / 2);
}

TEST_P(Transport, ArmedStartAndEndApplyToOnePlayOnly)
{
    openIt();
    // Setting the positions arms them for the next play, which runs from 300 and stops by itself
    // at 600. The play after that ignores them, although both values can still be read.
    control.setStartPos(300);
    control.setEndPos(600);
    control.play();
    ASSERT_TRUE(waitUntil([&] { return control.mode() != TMPModes::mpPlaying; }));
    EXPECT_EQ(control.position(), 600);
    control.play(); // disarmed: from here to the end
    EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
    EXPECT_GE(control.position(), 600);
    EXPECT_EQ(control.startPos(), 300);
    EXPECT_EQ(control.endPos(), 600);
}

// Opens without openIt so that the device's own time format can be seen. The AVI has 2 s at 25
// frames per second, hence 50 frames, and a step is a tenth of the length: back from 30 gives 25,
// paused.
TEST_P(Transport, StepBackMovesOnlyAVideoDevice)
{
    control.setFileName(path());
    control.open();
    const bool video = std::string(GetParam()) == "avi";
    if (video) {
        EXPECT_EQ(control.timeFormat(), TMPTimeFormats::tfFrames);
        EXPECT_EQ(control.length(), 50);
        EXPECT_EQ(control.frames(), 5);
        control.setPosition(30);
        control.back();
        EXPECT_EQ(control.position(), 25);
        EXPECT_EQ(control.mode(), TMPModes::mpPaused);
        control.resume();
        EXPECT_EQ(control.mode(), TMPModes::mpPlaying);
    } else {
        EXPECT_EQ(control.timeFormat(), TMPTimeFormats::tfMilliseconds);
        // The step size is worked out for sound devices as well, but back leaves their position
        // and mode alone and raises nothing.
        EXPECT_EQ(control.frames(), control.length() / 10);
        control.setPosition(500);
        control.back();
        EXPECT_EQ(control.position(), 500);
        EXPECT_EQ(control.mode(), TMPModes::mpStopped);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, Transport, ::testing::Values("wav", "mid", "avi", "ogg", "cue"),
                         [](const auto &info) { return std::string(info.param); });

TEST(MediaControlPlayback, KeepsTimeWithoutASoundCard)
{
    MediaControl control(testEnvironment());
    control.setFileName(library().wavPcm8); // 1.11 s
    control.open();
    QElapsedTimer timer;
    timer.start();
    control.play();
    ASSERT_TRUE(waitUntil([&] { return control.mode() != TMPModes::mpPlaying; }));
    // A sink that does not keep time would finish at once.
    EXPECT_GE(timer.elapsed(), control.length() * 9 / 10);
}

// Opening the same name again without closing must replace the device, not keep its position of
// 1000.
TEST(MediaControlPlayback, OpenAgainRestartsFromTheBeginning)
{
    MediaControl control(testEnvironment());
    control.setFileName(library().wavPcm16);
    control.open();
    control.setPosition(1000);
    control.open();
    EXPECT_EQ(control.position(), 0);
    EXPECT_EQ(control.mode(), TMPModes::mpStopped);
}

} // namespace
} // namespace discavo::media::test
