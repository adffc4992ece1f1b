// The media controls on a real session bus of the test's own, driven with gdbus from outside:
// each method does what the window's button does, and the properties follow the window
// through play, pause and stop.

#include "../playback/playback_fixture.h"
#include "private_bus.h"

#include "desktop/desktop_session.h"
#include "desktop/mpris_service.h"
#include "media/file_names/byte_names.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace discavo::testing {
namespace {

const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

class MprisTest : public PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        ASSERT_TRUE(bus.isUp()) << "no dbus-daemon";
        service = desktop::MprisService::start(*window, bus.connection());
        ASSERT_TRUE(service);
        name = service->serviceName();
    }
    void TearDown() override
    {
        service.reset();
        PlaybackTest::TearDown();
    }

    PrivateBus::Result invoke(const char *method, const QStringList &arguments = {})
    {
        return bus.call(name, kPlayer + QLatin1Char('.') + QLatin1String(method), arguments);
    }
    void command(const char *method, const QStringList &arguments = {})
    {
        const PrivateBus::Result result = invoke(method, arguments);
        EXPECT_EQ(result.status, 0) << method << ": " << result.err.toStdString();
    }
    QString player(const char *property) { return bus.property(name, kPlayer, QLatin1String(property)); }
    QString root(const char *property) { return bus.property(name, kRoot, QLatin1String(property)); }

    // Position in milliseconds, from the microseconds MPRIS gives.
    qint64 positionMs()
    {
        const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("<int64 (-?\\d+)>"))
                                                   .match(player("Position"));
        EXPECT_TRUE(number.hasMatch());
        return number.captured(1).toLongLong() / 1000;
    }

    // Playback goes on in real time while the bus calls run, and a loaded machine makes them
    // slow: a place is checked as the target plus at most the time since the command began,
    // never against a fixed margin that a slow call outruns.
    void expectPlace(qint64 targetMs, const QElapsedTimer &since)
    {
        constexpr qint64 kSlackMs = 250;
        const qint64 at = positionMs();
        EXPECT_GE(at, targetMs - kSlackMs);
        EXPECT_LE(at, targetMs + since.elapsed() + kSlackMs);
    }
    // Runs a command and checks where it left playback; `target` maps the place before it
    // to the place it should reach.
    void expectMoves(const std::function<qint64(qint64)> &target, const std::function<void()> &run)
    {
        const qint64 before = positionMs();
        QElapsedTimer since;
        since.start();
        run();
        expectPlace(target(before), since);
    }

    void expectFlags(bool play, bool pause, bool seek)
    {
        EXPECT_EQ(player("CanPlay"), play ? u"<true>" : u"<false>");
        EXPECT_EQ(player("CanPause"), pause ? u"<true>" : u"<false>");
        EXPECT_EQ(player("CanSeek"), seek ? u"<true>" : u"<false>");
        EXPECT_EQ(player("CanGoNext"), seek ? u"<true>" : u"<false>");
        EXPECT_EQ(player("CanGoPrevious"), seek ? u"<true>" : u"<false>");
    }

    // A running 30-second file, started from the bus.
    QString startLongFile()
    {
        QString file = wav("长曲 thirty.wav", 30000);
        window->selectMediaFile(file);
        command("Play");
        EXPECT_TRUE(waitUntil([&] { return window->MciPlayer1->mode() == media::TMPModes::mpPlaying; }, 3000));
        return file;
    }

    QString trackId()
    {
        const QRegularExpressionMatch id = QRegularExpression(QStringLiteral("'mpris:trackid': <objectpath '([^']+)'>"))
                                               .match(player("Metadata"));
        EXPECT_TRUE(id.hasMatch()) << player("Metadata").toStdString();
        return id.captured(1);
    }

    PrivateBus bus;
    std::unique_ptr<desktop::MprisService> service;
    QString name;
};

TEST_F(MprisTest, TheApplicationDescribesItself)
{
    EXPECT_EQ(name, QStringLiteral("org.mpris.MediaPlayer2.discavo"));
    EXPECT_EQ(root("Identity"), u"<'Velumo'>");
    EXPECT_EQ(root("DesktopEntry"), u"<'discavo'>");
    EXPECT_EQ(root("CanQuit"), u"<true>");
    EXPECT_EQ(root("CanRaise"), u"<true>");
    EXPECT_EQ(root("HasTrackList"), u"<false>");
    EXPECT_EQ(root("SupportedUriSchemes"), u"<['file']>");
    EXPECT_TRUE(root("SupportedMimeTypes").contains(QStringLiteral("'audio/x-wav'")));
    EXPECT_EQ(player("CanControl"), u"<true>");
    EXPECT_EQ(player("Rate"), u"<1.0>");
    EXPECT_EQ(player("MinimumRate"), u"<1.0>");
    EXPECT_EQ(player("MaximumRate"), u"<1.0>");
}

