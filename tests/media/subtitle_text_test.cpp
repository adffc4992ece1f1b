// Reading a film's subtitle file: its encoding, SubStation Alpha scripts as SubRip, and
// which file beside the film is its subtitle file.

#include "media/mci/engine/subtitle_stage.h"
#include "media/mci/formats/ssa_script.h"
#include "media/mci/formats/subtitle_file.h"
#include "media/mci/formats/text_encoding.h"
#include "media_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

namespace discavo::media::test {
namespace {

using mci::TextEncoding;

// "中文字幕" in GB18030 (also its GB2312 and GBK bytes).
const QByteArray kGbChinese("\xD6\xD0\xCE\xC4\xD7\xD6\xC4\xBB");
// These must be the same four characters as the bytes above, because the tests feed one constant
// in and compare the result with the other. They take eight bytes in GB18030 and twelve in UTF-8.
const QString kChinese = QStringLiteral("中文字幕");

// A byte order mark settles the encoding first. Without one the whole input is tried as UTF-8, and
// a single invalid sequence sends all of it to GB18030. Pure ASCII is valid UTF-8, so it is
// reported as Utf8 although both encodings would give the same text.
TEST(TextEncoding, AByteOrderMarkThenValidUtf8ElseGb18030)
{
    // An empty text beside non-empty bytes means that only the encoding is checked for that row.
    struct Case {
        const char *what;
        QByteArray bytes;
        TextEncoding encoding;
        QString text;
    };
    // The UTF-16 rows differ in byte order only: 2D 4E after FF FE and 4E 2D after FE FF are both
    // U+4E2D. The four-byte row starts with 0x81, which cannot begin a UTF-8 character, and
    // decodes to the single character U+0080. In the Latin-1 row E9 announces a three-byte UTF-8
    // character but nothing follows it, so the fallback applies there as well.
    const Case cases[] = {
        {"plain ASCII", "1\n00:00:01,000", TextEncoding::Utf8, QStringLiteral("1\n00:00:01,000")},
        {"UTF-8 without a mark", kChinese.toUtf8(), TextEncoding::Utf8, kChinese},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + kChinese.toUtf8(), TextEncoding::Utf8, kChinese},
        {"GB18030", kGbChinese, TextEncoding::Gb18030, kChinese},
        {"GB18030 among ASCII", "1\n" + kGbChinese + "\n", TextEncoding::Gb18030, "1\n" + kChinese + "\n"},
        {"GB18030's four-byte form", QByteArray("\x81\x30\x81\x30", 4), TextEncoding::Gb18030, QString(QChar(0x80))},
        {"UTF-16LE with its mark", QByteArray("\xFF\xFE\x2D\x4E\x87\x65", 6), TextEncoding::Utf16LE,
         QStringLiteral("中文")},
        {"UTF-16BE with its mark", QByteArray("\xFE\xFF\x4E\x2D\x65\x87", 6), TextEncoding::Utf16BE,
         QStringLiteral("中文")},
        // Cut inside a character: not valid UTF-8, so it is no UTF-8 file.
        {"UTF-8 cut short", kChinese.toUtf8().chopped(1), TextEncoding::Gb18030, {}},
        {"Latin-1 bytes", "caf\xE9", TextEncoding::Gb18030, {}},
        {"empty", {}, TextEncoding::Utf8, {}},
    };
    for (const Case &c : cases) {
        const mci::DecodedText decoded = mci::decodeText(c.bytes);
        EXPECT_EQ(decoded.encoding, c.encoding) << c.what;
        // Damaged or foreign bytes have no text worth pinning, so those rows skip the comparison.
        // The empty input is still compared, since it has to decode to an empty text.
        if (!c.text.isEmpty() || c.bytes.isEmpty()) {
            EXPECT_EQ(decoded.text, c.text) << c.what;
        }
    }
}

// The conversion reads the Dialogue lines, orders them by start time, joins those with equal times
// into one cue and numbers what is left from 1.
TEST(SsaScript, DialogueBecomesSubRipCuesInTimeOrder)
{
    // Each event line tries one rule. The first Dialogue starts later than the next ones, so the
    // output has to be sorted, and its text holds a comma, which must not end the last column. A
    // Comment line is never shown. Override blocks in braces vanish, \N becomes a line break and
    // \h a no-break space. An unreadable start time drops the line, and so does a text that is
    // empty once its braces are gone.
    const QString script = QStringLiteral(
        "[Script Info]\r\nScriptType: v4.00+\r\n\r\n[V4+ Styles]\r\nFormat: Name, Fontname\r\nStyle: Default,Arial\r\n\r\n"
        "[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n"
        "Dialogue: 0,0:00:03.50,0:00:04.00,Default,,0,0,0,,second, with a comma\r\n"
        "Comment: 0,0:00:00.00,0:00:09.00,Default,,0,0,0,,not shown\r\n"
        "Dialogue: 0,0:00:01.00,0:00:02.25,Default,,0,0,0,,{\\b1}中文{\\b0}\\Nline\\htwo\r\n"
        "Dialogue: 0,0:00:01.00,0:00:02.25,Default,,0,0,0,,same time\r\n"
        "Dialogue: 0,1:02:03.04,1:02:05.00,Default,,0,0,0,,late\r\n"
        "Dialogue: 0,bad,0:00:05.00,Default,,0,0,0,,no start\r\n"
        "Dialogue: 0,0:00:06.00,0:00:07.00,Default,,0,0,0,,{\\pos(1,2)}\r\n");
    const std::optional<QString> subRip = mci::ssaToSubRip(script);
    // The value is dereferenced next, so an empty optional has to end the test here.
    ASSERT_TRUE(subRip);
    // Six Dialogue lines leave three cues: two share their times and are merged in script order,
    // and two are dropped. SubStation times count hundredths and SubRip thousandths, so 2.25
    // becomes 02,250 and 03.04 becomes 03,040. The script's CRLF line ends come out as plain LF.
    EXPECT_EQ(*subRip, QStringLiteral("1\n00:00:01,000 --> 00:00:02,250\n中文\nline\u00A0two\nsame time\n\n"
                                      "2\n00:00:03,500 --> 00:00:04,000\nsecond, with a comma\n\n"
                                      "3\n01:02:03,040 --> 01:02:05,000\nlate\n\n"));
}

TEST(SsaScript, OlderSsaColumnsAndTextsThatAreNoScript)
{
    // SSA v4 names its first column "Marked"; the columns are found by name.
    const QString ssa = QStringLiteral(
        "[Script Info]\n[Events]\nFormat: Marked, Start, End, Style, Name, MarginL, "
        "MarginR, MarginV, Effect, Text\nDialogue: Marked=0,0:00:00.10,0:00:00.90,*Default,,0000,0000,0000,,hi\n");
    // The "Marked=0" value and the asterisk before the style name leave no trace, because the
    // output uses only the times and the text.
    EXPECT_EQ(mci::ssaToSubRip(ssa), QStringLiteral("1\n00:00:00,100 --> 00:00:00,900\nhi\n\n"));
    // No value is the answer for an empty text, for a text that is SubRip already, and for a
    // script with its headers in place but no Dialogue line.
    for (const QString &notScript : {QString(), QStringLiteral("1\n00:00:01,000 --> 00:00:02,000\nSubRip\n"),
                                     QStringLiteral("[Script Info]\n[Events]\nFormat: Start, End, Text\n")})
        EXPECT_EQ(mci::ssaToSubRip(notScript), std::nullopt) << notScript.toStdString();
}

// The extension is matched in any letter case, but the part before it must equal the film's name
// exactly, including its case. When several files qualify, the kind of file decides and not the
// order in which they were written.
TEST(SubtitleFile, TheFileBesideTheFilmWithItsNameAndAKnownExtension)
{
    QTemporaryDir dir;
    // Paths are built as bytes in the file system's encoding, the form in which subtitlePathBeside
    // takes and returns them.
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    struct Case {
        std::vector<QByteArray> files; // beside "movie.avi"
        QByteArray expected;
    };
    // An empty expectation means that nothing qualifies. "movie.avi.srt" fails because the film's
    // own extension is not part of the name looked for, and "movie.srt.bak" because its last
    // extension is unknown.
    const Case cases[] = {
        {{"movie.srt"}, "movie.srt"},
        {{"movie.SRT"}, "movie.SRT"},
        {{"movie.sub", "movie.ass", "movie.Srt"}, "movie.Srt"}, // SubRip first
        {{"movie.ssa", "movie.sub"}, "movie.ssa"},
        {{"Movie.srt", "movie.avi.srt", "movie.txt", "movies.srt", "movie.srt.bak"}, ""},
        {{"movie.[1].srt"}, ""},
    };
    for (const Case &c : cases) {
        // A new folder for each row keeps one row's files from answering for the next.
        QTemporaryDir folder;
        const QByteArray at = QFile::encodeName(folder.path()) + '/';
        writeBytes(QFile::decodeName(at + "movie.avi"), "film");
        for (const QByteArray &name : c.files)
            writeBytes(QFile::decodeName(at + name), "1\n");
        // No match must give an empty path, not the bare folder, so the folder is put in front
        // only when a file is expected.
        EXPECT_EQ(mci::subtitlePathBeside(at + "movie.avi"), c.expected.isEmpty() ? QByteArray() : at + c.expected)
            << c.files.front().constData();
    }
    // A film whose name is not UTF-8 and holds pattern characters.
    const QByteArray odd = base + "[\xC4\xBB]*?.dat";
    // The file is created from its raw bytes, with no detour through QString. Read as a pattern,
    // the brackets would stand for one character and the name would not match itself. The film is
    // never created, so the search has to work from its path alone.
    std::FILE *f = std::fopen((base + "[\xC4\xBB]*?.srt").constData(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(mci::subtitlePathBeside(odd), base + "[\xC4\xBB]*?.srt");
    EXPECT_EQ(mci::subtitlePathBeside(base + "nothing.avi"), QByteArray());
}

// Reading joins the steps tested above: the bytes are decoded, a script is turned into SubRip, and
// the result is handed on as UTF-8.
TEST(SubtitleFile, IsReadAsUtf8TextScriptsAsSubRip)
{
    QTemporaryDir dir;
    const QString srt = dir.filePath(QStringLiteral("a.srt"));
    writeBytes(srt, "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + kGbChinese + "\r\n");
    const mci::SubtitleText gb = mci::readSubtitleFile(QFile::encodeName(srt));
    EXPECT_EQ(gb.encoding, TextEncoding::Gb18030);
    // A SubRip file changes its encoding only; its CRLF line ends stay as they were.
    EXPECT_EQ(gb.utf8, "1\r\n00:00:01,000 --> 00:00:02,000\r\n" + kChinese.toUtf8() + "\r\n");
    EXPECT_TRUE(gb.problem.isEmpty());

    // The capital extension and the byte order mark must not keep the script from being
    // recognised. Its Format line names just four columns, so the text has to be found by that
    // line and not at a fixed place.
    const QString ass = dir.filePath(QStringLiteral("a.ASS"));
    writeBytes(
        ass, "\xEF\xBB\xBF[Script Info]\n[Events]\nFormat: Layer, Start, End, Text\nDialogue: 0,0:00:01.00,0:00:02.00,"
                 + kChinese.toUtf8() + "\n");
    EXPECT_EQ(mci::readSubtitleFile(QFile::encodeName(ass)).utf8,
              "1\n00:00:01,000 --> 00:00:02,000\n" + kChinese.toUtf8() + "\n\n");

    // What is left out, and why.
    const QString empty = dir.filePath(QStringLiteral("e.srt"));
    writeBytes(empty, " \r\n");
    const QString noDialogue = dir.filePath(QStringLiteral("n.ssa"));
    writeBytes(noDialogue, "[Script Info]\n");
    // Blank content, a script without dialogue, a missing file and a folder all have to be
    // reported through problem, without an exception.
    for (const QString &bad : {empty, noDialogue, dir.filePath(QStringLiteral("missing.srt")), dir.path()}) {
        const mci::SubtitleText text = mci::readSubtitleFile(QFile::encodeName(bad));
        EXPECT_FALSE(text.problem.isEmpty()) << bad.toStdString();
    }
}

// A subtitle file of megabytes, as long as the largest ones: every cue is read, and the Chinese
// text of the last is as whole as the first's.
TEST(SubtitleText, AFileOfMegabytesIsParsedWhole)
{
    // 37000 seconds are 10:16:40, well below the 24 hours at which QTime would wrap and the start
    // times would begin again.
    constexpr int kCues = 37000; // a cue a second for ten hours: 4 MB
    QByteArray text;
    for (int i = 0; i < kCues; ++i) {
        const QByteArray time = QTime(0, 0).addSecs(i).toString(QStringLiteral("HH:mm:ss")).toLatin1();
        // Cue i has the number i + 1 and runs from second i for 800 ms. With five-digit numbers it
        // takes 116 bytes, which brings the whole text to about 4.3 million.
        text += QByteArray::number(i + 1) + "\r\n" + time + ",000 --> " + time + ",800\r\n"
                + QStringLiteral("第%1句字幕 The subtitle line number %1, as long as a spoken line").arg(i).toUtf8()
                + "\r\n\r\n";
    }
    ASSERT_GT(text.size(), 4'000'000);
    std::string problem;
    const mci::SubtitleCues cues = mci::parseSubtitles(text, &problem);
    // The checks below read the first and last cue, which an empty list does not have, so a wrong
    // count ends the test.
    ASSERT_EQ(cues.size(), size_t(kCues)) << problem;
    EXPECT_EQ(cues.front().start, 0u);
    // Times are in nanoseconds: the last cue starts at 36999 seconds, far beyond what 32 bits
    // hold.
    EXPECT_EQ(cues.back().start, GstClockTime(kCues - 1) * GST_SECOND);
    EXPECT_EQ(cues.back().end, cues.back().start + 800 * GST_MSECOND);
    EXPECT_EQ(QString::fromStdString(cues.back().markup),
              QStringLiteral("第%1句字幕 The subtitle line number %1, as long as a spoken line").arg(kCues - 1));
    EXPECT_EQ(QString::fromStdString(cues.front().markup),
              QStringLiteral("第0句字幕 The subtitle line number 0, as long as a spoken line"));
}

} // namespace
} // namespace discavo::media::test
