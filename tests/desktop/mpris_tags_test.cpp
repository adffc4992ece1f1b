// What a file says about itself reaches the desktop: each file, made here with its tags
// written byte for byte, is handed over OpenUri, and the Metadata read back by gdbus carries
// its title, artists, album and cover. The program runs under zh_CN.UTF-8 and en_US.UTF-8
// (see CMakeLists.txt): GBK and genuine Western text read the same in both.

#include "../playback/playback_fixture.h"
#include "private_bus.h"
#include "tagged_files.h"

#include "desktop/mpris_service.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <sndfile.h>

#include <taglib/flacfile.h>
#include <taglib/xiphcomment.h>

#include <functional>

namespace discavo::testing {
namespace {

// Used whole to read a property, and with ".OpenUri" or ".SetPosition" appended as the full method
// name for a call.
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// The literals here are UTF-8, so the text is decoded first and then written out again as legacy
// bytes. GB18030 extends GBK, so characters found in GBK keep their GBK bytes.
QByteArray gbk(const char *text) { return legacyBytes(QString::fromUtf8(text), "GB18030"); }

// A disc of three tracks starting at 0, 2 and 4 s of a 60 s image, in a GBK sheet that names
// the image as it was before it was compressed ("CDImage.wav" for "CDImage.flac"). The last
// track is long, so that playing into it is not the end of the image.
const std::vector<std::pair<QString, const char *>> kDiscTracks{{QStringLiteral("独上西楼"), "00:00:00"},
                                                                {QStringLiteral("但愿人长久"), "00:02:00"},
                                                                {QStringLiteral("几多愁"), "00:04:00"}};

// The folder of sheetPath must exist already. The path comes back unchanged, so a test can hand
// the sheet straight to the player.
QString writeDisc(const QString &sheetPath)
{
    // The sheet names its image without a folder, so the image has to lie beside it.
    const QString image = QFileInfo(sheetPath).path() + QStringLiteral("/CDImage.flac");
    // 60 * 8000 frames at 8000 Hz make 60 s, the 60000000 microseconds that the tests expect as
    // mpris:length. Change one and the other must follow.
    media::test::writeSndfileWav(image, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 8000, 1, 60 * 8000);
    // Cue times are minutes, seconds and frames, so "00:02:00" is two seconds in, not two minutes.
    media::test::writeBytes(sheetPath, media::test::cueSheet(QStringLiteral("淡淡幽情"), QStringLiteral("邓丽君"),
                                                             QStringLiteral("CDImage.wav"), kDiscTracks, "GB18030"));
    return sheetPath;
}
// An accented letter becomes one byte above 0x7F, in the same range as GBK's lead bytes, which is
// what makes the Western cases a counterweight to the GBK ones.
QByteArray cp1252(const char *text) { return legacyBytes(QString::fromUtf8(text), "windows-1252"); }

// One row of the table: write makes the file, the player opens it, and the Metadata must then hold
// the expected entries. The title entry must come first in expected, because the test waits for
// that one before it looks at the others.
struct Case {
    // Becomes part of the gtest name, so it has to be unique in the table and made of letters and
    // digits.
    const char *name; // the test's name
    // Relative to the test's folder and may contain a subfolder, which write must then create.
    const char *file; // the file's name
    // Gets the full path. It returns void, so a writer may use ASSERT macros; the test checks
    // afterwards whether one failed.
    std::function<void(const QString &path)> write;
    // Metadata entries as gdbus prints them; the cover's size when one is expected.
    std::vector<const char *> expected;
    // A default QSize() is invalid and means that no mpris:artUrl may appear at all, not that the
    // cover goes unchecked.
    QSize cover;
};

// gtest names a case by its name, not its bytes.
void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

// The two sizes differ so that the size alone tells which picture was found. This one also makes
// the test demand a file in the cache.
const QSize kEmbedded(40, 30);
const QSize kBeside(24, 18);

// The writers are only stored here and run later, inside their own tests, so building the table
// creates no files.
std::vector<Case> cases()
{
    return {
        {"Id3v23Utf16",
         "utf16.mp3",
         [](const QString &path) {
             // The track frame holds "5/10", track five of ten, and the expected number is the
             // part before the slash. The empty last argument leaves out an ID3v1 tag.
             writeMp3(path,
                      id3v2Tag(3, {utf16Frame("TIT2", QStringLiteral("月亮代表我的心")),
                                   utf16Frame("TPE1", QStringLiteral("邓丽君")),
                                   utf16Frame("TALB", QStringLiteral("淡淡幽情")),
                                   utf16Frame("TPE2", QStringLiteral("邓丽君")),
                                   utf16Frame("TRCK", QStringLiteral("5/10")), coverFrame(pngPicture(kEmbedded))}),
                      {});
         },
         {"'xesam:title': <'月亮代表我的心'>", "'xesam:artist': <['邓丽君']>", "'xesam:album': <'淡淡幽情'>",
          "'xesam:albumArtist': <['邓丽君']>", "'xesam:trackNumber': <5>"},
         kEmbedded},
        {"Id3v22GbkDeclaredLatin1",
         "v22 gbk.mp3",
         [](const QString &path) {
             // Version 2.2 frames have three-letter names. The 0 is the encoding byte, which
             // declares Latin-1 although the bytes that follow are GBK.
             writeMp3(
                 path,
                 id3v2Tag(2, {{"TT2", 0, gbk("甜蜜蜜")}, {"TP1", 0, gbk("邓丽君")}, {"TAL", 0, gbk("难忘的一天")}}),
                 {});
         },
         {"'xesam:title': <'甜蜜蜜'>", "'xesam:artist': <['邓丽君']>", "'xesam:album': <'难忘的一天'>"},
         QSize()},
        {"Id3v24GbkDeclaredLatin1",
         "v24 gbk.mp3",
         [](const QString &path) {
             // The same false Latin-1 declaration in version 2.4, where the frame names have four
             // letters.
             writeMp3(path, id3v2Tag(4, {{"TIT2", 0, gbk("小城故事")}, {"TPE1", 0, gbk("邓丽君")}, {"TRCK", 0, "2"}}),
                      {});
         },
         {"'xesam:title': <'小城故事'>", "'xesam:artist': <['邓丽君']>", "'xesam:trackNumber': <2>"},
         QSize()},
        {"Id3v1OnlyGbk",
         "v1 gbk.mp3",
         [](const QString &path) { writeMp3(path, {}, id3v1Tag(gbk("但愿人长久"), gbk("王菲"), gbk("唱游"), 4)); },
         {"'xesam:title': <'但愿人长久'>", "'xesam:artist': <['王菲']>", "'xesam:album': <'唱游'>",
          "'xesam:trackNumber': <4>"},
         QSize()},
        {"Id3v23WesternLatin1",
         "western.mp3",
         [](const QString &path) {
             // Encoding byte 0 again, but this time it is true, so the declaration cannot decide
             // between the two. Nor can a mere test for valid GBK: in "Séance" the bytes E9 61
             // ("éa") also form a legal GBK pair.
             writeMp3(path,
                      id3v2Tag(3, {{"TIT2", 0, cp1252("Séance")},
                                   {"TPE1", 0, cp1252("Beyoncé")},
                                   {"TALB", 0, cp1252("Café del Mar")},
                                   {"TPE2", 0, cp1252("Mayté")}}),
                      {});
         },
         {"'xesam:title': <'Séance'>", "'xesam:artist': <['Beyoncé']>", "'xesam:album': <'Café del Mar'>",
          "'xesam:albumArtist': <['Mayté']>"},
         QSize()},
        {"Id3v1Western",
         "v1 western.mp3",
         [](const QString &path) { writeMp3(path, {}, id3v1Tag(cp1252("Séance"), cp1252("Mayté"), {}, 0)); },
         {"'xesam:title': <'Séance'>", "'xesam:artist': <['Mayté']>"},
         QSize()},
        {"OggVorbisUtf8",
         "vorbis.ogg",
         [](const QString &path) {
             // The track number 7 expected below is not passed here; writeTaggedFile supplies it.
             writeTaggedFile(path, QStringLiteral("ogg"), QStringLiteral("Vorbis 之歌 Ünïcode"), QStringLiteral("歌手"),
                             QStringLiteral("专辑"));
         },
         {"'xesam:title': <'Vorbis 之歌 Ünïcode'>", "'xesam:artist': <['歌手']>", "'xesam:album': <'专辑'>",
          "'xesam:trackNumber': <7>"},
         QSize()},
        {"OpusUtf8",
         "opus.opus",
         [](const QString &path) {
             writeTaggedFile(path, QStringLiteral("opus"), QStringLiteral("Opus 之歌"), QStringLiteral("Björk"),
                             QStringLiteral("Homogenic"));
         },
         {"'xesam:title': <'Opus 之歌'>", "'xesam:artist': <['Björk']>", "'xesam:album': <'Homogenic'>"},
         QSize()},
        {"FlacWithCover",
         "cover.flac",
         [](const QString &path) {
             // A picture inside the audio file has no URL of its own, so the player must write it
             // out before it can announce one.
             writeTaggedFile(path, QStringLiteral("flac"), QStringLiteral("封面之歌"), QStringLiteral("Sigur Rós"),
                             QStringLiteral("Ágætis byrjun"), pngPicture(kEmbedded));
         },
         {"'xesam:title': <'封面之歌'>", "'xesam:artist': <['Sigur Rós']>", "'xesam:album': <'Ágætis byrjun'>"},
         kEmbedded},
        {"Mp4WithCover",
         "cover.m4a",
         [](const QString &path) {
             writeTaggedFile(path, QStringLiteral("m4a"), QStringLiteral("MP4 之歌"), QStringLiteral("王菲"),
                             QStringLiteral("天空"), pngPicture(kEmbedded));
         },
         {"'xesam:title': <'MP4 之歌'>", "'xesam:artist': <['王菲']>", "'xesam:album': <'天空'>"},
         kEmbedded},
        {"AsfDeclaredText",
         "asf.wma",
         [](const QString &path) {
             writeTaggedFile(path, QStringLiteral("wma"), QStringLiteral("ASF 之歌"), QStringLiteral("Motörhead"),
                             QStringLiteral("专辑"));
         },
         {"'xesam:title': <'ASF 之歌'>", "'xesam:artist': <['Motörhead']>", "'xesam:album': <'专辑'>",
          "'xesam:trackNumber': <7>"},
         QSize()},
        {"Mp3Apev2",
         "ape.mp3",
         [](const QString &path) {
             // "mp3-ape" chooses what writeTaggedFile writes; the file itself still ends in .mp3.
             writeTaggedFile(path, QStringLiteral("mp3-ape"), QStringLiteral("APE 之歌"), QStringLiteral("Crème"),
                             QStringLiteral("专辑"));
         },
         {"'xesam:title': <'APE 之歌'>", "'xesam:artist': <['Crème']>", "'xesam:album': <'专辑'>"},
         QSize()},
        {"WavRiffInfoGbk",
         "info.wav",
         [](const QString &path) { writeWavWithInfo(path, gbk("夜来香"), gbk("李香兰"), gbk("老歌")); },
         {"'xesam:title': <'夜来香'>", "'xesam:artist': <['李香兰']>", "'xesam:album': <'老歌'>",
          "'xesam:trackNumber': <3>"},
         QSize()},
        {"AviRiffInfoGbk",
         "info.avi",
         [](const QString &path) {
             // The tags are appended to a copy, so the AVI shared through library() stays as it is
             // for other tests.
             media::test::writeBytes(path, media::test::readBytes(media::test::library().avi));
             appendRiffInfo(path, gbk("梁祝"), gbk("俞丽拿"), gbk("小提琴协奏曲"));
         },
         {"'xesam:title': <'梁祝'>", "'xesam:artist': <['俞丽拿']>", "'xesam:album': <'小提琴协奏曲'>"},
         QSize()},
        {"RmiRiffInfoGbk",
         "info.rmi",
         [](const QString &path) {
             // The song is wrapped in RIFF first, since INFO text is a RIFF chunk and a bare MIDI
             // file has no place for it. No album is given, so none is expected.
             media::test::writeBytes(path, media::test::rmidWrap(media::test::midiType0Song()));
             appendRiffInfo(path, gbk("彩云追月"), gbk("民乐团"), {});
         },
         {"'xesam:title': <'彩云追月'>", "'xesam:artist': <['民乐团']>"},
         QSize()},
        {"MidiSequenceNameGbk",
         "song.mid",
         [](const QString &path) { writeNamedMidi(path, gbk("茉莉花")); },
         {"'xesam:title': <'茉莉花'>"},
         QSize()},
        {"TaglessKeepsItsFileName",
         "无标签 tone.wav",
         [](const QString &path) {
             // One second of sound without tags: the title must fall back to the file name,
             // extension included.
             media::test::writeSndfileWav(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 8000);
         },
         {"'xesam:title': <'无标签 tone.wav'>"},
         QSize()},
        {"CueSheetGbk",
         "邓丽君 - 淡淡幽情.cue",
         [](const QString &path) { writeDisc(path); },
         {"'xesam:title': <'独上西楼'>", "'xesam:artist': <['邓丽君']>", "'xesam:album': <'淡淡幽情'>",
          "'xesam:albumArtist': <['邓丽君']>", "'xesam:trackNumber': <1>", "'mpris:length': <int64 60000000>"},
         QSize()},
        {"FlacWithACueSheetComment",
         "disc.flac",
         [](const QString &path) {
             // Title, artist and album stay empty, so the values expected below can come only from
             // the cue sheet added next.
             writeTaggedFile(path, QStringLiteral("flac"), {}, {}, {});
             TagLib::FLAC::File file(QFile::encodeName(path).constData());
             const QByteArray sheet = media::test::cueSheet(QStringLiteral("Ágætis byrjun"),
                                                            QStringLiteral("Sigur Rós"), QStringLiteral("disc.flac"),
                                                            kDiscTracks, "UTF-8");
             // Passing true creates the comment block if the file has none. The encoding must be
             // named, because TagLib takes plain char text as Latin-1 by default and would garble
             // "Ágætis". Nothing reaches the disk until save().
             file.xiphComment(true)->addField("CUESHEET", TagLib::String(sheet.constData(), TagLib::String::UTF8));
             file.save();
         },
         {"'xesam:title': <'独上西楼'>", "'xesam:artist': <['Sigur Rós']>", "'xesam:album': <'Ágætis byrjun'>",
          "'xesam:albumArtist': <['Sigur Rós']>", "'xesam:trackNumber': <1>"},
         QSize()},
        {"CoverBesideTheFile",
         "album/beside.wav",
         [](const QString &path) {
             // The name has a subfolder, and writing the sound file would fail without it.
             QDir().mkpath(QFileInfo(path).path());
             media::test::writeSndfileWav(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 8000);
             QImage picture(kBeside, QImage::Format_RGB32);
             // A new QImage's pixels are uninitialised until filled.
             picture.fill(Qt::red);
             // With the extension in capitals, a search for exactly "folder.jpg" would miss this
             // on a file system that tells case apart. A failed ASSERT leaves just this lambda;
             // the test body looks for it after the writer returns.
             ASSERT_TRUE(picture.save(QFileInfo(path).path() + QStringLiteral("/Folder.JPG"), "JPG"));
         },
         {"'xesam:title': <'beside.wav'>"},
         kBeside},
    };
}

// Shared by the table's test and the plain TEST_F ones below, which have no parameter and so must
// not call GetParam.
class MprisTagsTest : public PlaybackTest, public ::testing::WithParamInterface<Case> {
protected:
    // The cache folder is redirected before the window and the service are set up, so covers land
    // in the test's own folder. A failed ASSERT skips the test body, but TearDown still runs,
    // possibly with a null service.
    void SetUp() override
    {
        ASSERT_TRUE(cache.isValid());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        PlaybackTest::SetUp();
        ASSERT_TRUE(bus.isUp()) << "no dbus-daemon";
        service = desktop::MprisService::start(*window, bus.connection());
        ASSERT_TRUE(service);
    }
    // The service was started on *window, so it has to go before the base fixture is torn down.
    void TearDown() override
    {
        service.reset();
        PlaybackTest::TearDown();
        qunsetenv("XDG_CACHE_HOME");
    }
    // Asks over the bus anew at each call and returns the dictionary as gdbus prints it, so it can
    // be polled until a value appears.
    QString metadata() { return bus.property(service->serviceName(), kPlayer, QStringLiteral("Metadata")); }