TEST_F(MprisTest, IdleAndReadyAsTheWindowIs)
{
    EXPECT_EQ(player("PlaybackStatus"), u"<'Stopped'>");
    EXPECT_EQ(player("Metadata"), u"<@a{sv} {}>");
    expectFlags(false, false, false);
    // Commands whose buttons are disabled do nothing, as a disabled button does.
    for (const char *method : {"Play", "Pause", "PlayPause", "Stop", "Next", "Previous"})
        command(method);
    command("Seek", {QStringLiteral("5000000")});
    EXPECT_FALSE(window->MciPlayer1->isOpen());
    EXPECT_TRUE(window->MciPlayer1->fileName().isEmpty());

    const QString file = wav("tone.wav", 1000);
    window->selectMediaFile(file);
    EXPECT_EQ(player("PlaybackStatus"), u"<'Stopped'>");
    expectFlags(true, false, false);
    const QString metadata = player("Metadata");
    EXPECT_TRUE(metadata.contains(QStringLiteral("'xesam:title': <'tone.wav'>"))) << metadata.toStdString();
    EXPECT_TRUE(metadata.contains(QStringLiteral("'xesam:url': <'file://%1'>").arg(file))) << metadata.toStdString();
    EXPECT_FALSE(metadata.contains(QStringLiteral("mpris:length"))) << "nothing is open yet";
}

TEST_F(MprisTest, PlayPauseAndStopFollowTheButtons)
{
    const QString file = startLongFile();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("正在播放文件:长曲 thirty.wav..."));
    EXPECT_EQ(window->Label6->text(), QStringLiteral("30"));
    expectTransport(true);
    EXPECT_EQ(player("PlaybackStatus"), u"<'Playing'>");
    expectFlags(true, true, true);
    const QString metadata = player("Metadata");
    EXPECT_TRUE(metadata.contains(QStringLiteral("'mpris:length': <int64 30000000>"))) << metadata.toStdString();
    EXPECT_TRUE(metadata.contains(QStringLiteral("'xesam:title': <'长曲 thirty.wav'>"))) << metadata.toStdString();

    QTest::qWait(400);
    command("Pause");
    EXPECT_EQ(window->MciPlayer1->mode(), media::TMPModes::mpPaused);
    EXPECT_FALSE(window->Control_pause->isEnabled()); // as "暂停播放" leaves it
    EXPECT_FALSE(window->ToolButton_pause->isEnabled());
    EXPECT_EQ(player("PlaybackStatus"), u"<'Paused'>");
    expectFlags(true, false, true);
    const qint64 paused = positionMs();
    EXPECT_GT(paused, 200);
    QTest::qWait(400);
    EXPECT_EQ(positionMs(), paused);

    command("Play"); // from a pause: "继续播放"
    EXPECT_EQ(window->MciPlayer1->mode(), media::TMPModes::mpPlaying);
    EXPECT_TRUE(window->Control_pause->isEnabled());
    EXPECT_EQ(player("PlaybackStatus"), u"<'Playing'>");

    command("PlayPause");
    EXPECT_EQ(player("PlaybackStatus"), u"<'Paused'>");
    command("PlayPause");
    EXPECT_EQ(player("PlaybackStatus"), u"<'Playing'>");
    command("Play"); // already playing: nothing, no restart
    EXPECT_GE(positionMs(), paused);

    command("Stop");
    ASSERT_TRUE(waitForReady(2000)); // the monitor's next tick, as after "停止播放"
    expectReady();
    EXPECT_EQ(player("PlaybackStatus"), u"<'Stopped'>");
    expectFlags(true, false, false);
    EXPECT_FALSE(player("Metadata").contains(QStringLiteral("mpris:length")));
    EXPECT_TRUE(player("Metadata").contains(QStringLiteral("'xesam:url': <'file://")));

    command("PlayPause"); // stopped: starts the chosen file again
    EXPECT_EQ(window->windowTitle(), QStringLiteral("正在播放文件:长曲 thirty.wav..."));
    EXPECT_EQ(player("PlaybackStatus"), u"<'Playing'>");
}

