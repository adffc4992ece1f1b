// Cue sheets as rips carry them: GBK, Big5 and UTF-8 sheets read right in any session, the
// image found when its name no longer matches, never outside the sheet's folder, and a disc
// image played through the media control as one medium.

#include "media_fixtures.h"
#include "media_test_support.h"

#include "media/mci/devices/cue_device.h"
#include "media/mci/error_table.h"
#include "media/mci/formats/cue_sheet.h"
#include "media/media_control.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sndfile.h>

#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

using namespace std::chrono_literals;

// Titles with their starts as minutes:seconds:frames, 75 frames to the second. Parts of a
// millisecond are dropped: 37 frames are 493.3 ms and count as 493, 74 frames are 986.7 ms and
// count as 986.
const std::vector<std::pair<QString, const char *>> kTracks{
    {QStringLiteral("月亮代表我的心"), "00:00:00"},
    {QStringLiteral("小城故事"), "03:27:37"},      // 207 s and 37 of 75 frames: 207493 ms
    {QStringLiteral("甜蜜蜜 (Live)"), "07:02:74"}, // 422 s and 74 frames: 422986 ms
};

// The same disc as Western tools wrote it: Windows-1252 holds no Chinese.
const std::vector<std::pair<QString, const char *>> kWesternTracks{
    {QStringLiteral("Séance"), "00:00:00"},
    {QStringLiteral("Café del Mar"), "03:27:37"},
    {QStringLiteral("Müller (Live)"), "07:02:74"},
};

// One sheet to write and read back. The encoding and the mark say how its bytes are written, and
// the locale is the session they are decoded in, which need not match the encoding. The tracks
// come last with a default, so a case names them just when it needs other titles.
struct SheetCase {
    const char *what;
    QString title;
    QString performer;
    const char *encoding;
    bool mark;
    const char *locale;
    const std::vector<std::pair<QString, const char *>> *tracks = &kTracks;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SheetCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SheetCase &c, std::ostream *out) { *out << c.what; }

class CueSheetText : public ::testing::TestWithParam<SheetCase> {};

TEST_P(CueSheetText, ReadsTheDiscAndItsTracks)
{
    const SheetCase &c = GetParam();
    // The sheet is written from known texts and read back, so a wrongly guessed encoding shows up
    // as a changed title or performer.
    const QByteArray bytes = cueSheet(c.title, c.performer, QStringLiteral("CDImage.ape"), *c.tracks, c.encoding,
                                      c.mark);
    // The decoder is given the bytes and the session's locale but not the encoding, which it has
    // to work out.
    const std::optional<mci::CueSheet> sheet = mci::parseCueSheet(mci::decodeCueSheet(bytes, c.locale));
    ASSERT_TRUE(sheet);
    // Compared as UTF-8 strings, which GoogleTest prints readably when they differ.
    EXPECT_EQ(sheet->title.toStdString(), c.title.toStdString());
    EXPECT_EQ(sheet->performer.toStdString(), c.performer.toStdString());
    EXPECT_EQ(sheet->file.toStdString(), "CDImage.ape");
    // Fatal on a mismatch, since the loop below indexes three tracks.
    ASSERT_EQ(sheet->tracks.size(), 3);
    // One list serves both track tables because their start times are the same.
    const int64_t starts[] = {0, 207493, 422986};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet->tracks[i].number, i + 1);
        EXPECT_EQ(sheet->tracks[i].title.toStdString(), (*c.tracks)[size_t(i)].first.toStdString());
        EXPECT_EQ(sheet->tracks[i].performer.toStdString(), c.performer.toStdString());
        EXPECT_EQ(sheet->tracks[i].start.count(), starts[i]) << i;
    }
}