    // gdbus monitor on the player's signals, line-buffered so each arrives as it is printed;
    // returns once it has said what it monitors.
    void watchSignals(QProcess &monitor)
    {
        // With both outputs in one stream, gdbus's own complaints show up in the tests' failure
        // messages.
        monitor.setProcessChannelMode(QProcess::MergedChannels);
        // "--session" follows this variable, so it is pointed at the private bus. The rest of the
        // environment is kept, as stdbuf and gdbus are found through PATH.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        monitor.setProcessEnvironment(environment);
        monitor.start(QStringLiteral("stdbuf"),
                      {QStringLiteral("-oL"), QStringLiteral("gdbus"), QStringLiteral("monitor"),
                       QStringLiteral("--session"), QStringLiteral("--dest"), service->serviceName()});
        ASSERT_TRUE(monitor.waitForStarted());
        // Signals sent before the monitor listens are lost, so callers start it before they play
        // anything. The ASSERTs here leave just this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(waitUntil([&] { return monitor.bytesAvailable() > 0; }, 5000));
    }

    QTemporaryDir cache;
    PrivateBus bus;
    // Declared after bus and therefore destroyed before it.
    std::unique_ptr<desktop::MprisService> service;
};

TEST_P(MprisTagsTest, MetadataCarriesWhatTheFileSays)
{
    const Case &c = GetParam();
    const QString file = path(c.file);
    c.write(file);
    // Without this, a writer that gave up would go on to a confusing failure at OpenUri.
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // toEncoded() yields percent-encoded ASCII, so Latin-1 loses nothing even for Chinese file
    // names.
    const PrivateBus::Result opened = bus.call(service->serviceName(), kPlayer + QStringLiteral(".OpenUri"),
                                               {QString::fromLatin1(QUrl::fromLocalFile(file).toEncoded())});
    ASSERT_EQ(opened.status, 0) << opened.err.toStdString();
    const QString title = QString::fromUtf8(c.expected.front());
    QString seen;
    // The tags may arrive after OpenUri has answered, hence the polling. The last reading stays in
    // seen, so the checks below look at the same snapshot that held the title.
    ASSERT_TRUE(waitUntil([&] { return (seen = metadata()).contains(title); }, 10000)) << seen.toStdString();
    for (const char *entry : c.expected)
        EXPECT_TRUE(seen.contains(QString::fromUtf8(entry))) << entry << "\nin " << seen.toStdString();
    // The window's caption keeps the file name whatever the tags say.
    EXPECT_TRUE(window->windowTitle().contains(QFileInfo(file).fileName())) << window->windowTitle().toStdString();

    const QRegularExpressionMatch art = QRegularExpression(QStringLiteral("'mpris:artUrl': <'([^']+)'>")).match(seen);
    // Works both ways: an expected cover must be there, and a file without one must not announce
    // any.
    ASSERT_EQ(art.hasMatch(), c.cover.isValid()) << seen.toStdString();
    if (!art.hasMatch())
        return;
    const QString picture = QUrl(art.captured(1)).toLocalFile();
    // A missing or unreadable picture loads as a null image of size 0x0, which fails here too.
    EXPECT_EQ(QImage(picture).size(), c.cover) << picture.toStdString();
    // The picture beside the file needs no copy, so the cache is asked for with embedded ones
    // alone.
    if (c.cover == kEmbedded) {
        EXPECT_TRUE(picture.startsWith(cache.path() + QStringLiteral("/discavo/"))) << picture.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MprisTagsTest, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

// The announcement comes when the tags are known: a client that follows PropertiesChanged
// alone (as a desktop's media widget does) sees the tag's title.
TEST_F(MprisTagsTest, TheTitleIsAnnouncedWhenRead)
{
    const QString file = path("announced.mp3");
    writeMp3(file, id3v2Tag(3, {utf16Frame("TIT2", QStringLiteral("宣布的标题"))}), {});
    QProcess monitor;
    ASSERT_NO_FATAL_FAILURE(watchSignals(monitor));
    window->selectAndPlay(file);
    QString seen;
    // readAll() hands over just what is new, so the output is gathered up; one announcement may
    // arrive in several reads.
    EXPECT_TRUE(waitUntil(
        [&] { return (seen += QString::fromUtf8(monitor.readAll())).contains(QStringLiteral("宣布的标题")); }, 10000))
        << seen.toStdString();
    // The monitor runs until killed. stdbuf replaces itself with gdbus, so the kill reaches gdbus
    // directly.
    monitor.kill();
    monitor.waitForFinished();
}

// A disc image's tracks follow the play position: a seek into the second track gives its
// title, artist and number under a new track id, and playing on into the third announces it,
// while the length stays the image's.
TEST_F(MprisTagsTest, TheDiscTrackFollowsThePlacePlayed)
{
    const QString sheet = writeDisc(path("邓丽君 - 淡淡幽情.cue"));
    QProcess monitor;
    ASSERT_NO_FATAL_FAILURE(watchSignals(monitor));
    window->selectAndPlay(sheet);
    QString seen;
    ASSERT_TRUE(waitUntil([&] { return (seen = metadata()).contains(QStringLiteral("独上西楼")); }, 10000))
        << seen.toStdString();
    // Gives an empty string when there is no track id, so the callers check for that before
    // comparing ids.
    const auto trackId = [](const QString &metadata) {
        return QRegularExpression(QStringLiteral("'mpris:trackid': <objectpath '([^']+)'>"))
            .match(metadata)
            .captured(1);
    };
    const QString first = trackId(seen);
    ASSERT_FALSE(first.isEmpty()) << seen.toStdString();

    // The position is in microseconds: 2.5 s falls in the second track, which runs from 2 to 4 s.
    // The id must be the current one, as a stale id makes the player ignore the call.
    const PrivateBus::Result moved = bus.call(service->serviceName(), kPlayer + QStringLiteral(".SetPosition"),
                                              {first, QStringLiteral("2500000")});
    ASSERT_EQ(moved.status, 0) << moved.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return (seen = metadata()).contains(QStringLiteral("但愿人长久")); }, 10000))
        << seen.toStdString();
    // The length must still be the whole image's 60 s, not the second track's two.
    for (const char *entry : {"'xesam:artist': <['邓丽君']>", "'xesam:album': <'淡淡幽情'>", "'xesam:trackNumber': <2>",
                              "'mpris:length': <int64 60000000>"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(entry))) << entry << "\nin " << seen.toStdString();
    const QString second = trackId(seen);
    EXPECT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(bus.property(service->serviceName(), kPlayer, QStringLiteral("PlaybackStatus")), u"<'Playing'>");

    // Played on past 4 s, the third track is announced to whoever only follows the signals,
    // while it plays (not by the end of the image, 56 s later).
    QString announced;
    // The first read also brings everything printed since playback began, so the wait is for track
    // number 3 in particular. The 30 s limit ends well before the image does.
    EXPECT_TRUE(waitUntil(
        [&] {
            return (announced += QString::fromUtf8(monitor.readAll()))
                .contains(QStringLiteral("'xesam:trackNumber': <3>"));
        },
        30000))
        << announced.toStdString();
    EXPECT_TRUE(announced.contains(QStringLiteral("几多愁"))) << announced.toStdString();
    // The gathered output reaches back to before playback, so this also rules out a stop at the
    // seek or at a change of track.
    EXPECT_FALSE(announced.contains(QStringLiteral("'Stopped'"))) << announced.toStdString();
    EXPECT_EQ(bus.property(service->serviceName(), kPlayer, QStringLiteral("PlaybackStatus")), u"<'Playing'>");
    EXPECT_NE(trackId(metadata()), second);
    monitor.kill();
    monitor.waitForFinished();
}

} // namespace
} // namespace discavo::testing