TEST_F(MprisTest, NextAndPreviousAreTheTenSecondJumps)
{
    startLongFile();
    const auto forward = [](qint64 at) { return at + 10000; };
    const auto back = [](qint64 at) { return std::max<qint64>(0, at - 10000); };
    expectMoves(forward, [&] { command("Next"); });
    EXPECT_EQ(window->MciPlayer1->mode(), media::TMPModes::mpPlaying);
    expectMoves(forward, [&] { command("Next"); });
    expectMoves(back, [&] { command("Previous"); });
    // Paused, a jump plays on, as the jump buttons do.
    command("Pause");
    expectMoves(back, [&] { command("Previous"); });
    EXPECT_EQ(window->MciPlayer1->mode(), media::TMPModes::mpPlaying);
    EXPECT_TRUE(window->Control_pause->isEnabled());
}

TEST_F(MprisTest, SeekAndSetPositionCheckTheirArguments)
{
    startLongFile();
    expectMoves([](qint64 at) { return at + 5000; }, [&] { command("Seek", {QStringLiteral("5000000")}); });
    // Before the start: the start.
    expectMoves([](qint64) { return 0; },
                [&] {
                    command("Seek", {QStringLiteral("--"), QStringLiteral("-1000000000")});
                });

    const QString track = trackId();
    expectMoves([](qint64) { return 20000; }, [&] { command("SetPosition", {track, QStringLiteral("20000000")}); });
    // A stale track, a place past the end or before the start: ignored, playback goes on.
    const auto stays = [](qint64 at) { return at; };
    expectMoves(stays, [&] {
        command("SetPosition", {QStringLiteral("/io/github/discavo/Discavo/Track/999"), QStringLiteral("2000000")});
    });
    expectMoves(stays, [&] { command("SetPosition", {track, QStringLiteral("30000001")}); });
    expectMoves(stays, [&] { command("SetPosition", {QStringLiteral("--"), track, QStringLiteral("-1")}); });
    EXPECT_EQ(player("PlaybackStatus"), u"<'Playing'>");

    // Arguments of the wrong type never reach the player: gdbus runs and refuses them (status
    // 1 with its reason; -1 would be a gdbus that never ran).
    const auto refused = [](const PrivateBus::Result &result) {
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(result.err.isEmpty());
    };
    expectMoves(stays, [&] {
        refused(invoke("Seek", {QStringLiteral("'ten'")}));
        refused(invoke("SetPosition", {QStringLiteral("'not a path'"), QStringLiteral("0")}));
    });
}

// Reading the properties is no command: the error number of the last command stays, and the
// device is not touched.
TEST_F(MprisTest, ReadingThePropertiesChangesNothing)
{
    startLongFile();
    window->MciPlayer1->setPosition(100000000); // past the end: refused with an error number
    const int32_t refused = window->MciPlayer1->error();
    ASSERT_NE(refused, 0);
    for (const char *property : {"PlaybackStatus", "Position", "Metadata", "CanPlay", "CanPause", "CanSeek"})
        player(property);
    EXPECT_EQ(window->MciPlayer1->error(), refused);
    EXPECT_EQ(window->MciPlayer1->mode(), media::TMPModes::mpPlaying);
}

TEST_F(MprisTest, ChangesAreAnnounced)
{
    QProcess monitor;
    monitor.start(QStringLiteral("gdbus"), {QStringLiteral("monitor"), QStringLiteral("--address"), bus.address(),
                                            QStringLiteral("--dest"), name});
    ASSERT_TRUE(monitor.waitForStarted());
    QTest::qWait(300);
    QString seen;
    auto collect = [&] { seen += QString::fromUtf8(monitor.readAllStandardOutput()); };

    startLongFile();
    command("Pause");
    command("Play");
    command("Next");
    window->Control_back->trigger(); // a button of the window is noticed at the next tick
    EXPECT_TRUE(waitUntil(
        [&] {
            collect();
            return seen.count(QStringLiteral(".Seeked")) >= 2;
        },
        3000))
        << seen.toStdString();
    window->Control_stop->trigger();
    EXPECT_TRUE(waitUntil(
        [&] {
            collect();
            return seen.contains(QStringLiteral("<'Stopped'>"));
        },
        3000))
        << seen.toStdString();
    monitor.terminate();
    monitor.waitForFinished();
    EXPECT_TRUE(seen.contains(QStringLiteral("'PlaybackStatus': <'Playing'>")));
    EXPECT_TRUE(seen.contains(QStringLiteral("'PlaybackStatus': <'Paused'>")));
    EXPECT_TRUE(seen.contains(QStringLiteral("'CanPause': <false>")));
    EXPECT_TRUE(seen.contains(QStringLiteral("'mpris:length': <int64 30000000>")));
}