// GBK and Big5 bytes are each read in a matching session and in an English one, and the unmarked
// UTF-8 and Windows-1252 sheets in a Chinese one, so the locale alone must not settle the
// encoding. The lambda turns the first field into the test's name, so that field has to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Encodings, CueSheetText,
                         ::testing::Values(SheetCase{"GbkInAChineseSession", QStringLiteral("淡淡幽情"),
                                                     QStringLiteral("邓丽君"), "GB18030", false, "zh_CN.UTF-8"},
                                           SheetCase{"GbkInAnEnglishSession", QStringLiteral("淡淡幽情"),
                                                     QStringLiteral("邓丽君"), "GB18030", false, "en_US.UTF-8"},
                                           SheetCase{"Big5InATaiwanSession", QStringLiteral("淡淡幽情"),
                                                     QStringLiteral("鄧麗君"), "Big5", false, "zh_TW.UTF-8"},
                                           SheetCase{"Big5InAnEnglishSession", QStringLiteral("淡淡幽情"),
                                                     QStringLiteral("鄧麗君"), "Big5", false, "en_US.UTF-8"},
                                           SheetCase{"Utf8WithAMark", QStringLiteral("Café 淡淡幽情"),
                                                     QStringLiteral("邓丽君"), "UTF-8", true, "en_US.UTF-8"},
                                           SheetCase{"Utf8WithoutAMark", QStringLiteral("Ágætis byrjun"),
                                                     QStringLiteral("Sigur Rós"), "UTF-8", false, "zh_CN.UTF-8"},
                                           SheetCase{"Utf16WithAMark", QStringLiteral("淡淡幽情"),
                                                     QStringLiteral("邓丽君"), "UTF-16LE", true, "zh_CN.UTF-8"},
                                           SheetCase{"WesternWindows1252", QStringLiteral("Crème Brûlée"),
                                                     QStringLiteral("Mayté"), "windows-1252", false, "zh_CN.UTF-8",
                                                     &kWesternTracks}),
                         [](const ::testing::TestParamInfo<SheetCase> &info) { return std::string(info.param.what); });

// A plain TEST, so it runs once as CueSheetText, while the parameterised cases run under
// Encodings/CueSheetText. A test filter has to allow for both.
TEST(CueSheetText, WhatIsNoSheetIsRefused)
{
    EXPECT_FALSE(mci::parseCueSheet(QString()));
    EXPECT_FALSE(mci::parseCueSheet(QStringLiteral("just some text\nof two lines")));
    EXPECT_FALSE(mci::parseCueSheet(QString::fromLatin1(QByteArray(300, '\x01'))));
}

// What rippers leave in sheets: lines of their own between the commands, and a track whose
// start was never written (only its pregap).
TEST(CueSheetText, NotesAreSkippedAndATrackWithoutAStartIsLeftOut)
{
    // Track 02 has just an INDEX 00, so it is left out and track 03 moves up to the second place
    // but keeps its number 3. The text ends without a line break, so the last INDEX line has to be
    // read up to the end of the text.
    const std::optional<mci::CueSheet> sheet = mci::parseCueSheet(
        QStringLiteral("; ripped with care\nTITLE \"Disc\"\nFILE \"a.flac\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n"
                       "    INDEX 01 00:00:00\nsome note\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n    INDEX 00 00:05:00\n"
                       "  TRACK 03 AUDIO\n    TITLE \"Three\"\n    INDEX 01 00:10:00"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title.toStdString(), "Disc");
    ASSERT_EQ(sheet->tracks.size(), 2);
    EXPECT_EQ(sheet->tracks[0].title.toStdString(), "One");
    EXPECT_EQ(sheet->tracks[0].start.count(), 0);
    EXPECT_EQ(sheet->tracks[1].number, 3);
    EXPECT_EQ(sheet->tracks[1].title.toStdString(), "Three");
    EXPECT_EQ(sheet->tracks[1].start.count(), 10000);
}

// A folder of a rip, and the parent it sits in.
class CueImageSearch : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works in a folder that
    // was not made.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("rip")));
    }
    // An empty name gives the rip folder itself, which is how the test below clears it.
    QString in(const QString &name) const { return root.path() + QStringLiteral("/rip/") + name; }
    // One byte is enough, since the search is expected to go by names and not by content.
    void touch(const QString &path) const { writeBytes(path, "x"); }
    // Looks for an image as if a sheet disc.cue lay in the rip folder. The sheet itself is never
    // written, as the search needs its path just to know the folder. Paths go in and come back as
    // encoded bytes and are turned into QString here for comparing.
    std::optional<QString> find(const QString &fileName) const
    {
        const auto found = mci::findCueImage(QFile::encodeName(in(QStringLiteral("disc.cue"))), fileName,
                                             mci::isDecodableExtension);
        return found ? std::optional<QString>(QFile::decodeName(*found)) : std::nullopt;
    }
    QTemporaryDir root;
};

