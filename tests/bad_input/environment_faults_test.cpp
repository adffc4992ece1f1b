// A failing environment: no sound card, a missing soundfont, no CD drive.

#include "bad_file_corpus.h"
#include "bad_input_fixture.h"

#include "../cdaudio/cda_stub_bytes.h"
#include "media/mci/device_environment.h"
#include "media/mci/error_table.h"

#include <functional>

namespace discavo::testing {
namespace {

using media::test::Library;

class EnvironmentFaultTest : public BadInputTest {
protected:
    // The window's media control, now on a device layer with this environment.
    void useEnvironment(const std::function<void(mci::DeviceEnvironment &)> &change)
    {
        auto environment = std::make_shared<mci::DeviceEnvironment>();
        change(*environment);
        createWindow(environment);
    }
};

TEST_F(EnvironmentFaultTest, WithTheAutomaticSinkEveryDeviceTypePlaysToItsEndWithOrWithoutASoundCard)
{
    for (QString Library::*file : {&Library::wavPcm8, &Library::midType0, &Library::mp3}) {
        const QString name = media::test::library().*file;
        SCOPED_TRACE(name.toStdString());
        const PlayOutcome outcome = playThroughWindow(name, name.toStdString());
        EXPECT_TRUE(outcome.played());
        EXPECT_TRUE(outcome.ranToEnd);
    }
}

TEST_F(EnvironmentFaultTest, AnAudioOutputThatCannotStartEndsInTheHardwareErrorDialog)
{
    // Sinks that cannot start: a sound server that is not there, whatever this machine runs,
    // and OSS, whose device no Debian kernel makes unless told to.
    const QByteArray pulseServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", path("no-such-sound-server").prepend(QStringLiteral("unix:")).toUtf8());
    for (const char *sink : {"pulsesink", "oss4sink"}) {
        SCOPED_TRACE(sink);
        useEnvironment([&](mci::DeviceEnvironment &e) { e.audioSinkFactory = sink; });
        for (QString Library::*file : {&Library::wavPcm8, &Library::midType0, &Library::mp3}) {
            const PlayOutcome outcome = playThroughWindow(media::test::library().*file, sink);
            EXPECT_FALSE(outcome.played());
            EXPECT_EQ(outcome.error, mci::kErrHardware);
        }
    }
    if (pulseServer.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", pulseServer);
}

// What the program writes to standard error while it lives.
class Warnings {
public:
    Warnings() : previous_(qInstallMessageHandler(&Warnings::keep)) { kept().clear(); }
    ~Warnings() { qInstallMessageHandler(previous_); }
    static QString text() { return kept().join(u'\n'); }

private:
    static QStringList &kept()
    {
        static QStringList lines;
        return lines;
    }
    static void keep(QtMsgType type, const QMessageLogContext &, const QString &line)
    {
        if (type == QtWarningMsg)
            kept() << line;
    }
    QtMessageHandler previous_;
};

// Regression: a sink that is not installed was reported as a missing decoder. The dialog
// keeps the error table's text; the sink's name goes to standard error.
TEST_F(EnvironmentFaultTest, AnAudioSinkThatIsNotInstalledIsReportedAsNoAudioOutput)
{
    useEnvironment([](mci::DeviceEnvironment &e) { e.audioSinkFactory = "discavo-no-such-sink"; });
    for (QString Library::*file : {&Library::wavPcm8, &Library::midType0}) {
        const Warnings warnings;
        const PlayOutcome outcome = playThroughWindow(media::test::library().*file, "no such sink");
        EXPECT_EQ(outcome.error, mci::kErrNoAudioOutput);
        EXPECT_TRUE(outcome.dialog.contains(mci::errorText(mci::kErrNoAudioOutput)));
        EXPECT_FALSE(outcome.dialog.contains(QStringLiteral("discavo-no-such-sink")));
        EXPECT_TRUE(warnings.text().contains(QStringLiteral("discavo-no-such-sink")));
    }
    // Decoded streams build their output once the decoder finds a stream; still an error.
    EXPECT_FALSE(playThroughWindow(media::test::library().mp3, "no such sink").played());
}

// No sound server and no card answers, and no fake output is named for tests: a file that is
// sound only must not play silently as if all were well, while a film still shows its picture.
TEST_F(EnvironmentFaultTest, WithNoSoundOutputAtAllSoundOnlyFilesFailAndAFilmPlaysItsPictureWithAWarning)
{
    qunsetenv("DISCAVO_TEST_AUDIO_SINK");
    qputenv("PULSE_SERVER", path("no-such-sound-server").prepend(QStringLiteral("unix:")).toUtf8());
    qputenv("ALSA_CONFIG_PATH", put(QStringLiteral("asound.conf"), QByteArray()).toUtf8()); // no card at all
    qputenv("JACK_NO_START_SERVER", "1");
    useEnvironment([](mci::DeviceEnvironment &) {});
    for (QString Library::*file : {&Library::wavPcm16, &Library::midType0, &Library::mp3}) {
        const QString name = media::test::library().*file;
        SCOPED_TRACE(name.toStdString());
        const Warnings warnings;
        const PlayOutcome outcome = playThroughWindow(name, name.toStdString());
        EXPECT_EQ(outcome.error, mci::kErrNoAudioOutput);
        EXPECT_TRUE(outcome.dialog.contains(mci::errorText(mci::kErrNoAudioOutput)));
        EXPECT_TRUE(warnings.text().contains(QStringLiteral("no sound server or sound card answers")));
    }
    const Warnings warnings;
    EXPECT_TRUE(playThroughWindow(media::test::library().avi, "film").played());
    EXPECT_EQ(warnings.text().count(QStringLiteral("no sound server or sound card answers")), 1);
    qputenv("DISCAVO_TEST_AUDIO_SINK", "fakesink"); // the later cases of this program play again
}

TEST_F(EnvironmentFaultTest, AMissingOrBrokenSoundFontEndsInTheErrorDialogAndIsNamedOnStandardError)
{
    const QString missing = path("TimGM6mb.sf2"); // in an empty folder
    const QString junk = put(QStringLiteral("junk.sf2"), bad_input::randomBytes(8192, 3));
    for (const QString &font : {missing, folder.path(), junk}) {
        SCOPED_TRACE(font.toStdString());
        useEnvironment([&](mci::DeviceEnvironment &e) { e.soundFontPath = font.toStdString(); });
        const Warnings warnings;
        const PlayOutcome outcome = playThroughWindow(media::test::library().midType0, "soundfont");
        EXPECT_EQ(outcome.error, mci::kErrMissingSoundFont);
        EXPECT_TRUE(outcome.dialog.contains(mci::errorText(mci::kErrMissingSoundFont)));
        EXPECT_FALSE(outcome.dialog.contains(font));
        EXPECT_TRUE(warnings.text().contains(font));
    }
}

TEST_F(EnvironmentFaultTest, WithoutACdDriveATrackStubEndsInTheErrorDialog)
{
    const QString stub = put(QStringLiteral("Track01.cda"), mci::cdtest::cdaStubBytes(mci::cdtest::cdaStubForTrack(1)));
    const QString junkDrive = put(QStringLiteral("junk-drive"), bad_input::randomBytes(4096, 5));
    struct DriveCase {
        QString drive;
        int32_t error;
    };
    const DriveCase cases[] = {
        {path("no-such-cdrom"), mci::kErrNoCdDrive},
        {junkDrive, mci::kErrNoDisc},
    };
    for (const DriveCase &c : cases) {
        SCOPED_TRACE(c.drive.toStdString());
        useEnvironment([&](mci::DeviceEnvironment &e) { e.cdDrive = c.drive.toStdString(); });
        EXPECT_EQ(playThroughWindow(stub, "cd drive").error, c.error);
    }
    // The system's own drive: none on a build machine, or one without this disc.
    useEnvironment([](mci::DeviceEnvironment &) {});
    EXPECT_FALSE(playThroughWindow(stub, "system drive").played());
}

} // namespace
} // namespace discavo::testing