TEST_F(MprisTest, OpenUriChoosesAndPlaysAFile)
{
    const QString file = wav("打开 uri.wav", 3000);
    command("OpenUri", {QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded())});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("正在播放文件:打开 uri.wav..."));
    EXPECT_EQ(window->FileOpenDialog->fileName(), file);
    EXPECT_EQ(player("PlaybackStatus"), u"<'Playing'>");

    const PrivateBus::Result web = invoke("OpenUri", {QStringLiteral("http://example.com/a.wav")});
    EXPECT_NE(web.status, 0);
    EXPECT_TRUE(web.err.contains(QStringLiteral("InvalidArgs"))) << web.err.toStdString();
    EXPECT_EQ(window->FileOpenDialog->fileName(), file);
}

// A name in GBK bytes (from an archive made on Chinese Windows) arrives percent-encoded byte
// by byte; the file plays and the window shows its readable name.
TEST_F(MprisTest, OpenUriOfANameThatIsNotUtf8PlaysItUnderItsReadableName)
{
    const QByteArray bytes = QFile::encodeName(folder.path()) + "/\xce\xd2\xb5\xc4\xb8\xe8.wav"; // "我的歌.wav"
    ASSERT_EQ(::rename(QFile::encodeName(wav("plain.wav", 3000)).constData(), bytes.constData()), 0);
    command("OpenUri", {QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"))});
    EXPECT_EQ(window->windowTitle().toStdString(), "正在播放文件:我的歌.wav...");
    EXPECT_EQ(window->MciPlayer1->fileName(), media::fileNameFromBytes(bytes));
    EXPECT_EQ(player("PlaybackStatus"), u"<'Playing'>");
    window->Control_stop->trigger();
    ::unlink(bytes.constData()); // the temporary folder cannot name it to remove it
}

TEST_F(MprisTest, ABadFileAnswersTheCallerAndShowsTheErrorDialog)
{
    const QString file = path("broken.wav");
    media::test::writeBytes(file, QByteArray("no wave here"));
    QString dialog;
    const QPointer<QTimer> watcher = whenModalShown([&](QWidget *modal) {
        // The caller has had its answer while the dialog is up; another command is refused.
        const PrivateBus::Result refused = invoke("Play");
        dialog = modal->windowTitle() + QLatin1Char('|') + refused.err;
        modal->close();
    });
    window->selectMediaFile(file);
    command("Play");
    EXPECT_TRUE(waitUntil([&] { return !dialog.isEmpty(); }, 5000));
    if (watcher)
        watcher->deleteLater();
    EXPECT_TRUE(dialog.startsWith(QStringLiteral("错误|"))) << dialog.toStdString();
    EXPECT_TRUE(dialog.contains(QStringLiteral("io.github.discavo.Discavo.Error.DialogOpen"))) << dialog.toStdString();
}

TEST_F(MprisTest, RaiseAndQuit)
{
    window->showMinimized();
    EXPECT_EQ(bus.call(name, kRoot + QStringLiteral(".Raise")).status, 0);
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window->isVisible());

    startLongFile();
    const PrivateBus::Result quit = bus.call(name, kRoot + QStringLiteral(".Quit"));
    EXPECT_EQ(quit.status, 0) << quit.err.toStdString();
    EXPECT_FALSE(window->MciPlayer1->isOpen()); // "退出": the device closed, then the window
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MprisTest, ASecondPlayerTakesAnInstanceName)
{
    mainwindow::TDiscavo second;
    const auto other = desktop::MprisService::start(second, bus.connection(QStringLiteral("second player")));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->serviceName(), QStringLiteral("org.mpris.MediaPlayer2.discavo.instance%1").arg(::getpid()));
}

TEST(SessionBus, WithNoneTheDesktopSessionDoesNothing)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir empty;
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(empty.path()));
    EXPECT_FALSE(desktop::sessionBusAvailable());
    {
        mainwindow::TDiscavo window;
        const desktop::DesktopSession session(window, {});
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.MciPlayer1->fileName().isEmpty());
        EXPECT_FALSE(QDBusConnection::sessionBus().isConnected());
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(empty.path()));
    QFile socket(empty.filePath(QStringLiteral("bus")));
    ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
    EXPECT_TRUE(desktop::sessionBusAvailable());
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("XDG_RUNTIME_DIR", runtime);
}

} // namespace
} // namespace discavo::testing