TEST_F(CueImageSearch, FindsTheImageAsACarefulUserWould)
{
    struct Case {
        const char *what;
        QStringList files; // in the rip's folder
        QString named;     // as the sheet names it
        QString found;     // empty for none
    };
    // The cases run from the closest match to none: the exact name, then the same name in other
    // letter case, then the same stem with another decodable extension. With CDImage.ape and
    // cdimage.wav present, a sheet naming CDImage.WAV gets cdimage.wav, since letter case matters
    // less than the extension.
    const std::vector<Case> cases{
        {"the exact name first", {"CDImage.flac", "cdimage.FLAC"}, "cdimage.FLAC", "cdimage.FLAC"},
        {"a Chinese name", {"淡淡幽情.flac"}, "淡淡幽情.flac", "淡淡幽情.flac"},
        {"another letter case", {"cdimage.flac"}, "CDImage.FLAC", "cdimage.flac"},
        {"the same name before another extension", {"CDImage.ape", "cdimage.wav"}, "CDImage.WAV", "cdimage.wav"},
        {"a renamed rip: .wav now .ape", {"CDImage.ape", "CDImage.log"}, "CDImage.wav", "CDImage.ape"},
        {"a renamed rip: .wav now .wv", {"CDImage.wv", "CDImage.cue"}, "CDImage.wav", "CDImage.wv"},
        {"a log, a picture and a sheet are no image", {"CDImage.log", "CDImage.jpg", "CDImage.cue"}, "CDImage.wav", ""},
        {"a Windows path keeps its last part", {"CDImage.flac"}, "C:\\rips\\CDImage.flac", "CDImage.flac"},
        {"a parent in the path stays in the folder", {"CDImage.flac"}, "../other/CDImage.flac", "CDImage.flac"},
        {"another stem is not the image", {"Other.flac"}, "CDImage.wav", ""},
    };
    for (const Case &c : cases) {
        // Each case starts with an empty folder. Otherwise CDImage.wv from one case would be found
        // in the next, which expects no image.
        QDir(in(QString())).removeRecursively();
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("rip")));
        for (const QString &file : c.files)
            touch(in(file));
        const std::optional<QString> found = find(c.named);
        // No result and an expected empty name both become an empty string. The empty name must
        // not go through in(), which would turn it into the folder's path.
        EXPECT_EQ(found.value_or(QString()).toStdString(), (c.found.isEmpty() ? QString() : in(c.found)).toStdString())
            << c.what;
    }
}

TEST_F(CueImageSearch, NeverLeavesTheSheetsFolder)
{
    // Files really exist at the outside places, so finding nothing shows that the search stayed in
    // the folder and not that there was nothing to find.
    touch(root.path() + QStringLiteral("/outside.flac"));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("elsewhere")));
    touch(root.path() + QStringLiteral("/elsewhere/image.flac"));
    // The rip folder stays empty here, so a name cut down to its last part finds nothing either.
    // The last three names have no file name in them at all.
    for (const QString &named :
         {QStringLiteral("../outside.flac"), root.path() + QStringLiteral("/outside.flac"),
          QStringLiteral("../elsewhere/image.flac"), QStringLiteral(".."), QStringLiteral("../"), QStringLiteral("/")})
        EXPECT_FALSE(find(named)) << named.toStdString();
}

TEST(CueDecodableExtensions, AreTheAudioFilesGStreamerDecodes)
{
    // The upper-case entry shows that letter case does not count.
    for (const char *yes : {"flac", "wav", "ape", "wv", "mp3", "ogg", "FLAC"})
        EXPECT_TRUE(mci::isDecodableExtension(QString::fromLatin1(yes))) << yes;
    // With cue among the refused extensions, a sheet cannot be taken for its own image.
    for (const char *no : {"", "cue", "log", "txt", "jpg", "png", "m3u"})
        EXPECT_FALSE(mci::isDecodableExtension(QString::fromLatin1(no))) << no;
}

// The disc image plays as one medium through the media control (the transport commands are
// tried on it with every other kind of file in media_control_test.cpp).
TEST(CueSheetPlayback, TheImagePlaysWithItsLength)
{
    MediaControl control(testEnvironment());
    control.setFileName(library().cue);
    control.open();
    // Set before the length and position are used, so that the numbers below are milliseconds.
    control.setTimeFormat(TMPTimeFormats::tfMilliseconds);
    EXPECT_EQ(control.length(), 3000);
    control.setPosition(1500);
    EXPECT_EQ(control.position(), 1500);
    control.play();
    // Playback moves on by itself after play() returns, so the test waits for the position to pass
    // the 1500 it started from.
    EXPECT_TRUE(waitUntil([&] { return control.position() > 1500; }));
    control.stop();
    EXPECT_EQ(control.error(), 0);
}

TEST(CueSheetPlayback, ASheetWithoutItsImageOrNoSheetAtAllFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto at = [&dir](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("rip")));
    // A real WAV one folder above the sheets. escaping.cue points to it, so a search that followed
    // the path would find a file to play.
    writeSndfileWav(at("outside.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 8000);
    // It shares its stem with the notes.wav that notes.cue asks for and holds real audio, so the
    // extension alone rules it out.
    writeSndfileWav(at("rip/notes.txt"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 8000); // a WAV, but not by name
    writeBytes(at("rip/missing.cue"), cueSheet(QStringLiteral("淡淡幽情"), QStringLiteral("邓丽君"),
                                               QStringLiteral("淡淡幽情.flac"), kTracks, "GB18030"));
    writeBytes(at("rip/escaping.cue"),
               cueSheet(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("../outside.wav"), kTracks, "UTF-8"));
    writeBytes(at("rip/notes.cue"),
               cueSheet(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("notes.wav"), kTracks, "UTF-8"));
    writeBytes(at("rip/junk.cue"), QByteArray(2000, '\xA7'));
    writeBytes(at("rip/empty.cue"), QByteArray());
    // This sheet names itself as its image. The file exists, yet the expected answer is that no
    // image was found.
    writeBytes(at("rip/self.cue"),
               cueSheet(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("self.cue"), kTracks, "UTF-8"));
    // The name matches and the extension is decodable, so the search succeeds and the failure
    // comes from the content. That is why this case expects the invalid file code.
    writeBytes(at("rip/unplayable.flac"), QByteArray(4096, 'x'));
    writeBytes(at("rip/unplayable.cue"),
               cueSheet(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("unplayable.flac"), kTracks, "UTF-8"));
    struct Case {
        const char *sheet;
        int32_t code;
    };
    // An image that cannot be found gives one code. A sheet that cannot be parsed, or an image
    // that cannot be played, gives the other.
    const std::vector<Case> cases{
        {"rip/missing.cue", mci::kErrFileNotFound},   {"rip/escaping.cue", mci::kErrFileNotFound},
        {"rip/notes.cue", mci::kErrFileNotFound},     {"rip/self.cue", mci::kErrFileNotFound},
        {"rip/junk.cue", mci::kErrInvalidFile},       {"rip/empty.cue", mci::kErrInvalidFile},
        {"rip/unplayable.cue", mci::kErrInvalidFile},
    };
    // One control goes through all the cases, so a failed open must leave it able to take the next
    // file.
    MediaControl control(testEnvironment());
    for (const Case &c : cases) {
        control.setFileName(at(c.sheet));
        EXPECT_THROW(control.open(), EMCIDeviceError) << c.sheet;
        EXPECT_FALSE(control.isOpen()) << c.sheet;
        // The code has to remain readable from the control after the exception has been caught.
        EXPECT_EQ(control.error(), c.code) << c.sheet;
    }
}

} // namespace
} // namespace discavo::media::test
